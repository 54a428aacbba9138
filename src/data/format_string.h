// printf-style formatting into a std::string of the full length, for texts
// whose parts (names, numbers from saved games) have no size known beforehand.
#pragma once

#include <cstdarg>
#include <string>

namespace qzt {

std::string formatStringV(const char* format, va_list args);

}  // namespace qzt
