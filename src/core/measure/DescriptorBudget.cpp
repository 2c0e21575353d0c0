// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/measure/DescriptorBudget.h"

#include <utility>

// Shares out a fixed number of descriptors through one atomic total. promise() and grow() claim
// through take(), which refuses to pass the capacity, while growAnyway() claims regardless;
// giveBack() returns shares through give(). A Promise points at its budget, so the budget must
// outlive it.
DescriptorBudget::Promise::Promise(Promise&& other) noexcept
    : budget(other.budget), count(std::exchange(other.count, 0))
{
}

DescriptorBudget::Promise& DescriptorBudget::Promise::operator=(Promise&& other) noexcept
{
    if (this != &other) {
        // The old share goes back to its own budget before the pointer is replaced, as the two may
        // differ.
        giveBack(count);
        budget = other.budget;
        count = std::exchange(other.count, 0);
    }
    return *this;
}

bool DescriptorBudget::Promise::grow()
{
    if (budget == nullptr || !budget->take(1, false))
        return false;
    ++count;
    return true;
}

void DescriptorBudget::Promise::growAnyway()
{
    if (budget == nullptr)
        return;
    budget->take(1, true);
    ++count;
}

void DescriptorBudget::Promise::giveBack(size_t some)
{
    if (budget == nullptr || some == 0)
        return;
    some = some < count ? some : count;
    count -= some;
    budget->give(some);
}

std::optional<DescriptorBudget::Promise> DescriptorBudget::promise(size_t count)
{
    if (!take(count, false))
        return std::nullopt;
    return Promise(*this, count);
}

bool DescriptorBudget::take(size_t count, bool pastCapacity)
{
    size_t now = taken.load(std::memory_order_relaxed);
    // A failed exchange reloads `now`, so the capacity is checked against the fresh total.
    do {
        if (!pastCapacity && now + count > capacity)
            return false;
    } while (!taken.compare_exchange_weak(now, now + count, std::memory_order_relaxed));
    return true;
}
