/*
 * Finds nodes by their margins, either in a dense table addressed by all but the last margin, or
 * in an open-addressing table with linear probing. The open-addressing table stays at most half
 * full and doubles before an insertion would pass that. Node numbers index margins_, so a rehash
 * moves only slot entries and never renumbers a node.
 */
#include "stats/fisher/detail/fisher_margins_index.h"

#include <bit>

MarginsIndex::MarginsIndex(int rows, int largest) : rows_(rows), stride_(static_cast<std::size_t>(largest) + 1)
{
    std::size_t places = 1;
    // The loop stops once the product passes kDirectPlaces, so a wide stride cannot overflow. For
    // 3 rows with largest 63, the stride is 64 and the places are 64 x 64 = 4096, which fits the
    // direct table.
    for (int i = 0; i + 1 < rows && places <= kDirectPlaces; ++i)
        places *= stride_;
    if (places <= kDirectPlaces)
        direct_.assign(places, kMissing);
}

std::pair<std::uint32_t, bool> MarginsIndex::insertHashed(const FisherMargins& margins)
{
    if (2 * (margins_.size() + 1) > slots_.size())
        grow();
    std::size_t slot = slotOf(margins);
    for (; slots_[slot] != kMissing; slot = (slot + 1) & (slots_.size() - 1))
        if (same(margins_[slots_[slot]], margins))
            return {slots_[slot], false};
    slots_[slot] = static_cast<std::uint32_t>(margins_.size());
    margins_.push_back(margins);
    return {slots_[slot], true};
}

std::size_t MarginsIndex::slotOf(const FisherMargins& margins) const
{
    // Two margins to a word, each word times its own odd constant: the
    // products do not wait on each other, as a chain of them would.
    constexpr std::uint64_t kOdd[] = {0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull,
                                      0xD6E8FEB86659FD93ull, 0xFF51AFD7ED558CCDull};
    std::uint64_t h = 0;
    for (int i = 0; i < rows_; i += 2) {
        const std::uint64_t low = static_cast<std::uint32_t>(margins[i]);
        const std::uint64_t high = i + 1 < rows_
            ? static_cast<std::uint64_t>(static_cast<std::uint32_t>(margins[i + 1])) << 32
            : 0;
        h += (low | high) * kOdd[i / 2];
    }
    // Folding the high half down lets the top bits, which shift_ keeps, depend on every margin.
    h = (h ^ (h >> 32)) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(h >> shift_);
}

bool MarginsIndex::same(const FisherMargins& a, const FisherMargins& b) const
{
    for (int i = 0; i < rows_; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

void MarginsIndex::grow()
{
    slots_.assign(slots_.empty() ? 64 : slots_.size() * 2, kMissing);
    // shift_ keeps the top log2(size) bits of the hash: 64 slots give a shift of 58.
    shift_ = 64 - std::countr_zero(slots_.size());
    for (std::size_t node = 0; node < margins_.size(); ++node) {
        std::size_t slot = slotOf(margins_[node]);
        while (slots_[slot] != kMissing)
            slot = (slot + 1) & (slots_.size() - 1);
        slots_[slot] = static_cast<std::uint32_t>(node);
    }
}
