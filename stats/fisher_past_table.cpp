#include "stats/fisher_past_table.h"

#include <algorithm>
#include <bit>

std::vector<PastGroup> SlotPool::take(int bits)
{
    auto& sized = free_[bits];
    if (sized.empty())
        return std::vector<PastGroup>(std::size_t{1} << bits, PastGroup{PastTable::kEmpty, 0.0});
    std::vector<PastGroup> slots = std::move(sized.back());
    sized.pop_back();
    std::fill(slots.begin(), slots.end(), PastGroup{PastTable::kEmpty, 0.0});
    return slots;
}

void SlotPool::give(std::vector<PastGroup>&& slots)
{
    if (!slots.empty())
        free_[std::countr_zero(slots.size())].push_back(std::move(slots));
}

void PastTable::expect(std::size_t groups)
{
    firstBits_ = 4;
    while ((std::size_t{1} << firstBits_) < 2 * groups && firstBits_ < 30)
        ++firstBits_;
}

void PastTable::moveSortedTo(std::vector<PastGroup>& groups, SlotPool& pool)
{
    const auto begin = static_cast<std::ptrdiff_t>(groups.size());
    for (const PastGroup& slot : slots_)
        if (slot.cost != kEmpty)
            groups.push_back(slot);
    std::sort(groups.begin() + begin, groups.end(), [](const PastGroup& a, const PastGroup& b) { return a.cost < b.cost; });
    pool.give(std::move(slots_));
    slots_ = {};
    used_ = 0;
}

void PastTable::grow(SlotPool& pool)
{
    std::vector<PastGroup> old = pool.take(slots_.empty() ? firstBits_ : std::countr_zero(slots_.size()) + 1);
    old.swap(slots_);
    shift_ = 64 - std::countr_zero(slots_.size());
    for (const PastGroup& slot : old)
        if (slot.cost != kEmpty)
            find(slot.cost) = slot;
    pool.give(std::move(old));
}
