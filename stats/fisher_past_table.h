#pragma once

#include <climits>
#include <cstdint>
#include <vector>

// Partial tables that reach a node with the same cost, and how many there are.
struct PastGroup {
    std::int64_t cost;
    double count;
};

// Slot arrays of power-of-two sizes, handed back and out again during one
// search: fresh memory costs a page fault per page, more than the search
// does with it.
class SlotPool {
public:
    std::vector<PastGroup> take(int bits);
    void give(std::vector<PastGroup>&& slots);

private:
    std::vector<std::vector<PastGroup>> free_[40];
};

// The partial tables arriving at one node of the network, added up by cost
// as they arrive, in a small open-addressing table of the node's own: the
// arrivals along one edge all go to one node, so the table stays in cache.
class PastTable {
public:
    static constexpr std::int64_t kEmpty = INT64_MIN;  // costs are never negative

    // True when the cost is new to the table.
    bool add(std::int64_t cost, double count, SlotPool& pool)
    {
        if (2 * (used_ + 1) > slots_.size())
            grow(pool);
        PastGroup& slot = find(cost);
        if (slot.cost == kEmpty) {
            slot = {cost, count};
            ++used_;
            return true;
        }
        slot.count += count;
        return false;
    }

    std::size_t size() const { return used_; }

    // Room for about `groups` groups before the first growth.
    void expect(std::size_t groups);

    // Appends the groups to `groups` by rising cost, leaving the table empty.
    void moveSortedTo(std::vector<PastGroup>& groups, SlotPool& pool);

private:
    PastGroup& find(std::int64_t cost)
    {
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = static_cast<std::size_t>((static_cast<std::uint64_t>(cost) * 0x9E3779B97F4A7C15ull) >> shift_);
        while (slots_[i].cost != kEmpty && slots_[i].cost != cost)
            i = (i + 1) & mask;
        return slots_[i];
    }

    void grow(SlotPool& pool);

    std::vector<PastGroup> slots_;
    std::size_t used_ = 0;
    int shift_ = 64;  // 64 - log2 of the slots: the hash's top bits pick the slot
    int firstBits_ = 4;
};
