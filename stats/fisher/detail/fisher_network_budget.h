#pragma once

#include "stats/fisher/detail/fisher_progress.h"

#include <chrono>
#include <cstdint>
#include <optional>

// Units of work beyond a step itself for what the step leaves in memory (a
// node takes some 120 to 140 bytes, an edge 24, a kept group about 40 with
// its share of its table), so that memory stays within some 10 to 12 bytes a
// unit.
constexpr std::uint64_t kNewNodeUnits = 12;
constexpr std::uint64_t kEdgeUnits = 2;
constexpr std::uint64_t kNewGroupUnits = 4;

// The bytes counted against the memory limit for what the enumeration keeps,
// besides the tables of partial tables, which count what they hold: a node
// with its index entry and its share of the room its stage has grown, an
// edge, a listed completion with its weights.
constexpr std::uint64_t kNodeBytes = 200;
constexpr std::uint64_t kEdgeBytes = 24;
constexpr std::uint64_t kGroupBytes = 40;

// How the exact enumeration ended.
enum class NetworkStatus { done, overWorkLimit, overMemoryLimit, overTimeLimit, cancelled };

// Where the exact enumeration gives way: units of work, bytes kept, and
// perhaps a time.
struct NetworkLimits {
    std::uint64_t work = 0;
    std::uint64_t bytes = UINT64_MAX;
    std::optional<std::chrono::steady_clock::time_point> deadline;
};

// The units of work an exact enumeration spends, against its limit; now and
// then a look at the cancel flag and the clock, and a progress report.
class NetworkBudget {
public:
    NetworkBudget(const NetworkLimits& limits, FisherProgress& progress)
        : limits_(limits), progress_(progress), start_(std::chrono::steady_clock::now())
    {}

    // Counts `units`; false once the enumeration is to stop.
    bool spend(std::uint64_t units)
    {
        work_ += units;
        if (work_ < nextCheck_)
            return status_ == NetworkStatus::done;
        return check();
    }

    // Counts `bytes` kept until the enumeration ends; they are checked against
    // the limit with the units of work.
    void keep(std::uint64_t bytes) { kept_ += bytes; }

    // Before a step of the enumeration that will cost at most `units`:
    // false, the enumeration over its work limit, when even half of them
    // would pass it.
    bool foresee(std::uint64_t units);

    bool stopped() const { return status_ != NetworkStatus::done; }
    NetworkStatus status() const { return status_; }
    // The enumeration goes in `steps` steps of equal share; `share` is the
    // share done, within a step by its nodes or the groups they hold, for the
    // next report and to foresee the work left.
    void setSteps(int steps) { steps_ = steps; }
    void setShare(double share) { share_ = share; }
    void finish() { progress_.report(1.0); }

private:
    bool check();
    // Whether the work done so far foresees the limit passed far over.
    bool foreseenOver();
    double shownShare() const;

    NetworkLimits limits_;
    FisherProgress& progress_;
    std::chrono::steady_clock::time_point start_;
    std::uint64_t work_ = 0;
    std::uint64_t nextCheck_ = 0;
    std::uint64_t kept_ = 0;
    double share_ = 0.0;
    int steps_ = 0;
    int step_ = -1;                // the step under way, and
    std::uint64_t stepStart_ = 0;  // the work when it began
    NetworkStatus status_ = NetworkStatus::done;
};
