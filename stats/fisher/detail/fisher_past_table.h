#pragma once

#include <cstdint>
#include <utility>
#include <vector>

// Partial tables that reach a node with the same cost, and how many there are.
struct PastGroup {
    std::int64_t cost;
    double count;
};

// The weights that go with a group in a list of them (see CostList).
struct GroupWeights {
    double tail;
    double countFromFirst;
    double tailFromFirst;
};

// Slot arrays of power-of-two sizes and group arrays, handed back and out
// again during one search: fresh memory costs a page fault per page, more
// than the search does with it.
class SlotPool {
public:
    std::vector<std::uint32_t> takeSlots(int bits);
    void give(std::vector<std::uint32_t>&& slots);
    std::vector<PastGroup> takeGroups();
    void give(std::vector<PastGroup>&& groups);
    std::vector<GroupWeights> takeWeights();
    void give(std::vector<GroupWeights>&& weights);
    // `n` counts, all zero.
    std::vector<std::uint32_t> takeCounts(std::size_t n);
    void giveCounts(std::vector<std::uint32_t>&& counts);

private:
    std::vector<std::vector<std::uint32_t>> freeSlots_[32];
    std::vector<std::vector<PastGroup>> freeGroups_;
    std::vector<std::vector<GroupWeights>> freeWeights_;
    std::vector<std::vector<std::uint32_t>> freeCounts_;
};

// The partial tables arriving at one node of the network, added up by cost
// as they arrive: the groups one after another, found through a small
// open-addressing table of their numbers, at most half full. The arrivals
// along one edge all go to one node, so the table stays in cache.
class PastTable {
public:
    // True when the cost is new to the table.
    bool add(std::int64_t cost, double count, SlotPool& pool)
    {
        if (2 * (groups_.size() + 1) > slots_.size())
            grow(pool);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = slotOf(cost);; i = (i + 1) & mask) {
            const std::uint32_t slot = slots_[i];
            if (slot == kFree) {
                slots_[i] = static_cast<std::uint32_t>(groups_.size());
                groups_.push_back({cost, count});
                return true;
            }
            if (groups_[slot].cost == cost) {
                groups_[slot].count += count;
                return false;
            }
        }
    }

    std::size_t size() const { return groups_.size(); }
    // The memory the table holds.
    std::size_t bytes() const { return groups_.capacity() * sizeof(PastGroup) + slots_.size() * sizeof(std::uint32_t); }
    // The least and the greatest cost, of a table not empty.
    std::pair<std::int64_t, std::int64_t> costRange() const;

    // Room for about `groups` groups before the first growth.
    void expect(std::size_t groups);

    // Puts the groups in `groups` by rising cost, leaving the table empty;
    // what `groups` held goes to `pool`.
    void moveSortedTo(std::vector<PastGroup>& groups, SlotPool& pool);

private:
    static constexpr std::uint32_t kFree = UINT32_MAX;

    // The hash's top bits pick the slot.
    std::size_t slotOf(std::int64_t cost) const
    {
        return static_cast<std::size_t>((static_cast<std::uint64_t>(cost) * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    void grow(SlotPool& pool);

    std::vector<PastGroup> groups_;
    std::vector<std::uint32_t> slots_;
    int shift_ = 64;  // 64 - log2 of the slots
    int firstBits_ = 4;
};
