// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/volume/VolumeQueries.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

// Shared with the query threads, which may outlive the VolumeQueries.
struct VolumeQueries::Shared {
    Query query;
    // Called with the mutex held, so it must not call back into this VolumeQueries, whose methods
    // lock the same non-recursive mutex; posting a call to the owner's thread avoids that.
    std::function<void()> answered;
    mutable std::mutex mutex;
    std::condition_variable settled;
    std::map<std::string, std::chrono::steady_clock::time_point> outstanding;   // by mount point: asked at
    std::vector<Answer> answers;
    bool closed = false;
};

VolumeQueries::VolumeQueries(Query query, std::function<void()> answered) : shared(std::make_shared<Shared>())
{
    shared->query = std::move(query);
    shared->answered = std::move(answered);
}

VolumeQueries::~VolumeQueries()
{
    // Waits for a callback already running; a thread that gets the lock later finds `closed` set
    // and drops its answer.
    std::lock_guard lock(shared->mutex);
    shared->closed = true;
}

void VolumeQueries::ask(const std::string& mountPoint)
{
    {
        std::lock_guard lock(shared->mutex);
        // For a mount point already in the map, emplace changes nothing, so the time of the first
        // ask stands and asking again does not make a stuck query look younger.
        if (!shared->outstanding.emplace(mountPoint, std::chrono::steady_clock::now()).second)
            return;
    }
    try {
        std::thread([state = shared, mountPoint] {
            // Runs without the lock, so a query stuck in the kernel holds up neither the owner nor
            // the other queries.
            std::optional<VolumeFigures> figures = state->query(mountPoint);
            std::lock_guard lock(state->mutex);
            state->outstanding.erase(mountPoint);
            if (state->closed)
                return;
            state->answers.push_back({mountPoint, figures});
            state->settled.notify_all();
            // Under the lock, so that it cannot run once the owner is gone.
            if (state->answered)
                state->answered();
        }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: not asked; the next refresh asks again.
        std::lock_guard lock(shared->mutex);
        shared->outstanding.erase(mountPoint);
    }
}

bool VolumeQueries::waitForAnswers(std::chrono::milliseconds limit)
{
    std::unique_lock lock(shared->mutex);
    // Each thread removes its entry and stores its answer under one lock, so once the map is empty
    // the answers are ready for takeAnswers.
    return shared->settled.wait_for(lock, limit, [this] { return shared->outstanding.empty(); });
}

std::vector<VolumeQueries::Answer> VolumeQueries::takeAnswers()
{
    std::lock_guard lock(shared->mutex);
    return std::exchange(shared->answers, {});
}

std::vector<std::string> VolumeQueries::outstandingFor(std::chrono::milliseconds limit) const
{
    const auto now = std::chrono::steady_clock::now();
    std::vector<std::string> late;
    std::lock_guard lock(shared->mutex);
    // With a limit of 2000 ms, a query asked exactly 2000 ms ago is listed, one asked 1999 ms ago
    // is not.
    for (const auto& [mountPoint, askedAt] : shared->outstanding)
        if (now - askedAt >= limit)
            late.push_back(mountPoint);
    return late;
}

bool VolumeQueries::anyOutstanding() const
{
    std::lock_guard lock(shared->mutex);
    return !shared->outstanding.empty();
}
