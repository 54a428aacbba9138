// Undoing the one-byte XOR with which hint pages may be stored.
#include "media/hlp_decode.h"

namespace qzt {

size_t hlpDecode(std::string& text) {
    if (text.empty() || (static_cast<uint8_t>(text[0]) & 0x80) == 0) return text.size();
    for (char& c : text) c = static_cast<char>(static_cast<uint8_t>(c) ^ kHlpMask);
    return text.size();
}

}  // namespace qzt
