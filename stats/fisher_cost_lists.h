#pragma once

#include "stats/fisher_past_table.h"
#include "stats/log_factorials.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

// Lists of groups (a cost and its count of partial tables), each by rising
// cost, kept one after another. With each group goes the weight of its list's
// tail relative to it: the count of this and every later group times
// exp(-(cost - this cost)), so that no weight overflows and the weight of any
// tail against any reference is one multiplication away.
class CostLists {
public:
    struct Range {
        std::size_t begin = 0;
        std::size_t end = 0;
    };

    // Appends `groups` (by rising cost, distinct) as one list.
    Range append(const std::vector<PastGroup>& groups);
    // Moves the groups of `table` here as one list, leaving it empty.
    Range take(PastTable& table, SlotPool& pool);
    void reserve(std::size_t groups);
    // Empties the lists, keeping their memory for the next ones.
    void clear();
    std::size_t size() const { return groups_.size(); }

    std::int64_t cost(std::size_t i) const { return groups_[i].cost; }
    double count(std::size_t i) const { return groups_[i].count; }
    // exp(-(cost - the list's first cost) / kCostScale): a group's weight
    // against its list's first, without an exponential at each use. It
    // vanishes in lists that span more than some 700 in ln units.
    double fromFirst(std::size_t i) const { return fromFirst_[i]; }
    double tail(std::size_t i) const { return tails_[i]; }

    // The first group of `list` whose cost is at least `cost`, or its end.
    std::size_t firstAtLeast(Range list, std::int64_t cost) const;

    // The sum over the groups from `first` to the end of `list` of count x
    // exp((reference - cost) / kCostScale + logFactor), the factor inside the
    // exponential where it would overflow or vanish alone.
    double weightFrom(Range list, std::size_t first, std::int64_t reference, double logFactor = 0.0) const
    {
        if (first >= list.end)
            return 0.0;
        return tails_[first] *
               std::exp(static_cast<double>(reference - groups_[first].cost) / LogFactorials::kCostScale + logFactor);
    }

private:
    Range weighTails(std::size_t begin);

    std::vector<PastGroup> groups_;
    std::vector<double> tails_;
    std::vector<double> fromFirst_;
};
