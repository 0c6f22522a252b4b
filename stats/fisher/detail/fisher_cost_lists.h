#pragma once

#include "stats/fisher/detail/fisher_exp.h"
#include "stats/fisher/detail/fisher_past_table.h"
#include "stats/fisher/detail/log_factorials.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

// Groups (a cost and its count of partial tables) by rising cost. With each
// group goes the weight of the list's tail relative to it: the count of this
// and every later group times exp(-(cost - this cost)), so that no weight
// overflows and the weight of any tail against any reference is one
// multiplication away; and its and its tail's weights against the first.
class CostList {
public:
    // Takes the groups of `table`, leaving it empty; the list's memory so far
    // goes to `pool`. A unit of cost is `lnPerUnit` in ln units.
    void take(PastTable& table, SlotPool& pool, double lnPerUnit);
    // Hands the list's memory to `pool`, leaving it empty.
    void release(SlotPool& pool);

    std::size_t size() const { return groups_.size(); }
    bool empty() const { return groups_.empty(); }
    std::int64_t cost(std::size_t i) const { return groups_[i].cost; }
    double count(std::size_t i) const { return groups_[i].count; }
    double tail(std::size_t i) const { return weights_[i].tail; }
    // The group's count and its tail's weight times exp(-(cost - the first
    // cost), in ln units): weights against the first group's, without an
    // exponential at each use. They vanish in lists that span more than
    // some 700 in ln units.
    double countFromFirst(std::size_t i) const { return weights_[i].countFromFirst; }
    double tailFromFirst(std::size_t i) const { return weights_[i].tailFromFirst; }

    // The first group whose cost is at least `cost`, or size(). Branch-free
    // and inline: the searches call it for every column they keep.
    std::size_t firstAtLeast(std::int64_t cost) const
    {
        if (groups_.empty())
            return 0;
        const PastGroup* base = groups_.data();
        std::size_t n = groups_.size();
        while (n > 1) {
            const std::size_t half = n / 2;
            base = base[half].cost < cost ? base + half : base;
            n -= half;
        }
        return static_cast<std::size_t>(base - groups_.data()) + (base->cost < cost ? 1 : 0);
    }

    // The sum over the groups from `first` on of count x exp((reference -
    // cost, in ln units, + logFactor), the factor inside the exponential
    // where it would overflow or vanish alone.
    double weightFrom(std::size_t first, std::int64_t reference, double logFactor = 0.0) const
    {
        if (first >= groups_.size())
            return 0.0;
        return weights_[first].tail
            * fisherExp(static_cast<double>(reference - groups_[first].cost) * lnPerUnit_ + logFactor);
    }

private:
    std::vector<PastGroup> groups_;
    std::vector<GroupWeights> weights_;
    double lnPerUnit_ = 0.0;
};
