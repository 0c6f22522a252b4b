#pragma once

#include <climits>
#include <cstdint>
#include <vector>

// Partial tables that reach a node with the same cost, and how many there are.
struct PastGroup {
    std::int64_t cost;
    double count;
};

// The partial tables arriving at one node of the network, added up by cost
// as they arrive, in a small open-addressing table of the node's own: the
// arrivals along one edge all go to one node, so the table stays in cache.
class PastTable {
public:
    void add(std::int64_t cost, double count)
    {
        if (2 * (used_ + 1) > slots_.size())
            grow();
        PastGroup& slot = find(cost);
        if (slot.cost == kEmpty) {
            slot = {cost, count};
            ++used_;
        } else {
            slot.count += count;
        }
    }

    std::size_t size() const { return used_; }

    // Moves the groups to `groups` by rising cost, leaving the table empty.
    void takeSorted(std::vector<PastGroup>& groups);

private:
    static constexpr std::int64_t kEmpty = INT64_MIN;  // costs are never negative
    static constexpr int kFirstBits = 4;

    PastGroup& find(std::int64_t cost)
    {
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = static_cast<std::size_t>((static_cast<std::uint64_t>(cost) * 0x9E3779B97F4A7C15ull) >> 40) & mask;
        while (slots_[i].cost != kEmpty && slots_[i].cost != cost)
            i = (i + 1) & mask;
        return slots_[i];
    }

    void grow();

    std::vector<PastGroup> slots_;
    std::size_t used_ = 0;
};
