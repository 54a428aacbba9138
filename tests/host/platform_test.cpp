#include "host/platform.h"

#include "kit/temp_dir.h"

#include "data/file_system.h"
#include "game/box_text.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace qzt::platform_test {
namespace {

constexpr const char* kSentence = "Borkwin (Port) wurde mit Fehler beendet.";

TEST(Platform, FailureMessageShowsTheLogTail) {
    const std::string sentence = kSentence;
    // Lines wider than the whole tail: none is wrapped.
    constexpr size_t kUnwrapped = 4000;
    EXPECT_EQ(failureMessage("", kUnwrapped), sentence);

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
        EXPECT_EQ(failureMessage(path, kUnwrapped), sentence + "\n\n" + c.kept + "\nProtokoll: " + path);
    }
    const std::string missing = pathToUtf8(dir / "none.txt");
    EXPECT_EQ(failureMessage(missing, kUnwrapped), sentence + "\n\n\nProtokoll: " + missing);
}

// On an 800-pixel screen the box's lines hold 72 characters, not bytes: a
// long line of the log wraps at its blanks and keeps its indent, a word or
// path longer than a line breaks where the line ends, and no character is
// lost or split.
TEST(Platform, FailureBoxFitsTheScreenAndKeepsEveryCharacter) {
    constexpr size_t kColumns = (800 - 80) / 10;
    const std::string polish = "Łódź, Kraków, Gdańsk, Poznań, Wrocław, Szczecin, Bydgoszcz, Lublin, Ełk.";
    std::string o72, o8;
    for (int i = 0; i < 72; ++i) o72 += "ő";
    for (int i = 0; i < 8; ++i) o8 += "ő";
    const struct Case {
        const char* what;
        std::string folder, log, shown;
    } cases[] = {
        {"lange Zeile", "",
         "Aufruf:\n          [--exe <Borkwin.exe>] [--font <datei.ttf>] [--mouse <x> <y>] [--click <x> <y>] "
         "[--walk <x> <y>]\n",
         "Aufruf:\n          [--exe <Borkwin.exe>] [--font <datei.ttf>] [--mouse <x> <y>]\n"
         "[--click <x> <y>] [--walk <x> <y>]\n"},
        {"Buchstaben außerhalb von Windows-1252", "", polish + "\nŚcieżka: " + o72 + o8 + "\n",
         polish + "\nŚcieżka:\n" + o72 + "\n" + o8 + "\n"},
        {"langer Pfad", "Gry Łódź/Zapisane gry ősszel/Bardzo_długa_nazwa_folderu_z_zapisami_gry_która_się_nie_mieści",
         "Datenquelle fehlt\n", "Datenquelle fehlt\n"},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path =
            pathToUtf8(dir.write(c.folder.empty() ? "borkwin-log.txt" : c.folder + "/borkwin-log.txt", c.log));
        const std::string message = failureMessage(path, kColumns);
        const std::string head = std::string(kSentence) + "\n\n" + c.shown + "\nProtokoll:";
        EXPECT_EQ(message.substr(0, head.size()), head);
        std::istringstream lines(message);
        for (std::string line; std::getline(lines, line);) EXPECT_LE(textColumns(line), kColumns) << line;
        // Only blanks, where a line breaks, give way to the line break.
        const auto printed = [](std::string text) {
            std::erase_if(text, [](char ch) { return ch == ' ' || ch == '\n'; });
            return text;
        };
        EXPECT_EQ(printed(message), printed(std::string(kSentence) + c.log + "Protokoll:" + path)) << message;
    }
}

}  // namespace
}  // namespace qzt::platform_test
