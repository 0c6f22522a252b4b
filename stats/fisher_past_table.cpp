/*
 * Recycles vectors within one search and uses them for a hash of cost groups. SlotPool files slot
 * arrays by log2 of their size and refills them with UINT32_MAX when handed out again; group and
 * weight vectors come back cleared but with their capacity. PastTable takes a slot array from the
 * pool on each growth and rehashes group indices into it. moveSortedTo hands the groups over
 * sorted and gives the slots back, so the next growth starts from the pool.
 */
#include "stats/fisher_past_table.h"

#include <algorithm>
#include <bit>

std::vector<std::uint32_t> SlotPool::takeSlots(int bits)
{
    auto& sized = freeSlots_[bits];
    if (sized.empty())
        return std::vector<std::uint32_t>(std::size_t{1} << bits, UINT32_MAX);
    std::vector<std::uint32_t> slots = std::move(sized.back());
    sized.pop_back();
    // A recycled array still holds the indices of its last user.
    std::fill(slots.begin(), slots.end(), UINT32_MAX);
    return slots;
}

void SlotPool::give(std::vector<std::uint32_t>&& slots)
{
    // Sizes are powers of two, so countr_zero is the bits that takeSlots asks for.
    if (!slots.empty())
        freeSlots_[std::countr_zero(slots.size())].push_back(std::move(slots));
}

namespace {

// An emptied vector with its memory, or a new one.
template <class T>
std::vector<T> takeFrom(std::vector<std::vector<T>>& free)
{
    if (free.empty())
        return {};
    std::vector<T> taken = std::move(free.back());
    free.pop_back();
    return taken;
}

template <class T>
void giveTo(std::vector<std::vector<T>>& free, std::vector<T>&& given)
{
    if (given.capacity() > 0) {
        given.clear();
        free.push_back(std::move(given));
    }
}

} // namespace

std::vector<PastGroup> SlotPool::takeGroups()
{
    return takeFrom(freeGroups_);
}

void SlotPool::give(std::vector<PastGroup>&& groups)
{
    giveTo(freeGroups_, std::move(groups));
}

std::vector<GroupWeights> SlotPool::takeWeights()
{
    return takeFrom(freeWeights_);
}

void SlotPool::give(std::vector<GroupWeights>&& weights)
{
    giveTo(freeWeights_, std::move(weights));
}

void PastTable::expect(std::size_t groups)
{
    firstBits_ = 4;
    // For 20 groups: 2 × 20 = 40, so bits rise from 4 to 6 (64 slots).
    while ((std::size_t{1} << firstBits_) < 2 * groups && firstBits_ < 31)
        ++firstBits_;
}

std::pair<std::int64_t, std::int64_t> PastTable::costRange() const
{
    const auto [least, most] = std::minmax_element(groups_.begin(), groups_.end(),
                                                   [](const PastGroup& a, const PastGroup& b) { return a.cost < b.cost; });
    return {least->cost, most->cost};
}

void PastTable::moveSortedTo(std::vector<PastGroup>& groups, SlotPool& pool)
{
    std::sort(groups_.begin(), groups_.end(), [](const PastGroup& a, const PastGroup& b) { return a.cost < b.cost; });
    pool.give(std::move(groups));
    groups = std::move(groups_);
    pool.give(std::move(slots_));
    // Empty slots_ make the next grow take a fresh group vector from the pool.
    groups_ = {};
    slots_ = {};
}

void PastTable::grow(SlotPool& pool)
{
    if (slots_.empty()) {
        groups_ = pool.takeGroups();
        groups_.reserve(std::size_t{1} << (firstBits_ - 1));
    }
    pool.give(std::move(slots_));
    // At least twice the groups plus one: 5 groups give bit_ceil(12) = 16, 4 bits, unless
    // firstBits_ is larger.
    const int bits = std::max(firstBits_, std::countr_zero(std::bit_ceil(2 * (groups_.size() + 1))));
    slots_ = pool.takeSlots(bits);
    shift_ = 64 - bits;
    const std::size_t mask = slots_.size() - 1;
    for (std::uint32_t g = 0; g < groups_.size(); ++g) {
        // The top `bits` bits of the product pick the slot; collisions probe forward, wrapping
        // through the mask.
        std::size_t i = static_cast<std::size_t>((static_cast<std::uint64_t>(groups_[g].cost) * 0x9E3779B97F4A7C15ull) >> shift_);
        while (slots_[i] != kFree)
            i = (i + 1) & mask;
        slots_[i] = g;
    }
}
