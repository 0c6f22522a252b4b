/*
 * Keeps the overall share under one mutex and calls the callback under another, reading the share
 * again once its turn is taken.
 */
#include "stats/fisher/detail/fisher_progress.h"

#include <algorithm>

namespace {

constexpr double kSmallestStep = 0.001;

}  // namespace

void FisherProgress::beginPhase()
{
    const std::lock_guard lock(mutex_);
    phaseStart_ = reached_;
}

double FisherProgress::reached()
{
    const std::lock_guard lock(mutex_);
    return reached_;
}

void FisherProgress::report(double phaseShare)
{
    if (!callback_)
        return;
    {
        const std::lock_guard lock(mutex_);
        // With phaseStart_ 0.4 and phaseShare 0.5 this gives 0.7; max keeps a late, smaller report
        // from lowering the share.
        reached_ = std::max(reached_, std::clamp(phaseStart_ + (1.0 - phaseStart_) * phaseShare, 0.0, 1.0));
    }
    std::unique_lock turn(callbackMutex_, std::try_to_lock);
    if (!turn.owns_lock()) {
        if (reached() < 1.0)
            return;
        turn.lock();
    }
    const double share = reached();
    const bool finished = share >= 1.0 && reported_ < 1.0;
    // With 0.5 reported, 0.5005 is skipped.
    if (reportedAny_ && share < reported_ + kSmallestStep && !finished)
        return;
    reported_ = share;
    reportedAny_ = true;
    callback_(share);
}
