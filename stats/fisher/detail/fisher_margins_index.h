#pragma once

#include "stats/fisher/detail/fisher_margins.h"

#include <cstdint>
#include <utility>
#include <vector>

// The nodes of one stage of the network, numbered in the order they come and
// found by their margins (sorted, largest first). The margins of a stage add
// up to the same total, so all but the last one tell a node; where those fit
// a small table (small margins, few rows), a node is found at its place in
// it, otherwise through open addressing.
class MarginsIndex {
public:
    // No margin exceeds `largest`.
    MarginsIndex(int rows, int largest);

    // The number of the node with `margins`, and whether it is new.
    std::pair<std::uint32_t, bool> insert(const FisherMargins& margins)
    {
        if (direct_.empty())
            return insertHashed(margins);
        std::size_t place = 0;
        for (int i = 0; i + 1 < rows_; ++i)
            place = place * stride_ + static_cast<std::size_t>(margins[i]);
        std::uint32_t& node = direct_[place];
        if (node != kMissing)
            return {node, false};
        node = static_cast<std::uint32_t>(margins_.size());
        margins_.push_back(margins);
        return {node, true};
    }

    const FisherMargins& operator[](std::uint32_t node) const { return margins_[node]; }

private:
    static constexpr std::uint32_t kMissing = UINT32_MAX;
    // Places in the table of a stage, 16 KB at most: a 3-row table's margins
    // up to 63, a 4-row table's up to 15.
    static constexpr std::size_t kDirectPlaces = 4096;

    std::pair<std::uint32_t, bool> insertHashed(const FisherMargins& margins);
    std::size_t slotOf(const FisherMargins& margins) const;
    bool same(const FisherMargins& a, const FisherMargins& b) const;
    void grow();

    int rows_;
    std::size_t stride_ = 0;
    std::vector<FisherMargins> margins_;
    std::vector<std::uint32_t> direct_;  // node by place, when the table is small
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
