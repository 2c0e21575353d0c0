// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The descriptors one walk may hold at once: what the process could open
// when the walk began, less a few for the rest of the program. Whoever holds
// or will hold descriptors holds a promise of them, an object that gives
// them back when it ends, so none is lost on any path out of a walk.

#include <atomic>
#include <cstddef>
#include <optional>

class DescriptorBudget {
public:
    explicit DescriptorBudget(size_t most) : capacity(most) { }
    DescriptorBudget(const DescriptorBudget&) = delete;
    DescriptorBudget& operator=(const DescriptorBudget&) = delete;

    // Descriptors promised to their holder; moved, never copied.
    class Promise {
    public:
        Promise() = default;
        Promise(Promise&& other) noexcept;
        Promise& operator=(Promise&& other) noexcept;
        Promise(const Promise&) = delete;
        Promise& operator=(const Promise&) = delete;
        ~Promise() { giveBack(count); }

        // One more, when the budget has it.
        bool grow();
        // One more even past the budget (nothing was left to close): closing
        // a descriptor later gives it back all the same.
        void growAnyway();
        void giveBack(size_t some);

    private:
        friend class DescriptorBudget;
        Promise(DescriptorBudget& owner, size_t promised) : budget(&owner), count(promised) { }
        DescriptorBudget* budget = nullptr;
        size_t count = 0;
    };

    // `count` descriptors, or none when they would pass the capacity.
    std::optional<Promise> promise(size_t count);
    // A promise of nothing yet, to grow.
    Promise none() { return {*this, 0}; }

private:
    bool take(size_t count, bool pastCapacity);
    void give(size_t count) { taken.fetch_sub(count, std::memory_order_relaxed); }

    const size_t capacity;
    std::atomic<size_t> taken{0};
};
