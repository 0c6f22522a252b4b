#include "stats/fisher_cost_lists.h"

CostLists::Range CostLists::append(const std::vector<PastGroup>& groups)
{
    const std::size_t begin = groups_.size();
    groups_.insert(groups_.end(), groups.begin(), groups.end());
    return weighTails(begin);
}

CostLists::Range CostLists::take(PastTable& table, SlotPool& pool)
{
    const std::size_t begin = groups_.size();
    // Room to spare, reserved but not yet touched, costs nothing; a move of
    // the lists so far costs a copy and the page faults of its new memory.
    if (begin + table.size() > groups_.capacity())
        reserve(4 * (begin + table.size()));
    table.moveSortedTo(groups_, pool);
    return weighTails(begin);
}

void CostLists::reserve(std::size_t groups)
{
    groups_.reserve(groups);
    tails_.reserve(groups);
    fromFirst_.reserve(groups);
}

CostLists::Range CostLists::weighTails(std::size_t begin)
{
    const Range list{begin, groups_.size()};
    tails_.resize(list.end);
    fromFirst_.resize(list.end);
    // The steps between neighbours first, kept in fromFirst_ until it is built.
    for (std::size_t i = list.begin; i + 1 < list.end; ++i)
        fromFirst_[i] = std::exp(static_cast<double>(groups_[i].cost - groups_[i + 1].cost) / LogFactorials::kCostScale);
    double tail = 0.0;
    for (std::size_t i = list.end; i-- > list.begin;) {
        if (i + 1 < list.end)
            tail *= fromFirst_[i];
        tail += groups_[i].count;
        tails_[i] = tail;
    }
    double fromFirst = 1.0;
    for (std::size_t i = list.begin; i < list.end; ++i) {
        const double step = fromFirst_[i];
        fromFirst_[i] = fromFirst;
        fromFirst *= step;
    }
    return list;
}

void CostLists::clear()
{
    groups_.clear();
    tails_.clear();
    fromFirst_.clear();
}

// Branch-free binary search.
std::size_t CostLists::firstAtLeast(Range list, std::int64_t cost) const
{
    if (list.begin >= list.end)
        return list.end;
    const PastGroup* base = groups_.data() + list.begin;
    std::size_t n = list.end - list.begin;
    while (n > 1) {
        const std::size_t half = n / 2;
        base = base[half].cost < cost ? base + half : base;
        n -= half;
    }
    return static_cast<std::size_t>(base - groups_.data()) + (base->cost < cost ? 1 : 0);
}
