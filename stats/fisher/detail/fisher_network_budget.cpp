#include "stats/fisher/detail/fisher_network_budget.h"

#include <algorithm>

namespace {

// Units between two looks at the cancel flag and the clock: well under a
// millisecond.
constexpr std::uint64_t kCheckInterval = 4096;

// Once 1 / kForeseeFrom of the work limit is spent, the enumeration gives
// way when its share done so far foresees more than kForeseenLimits limits
// in all. That share, counted by steps of equal weight, runs ahead of the
// work, the later steps being the larger, so on the tables measured this
// stopped none that would end within the limit.
constexpr std::uint64_t kForeseeFrom = 32;
constexpr double kForeseenLimits = 2.0;
// Within a step, once 1 / kStepForeseeFrom of the limit is spent on it, the
// work of the whole step is foreseen from its share done. Its parts differ
// in cost, so on the tables measured that foresaw up to 2.5 limits for a
// table that ended within one; beyond kStepForeseenLimits it is a step that
// would not.
constexpr std::uint64_t kStepForeseeFrom = 64;
constexpr double kStepForeseenLimits = 3.5;

}  // namespace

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
    else if (foreseenOver())
        status_ = NetworkStatus::overWorkLimit;
    else if (limits_.deadline && std::chrono::steady_clock::now() > *limits_.deadline)
        status_ = NetworkStatus::overTimeLimit;
    else
        progress_.report(shownShare());
    return status_ == NetworkStatus::done;
}

bool NetworkBudget::foreseenOver()
{
    const double limit = static_cast<double>(limits_.work);
    const double work = static_cast<double>(work_);
    if (work_ > limits_.work / kForeseeFrom && work > kForeseenLimits * share_ * limit)
        return true;
    if (steps_ == 0)
        return false;
    const double position = share_ * steps_;
    const int step = std::min(static_cast<int>(position), steps_ - 1);
    if (step != step_) {
        step_ = step;
        stepStart_ = work_;
    }
    const double within = position - step;
    const std::uint64_t stepWork = work_ - stepStart_;
    return within > 0.0 && stepWork > limits_.work / kStepForeseeFrom
        && work - static_cast<double>(stepWork) + static_cast<double>(stepWork) / within > kStepForeseenLimits * limit;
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
        spent = std::max(spent,
                         std::chrono::duration<double>(std::chrono::steady_clock::now() - start_)
                             / std::chrono::duration<double>(*limits_.deadline - start_));
    const bool mayGiveWay = limits_.work < UINT64_MAX || limits_.bytes < UINT64_MAX || limits_.deadline;
    const double share = std::max(share_, std::min(spent, 1.0));
    return mayGiveWay ? share / 2.0 : share;
}
