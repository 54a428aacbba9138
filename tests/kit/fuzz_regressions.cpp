/*
 * Reads one stored input whole, in binary, into memory for a test.
 */
#include "kit/fuzz_regressions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace qzt::test {

std::vector<uint8_t> fuzzRegression(std::string_view target, std::string_view name) {
    const std::filesystem::path path = std::filesystem::path(BORKWIN_FUZZ_REGRESSIONS) / target / name;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // ADD_FAILURE records the failure without leaving the test, so the caller goes on with an
        // empty vector.
        ADD_FAILURE() << "no kept input " << path;
        return {};
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace qzt::test
