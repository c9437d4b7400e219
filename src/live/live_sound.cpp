// SPDX-License-Identifier: GPL-3.0-or-later
#include "live_sound.h"

#include <QDateTime>

#include <mutex>

namespace {

// Passes sound events from the calling thread to one replaceable sink, dropping them while it is
// empty. The mutex stays held through the sink's call, so replacing the sink waits for that call
// to end; a sink must therefore not call SetLiveSoundSink itself.
std::mutex& SinkMutex()
{
    static std::mutex m;
    return m;
}

LiveSoundSink& Sink()
{
    static LiveSoundSink sink;
    return sink;
}

} // namespace

void SetLiveSoundSink(LiveSoundSink sink)
{
    const std::lock_guard lock(SinkMutex());
    Sink() = std::move(sink);
}

void LiveSoundTap(void*, int event, const std::int16_t* samples, int count, int rate)
{
    const std::lock_guard lock(SinkMutex());
    if (!Sink())
        return;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    switch (event) {
    // Here `count` is added as milliseconds: 1000 and 250 give 1250.
    case 0:
        // Heard once the device has played what it still holds.
        Sink()(LiveSoundEvent::Start, {}, rate, now + count);
        break;
    case 1:
        if (samples && count > 0)
            Sink()(LiveSoundEvent::Samples,
                   QByteArray(reinterpret_cast<const char*>(samples), static_cast<qsizetype>(count) * 2), rate, now);
        break;
    default:
        Sink()(LiveSoundEvent::End, {}, rate, now);
        break;
    }
}
