// Flat help pictures encoded with the TCC fixture writer.
#include "kit/help_files.h"

#include "kit/tcc_writer.h"

#include <string>

namespace qzt::test {

namespace {

std::vector<uint8_t> flatTcc(uint32_t width, uint32_t height, uint8_t r, uint8_t g, uint8_t b) {
    return tccEncode(tccPlanesOf(width, height, true, [=](uint32_t, uint32_t) {
               return std::array<uint8_t, 4>{r, g, b, 255};
           })).bytes();
}

}  // namespace

// Sizes and colours must stay in step with the colour constants in the header: red for the icon,
// green for the left mask, blue for the right. With both flags false the list is empty.
std::vector<std::pair<std::string, std::vector<uint8_t>>> helpPictures(bool icon, bool masks) {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> pictures;
    if (icon) pictures.emplace_back("HelpIcon.tcc", flatTcc(60, 60, 255, 0, 0));
    if (masks) {
        pictures.emplace_back("Helpmask.tcc", flatTcc(40, 30, 0, 255, 0));
        pictures.emplace_back("Helpmaskr.tcc", flatTcc(40, 30, 0, 0, 255));
    }
    return pictures;
}

void addHelpPictures(MemoryFileSystem& files, std::string_view folder, bool icon, bool masks) {
    // The names are joined without a separator, so "Help/" gives "Help/HelpIcon.tcc".
    for (auto& [name, bytes] : helpPictures(icon, masks)) files.add(std::string(folder) + name, std::move(bytes));
}

}  // namespace qzt::test
