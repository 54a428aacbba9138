// Box texts laid out by characters: the host knows the room a box has, not
// the box's font, so it gives the width as a count of characters.
#include "game/box_text.h"

#include <algorithm>
#include <vector>

namespace qzt {

namespace {

// Three dots, not the ellipsis character: the boxes' fonts may lack it.
constexpr std::string_view kEllipsis = "...";
constexpr std::string_view kFolderLabel = "Ordner: ";
// Below this a line holds too little to be read; the box grows instead.
constexpr size_t kMinColumns = 12;

// The end of the character that starts at i: a whole UTF-8 sequence, or the
// one byte where there is none (a path may hold any bytes).
size_t nextChar(std::string_view text, size_t i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const size_t length = byte >= 0xF0 && byte <= 0xF4 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC2 && byte < 0xE0 ? 2 : 1;
    if (length == 1 || byte > 0xF4 || i + length > text.size()) return i + 1;
    for (size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return i + 1;
    return i + length;
}

// The byte offset after the first n characters.
size_t afterChars(std::string_view text, size_t n) {
    size_t i = 0;
    for (; n > 0 && i < text.size(); --n) i = nextChar(text, i);
    return i;
}

void wrapLine(std::string_view line, size_t columns, std::vector<std::string>& out) {
    std::string current;
    size_t used = 0;
    bool hasWord = false;  // else the line holds at most an indent
    auto flush = [&] {
        out.push_back(current);
        current.clear();
        used = 0;
        hasWord = false;
    };
    const size_t before = out.size();
    for (size_t start = 0; start < line.size();) {
        const size_t wordStart = std::min(line.find_first_not_of(' ', start), line.size());
        std::string_view blanks = line.substr(start, wordStart - start);
        const size_t end = std::min(line.find(' ', wordStart), line.size());
        std::string_view word = line.substr(wordStart, end - wordStart);
        start = end;
        // Blanks stay as they stand (an indent, the columns of the usage
        // text); where a line breaks they are the break.
        if (hasWord && used + blanks.size() + textColumns(word) > columns) {
            flush();
            blanks = {};
        }
        blanks = blanks.substr(0, columns - used);
        current += blanks;
        used += blanks.size();
        // A word longer than the room left is broken where the line ends:
        // every character of a long name shows.
        while (textColumns(word) > columns - used) {
            const size_t cut = afterChars(word, columns - used);
            current += word.substr(0, cut);
            word.remove_prefix(cut);
            flush();
        }
        if (word.empty()) continue;
        current += word;
        used += textColumns(word);
        hasWord = true;
    }
    if (used > 0 || out.size() == before) flush();
}

// Lines as the boxes break them: at "\n", "\r\n" or "\r".
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    if (text.empty()) return lines;
    for (size_t start = 0;;) {
        const size_t end = text.find_first_of("\r\n", start);
        lines.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        if (start == text.size()) break;
    }
    return lines;
}

// The start and the end stay, the end longer: the last folders of a path
// tell most.
std::string shortenMiddle(std::string_view text, size_t columns) {
    const size_t length = textColumns(text);
    if (length <= columns) return std::string(text);
    const size_t keep = columns - textColumns(kEllipsis);
    const size_t head = keep / 3;
    std::string out(text.substr(0, afterChars(text, head)));
    out += kEllipsis;
    out += text.substr(afterChars(text, length - (keep - head)));
    return out;
}

}  // namespace

size_t textColumns(std::string_view text) {
    size_t n = 0;
    for (size_t i = 0; i < text.size(); i = nextChar(text, i)) ++n;
    return n;
}

std::string fitBoxText(const BoxText& box, size_t columns) {
    columns = std::max(columns, kMinColumns);
    std::vector<std::string> out;
    for (const std::string_view line : splitLines(box.lines)) wrapLine(line, columns, out);
    if (!box.folder.empty())
        out.push_back(std::string(kFolderLabel) + shortenMiddle(box.folder, columns - kFolderLabel.size()));
    if (!box.question.empty()) {
        if (!out.empty()) out.emplace_back();
        wrapLine(box.question, columns, out);
    }
    std::string message;
    for (const std::string& line : out) {
        if (&line != &out.front()) message += '\n';
        message += line;
    }
    return message;
}

std::string boxLine(const BoxText& box) {
    std::string line;
    auto add = [&line](std::string_view part) {
        if (part.empty()) return;
        if (!line.empty()) line += line.back() == ':' ? " " : " – ";
        line += part;
    };
    for (const std::string_view part : splitLines(box.lines)) add(part);
    if (!box.folder.empty()) add(std::string(kFolderLabel) + box.folder);
    add(box.question);
    return line;
}

}  // namespace qzt
