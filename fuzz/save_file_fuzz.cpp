// decodeSave and readSaveHeader over a damaged saved game: what they accept
// encodes again to a whole file, and the header never reads past its name.
#include "fuzz_support.h"

#include "game/save_file.h"
#include "kit/save_writer.h"

namespace qzt::fuzz {

void writeSeeds(Seeds& seeds) {
    qzt::test::SaveFields fields = qzt::test::sampleSaveFields();
    seeds.add("whole", qzt::test::saveFileBytes(fields));
    fields.stateSize = 40;
    std::vector<uint8_t> shortState = qzt::test::saveFileBytes(fields);
    shortState.resize(qzt::kSaveStateAt + 40);
    seeds.add("short-state", shortState);
    fields.version = 2;
    seeds.add("version-2", qzt::test::saveFileBytes(fields));
}

}  // namespace qzt::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const qzt::SaveHeader header = qzt::readSaveHeader({data, size});
    if (header.nameLength < 0 || header.nameLength > qzt::kSaveNameBytes) __builtin_trap();
    qzt::SaveFile file;
    if (!qzt::decodeSave({data, size}, file, nullptr)) return 0;
    if (file.version != qzt::kSaveVersion) __builtin_trap();
    if (qzt::encodeSave(file).size() != qzt::kSaveFileBytes) __builtin_trap();
    qzt::saveName(file.name);
    return 0;
}
