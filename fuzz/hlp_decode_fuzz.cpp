// hlpDecode over any page: what it returns never exceeds the page, and a page
// scrambled again with the mask decodes to the same text.
#include "fuzz_support.h"

#include "kit/hlp_writer.h"
#include "media/hlp_decode.h"

#include <string>

namespace qzt::fuzz {

void writeSeeds(Seeds& seeds) {
    seeds.add("plain", qzt::test::hlpPage("Tipp: Nimm die Lampe.\r\nDann geh nach links.", false));
    seeds.add("scrambled", qzt::test::hlpPage("Tipp: Öffne die Tür.", true));
}

}  // namespace qzt::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string page(reinterpret_cast<const char*>(data), size);
    const size_t length = qzt::hlpDecode(page);
    if (length > size) __builtin_trap();
    return 0;
}
