// Makes small AVI files with Debian's ffmpeg command, whose frames can be
// recognised again: frame n has red (16 n) mod 256, green 4 y and blue 4 x
// (or another red step per frame).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qzt::test {

struct Rgb {
    uint8_t r, g, b;
};

struct AviOptions {
    std::string codec = "rawvideo";  // rawvideo (bgr24), mjpeg, mpeg4, ...
    int width = 64;
    int height = 48;
    int fps = 25;
    int frames = 10;
    bool testCard = false;   // ffmpeg's moving test picture instead of the numbered frames
    bool withAudio = false;  // a PCM track beside the video
    bool audioOnly = false;
    int keyFrameInterval = 0;  // 0: the encoder's default
    std::string timing = {};   // a setpts expression of N, e.g. to leave gaps
    int redStep = 16;          // red of the numbered frame n: (redStep n) mod 256
    std::optional<Rgb> solid = std::nullopt;  // every frame this one colour instead of numbered
};

// The file's bytes; throws with ffmpeg's message when it fails.
std::vector<uint8_t> makeAvi(const AviOptions& options);

// Writes another frame size into an AVI's main header and every video
// stream's format, leaving the frames as they are.
void setAviFrameSize(std::vector<uint8_t>& avi, int width, int height);

// The colour that frame n of a numbered AVI has at (x, y).
Rgb numberedColour(int n, int x, int y, int redStep = 16);

}  // namespace qzt::test
