// parseWave over a damaged sound file, then a short mix of what it gave: a
// plain and a positional voice with reverb, looping at a high rate so that
// very short sounds wrap many times within one call.
#include "fuzz_support.h"

#include "kit/wave_writer.h"
#include "media/mixer.h"
#include "media/wave.h"

#include <memory>

namespace qzt::fuzz {

void writeSeeds(Seeds& seeds) {
    using namespace qzt::test;
    seeds.add("mono16", waveFile(WaveFormat(), pcm16({0, 1000, -1000, 32767, -32768, 5})));
    seeds.add("stereo8", waveFile(WaveFormat().stereo().bits(8).rate(11025), std::vector<uint8_t>{0, 255, 128, 7}));
    const std::vector<uint8_t> extra{1, 2, 3};
    seeds.add("chunks", WaveFileWriter()
                            .chunk("LIST", extra)
                            .fmt(WaveFormat().rate(44100), 2)
                            .data(pcm16({100, -100}))
                            .bytes());
    seeds.add("truncated", WaveFileWriter().fmt(WaveFormat()).truncatedChunk("data", 4000, pcm16({1, 2})).bytes());
}

}  // namespace qzt::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::optional<qzt::Wave> wave = qzt::parseWave({data, size});
    if (!wave) return 0;
    if (wave->bytesPerSecond == 0) __builtin_trap();
    auto shared = std::make_shared<const qzt::Wave>(std::move(*wave));
    qzt::Mixer mixer;
    mixer.setReverb(0, 0.7f, 1.5f, 0.5f);
    const int plain = mixer.create(shared, false);
    const int positional = mixer.create(shared, true);
    mixer.setFrequency(plain, 200000);
    mixer.setPosition3D(positional, 3, 0, 2);
    mixer.setReverbMix(positional, 1);
    mixer.play(plain, true);
    mixer.play(positional, false);
    int16_t out[2 * 256];
    mixer.mix(out, 256);
    mixer.setPosition(positional, 0xFFFFFFFFu);
    mixer.play(positional, false);
    mixer.mix(out, 256);
    return 0;
}
