#pragma once

#include <atomic>
#include <functional>
#include <memory>

// Runs a long job on a worker thread, so that the windows stay responsive,
// and hands its progress and its end to the user-interface thread. One job at
// a time: starting another, cancelling, or destroying the task stops the one
// before, whose progress and end then never arrive. Starting another or
// destroying the task waits until the job before has returned; cancelling
// does not wait.
class BackgroundTask {
public:
    // Called on the worker thread with the share of the work done, 0 to 1.
    using Progress = std::function<void(double share)>;
    // Runs on the worker thread; stops early once `cancelled` is raised, and
    // returns what the user-interface thread does with its result.
    using Job = std::function<std::function<void()>(const std::atomic<bool>& cancelled, const Progress& progress)>;

    BackgroundTask();
    ~BackgroundTask();  // cancels the job and waits for its thread to end
    BackgroundTask(const BackgroundTask&) = delete;
    BackgroundTask& operator=(const BackgroundTask&) = delete;

    // `onProgress` runs on the user-interface thread, with the latest share
    // each time it gets there.
    void Start(Job job, std::function<void(double share)> onProgress);
    // Waits up to `milliseconds` for the job to end; if it does, its end runs
    // at once, before this returns true. A job that ends within a blink
    // thus never shows as running.
    bool Finish(int milliseconds);
    void Cancel();
    // Started and neither ended nor cancelled.
    bool Running() const;

private:
    struct Run;
    struct Worker;
    // Waits for the last job's thread, whose job is cancelled.
    void joinWorker();

    std::shared_ptr<Run> run_;
    std::unique_ptr<Worker> worker_;  // the last job's thread, until joined
};
