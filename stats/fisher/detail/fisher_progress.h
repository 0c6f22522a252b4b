#pragma once

#include <atomic>
#include <functional>
#include <mutex>

// Progress and cancellation of one Fisher test, shared by its working threads.
// The exact enumeration and, if it gives way, the Monte Carlo run are phases:
// a phase's share of its own work maps onto what is left of [0, 1], so the
// reported share never falls. The callback is called only when the share has
// grown by a thousandth or reaches 1, one call at a time, and under no lock
// the workers need: a thread that finds a call under way leaves its share to
// a later report, which carries the highest share reached; a share of 1
// waits for its turn, so that the end is always reported.
class FisherProgress {
public:
    FisherProgress(const std::function<void(double)>& callback, const std::atomic<bool>* cancelled)
        : callback_(callback), cancelled_(cancelled)
    {}

    bool cancelled() const { return cancelled_ != nullptr && cancelled_->load(std::memory_order_relaxed); }
    // The next phase covers what is left after the share reached so far.
    void beginPhase();
    void report(double phaseShare);

private:
    double reached();

    const std::function<void(double)>& callback_;
    const std::atomic<bool>* cancelled_;
    std::mutex mutex_;  // guards the two shares below
    double phaseStart_ = 0.0;
    double reached_ = 0.0;      // the highest share any thread has reached
    std::mutex callbackMutex_;  // held around the callback alone; guards the two below
    double reported_ = 0.0;
    bool reportedAny_ = false;
};
