// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Running a function in another Qt thread and waiting for it.

#include <QMetaObject>
#include <QObject>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

// Runs f in the thread of `context` and returns when it has run. Qt hands the call over and
// back through its own locks, which ThreadSanitizer does not see in a Qt built without it;
// the marks tell it what Qt guarantees: what came before the call happens before f, and f
// before the return.
template <typename F>
void CallAndWait(QObject* context, F&& f)
{
    [[maybe_unused]] int handOver = 0;
#if defined(__SANITIZE_THREAD__)
    __tsan_release(&handOver);
#endif
    QMetaObject::invokeMethod(context, [&] {
#if defined(__SANITIZE_THREAD__)
        __tsan_acquire(&handOver);
#endif
        f();
#if defined(__SANITIZE_THREAD__)
        __tsan_release(&handOver);
#endif
    }, Qt::BlockingQueuedConnection);
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(&handOver);
#endif
}
