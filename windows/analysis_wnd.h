#pragma once

#include "platform/background_task.h"
#include "platform/window.h"
#include "stats/analysis/analysis.h"
#include "stats/analysis/fisher_outcome.h"
#include "stats/analysis/report_text.h"
#include "stats/calculation/table_labels.h"
#include "windows/table_changed.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class CheckBox;
class Choice;
class Panel;
class PushButton;
class PlotView;
class ProgressDialog;
struct ProgressDialogLayout;
class TableView;
class TextView;
struct TableContent;
struct MosaicPlot;
struct MosaicTitles;

// The analysis of a table: the sentence that sums it up, its cells in a
// chosen view with notable ones marked, the full report, and a mosaic plot.
// It shows the last analysis published (TableChanged: the main window's
// after each Calculate and Clear, a file opened), whichever window published
// it, and follows every later one while it is open; the main window's Clear
// leaves a file's table shown. Fisher's exact test runs on a worker thread; Print and Copy wait
// for it.
class AnalysisWnd : public Window {
public:
    static constexpr const char* kRegistryKey = "AnalysisWnd.AnalysisWnd";
    // The one Analysis window, created and shown when there is none.
    static AnalysisWnd& Get();

    AnalysisWnd();

    void Close() override;
    void EnableMenuItems() override;

private:
    void Layout();
    void CreateControls();
    void AddMenuHandlers();

    void Table_Change(const TableChanged& change);
    void StartFisher(bool estimate);
    void showFisherButtons(bool running);
    void CancelFisherBtn_Action();
    void EstimateFisherBtn_Action();
    void Fisher_Progress(double share);
    void FisherBlink_Action();
    void Fisher_End(const std::optional<FisherResult>& result);
    void CellView_Change();
    void CellMarks_Change();
    void Ordered_Change();
    void CopySummaryBtn_Action();
    void showReport();
    TableContent shownCells() const;
    ReportParts shownParts() const;
    std::string shownReport(const FisherOutcome& fisher) const;
    MosaicPlot shownPlot() const;
    MosaicTitles plotTitles() const;
    std::string heading() const;

    void ControlMenuItem_Action();
    void AnalysisMenuItem_Action();
    void EditCopy_Action();
    void FilePrint_Action();
    FisherOutcome awaitedFisher(const ProgressDialogLayout& dialog, std::string_view notWaited);

    std::shared_ptr<const Analysis> analysis_;  // nothing while there is no table to show
    TableLabels labels_;                        // of the rows and columns of the table shown, when it came with them
    TableSource source_;                        // where the table shown came from
    FisherOutcome fisher_;
    BackgroundTask fisherTask_;
    bool fisherEstimated_ = false;          // the running test was asked for a Monte Carlo estimate
    ProgressDialog* fisherWait_ = nullptr;  // while Print or Copy waits for the test
    MenuItem* printItem_ = nullptr;         // of the application's bar, which this window shows
    MenuItem* copyItem_ = nullptr;
    Label* hint_ = nullptr;
    Panel* results_ = nullptr;
    Label* summary_ = nullptr;
    PushButton* copySummary_ = nullptr;
    Label* tableHeading_ = nullptr;
    Choice* cellView_ = nullptr;
    Choice* cellMarks_ = nullptr;
    Label* legend_ = nullptr;
    CheckBox* ordered_ = nullptr;
    Label* fisherRunning_ = nullptr;
    PushButton* cancelFisher_ = nullptr;
    PushButton* estimateFisher_ = nullptr;
    Timer* fisherBlink_ = nullptr;
    TableView* cells_ = nullptr;
    PlotView* plot_ = nullptr;
    TextView* report_ = nullptr;
};
