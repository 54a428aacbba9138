/*
 * Checks the path from the mixer through SDL to the speaker and to the sound dump file. The
 * callback is first called by hand on a plain stream, then through a device opened by startAudio
 * and closed by stopAudio. AudioSink is shared by both sides: it holds the mixer that the callback
 * reads and the dump that it appends to, which stopAudio then writes out. The remaining tests
 * cover start-up that yields no output, through a failing driver or the mute option, where the
 * globals have to be left without an audio manager.
 */
#include "host/audio_output.h"

#include "engine/engine_globals.h"
#include "host/options.h"
#include "kit/byte_writer.h"
#include "kit/temp_dir.h"
#include "kit/wave_writer.h"

#include "data/file_system.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace qzt::audio_output_test {
namespace {

using test::makeWave;
using test::pcm16;
using test::WaveFormat;

constexpr SDL_AudioSpec kDeviceFormat{SDL_AUDIO_S16LE, 2, 22050};

// A looping voice of one constant sample value, so every mixed sample is known.
void playConstant(Mixer& mixer, int16_t value) {
    // Looping matters: the voice has just 64 samples, while the largest request in these tests
    // asks for 1024 frames and would otherwise run into silence.
    const int id = mixer.create(makeWave(WaveFormat(), pcm16(std::vector<int16_t>(64, value))), false);
    mixer.play(id, true);
}

TEST(AudioOutput, CallbackMixesWhatTheStreamAsksFor) {
    struct Case {
        int additional;
        int frames;
    } cases[] = {{0, 0}, {-4, 0}, {3, 0}, {4, 1}, {403, 100}, {4096, 1024}};
    for (bool dumping : {false, true}) {
        for (const Case& c : cases) {
            AudioSink sink;
            sink.dumping = dumping;
            playConstant(sink.mixer, 1234);
            // Both ends have the same format, so SDL converts nothing and the bytes read back are
            // the bytes that were put in.
            SDL_AudioStream* stream = SDL_CreateAudioStream(&kDeviceFormat, &kDeviceFormat);
            ASSERT_NE(stream, nullptr) << SDL_GetError();
            audioCallback(&sink, stream, c.additional, c.additional);
            EXPECT_EQ(SDL_GetAudioStreamAvailable(stream), c.frames * 4) << c.additional;
            // Room for one frame more than expected, so that a surplus frame would show up in the
            // returned byte count.
            std::vector<int16_t> got(size_t(c.frames) * 2 + 2, 0);
            EXPECT_EQ(SDL_GetAudioStreamData(stream, got.data(), int(got.size() * 2)), c.frames * 4);
            got.resize(size_t(c.frames) * 2);
            EXPECT_EQ(got, std::vector<int16_t>(got.size(), 1234)) << c.additional;
            EXPECT_EQ(sink.dump, dumping ? got : std::vector<int16_t>()) << c.additional;
            SDL_DestroyAudioStream(stream);
        }
    }
}

// The dump's 44-byte header for n bytes of samples, field by field.
test::ByteWriter dumpHeader(uint32_t n) {
    test::ByteWriter header;
    // The first size counts what follows it, 44 + n - 8 = n + 36 bytes. The byte rate is 22050
    // frames of 4 bytes each, 88200. For the 12 bytes of the layout test the two sizes are 48 and
    // 12.
    header.text("RIFF").le32(n + 36).text("WAVEfmt ").le32(16);
    header.le16(1).le16(2).le32(22050).le32(88200).le16(4).le16(16);
    header.text("data").le32(n);
    return header;
}

TEST(AudioOutput, SoundDumpLayout) {
    test::TempDir dir;
    // Both extremes, a negative value and 0x1234 would reveal a wrong sign, clipping or swapped
    // bytes.
    const std::vector<int16_t> samples = {1, -2, 32767, -32768, 0x1234, 0};
    const auto path = dir / "dump.wav";
    ASSERT_TRUE(writeSoundDump(path, samples));
    test::ByteWriter expected = dumpHeader(12);
    for (int16_t v : samples) expected.le16(uint16_t(v));
    EXPECT_EQ(readFile(path), expected.bytes);

    // The game's own WAV parser reads it back as the mixer's format.
    const auto wave = parseWave(*readFile(path));
    ASSERT_TRUE(wave);
    EXPECT_EQ(wave->channels, 2u);
    EXPECT_EQ(wave->sampleRate, 22050u);
    EXPECT_EQ(wave->bitsPerSample, 16u);
    EXPECT_EQ(wave->samples, pcm16(samples));

    // An empty dump is still a valid file of 44 bytes; anything left of the earlier 56 would fail
    // the comparison.
    ASSERT_TRUE(writeSoundDump(path, {}));  // truncates the earlier file
    EXPECT_EQ(readFile(path), dumpHeader(0).bytes);

    // Missing folders are not created; the failure is reported through the return value.
    EXPECT_FALSE(writeSoundDump(dir / "no" / "such" / "folder.wav", samples));
}

// SDL's audio driver for one test, through hints: SDL reads the environment
// only once, so a variable set later would not count. Quits the audio part at
// the end, whatever the test did.
class AudioDriver {
public:
    explicit AudioDriver(const char* driver, const char* diskFile = nullptr) {
        // Above the environment, which names the dummy driver for every test.
        SDL_SetHintWithPriority(SDL_HINT_AUDIO_DRIVER, driver, SDL_HINT_OVERRIDE);
        if (diskFile) SDL_SetHintWithPriority(SDL_HINT_AUDIO_DISK_OUTPUT_FILE, diskFile, SDL_HINT_OVERRIDE);
    }
    ~AudioDriver() {
        // The audio part is shut down while the hints still hold, and they are reset afterwards so
        // that the next test chooses its own driver.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_ResetHint(SDL_HINT_AUDIO_DRIVER);
        SDL_ResetHint(SDL_HINT_AUDIO_DISK_OUTPUT_FILE);
    }
};

TEST(AudioOutput, DummyDeviceRunsTheCallback) {
    // Declared first and so destroyed last: SDL's audio part is quit after the output and the sink
    // are gone.
    AudioDriver driver("dummy");
    test::TempDir dir;
    EngineGlobals globals;
    AudioSink sink;
    playConstant(sink.mixer, -700);
    const auto path = dir / "ton.wav";
    Options options;
    options.audioDump = pathToUtf8(path);
    options.audio3d = true;
    // Volumes are clamped to 0 to 100: 150 becomes 100, -5 becomes 0, and 40 stays.
    options.musicVol = 150;
    options.sfxVol = -5;
    options.speechVol = 40;

    testing::internal::CaptureStderr();
    AudioOutput output = startAudio(globals, sink, options);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_NE(output.stream, nullptr);
    ASSERT_NE(output.manager, nullptr);
    EXPECT_EQ(globals.audio, output.manager.get());
    EXPECT_EQ(output.manager->mixer, &sink.mixer);
    EXPECT_TRUE(output.manager->positional);
    EXPECT_EQ(output.manager->musicVolume, 100);
    EXPECT_EQ(output.manager->sfxVolume, 0);
    EXPECT_EQ(output.manager->speechVolume, 40);
    SDL_AudioSpec format{};
    ASSERT_TRUE(SDL_GetAudioStreamFormat(output.stream, &format, nullptr));
    EXPECT_EQ(format.format, SDL_AUDIO_S16LE);
    EXPECT_EQ(format.channels, 2);
    EXPECT_EQ(format.freq, 22050);

    // The dump is the audio thread's until the stream is gone; its lock keeps the callback out.
    size_t dumped = 0;
    // Waits up to 5 s of real time, because the callback runs on SDL's own schedule. 4096 samples
    // are 2048 frames, about 93 ms of sound.
    for (int i = 0; i < 500 && dumped < 4096; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(SDL_LockAudioStream(output.stream));
        dumped = sink.dump.size();
        SDL_UnlockAudioStream(output.stream);
    }
    EXPECT_GE(dumped, 4096u);

    EXPECT_TRUE(sink.dumping);
    stopAudio(globals, output, sink, options.audioDump);
    EXPECT_EQ(output.stream, nullptr);
    EXPECT_EQ(output.manager, nullptr);
    EXPECT_EQ(globals.audio, nullptr);

    ASSERT_FALSE(sink.dump.empty());
    // The voice was started on the mixer directly, so the volume options leave its samples at
    // -700. With the stream gone, the dump can be read here without the lock.
    EXPECT_EQ(sink.dump, std::vector<int16_t>(sink.dump.size(), -700));
    const auto file = readFile(path);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->size(), 44 + 2 * sink.dump.size());
}

TEST(AudioOutput, WithoutADeviceTheGameRunsSilent) {
    test::TempDir dir;
    const std::string unwritable = pathToUtf8(dir / "no" / "such" / "folder.raw");
    struct Case {
        const char* what;
        const char* driver;
        const char* diskFile;
        bool message;  // only a device that will not open says so
    } cases[] = {
        {"no such audio driver", "no-such-driver", nullptr, false},
        {"a device that cannot open", "disk", unwritable.c_str(), true},
    };
    for (const Case& c : cases) {
        AudioDriver driver(c.driver, c.diskFile);
        EngineGlobals globals;
        AudioSink sink;
        testing::internal::CaptureStderr();
        AudioOutput output = startAudio(globals, sink, Options());
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(output.stream, nullptr) << c.what;
        EXPECT_EQ(output.manager, nullptr) << c.what;
        EXPECT_EQ(globals.audio, nullptr) << c.what;
        if (c.message) {
            // The text between the two fixed parts is left open, as it depends on the reason for
            // the failure.
            EXPECT_TRUE(printed.starts_with("Ton: ")) << printed;
            EXPECT_TRUE(printed.ends_with(" – stumm\n")) << printed;
        } else {
            EXPECT_EQ(printed, "") << c.what;
        }
    }
}

TEST(AudioOutput, MuteMakesNoSoundButStillDumps) {
    test::TempDir dir;
    for (bool dump : {true, false}) {
        EngineGlobals globals;
        AudioSink sink;
        Options options;
        options.mute = true;
        const auto path = dir / (dump ? "ton.wav" : "none.wav");
        if (dump) options.audioDump = pathToUtf8(path);
        testing::internal::CaptureStderr();
        AudioOutput output = startAudio(globals, sink, options);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(sink.dumping, dump);
        EXPECT_EQ(output.stream, nullptr);
        EXPECT_EQ(output.manager, nullptr);
        EXPECT_EQ(globals.audio, nullptr);
        // Mute must not even start SDL's audio part. This relies on the earlier tests having quit
        // it through AudioDriver.
        EXPECT_FALSE(SDL_WasInit(SDL_INIT_AUDIO));

        // The path is passed in both rounds, so it is sink.dumping that decides whether a file is
        // written. No callback ever ran, so the dump is a bare header.
        stopAudio(globals, output, sink, pathToUtf8(path));
        if (dump) EXPECT_EQ(readFile(path), dumpHeader(0).bytes);
        else EXPECT_FALSE(readFile(path));  // without --audio-dump nothing is written
    }
}

}  // namespace
}  // namespace qzt::audio_output_test
