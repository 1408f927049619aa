#pragma once
// Which channel a new sound plays on, the same for every Audio: the fixed channel asked for
// (what plays there is stopped first), else the first free one. kNoChannel when all are busy.
#include "engine/audio/audio.h"
#include "engine/core/log.h"

namespace qe {

template <class IsBusy, class Stop>
[[nodiscard]] int chooseChannel(int requested, IsBusy isBusy, Stop stop) {
    int ch = requested < kAudioChannels ? requested : -1;
    if (ch >= 0) {
        stop(ch);
        return ch;
    }
    for (int i = 0; i < kAudioChannels; ++i)
        if (!isBusy(i)) return i;
    log::info("audio: no free channel, sound not played");
    return kNoChannel;
}

}  // namespace qe
