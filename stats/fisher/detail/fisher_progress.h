#pragma once

#include <atomic>
#include <functional>
#include <mutex>

// Progress and cancellation of one Fisher test, shared by its working threads.
// The exact enumeration and, if it gives way, the Monte Carlo run are phases:
// a phase's share of its own work maps onto what is left of [0, 1], so the
// reported share never falls. The callback runs under a lock, only when the
// share has grown by a thousandth or reaches 1.
class FisherProgress {
public:
    FisherProgress(const std::function<void(double)>& callback, const std::atomic<bool>* cancelled)
        : callback_(callback), cancelled_(cancelled)
    {
    }

    bool cancelled() const { return cancelled_ != nullptr && cancelled_->load(std::memory_order_relaxed); }
    // The next phase covers what is left after the share reported so far.
    void beginPhase();
    void report(double phaseShare);

private:
    const std::function<void(double)>& callback_;
    const std::atomic<bool>* cancelled_;
    std::mutex mutex_;
    double phaseStart_ = 0.0;
    double reported_ = 0.0;
    bool reportedAny_ = false;
};
