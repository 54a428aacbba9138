// Decodes the game's AVI videos from memory with FFmpeg into RGB565 frames,
// blackening the transparent pixels of Indeo 5 frames.
#pragma once

#include "media/indeo5_mask.h"
#include "media/video_decoder.h"

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace qzt {

// Takes the file bytes over; null with a German reason on failure.
std::unique_ptr<VideoDecoder> openFfmpegVideo(std::vector<uint8_t> bytes, std::string* error);

// One of FFmpeg's libraries by its file name, loaded with dlopen; null with
// the German reason, which names the file and carries the loader's message.
void* openFfmpegLibrary(const char* fileName, std::string* error);

// Transparency masks waiting for their frame, by the time stamp of their packet.
using VideoMasks = std::map<int64_t, std::vector<uint8_t>>;

// Runs the mask decoder on a packet of an Indeo 5 stream and keeps the mask
// when it is one of exactly the stream's size.
void keepPacketMask(Indeo5Mask& decoder, std::span<const uint8_t> packet, int64_t time, int width, int height,
                    VideoMasks& masks);
// Blackens the RGB24 pixels that the mask of this frame's time makes
// transparent, then drops every mask up to that time.
void applyFrameMask(VideoMasks& masks, int64_t time, std::span<uint8_t> rgb);
// RGB24 to RGB565; out holds one value per pixel of rgb.
void convertRgb24To565(std::span<const uint8_t> rgb, std::span<uint16_t> out);

}  // namespace qzt
