#include "host/platform.h"

#include "kit/temp_dir.h"

#include "data/file_system.h"

#include <gtest/gtest.h>

namespace qzt::platform_test {
namespace {

TEST(Platform, FailureMessageShowsTheLogTail) {
    const std::string sentence = "Borkwin (Port) wurde mit Fehler beendet.";
    EXPECT_EQ(failureMessage(""), sentence);

    test::TempDir dir;
    std::string longLog;
    for (int i = 0; longLog.size() < 3500; ++i) longLog += "Zeile " + std::to_string(i) + " \xC3\xA4\n";
    struct Case {
        std::string log;
        std::string kept;
    } cases[] = {
        {"Datenquelle x: fehlt\n", "Datenquelle x: fehlt\n"},
        {std::string(3000, 'a'), std::string(3000, 'a')},
        {longLog, longLog.substr(longLog.size() - 3000)},  // bytes, even inside a UTF-8 sequence
        {"", ""},
    };
    for (const Case& c : cases) {
        const std::string path = pathToUtf8(dir.write("borkwin-log.txt", c.log));
        EXPECT_EQ(failureMessage(path), sentence + "\n\n" + c.kept + "\nProtokoll: " + path);
    }
    const std::string missing = pathToUtf8(dir / "none.txt");
    EXPECT_EQ(failureMessage(missing), sentence + "\n\n\nProtokoll: " + missing);
}

}  // namespace
}  // namespace qzt::platform_test
