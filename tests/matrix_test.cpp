#include "stats/numeric/matrix.h"

#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs `use` in a child process, its error output thrown away, with neither
// a core nor QtTest's crash report; true when an assertion stopped it.
bool stoppedByAssertion(const std::function<void()>& use)
{
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        std::signal(SIGABRT, SIG_DFL);
        use();
        _exit(0);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT;
}

} // namespace

class MatrixTest : public QObject {
    Q_OBJECT

private slots:
    void indexesInRangeReachEveryValue();
    void indexOutOfRangeFails_data();
    void indexOutOfRangeFails();
};

void MatrixTest::indexesInRangeReachEveryValue()
{
    Matrix<int> m(2, 3);
    for (std::size_t r = 0; r < 2; ++r)
        for (std::size_t c = 0; c < 3; ++c)
            m[r][c] = static_cast<int>(10 * r + c);
    const Matrix<int>& read = m;
    QCOMPARE(read[1][2], 12);
    QCOMPARE(read[0].size(), std::size_t{3});
    int sum = 0;
    for (const int value : read[1])
        sum += value;
    QCOMPARE(sum, 33);
}

// Within the allocation as well as beyond it: a column past the end of a
// row would otherwise read the next row unnoticed.
void MatrixTest::indexOutOfRangeFails_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::newRow("row past the last") << 2 << 0;
    QTest::newRow("column past the last, within the allocation") << 0 << 3;
    QTest::newRow("column past the last of the last row") << 1 << 3;
}

void MatrixTest::indexOutOfRangeFails()
{
#ifdef NDEBUG
    QSKIP("assertions are compiled out of this build");
#else
    QFETCH(int, row);
    QFETCH(int, column);
    Matrix<int> m(2, 3);
    const Matrix<int>& read = m;
    const auto r = static_cast<std::size_t>(row);
    const auto c = static_cast<std::size_t>(column);
    QVERIFY(stoppedByAssertion([&] { m[r][c] = 1; }));
    QVERIFY(stoppedByAssertion([&] { std::printf("%d", read[r][c]); }));
#endif
}

QTEST_APPLESS_MAIN(MatrixTest)
#include "matrix_test.moc"
