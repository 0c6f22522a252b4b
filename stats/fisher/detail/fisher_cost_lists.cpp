/*
 * Builds the list from a past table's groups in three passes: the exponential of each cost step
 * between neighbours, the tails summed backward from the last group, and the weights against the
 * first group multiplied forward.
 */
#include "stats/fisher/detail/fisher_cost_lists.h"

void CostList::take(PastTable& table, SlotPool& pool, double lnPerUnit)
{
    release(pool);
    lnPerUnit_ = lnPerUnit;
    table.moveSortedTo(groups_, pool);
    weights_ = pool.takeWeights();
    const std::size_t n = groups_.size();
    weights_.resize(n);
    // The steps between neighbours first, kept in countFromFirst until it is built.
    for (std::size_t i = 0; i + 1 < n; ++i)
        weights_[i].countFromFirst = fisherExp(static_cast<double>(groups_[i].cost - groups_[i + 1].cost) * lnPerUnit);
    double tail = 0.0;
    // Horner's scheme: tail(i) = count(i) + step(i) x tail(i + 1). With costs 3 and 5, counts 2
    // and 1, and lnPerUnit 1, the tails are 2 + e^-2 and 1.
    for (std::size_t i = n; i-- > 0;) {
        if (i + 1 < n)
            tail *= weights_[i].countFromFirst;
        tail += groups_[i].count;
        weights_[i].tail = tail;
    }
    double fromFirst = 1.0;
    for (std::size_t i = 0; i < n; ++i) {
        // The step is read before its slot is overwritten with the count's weight.
        const double step = weights_[i].countFromFirst;
        weights_[i].countFromFirst = groups_[i].count * fromFirst;
        weights_[i].tailFromFirst = weights_[i].tail * fromFirst;
        fromFirst *= step;
    }
}

void CostList::release(SlotPool& pool)
{
    pool.give(std::move(groups_));
    pool.give(std::move(weights_));
    groups_ = {};
    weights_ = {};
}
