#include "stats/fisher/detail/fisher_progress.h"

#include <algorithm>

namespace {

constexpr double kSmallestStep = 0.001;

} // namespace

void FisherProgress::beginPhase()
{
    const std::lock_guard lock(mutex_);
    phaseStart_ = reported_;
}

void FisherProgress::report(double phaseShare)
{
    if (!callback_)
        return;
    const std::lock_guard lock(mutex_);
    const double share = std::clamp(phaseStart_ + (1.0 - phaseStart_) * phaseShare, 0.0, 1.0);
    const bool finished = share >= 1.0 && reported_ < 1.0;
    if (reportedAny_ && share < reported_ + kSmallestStep && !finished)
        return;
    reported_ = std::max(reported_, share);
    reportedAny_ = true;
    callback_(reported_);
}
