#include "platform/background_task.h"

#include <QCoreApplication>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <mutex>

// What the worker thread and the user-interface thread share about one job.
struct BackgroundTask::Run {
    std::atomic<bool> cancelled{false};
    std::atomic<bool> ended{false};  // the job has returned
    std::atomic<double> share{0.0};
    std::atomic<bool> progressPosted{false};
    std::function<void(double)> onProgress;
    std::mutex mutex;
    std::condition_variable endedSignal;
    std::function<void()> end;  // under the mutex
    bool delivered = false;     // user-interface thread only

    // On the user-interface thread: the job's end, once, unless cancelled.
    void deliver()
    {
        if (cancelled || delivered)
            return;
        std::function<void()> taken;
        {
            const std::lock_guard lock(mutex);
            if (!ended)
                return;
            taken = std::move(end);
        }
        delivered = true;
        if (taken)
            taken();
    }
};

struct BackgroundTask::Worker {
    std::unique_ptr<QThread> thread;
};

namespace {

// Runs `call` on the user-interface thread, from any thread.
template <class Call> void post(Call call)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(call), Qt::QueuedConnection);
}

}  // namespace

BackgroundTask::BackgroundTask() = default;

BackgroundTask::~BackgroundTask()
{
    Cancel();
    joinWorker();
}

void BackgroundTask::Start(Job job, std::function<void(double)> onProgress)
{
    // Jobs never overlap; a cancelled one stops within milliseconds.
    Cancel();
    joinWorker();
    auto run = std::make_shared<Run>();
    run->onProgress = std::move(onProgress);
    const Progress progress = [run](double share) {
        run->share = share;
        // One report on its way at a time; it carries the latest share.
        if (run->progressPosted.exchange(true))
            return;
        post([run] {
            run->progressPosted = false;
            if (!run->cancelled && !run->delivered && run->onProgress)
                run->onProgress(run->share);
        });
    };
    worker_ = std::make_unique<Worker>();
    worker_->thread.reset(QThread::create([run, job = std::move(job), progress] {
        std::function<void()> end = job(run->cancelled, progress);
        {
            const std::lock_guard lock(run->mutex);
            run->end = std::move(end);
            run->ended = true;
        }
        run->endedSignal.notify_all();
        post([run] { run->deliver(); });
    }));
    worker_->thread->start();
    run_ = std::move(run);
}

bool BackgroundTask::Finish(int milliseconds)
{
    if (!run_)
        return false;
    {
        std::unique_lock lock(run_->mutex);
        if (!run_->endedSignal.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                        [this] { return run_->ended.load(); }))
            return false;
    }
    run_->deliver();
    return true;
}

void BackgroundTask::Cancel()
{
    if (run_)
        run_->cancelled = true;
    run_.reset();
}

bool BackgroundTask::Running() const { return run_ && !run_->delivered; }

void BackgroundTask::joinWorker()
{
    if (worker_)
        worker_->thread->wait();
    worker_.reset();
}
