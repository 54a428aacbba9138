#include "kit/save_writer.h"

#include "kit/byte_writer.h"

namespace qzt::test {

std::vector<uint8_t> saveFileBytes(std::string_view name, int32_t version) {
    constexpr size_t kNameBytes = 30;
    constexpr size_t kStateOffset = 462;
    constexpr uint32_t kStateBytes = 16656;
    ByteWriter out;
    out.le32(static_cast<uint32_t>(version));
    out.text(name.substr(0, kNameBytes - 1)).padTo(4 + kNameBytes);
    out.padTo(kStateOffset).le32(kStateBytes).fill(kStateBytes);
    return out.bytes;
}

}  // namespace qzt::test
