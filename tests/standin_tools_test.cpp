// The tools that write stand-in data for trying the program by hand: asked
// for help they say how they are used and write nothing.
#include "kit/run_program.h"
#include "kit/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

namespace qzt::standin_tools_test {
namespace {

struct Tool {
    const char* binary;
    const char* usage;  // how the usage line begins
};

constexpr Tool kTools[] = {
    {MAKE_SYNTHETIC_CD_BINARY, "make_synthetic_cd <Ordner>"},
    {MAKE_LOCATION_STANDIN_BINARY, "make_location_standin <Ordner>"},
};

TEST(StandinTools, HelpPrintsTheUsageAndAFolderThatLooksLikeAnOptionIsRefused) {
    struct Case {
        const char* argument;
        int exitCode;
        bool onStdout;
    };
    const Case cases[] = {{"--help", 0, true}, {"-h", 0, true}, {"--hilfe", 2, false}};
    for (const Tool& tool : kTools) {
        for (const Case& c : cases) {
            test::TempDir work;
            test::ProgramOptions options;
            options.binary = tool.binary;
            options.workingDir = work.path();
            const test::ProgramResult result = test::runProgram({c.argument}, options);
            EXPECT_EQ(result.exitCode, c.exitCode) << tool.binary << " " << c.argument << "\n" << result.err;
            EXPECT_TRUE((c.onStdout ? result.out : result.err).starts_with(tool.usage))
                << tool.binary << " " << c.argument << "\n" << result.out << result.err;
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(work.path()), {}), 0)
                << tool.binary << " " << c.argument << " wrote something";
        }
    }
}

}  // namespace
}  // namespace qzt::standin_tools_test
