// The boxes the game shows the player, notes and questions, and their text
// laid out for the room a box has: wrapped, a folder shortened in the middle,
// every character in UTF-8 as the host's paths are on disk.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qzt {

struct BoxText {
    std::string title;
    // Lines separated by '\n'; a line longer than the box is wrapped.
    std::string lines;
    // The folder of the file the box names, where it tells the player where
    // to look; empty for none. It keeps one line of its own.
    std::string folder;
    // A question for yes or no after the lines; empty for a note.
    std::string question;
    // The question's answer where no box can be shown and nobody is asked.
    bool unaskedAnswer = false;
};

// The box's message for lines of at most so many characters (code points):
// the lines wrapped at blanks, a word longer than a line broken, the folder
// on one line, shortened in the middle, and the question after a blank line.
std::string fitBoxText(const BoxText& box, size_t columns);

// The box's message on one line, folder whole, as standard error shows it
// in place of the box.
std::string boxLine(const BoxText& box);

// Characters (code points) of UTF-8 text; a byte that is no UTF-8 counts as
// one, as it is kept.
size_t textColumns(std::string_view text);

}  // namespace qzt
