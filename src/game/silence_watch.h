// SPDX-License-Identifier: GPL-3.0-or-later
// What the clock does once its voice has fallen silent (the arbiter's question after the
// time over, a reading asked for while a call is spoken, the timetable's start after its
// announcement): continuations run from the event loop, woken by the engine's own silence
// signal, never a loop that waits and pumps events.
#pragma once
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class QSocketNotifier;
class SpeechBinding;

class SilenceWatch : public QObject {
    Q_OBJECT
public:
    explicit SilenceWatch(const SpeechBinding& speech, QObject* parent = nullptr);
    ~SilenceWatch() override;

    // Runs `next` from the event loop once the voice is silent: soon after this call when
    // it is silent already, never inside it. Continuations run in the order given.
    void Then(std::function<void()> next);
    // Drops whatever waits (the window is closing).
    void Clear();

private:
    void Arm();
    void Disarm();
    void Check();

    const SpeechBinding& speech_;
    std::vector<std::function<void()>> waiting_;
    // A copy of the engine's descriptor: the engine, and its own, may go meanwhile.
    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    // Asks the voice again now and then: a voice without the signal, a voice replaced.
    QTimer poll_;
};
