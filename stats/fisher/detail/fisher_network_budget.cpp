#include "stats/fisher/detail/fisher_network_budget.h"

namespace {

// Units between two looks at the cancel flag and the clock: well under a
// millisecond.
constexpr std::uint64_t kCheckInterval = 4096;

} // namespace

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
    else if (limits_.deadline && std::chrono::steady_clock::now() > *limits_.deadline)
        status_ = NetworkStatus::overTimeLimit;
    else
        progress_.report(share_);
    return status_ == NetworkStatus::done;
}
