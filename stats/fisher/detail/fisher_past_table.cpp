#include "stats/fisher/detail/fisher_past_table.h"

#include <algorithm>
#include <bit>
#include <utility>

std::vector<std::uint32_t> SlotPool::takeSlots(int bits)
{
    auto& sized = freeSlots_[bits];
    if (sized.empty())
        return std::vector<std::uint32_t>(std::size_t{1} << bits, UINT32_MAX);
    std::vector<std::uint32_t> slots = std::move(sized.back());
    sized.pop_back();
    std::fill(slots.begin(), slots.end(), UINT32_MAX);
    return slots;
}

void SlotPool::give(std::vector<std::uint32_t>&& slots)
{
    if (!slots.empty())
        freeSlots_[std::countr_zero(slots.size())].push_back(std::move(slots));
}

namespace {

// An emptied vector with its memory, or a new one.
template <class T> std::vector<T> takeFrom(std::vector<std::vector<T>>& free)
{
    if (free.empty())
        return {};
    std::vector<T> taken = std::move(free.back());
    free.pop_back();
    return taken;
}

template <class T> void giveTo(std::vector<std::vector<T>>& free, std::vector<T>&& given)
{
    if (given.capacity() > 0) {
        given.clear();
        free.push_back(std::move(given));
    }
}

}  // namespace

std::vector<PastGroup> SlotPool::takeGroups() { return takeFrom(freeGroups_); }

void SlotPool::give(std::vector<PastGroup>&& groups) { giveTo(freeGroups_, std::move(groups)); }

std::vector<GroupWeights> SlotPool::takeWeights() { return takeFrom(freeWeights_); }

void SlotPool::give(std::vector<GroupWeights>&& weights) { giveTo(freeWeights_, std::move(weights)); }

std::vector<std::uint32_t> SlotPool::takeCounts(std::size_t n)
{
    std::vector<std::uint32_t> counts = takeFrom(freeCounts_);
    counts.assign(n, 0);
    return counts;
}

void SlotPool::giveCounts(std::vector<std::uint32_t>&& counts) { giveTo(freeCounts_, std::move(counts)); }

namespace {

// Lists shorter than this are left to std::sort; so are buckets longer than
// kInsertionLimit.
constexpr std::size_t kBucketSortFrom = 64;
constexpr std::ptrdiff_t kInsertionLimit = 16;

bool byCost(const PastGroup& a, const PastGroup& b) { return a.cost < b.cost; }

// By rising cost: the groups go to as many buckets as there are groups, by
// where their cost lies between the least and the greatest, and each bucket
// is sorted alone. The costs of a node spread smoothly, so the buckets hold
// a group or two and this takes a few passes where a comparison sort takes
// some ten of them.
void sortByCost(std::vector<PastGroup>& groups, SlotPool& pool)
{
    const std::size_t n = groups.size();
    if (n < kBucketSortFrom) {
        std::sort(groups.begin(), groups.end(), byCost);
        return;
    }
    const auto [least, most] = std::minmax_element(groups.begin(), groups.end(), byCost);
    const std::int64_t first = least->cost;
    const int bits = std::bit_width(n - 1);
    const int spanBits = std::bit_width(static_cast<std::uint64_t>(most->cost - first));
    const int shift = std::max(0, spanBits - bits);
    const auto bucketOf = [&](const PastGroup& g) {
        return static_cast<std::size_t>(static_cast<std::uint64_t>(g.cost - first) >> shift);
    };
    std::vector<std::uint32_t> ends = pool.takeCounts(std::size_t{1} << bits);
    for (const PastGroup& g : groups)
        ++ends[bucketOf(g)];
    std::uint32_t start = 0;
    for (std::uint32_t& end : ends)
        start = std::exchange(end, start) + start;
    std::vector<PastGroup> sorted = pool.takeGroups();
    sorted.resize(n);
    for (const PastGroup& g : groups)
        sorted[ends[bucketOf(g)]++] = g;
    // Each bucket now ends where the next begins.
    auto begin = sorted.begin();
    for (const std::uint32_t end : ends) {
        const auto stop = sorted.begin() + end;
        if (stop - begin > kInsertionLimit) {
            std::sort(begin, stop, byCost);
        } else {
            for (auto i = begin; i != stop; ++i)
                for (auto j = i; j != begin && j->cost < (j - 1)->cost; --j)
                    std::iter_swap(j, j - 1);
        }
        begin = stop;
    }
    pool.giveCounts(std::move(ends));
    pool.give(std::move(groups));
    groups = std::move(sorted);
}

}  // namespace

void PastTable::expect(std::size_t groups)
{
    firstBits_ = 4;
    while ((std::size_t{1} << firstBits_) < 2 * groups && firstBits_ < 31)
        ++firstBits_;
}

std::pair<std::int64_t, std::int64_t> PastTable::costRange() const
{
    const auto [least, most] = std::minmax_element(groups_.begin(), groups_.end(), byCost);
    return {least->cost, most->cost};
}

void PastTable::moveSortedTo(std::vector<PastGroup>& groups, SlotPool& pool)
{
    sortByCost(groups_, pool);
    pool.give(std::move(groups));
    groups = std::move(groups_);
    pool.give(std::move(slots_));
    groups_ = {};
    slots_ = {};
}

void PastTable::grow(SlotPool& pool)
{
    if (slots_.empty()) {
        groups_ = pool.takeGroups();
        groups_.reserve(std::size_t{1} << (firstBits_ - 1));
    }
    pool.give(std::move(slots_));
    const int bits = std::max(firstBits_, std::countr_zero(std::bit_ceil(2 * (groups_.size() + 1))));
    slots_ = pool.takeSlots(bits);
    shift_ = 64 - bits;
    const std::size_t mask = slots_.size() - 1;
    for (std::uint32_t g = 0; g < groups_.size(); ++g) {
        std::size_t i = slotOf(groups_[g].cost);
        while (slots_[i] != kFree)
            i = (i + 1) & mask;
        slots_[i] = g;
    }
}
