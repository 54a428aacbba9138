// The menu command ids that reach the running game through the event pump.
#pragma once

namespace qzt {

constexpr int kCmdMenu = 40079;
constexpr int kCmdMusicUp = 40081;
constexpr int kCmdMusicDown = 40082;
constexpr int kCmdSfxDown = 40083;
constexpr int kCmdSfxUp = 40084;
constexpr int kCmdSpeechDown = 40085;
constexpr int kCmdSpeechUp = 40086;
constexpr int kCmdInfoTextSooner = 40087;
constexpr int kCmdInfoTextLater = 40088;
constexpr int kCmdSubtitlesOn = 40090;
constexpr int kCmdSubtitlesOff = 40091;
constexpr int kCmdMenuClose = 40092;
constexpr int kCmdMenuOptions = 40093;
constexpr int kCmdMenuSaves = 40094;

}  // namespace qzt
