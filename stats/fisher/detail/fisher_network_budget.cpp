#include "stats/fisher/detail/fisher_network_budget.h"

#include <algorithm>

namespace {

// Units between two looks at the cancel flag and the clock: well under a
// millisecond.
constexpr std::uint64_t kCheckInterval = 4096;

// A forward stage of the enumeration costs about the work of the one before
// times the growth of its groups, less what the bounds settle at once: on
// the tables measured, between a 160th and a sixth of that. A 200th of it
// beyond the limit is a stage that would not end within it.
constexpr double kLeastShareOfGrowth = 0.005;
// Once 1 / kForeseeFrom of the work limit is spent, the enumeration gives
// way when its share done so far foresees more than kForeseenLimits limits
// in all. That share, counted by stages and nodes, runs ahead of the work,
// the later stages being the larger, so this never stops a table that would
// end within the limit on the tables measured.
constexpr std::uint64_t kForeseeFrom = 8;
constexpr double kForeseenLimits = 2.0;

} // namespace

bool NetworkBudget::endStage(std::size_t groupsBefore, std::size_t groupsAfter)
{
    const double stageWork = static_cast<double>(work_ - stageStart_);
    stageStart_ = work_;
    const double nextWork = kLeastShareOfGrowth * stageWork * static_cast<double>(groupsAfter) /
                            static_cast<double>(std::max<std::size_t>(groupsBefore, 1));
    if (status_ == NetworkStatus::done && work_ + nextWork > static_cast<double>(limits_.work))
        status_ = NetworkStatus::overWorkLimit;
    return status_ == NetworkStatus::done;
}

bool NetworkBudget::foresee(std::uint64_t units)
{
    if (status_ == NetworkStatus::done && work_ + units / 2 > limits_.work)
        status_ = NetworkStatus::overWorkLimit;
    return status_ == NetworkStatus::done;
}

bool NetworkBudget::check()
{
    nextCheck_ = work_ + kCheckInterval;
    if (status_ != NetworkStatus::done)
        return false;
    if (progress_.cancelled())
        status_ = NetworkStatus::cancelled;
    else if (work_ > limits_.work)
        status_ = NetworkStatus::overWorkLimit;
    else if (kept_ > limits_.bytes)
        status_ = NetworkStatus::overMemoryLimit;
    else if (work_ > limits_.work / kForeseeFrom
             && static_cast<double>(work_) > kForeseenLimits * share_ * static_cast<double>(limits_.work))
        status_ = NetworkStatus::overWorkLimit;
    else if (limits_.deadline && std::chrono::steady_clock::now() > *limits_.deadline)
        status_ = NetworkStatus::overTimeLimit;
    else
        progress_.report(shownShare());
    return status_ == NetworkStatus::done;
}

// The enumeration's stages say little of its progress until its later ones,
// so the share of a limit spent shows too. While the enumeration may still
// give way, it takes the first half of the progress at most, leaving the
// rest to the estimate that would follow.
double NetworkBudget::shownShare() const
{
    double spent = 0.0;
    if (limits_.work < UINT64_MAX)
        spent = std::max(spent, static_cast<double>(work_) / static_cast<double>(limits_.work));
    if (limits_.bytes < UINT64_MAX)
        spent = std::max(spent, static_cast<double>(kept_) / static_cast<double>(limits_.bytes));
    if (limits_.deadline)
        spent = std::max(spent, std::chrono::duration<double>(std::chrono::steady_clock::now() - start_) /
                                    std::chrono::duration<double>(*limits_.deadline - start_));
    const bool mayGiveWay = limits_.work < UINT64_MAX || limits_.bytes < UINT64_MAX || limits_.deadline;
    const double share = std::max(share_, std::min(spent, 1.0));
    return mayGiveWay ? share / 2.0 : share;
}
