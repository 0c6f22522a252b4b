// The Analysis window's Fisher figure for one table: the time from Calculate
// to the figure shown, and the program's resident memory before, at its peak
// and a second after (VmRSS and VmHWM of /proc/self/status), the table typed
// and the windows driven as the window tests drive them. Run offscreen:
//   QT_QPA_PLATFORM=offscreen build/bench/bench/window_fisher_memory [GRID]
// GRID: rows separated by ';', counts by ',' (default: the heavy 10 x 10 of
// tests/heavy_grid.h).

#include "app/tabulon_app.h"
#include "tests/heavy_grid.h"
#include "tests/window_fixture.h"
#include "windows/analysis_wnd.h"
#include "windows/control_wnd.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// VmRSS and VmHWM, in MB.
std::string memory()
{
    std::ifstream status("/proc/self/status");
    std::string line, out;
    while (std::getline(status, line))
        for (const char* key : {"VmRSS:", "VmHWM:"})
            if (line.rfind(key, 0) == 0)
                out += std::string(key) + " " + std::to_string(std::stol(line.substr(6)) / 1024) + " MB  ";
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    Tabulon app(argc, argv);
    app.SetMessageSeam([](const std::string& text) { std::fprintf(stderr, "message: %s\n", text.c_str()); });
    app.SetBeepSeam([] {});
    ControlWnd::Get();
    QWidget* main = topLevel(ControlWnd::kRegistryKey);
    if (!QTest::qWaitForWindowActive(main))
        return 1;
    typeGrid(main, argc > 1 ? QString::fromLocal8Bit(argv[1]) : heavyGrid());
    std::printf("before:         %s\n", memory().c_str());

    QElapsedTimer timer;
    timer.start();
    QTest::mouseClick(child<QPushButton>(main, "CalcBtn"), Qt::LeftButton);
    app.UpdateMenus();
    MenuItem* item = app.ActiveWindow()->ShownMenuBar().Find("AnalysisMenuItem");
    if (!item)
        return 1;
    app.Choose(*item);
    auto* report = child<QPlainTextEdit>(topLevel(AnalysisWnd::kRegistryKey), "report");
    const QRegularExpression shown("\nFisher's exact test +(p |no table)");
    while (!report->toPlainText().contains(shown))
        QTest::qWait(2);
    std::printf("Fisher shown:   %lld ms  %s\n", static_cast<long long>(timer.elapsed()), memory().c_str());
    QTest::qWait(1000);
    std::printf("a second later: %s\n", memory().c_str());
    for (const QString& line : report->toPlainText().split('\n'))
        if (line.startsWith("Fisher's exact test") || line.startsWith("  Monte Carlo"))
            std::printf("%s\n", qPrintable(line));
    return 0;
}
