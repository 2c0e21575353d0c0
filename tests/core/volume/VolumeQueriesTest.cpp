// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/volume/VolumeQueries.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

// A query that answers at once for every mount point but "/stuck", which
// waits until released. Shared with the query threads, which may outlive a
// test: nothing they touch lives on a test's stack.
struct Gate : std::enable_shared_from_this<Gate> {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    std::atomic<int> calls{0};

    VolumeQueries::Query query()
    {
        return [self = shared_from_this()](const std::string& mountPoint) -> std::optional<VolumeFigures> {
            ++self->calls;
            if (mountPoint == "/stuck") {
                std::unique_lock lock(self->mutex);
                self->opened.wait(lock, [&self] { return self->open; });
            }
            if (mountPoint == "/gone")
                return std::nullopt;
            return VolumeFigures{1, 2, 4096, 2, 0, true};
        };
    }
    void release()
    {
        {
            std::lock_guard lock(mutex);
            open = true;
        }
        opened.notify_all();
    }
};

TEST(VolumeQueries, AStalledQueryHoldsNobodyAndIsAskedOnce)
{
    const auto gate = std::make_shared<Gate>();
    const auto wakes = std::make_shared<std::atomic<int>>(0);
    VolumeQueries queries(gate->query(), [wakes] { ++*wakes; });
    queries.ask("/");
    queries.ask("/gone");
    queries.ask("/stuck");
    queries.ask("/stuck");   // still outstanding: not asked twice
    EXPECT_FALSE(queries.waitForAnswers(100ms));
    EXPECT_EQ(gate->calls, 3);
    EXPECT_EQ(queries.outstandingFor(50ms), std::vector<std::string>{"/stuck"});
    EXPECT_TRUE(queries.outstandingFor(10s).empty());

    std::vector<VolumeQueries::Answer> answers = queries.takeAnswers();
    ASSERT_EQ(answers.size(), 2u);
    for (const VolumeQueries::Answer& answer : answers)
        EXPECT_EQ(answer.figures.has_value(), answer.mountPoint == "/") << answer.mountPoint;
    EXPECT_EQ(*wakes, 2);
    EXPECT_TRUE(queries.takeAnswers().empty());

    gate->release();
    EXPECT_TRUE(queries.waitForAnswers(5s));
    answers = queries.takeAnswers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].mountPoint, "/stuck");
    EXPECT_EQ(*wakes, 3);
}

TEST(VolumeQueries, AnAbandonedQueryAnswersNobody)
{
    const auto gate = std::make_shared<Gate>();
    const auto wakes = std::make_shared<std::atomic<int>>(0);
    {
        VolumeQueries queries(gate->query(), [wakes] { ++*wakes; });
        queries.ask("/stuck");
    }
    gate->release();
    // The thread ends on its own; give it the time to (not) call back.
    for (int i = 0; i < 50 && gate->calls == 0; ++i)
        std::this_thread::sleep_for(10ms);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(gate->calls, 1);
    EXPECT_EQ(*wakes, 0);
}

}   // namespace
