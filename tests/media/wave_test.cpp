/*
 * Feeds parseWave with WAVE files built in memory and checks both what it returns and what it
 * writes to the optional error string. WaveFormat describes the fmt fields and WaveFileWriter
 * strings chunks together in call order, so a test can misplace, pad or truncate them at will. The
 * tests cover the stored fields, layouts that must still load, files that must be refused with an
 * exact reason, and the arithmetic of the duration.
 */
#include "media/wave.h"

#include "kit/wave_writer.h"

#include <gtest/gtest.h>

#include <limits>

namespace qzt::wave_test {
namespace {

using test::bytesOf;
using test::pcm16;
using test::WaveFileWriter;
using test::WaveFormat;

// The default format is the accepted baseline: LenientLayouts loads it in all its cases, and
// Failures changes one field at a time from the same defaults.
const WaveFormat kMono16{};
const std::vector<uint8_t> kFourFrames = pcm16({1, -2, 300, -32768});

TEST(Wave, ParsesTheFormatAndTheSamples) {
    // Align 7 and 3 bytes per second contradict the other fields, which would give 2 and 22050.
    // The checks below therefore pass only if both are taken from the file, and if the duration is
    // divided by the stored byte rate.
    const WaveFormat format = WaveFormat().stereo().rate(11025).bits(8).align(7).perSecond(3);
    const std::vector<uint8_t> samples{0, 128, 255, 1, 2, 3, 4};
    const auto wave = parseWave(test::waveFile(format, samples));
    ASSERT_TRUE(wave);
    EXPECT_EQ(wave->formatTag, 1u);
    EXPECT_EQ(wave->channels, 2u);
    EXPECT_EQ(wave->sampleRate, 11025u);
    EXPECT_EQ(wave->bitsPerSample, 8u);
    EXPECT_EQ(wave->blockAlign, 7u);  // as stored, not channels x bytes
    EXPECT_EQ(wave->bytesPerSecond, 3u);
    EXPECT_EQ(wave->samples, samples);
    EXPECT_EQ(wave->durationMs, 2333u);  // 7000 / 3, truncated
}

TEST(Wave, LenientLayouts) {
    // Three bytes, because RIFF pads a chunk of odd size to an even one. The padding byte is not
    // counted in the chunk size, so a parser that forgets it looks for the next header one byte
    // too early.
    const std::vector<uint8_t> odd{9, 9, 9};
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        std::vector<uint8_t> samples;
    } cases[] = {
        {"data before fmt", WaveFileWriter().data(kFourFrames).fmt(kMono16).bytes(), kFourFrames},
        {"odd chunk and its padding byte", WaveFileWriter().chunk("LIST", odd).fmt(kMono16).data(kFourFrames).bytes(),
         kFourFrames},
        {"odd data chunk", WaveFileWriter().fmt(kMono16).data(odd).chunk("cue ", odd).bytes(), odd},
        {"fmt of 18 bytes", WaveFileWriter().fmt(kMono16, 2).data(kFourFrames).bytes(), kFourFrames},
        {"later fmt and data ignored",
         WaveFileWriter().fmt(kMono16).data(kFourFrames).fmt(WaveFormat().tag(3)).chunk("fmt ", odd).data(odd).bytes(),
         kFourFrames},
        {"data cut by the end of the file", WaveFileWriter().fmt(kMono16).truncatedChunk("data", 1000, odd).bytes(),
         odd},
        {"data size far past the end", WaveFileWriter().fmt(kMono16).truncatedChunk("data", 0xFFFFFFFF, odd).bytes(),
         odd},
        {"empty data", WaveFileWriter().fmt(kMono16).data({}).bytes(), {}},
    };
    for (Case& c : cases) {
        // Prefilled to show that a successful parse leaves the caller's string alone.
        std::string error = "untouched";
        const auto wave = parseWave(c.file, &error);
        ASSERT_TRUE(wave) << c.name << ": " << error;
        EXPECT_EQ(wave->samples, c.samples) << c.name;
        // With at most 8 bytes of samples, this is 8000 / 44100 or less, which truncates to 0 ms.
        EXPECT_EQ(wave->durationMs, c.samples.size() * 1000 / 44100) << c.name;
        EXPECT_EQ(error, "untouched") << c.name;
    }

    // Trailing bytes too short for a chunk header, and a wrong RIFF size, do not matter.
    std::vector<uint8_t> file = test::waveFile(kMono16, kFourFrames);
    // Seven bytes, one short of the 8 that a chunk id and size take. A complete header whose data
    // is missing is refused instead, as Failures shows with LIST.
    file.insert(file.end(), {'L', 'I', 'S', 'T', 1, 0, 0});
    // Byte 4 is the lowest byte of the RIFF size, stored little-endian after the four letters.
    file[4] = 0xEE;
    ASSERT_TRUE(parseWave(file));
    EXPECT_EQ(parseWave(file)->samples, kFourFrames);
}

// Only a data chunk may run past the end of the file; other chunks that do so are refused, even
// after fmt and data are complete. The size 0xFFFFFFF8 plus the 8 header bytes is 0 in 32 bits, so
// a bounds check in that width would miss it.
TEST(Wave, Failures) {
    const std::string notRiff = "kein RIFF/WAVE";
    const std::string missing = "fmt- oder data-Block fehlt";
    const std::string cut = "Block abgeschnitten";
    const std::string unsupported = "nur PCM 8/16 Bit mono/stereo unterstützt";
    const std::vector<uint8_t> four{1, 2, 3, 4};
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        std::string reason;
    } cases[] = {
        {"empty", {}, notRiff},
        {"11 bytes", bytesOf("RIFF\0\0\0\0WAV"), notRiff},
        {"RIFX", bytesOf(std::string_view("RIFX\0\0\0\0WAVE", 12)), notRiff},
        {"AVI", bytesOf(std::string_view("RIFF\0\0\0\0AVI fmt ", 16)), notRiff},
        {"19 bytes", bytesOf(std::string_view("RIFF\0\0\0\0WAVEfmt \x10\0\0", 19)), missing},
        {"no data", WaveFileWriter().fmt(kMono16).chunk("LIST", four).bytes(), missing},
        {"no fmt", WaveFileWriter().data(four).bytes(), missing},
        {"truncated LIST after data", WaveFileWriter().fmt(kMono16).data(four).truncatedChunk("LIST", 20, four).bytes(),
         cut},
        {"truncated fmt", WaveFileWriter().data(four).truncatedChunk("fmt ", 16, four).bytes(), cut},
        {"chunk size that wraps 32 bits", WaveFileWriter().fmt(kMono16).data(four).truncatedChunk("LIST", 0xFFFFFFF8, four).bytes(), cut},
        {"fmt of 14 bytes", WaveFileWriter().chunk("fmt ", std::vector<uint8_t>(14, 1)).data(four).bytes(), "fmt zu kurz"},
        {"12 bit", test::waveFile(WaveFormat().bits(12), four), unsupported},
        {"24 bit", test::waveFile(WaveFormat().bits(24), four), unsupported},
        {"floating point", test::waveFile(WaveFormat().tag(3), four), unsupported},
        {"6 channels", test::waveFile(WaveFormat().channelCount(6), four), unsupported},
        {"no channels", test::waveFile(WaveFormat().channelCount(0), four), unsupported},
        {"0 bytes per second", test::waveFile(WaveFormat().perSecond(0), four), unsupported},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parseWave(c.file, &error)) << c.name;
        // The texts are compared whole, so rewording a message in the parser means changing it
        // here too.
        EXPECT_EQ(error, c.reason) << c.name;
        EXPECT_FALSE(parseWave(c.file)) << c.name;  // no error text wanted
    }
}

TEST(Wave, DurationIsComputedIn64Bits) {
    // 4.3 million bytes at one byte per second is more milliseconds than 32 bits hold.
    const std::vector<uint8_t> samples(4'300'000, 128);
    // 4'300'000 * 1000 / 1 exceeds 4'294'967'295, and the result is held at that maximum instead
    // of wrapping.
    const auto slow = parseWave(test::waveFile(WaveFormat().bits(8).perSecond(1), samples));
    ASSERT_TRUE(slow);
    EXPECT_EQ(slow->durationMs, std::numeric_limits<uint32_t>::max());
    // Same product, but the quotient fits. A 32-bit product would wrap to 5'032'704 and give 5032
    // ms.
    const auto usual = parseWave(test::waveFile(WaveFormat().bits(8).perSecond(1000), samples));
    ASSERT_TRUE(usual);
    EXPECT_EQ(usual->durationMs, 4'300'000u);  // 4'300'000'000 / 1000 without overflow on the way
}

}  // namespace
}  // namespace qzt::wave_test
