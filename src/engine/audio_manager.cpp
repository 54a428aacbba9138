// The sound registry. Sound objects and their fades are not registered yet,
// so a poll has nothing to advance.
#include "engine/audio_manager.h"

namespace qzt {

void AudioManager::poll() {}

}  // namespace qzt
