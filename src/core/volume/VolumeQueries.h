// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Volume queries that may block: a network mount whose server is gone, a FUSE
// server that is stopped, keep statvfs waiting in the kernel for as long as
// they like. Each query runs on a thread of its own; whoever asked collects
// the answers later and never waits longer than it chooses to. A query that
// never returns costs one parked thread, and no second query is started for
// the same mount point while it is outstanding.

#include "core/volume/VolumeQuery.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// How long a query may take before its drive counts as not answering: the
// drive list shows "…" for it, Measure takes it for no disk.
inline constexpr std::chrono::milliseconds kVolumeQueryLate{2000};

class VolumeQueries {
public:
    // Kept by the query threads, which may outlive this object: it must own
    // what it calls (values, or a shared_ptr to the drive source), never
    // capture a reference or its owner's `this`.
    using Query = std::function<std::optional<VolumeFigures>(const std::string& mountPoint)>;
    struct Answer {
        std::string mountPoint;
        std::optional<VolumeFigures> figures;   // nullopt: the query failed
    };

    // `answered` runs on the query's thread after each answer is stored; the
    // owner typically posts itself a call there. It never runs once this
    // object is destroyed.
    VolumeQueries(Query query, std::function<void()> answered);
    // Outstanding queries are abandoned: their threads end when the kernel
    // lets them, and their answers go nowhere.
    ~VolumeQueries();
    VolumeQueries(const VolumeQueries&) = delete;
    VolumeQueries& operator=(const VolumeQueries&) = delete;

    // Starts a query for `mountPoint`, unless one is still outstanding.
    void ask(const std::string& mountPoint);
    // Waits until no query is outstanding, or `limit` has passed. True when
    // none is outstanding.
    bool waitForAnswers(std::chrono::milliseconds limit);
    // The answers stored since the last call, oldest first.
    std::vector<Answer> takeAnswers();
    // Mount points whose query has been outstanding for `limit` or longer.
    std::vector<std::string> outstandingFor(std::chrono::milliseconds limit) const;
    bool anyOutstanding() const;

private:
    struct Shared;
    std::shared_ptr<Shared> shared;
};
