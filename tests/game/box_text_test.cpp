// The text of the game's boxes laid out for the room a box has, and the box
// that tells of a save file the disk refused.
#include "game/box_text.h"

#include "game/saved_games.h"

#include <gtest/gtest.h>

#include <sstream>

namespace qzt::box_text_test {
namespace {

TEST(BoxText, LinesFitTheirWidthAndKeepEveryCharacter) {
    const std::string folder = "/home/anna/.local/share/BorkwinNativ/Spielstände";
    const struct Case {
        const char* what;
        BoxText box;
        size_t columns;
        const char* message;
    } cases[] = {
        {"passt",
         {"", "Spielstand SaveGame03.qzt nicht gespeichert:\nDatenträger voll", folder, "Trotzdem beenden?"},
         80,
         "Spielstand SaveGame03.qzt nicht gespeichert:\nDatenträger voll\n"
         "Ordner: /home/anna/.local/share/BorkwinNativ/Spielstände\n\nTrotzdem beenden?"},
        // The folder keeps its start and, longer, its end.
        {"langer Ordner", {"", "Spielstand SaveGameExit.qzt nicht gespeichert:", folder, ""}, 40,
         "Spielstand SaveGameExit.qzt nicht\ngespeichert:\nOrdner: /home/ann...winNativ/Spielstände"},
        // A name longer than a line is broken where the line ends.
        {"langer Name", {"", "Spielstand Ein_sehr_langer_Name_eines_Spielstands.qzt nicht ladbar:", "", ""}, 20,
         "Spielstand\nEin_sehr_langer_Name\n_eines_Spielstands.q\nzt nicht ladbar:"},
        // Counted by characters, not bytes: "Spielstand Łőść.qzt" is 19
        // characters in 23 bytes; the folder is shortened between characters.
        {"Buchstaben außerhalb von Windows-1252",
         {"", "Spielstand Łőść.qzt nicht gespeichert:", "/őszi/Gry/Zapisy/Łódź", ""}, 20,
         "Spielstand Łőść.qzt\nnicht gespeichert:\nOrdner: /ős...y/Łódź"},
        // The reason keeps its line; a long one wraps at its blanks.
        {"Grund auf eigener Zeile",
         {"", "Spielstand SaveGame05.qzt nicht gespeichert:\nSchreiben fehlgeschlagen: Speicherkontingent erschöpft",
          "", ""},
         30,
         "Spielstand SaveGame05.qzt\nnicht gespeichert:\nSchreiben fehlgeschlagen:\nSpeicherkontingent erschöpft"},
        // Line breaks of a text from the game stay, blank lines and all.
        {"Zeilen des Spiels", {"", "Wirklich beenden?\r\n\r\nDer Spielstand geht verloren.", "", ""}, 30,
         "Wirklich beenden?\n\nDer Spielstand geht verloren."},
        // Blanks stay where they stand, an indent and the columns of the
        // usage text; where a line breaks they are the break.
        {"Einrückung und Spalten",
         {"", "borkwin --cd <Ordner>\n          [--loc <n>]   [--scene <Name>]  [--mask <n>]", "", ""}, 30,
         "borkwin --cd <Ordner>\n          [--loc <n>]\n[--scene <Name>]  [--mask <n>]"},
        // Below a dozen characters a box grows rather than showing a
        // character a line.
        {"zu schmal", {"", "Spielstand nicht ladbar:", "", ""}, 0, "Spielstand\nnicht\nladbar:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string message = fitBoxText(c.box, c.columns);
        EXPECT_EQ(message, c.message);
        std::istringstream lines(message);
        for (std::string line; std::getline(lines, line);)
            EXPECT_LE(textColumns(line), std::max<size_t>(c.columns, 12)) << line;
    }
}

TEST(BoxText, OneLineInPlaceOfTheBoxKeepsTheWholeFolder) {
    const BoxText box{"Frage",
                      "Spielstand SaveGameExit.qzt nicht gespeichert:\nUmbenennen fehlgeschlagen: ist ein Ordner",
                      "/home/Łukasz/.local/share/BorkwinNativ", "Trotzdem beenden?"};
    EXPECT_EQ(boxLine(box),
              "Spielstand SaveGameExit.qzt nicht gespeichert: Umbenennen fehlgeschlagen: ist ein Ordner – "
              "Ordner: /home/Łukasz/.local/share/BorkwinNativ – Trotzdem beenden?");
    EXPECT_EQ(boxLine({"", "Wirklich beenden?\r\n\r\nDer Spielstand geht verloren.", "", ""}),
              "Wirklich beenden? – Der Spielstand geht verloren.");
}

// The disk's reasons name the file by its whole path: the box names it once,
// by its name, and gives the folder it failed in. A reason of the game's own
// names no folder.
TEST(BoxText, SaveBoxNamesTheFileOnceAndItsFolderWhereTheDiskFailed) {
    const std::string path = "/home/Łukasz/Spielstände/SaveGame03.qzt";
    const struct Case {
        const char* what;
        std::string path, reason;
        const char* lines;
        const char* folder;
    } cases[] = {
        {"Umbenennen", path, "Umbenennen nach " + path + " fehlgeschlagen: ist ein Ordner",
         "Spielstand SaveGame03.qzt nicht gespeichert:\nUmbenennen fehlgeschlagen: ist ein Ordner",
         "/home/Łukasz/Spielstände"},
        {"Anlegen", path, "Datei " + path + " nicht anlegbar: nicht vorhanden",
         "Spielstand SaveGame03.qzt nicht gespeichert:\nDatei nicht anlegbar: nicht vorhanden",
         "/home/Łukasz/Spielstände"},
        {"Schreiben", path, "Schreiben von " + path + " fehlgeschlagen: Datenträger voll",
         "Spielstand SaveGame03.qzt nicht gespeichert:\nSchreiben fehlgeschlagen: Datenträger voll",
         "/home/Łukasz/Spielstände"},
        {"Wurzel", "/SaveGameExit.qzt", "Datei /SaveGameExit.qzt nicht anlegbar: keine Berechtigung",
         "Spielstand SaveGameExit.qzt nicht gespeichert:\nDatei nicht anlegbar: keine Berechtigung", "/"},
        {"Spiel", path, "kein Schauplatz mit sichtbarem Helden",
         "Spielstand SaveGame03.qzt nicht gespeichert:\nkein Schauplatz mit sichtbarem Helden", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const BoxText box = saveBox("nicht gespeichert", c.path, c.reason);
        EXPECT_EQ(box.title, "Borkwin");
        EXPECT_EQ(box.lines, c.lines);
        EXPECT_EQ(box.folder, c.folder);
        EXPECT_EQ(box.question, "");
    }
}

}  // namespace
}  // namespace qzt::box_text_test
