#pragma once

#include "stats/fisher/detail/fisher_margins.h"

#include <cstdint>
#include <utility>
#include <vector>

// The nodes of one stage of the network, numbered in the order they come and
// found by their margins (sorted, largest first) through open addressing.
class MarginsIndex {
public:
    explicit MarginsIndex(int rows) : rows_(rows) {}

    // The number of the node with `margins`, and whether it is new.
    std::pair<std::uint32_t, bool> insert(const FisherMargins& margins);

    const FisherMargins& operator[](std::uint32_t node) const { return margins_[node]; }

private:
    static constexpr std::uint32_t kMissing = UINT32_MAX;

    std::size_t slotOf(const FisherMargins& margins) const;
    bool same(const FisherMargins& a, const FisherMargins& b) const;
    void grow();

    int rows_;
    std::vector<FisherMargins> margins_;
    std::vector<std::uint32_t> slots_;
    int shift_ = 64;
};

// Sorts the first `n` margins, largest first: a handful, nearly in order already.
inline void sortDescending(FisherMargins& margins, int n)
{
    for (int i = 1; i < n; ++i) {
        const int v = margins[i];
        int j = i;
        for (; j > 0 && margins[j - 1] < v; --j)
            margins[j] = margins[j - 1];
        margins[j] = v;
    }
}

// The margins left after column `x` at a node with `margins`, sorted. Inline:
// it comes once for every column the search visits.
inline FisherMargins childMargins(const FisherMargins& margins, const FisherMargins& x, int rows)
{
    FisherMargins child;
    for (int i = 0; i < rows; ++i)
        child[i] = margins[i] - x[i];
    sortDescending(child, rows);
    return child;
}
