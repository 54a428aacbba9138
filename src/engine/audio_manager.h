// The game's sound registry: group volumes and fades, polled with the timers.
#pragma once

namespace qzt {

class AudioManager {
public:
    // Advances running fades; called once per frame before the timers.
    void poll();
};

}  // namespace qzt
