#include "stats/fisher_past_table.h"

#include <algorithm>

void PastTable::takeSorted(std::vector<PastGroup>& groups)
{
    groups.clear();
    for (const PastGroup& slot : slots_)
        if (slot.cost != kEmpty)
            groups.push_back(slot);
    std::sort(groups.begin(), groups.end(), [](const PastGroup& a, const PastGroup& b) { return a.cost < b.cost; });
    slots_ = {};
    used_ = 0;
}

void PastTable::grow()
{
    std::vector<PastGroup> old(slots_.empty() ? std::size_t{1} << kFirstBits : 2 * slots_.size(), PastGroup{kEmpty, 0.0});
    old.swap(slots_);
    for (const PastGroup& slot : old)
        if (slot.cost != kEmpty)
            find(slot.cost) = slot;
}
