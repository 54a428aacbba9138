// Sounds played from memory on one mixer voice; AudioStream adds music and
// streamed speech with repeats.
#pragma once

namespace qzt {

class AudioBuffer {
public:
    AudioBuffer() = default;
    AudioBuffer(const AudioBuffer&) = delete;
    AudioBuffer& operator=(const AudioBuffer&) = delete;
    virtual ~AudioBuffer() = default;
};

class AudioStream : public AudioBuffer {};

}  // namespace qzt
