// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Work on a thread of its own whose result comes back, queued, to the
// thread of the object that started it: how a walk, a deletion or a scan
// runs without holding the window. The work owns only what its lambda
// captured; the handoff and the thread share a flag, so that once the
// handoff is gone (its owner destroyed) the result goes nowhere, and nobody
// waits for the thread: one held by a stalled mount ends when the kernel
// lets it.

#include <QMetaObject>
#include <QObject>

#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

template <typename Result>
class Handoff {
public:
    Handoff() = default;
    Handoff(const Handoff&) = delete;
    Handoff& operator=(const Handoff&) = delete;
    ~Handoff() { cancel(); }

    // Runs `work()` on a thread of its own and gives its result to
    // `deliver` on `receiver`'s thread (while `receiver` lives); call once.
    void start(QObject* receiver, std::function<Result()> work, std::function<void(const Result&)> deliver)
    {
        const auto body = [shared = state, receiver, work = std::move(work), deliver = std::move(deliver)] {
            Result result = work();
            const std::lock_guard lock(shared->mutex);
            if (shared->live)
                QMetaObject::invokeMethod(
                    receiver, [deliver, result = std::move(result)] { deliver(result); }, Qt::QueuedConnection);
        };
        try {
            std::thread(body).detach();
        } catch (const std::system_error&) {
            body();   // no thread to be had: the work is done here, its result still comes queued
        }
    }
    // From now on the result goes nowhere.
    void cancel()
    {
        const std::lock_guard lock(state->mutex);
        state->live = false;
    }

private:
    struct State {
        std::mutex mutex;   // guards live
        bool live = true;
    };
    std::shared_ptr<State> state = std::make_shared<State>();
};
