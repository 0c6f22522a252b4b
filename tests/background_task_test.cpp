/*
 * Tests BackgroundTask, which runs a job on a worker thread and hands its progress and its end
 * back to the thread that started it. A job gets a cancellation flag and a progress callback and
 * returns the function to run when it ends. Start launches the job; Cancel, a later Start or the
 * task's destruction stops it; Finish waits with a timeout. The tests check which thread each
 * callback runs on, that an end arrives once, that nothing arrives from a cancelled job, and that
 * two jobs never overlap.
 */
#include "platform/background_task.h"

#include <QCoreApplication>
#include <QThread>
#include <QtTest>

#include <chrono>
#include <thread>

namespace {

// Works until cancelled, reporting progress as it goes; its end counts itself.
BackgroundTask::Job untilCancelled(std::atomic<bool>& stopped, int& ends)
{
    // Captures stopped and ends by reference, so both must outlive the worker thread; the loop
    // reports 0.5 every millisecond until the flag is set, keeping progress flowing while the test
    // acts.
    return [&stopped, &ends](const std::atomic<bool>& cancelled, const BackgroundTask::Progress& progress) {
        while (!cancelled) {
            progress(0.5);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        stopped = true;
        // The end is still returned after cancellation, so a count above 0 would show that a
        // cancelled job's end was delivered.
        return std::function<void()>([&ends] { ++ends; });
    };
}

} // namespace

class BackgroundTaskTest : public QObject {
    Q_OBJECT

private slots:
    void progressAndEndArriveOnTheUserInterfaceThread();
    void finishDeliversAQuickEndAtOnce();
    void cancelledJobDeliversNothing_data();
    void cancelledJobDeliversNothing();
    void cancelledJobStopsBeforeTheNextBegins();
};

void BackgroundTaskTest::progressAndEndArriveOnTheUserInterfaceThread()
{
    QThread* ui = QThread::currentThread();
    QThread* worker = nullptr;
    QList<double> shares;
    bool progressOnUi = true;
    int ends = 0;
    bool endOnUi = false;
    BackgroundTask task;
    task.Start(
        [&](const std::atomic<bool>&, const BackgroundTask::Progress& progress) {
            worker = QThread::currentThread();
            for (int step = 1; step <= 4; ++step) {
                // Reports 0.25, 0.5, 0.75 and 1.0, 20 ms apart, so progress arrives while the task
                // still runs.
                progress(step / 4.0);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            return std::function<void()>([&] {
                ++ends;
                endOnUi = QThread::currentThread() == ui;
            });
        },
        [&](double share) {
            shares << share;
            progressOnUi = progressOnUi && QThread::currentThread() == ui;
        });
    QVERIFY(task.Running());
    // QTRY_COMPARE spins the event loop until ends is 1 or its timeout passes, which is what lets
    // the queued progress and end be delivered.
    QTRY_COMPARE(ends, 1);
    QVERIFY(!task.Running());
    QVERIFY(worker && worker != ui);
    QVERIFY(endOnUi && progressOnUi);
    QVERIFY(!shares.isEmpty());
    // Fewer than four shares may arrive, so only their order and the final 1.0 are checked.
    QVERIFY(std::is_sorted(shares.begin(), shares.end()));
    QCOMPARE(shares.last(), 1.0);
    QTest::qWait(50);
    QCOMPARE(ends, 1);  // delivered once
}

// A job that ends within the wait shows no running state at all.
void BackgroundTaskTest::finishDeliversAQuickEndAtOnce()
{
    int ends = 0;
    BackgroundTask task;
    task.Start([&](const std::atomic<bool>&, const BackgroundTask::Progress&) {
        return std::function<void()>([&ends] { ++ends; });
    }, nullptr);
    // The job returns at once, so Finish(5000) returns true, and the end has already run by the
    // time it returns, before any qWait.
    QVERIFY(task.Finish(5000));
    QCOMPARE(ends, 1);
    QVERIFY(!task.Running());
    QTest::qWait(50);
    QCOMPARE(ends, 1);
}

void BackgroundTaskTest::cancelledJobDeliversNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("cancelled") << "cancel";
    QTest::newRow("another job started") << "start";
    QTest::newRow("task destroyed while the job runs") << "destroy";
}

void BackgroundTaskTest::cancelledJobDeliversNothing()
{
    QFETCH(QString, how);
    std::atomic<bool> stopped{false};
    int ends = 0;
    int progressed = 0;
    int laterEnds = 0;
    {
        BackgroundTask task;
        task.Start(untilCancelled(stopped, ends), [&progressed](double) { ++progressed; });
        // The job only stops when cancelled, so a 20 ms Finish times out and returns false.
        QVERIFY(!task.Finish(20));
        QVERIFY(task.Running());
        QTRY_VERIFY(progressed > 0);
        if (how == "cancel") {
            task.Cancel();
            QVERIFY(!task.Running());
        } else if (how == "start") {
            // Starting another job cancels the running one; only the new job's end is delivered.
            task.Start([&](const std::atomic<bool>&, const BackgroundTask::Progress&) {
                return std::function<void()>([&laterEnds] { ++laterEnds; });
            }, nullptr);
            QTRY_COMPARE(laterEnds, 1);
        }
        if (how != "destroy") {
            QTRY_VERIFY(stopped);
            const int progressedThen = progressed;
            QTest::qWait(50);
            QCOMPARE(progressed, progressedThen);
        }
    }
    // Destroying the task waited for its thread.
    QVERIFY(stopped);
    QTest::qWait(50);
    QCOMPARE(ends, 0);
}

// Two jobs never overlap: the next begins only once the cancelled one has
// returned. The cancelled job takes its time to return (100 ms, or until the
// next has begun), so that an overlap would show.
void BackgroundTaskTest::cancelledJobStopsBeforeTheNextBegins()
{
    std::atomic<bool> firstRunning{false};
    std::atomic<bool> firstEnded{false};
    std::atomic<bool> secondBegan{false};
    std::atomic<bool> firstEndedBeforeSecond{false};
    BackgroundTask task;
    task.Start([&](const std::atomic<bool>& cancelled, const BackgroundTask::Progress&) {
        firstRunning = true;
        while (!cancelled)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        for (int lingered = 0; lingered < 100 && !secondBegan; ++lingered)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        firstEnded = true;
        return std::function<void()>();
    }, nullptr);
    QTRY_VERIFY(firstRunning);
    task.Cancel();
    task.Start([&](const std::atomic<bool>&, const BackgroundTask::Progress&) {
        // Reads firstEnded before setting secondBegan, so an overlap of the two jobs would record
        // false here.
        firstEndedBeforeSecond = firstEnded.load();
        secondBegan = true;
        return std::function<void()>();
    }, nullptr);
    QVERIFY(task.Finish(5000));
    QVERIFY(secondBegan);
    QVERIFY(firstEndedBeforeSecond);
}

QTEST_GUILESS_MAIN(BackgroundTaskTest)
#include "background_task_test.moc"
