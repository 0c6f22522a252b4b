// Showing a published analysis, and Fisher's exact test on a
// worker thread.

#include "windows/analysis_wnd.h"

#include "platform/choice.h"
#include "platform/controls.h"
#include "platform/layout.h"
#include "platform/plot_view.h"
#include "platform/progress_dialog.h"
#include "platform/table_view.h"
#include "platform/text_view.h"
#include "stats/plot/mosaic.h"
#include "stats/analysis/report_text.h"
#include "stats/analysis/summary_sentence.h"
#include "windows/analysis_cells.h"
#include "windows/analysis_plot.h"
#include "windows/table_changed.h"

// After Clear, and after a Calculate that failed, the window goes back to
// its hint.
void AnalysisWnd::Table_Change(const TableChanged& change)
{
    // The main window's Clear, or a Calculate that failed, says nothing of a file's table.
    if (!change.analysis && analysis_ && !source_.file.empty())
        return;
    fisherTask_.Cancel();
    fisher_ = FisherNotComputed{};
    showFisherButtons(false);
    analysis_ = change.analysis;
    const bool calculated = analysis_ != nullptr;
    hint_->SetVisible(!calculated);
    results_->SetVisible(calculated);
    if (!calculated) {
        labels_ = {};
        report_->SetText("");
        return;
    }
    labels_ = change.labels;
    source_ = change.source;
    StartFisher(false);
    tableHeading_->SetText(heading());
    cells_->SetContent(shownCells());
    const MosaicPlot plot = shownPlot();
    plot_->SetDrawing(
        {mosaicDrawing(plot), mosaicDrawing(mosaicPlot(*analysis_, labels_, LegendPlace::below, plotTitles()))});
    plot_->SetDescription(plot.description);
    showReport();
}

// `estimate`: a Monte Carlo estimate straight away, the exact enumeration left out.
void AnalysisWnd::StartFisher(bool estimate)
{
    if (analysis_->undefined.cause != UndefinedCause::none)
        return;
    if (const auto notTaken = fisherNotTaken(analysis_->table)) {
        fisher_ = *notTaken;
        return;
    }
    fisher_ = FisherInProgress{};
    fisherEstimated_ = estimate;
    const FrequencyTable table = analysis_->table;
    fisherTask_.Start(
        [this, table, estimate](const std::atomic<bool>& cancelled, const BackgroundTask::Progress& progress) {
            FisherOptions options;
            if (estimate)
                options.exactWorkLimit = 0;
            options.progress = progress;
            options.cancelled = &cancelled;
            const std::optional<FisherResult> result = fisherExactTest(table, options);
            return std::function<void()>([this, result] { Fisher_End(result); });
        },
        [this](double share) { Fisher_Progress(share); });
    // The buttons only for a test that outlasts a blink, so that they do not
    // flash for the many that end at once.
    fisherBlink_->Restart();
}

void AnalysisWnd::FisherBlink_Action()
{
    if (fisherTask_.Running())
        showFisherButtons(true);
}

// Cancel and Estimate instead show only while the test runs; Estimate
// instead not once the test is an estimate by choice.
void AnalysisWnd::showFisherButtons(bool running)
{
    fisherRunning_->SetVisible(running);
    cancelFisher_->SetVisible(running);
    estimateFisher_->SetVisible(running && !fisherEstimated_);
}

void AnalysisWnd::CancelFisherBtn_Action()
{
    fisherTask_.Cancel();
    fisher_ = FisherNotComputed{};
    showFisherButtons(false);
    showReport();
}

void AnalysisWnd::EstimateFisherBtn_Action()
{
    if (!analysis_)
        return;
    fisherTask_.Cancel();
    StartFisher(true);
    // Still running: Cancel stays, Estimate instead goes.
    showFisherButtons(fisherTask_.Running());
    showReport();
}

void AnalysisWnd::Fisher_Progress(double share)
{
    fisher_ = FisherInProgress{share};
    showReport();
    if (fisherWait_)
        fisherWait_->SetShare(share);
}

void AnalysisWnd::Fisher_End(const std::optional<FisherResult>& result)
{
    showFisherButtons(false);
    if (result)
        fisher_ = *result;
    else
        fisher_ = FisherNotComputed{};
    showReport();
    if (fisherWait_)
        fisherWait_->End();
}

void AnalysisWnd::CellView_Change()
{
    if (analysis_)
        cells_->SetContent(shownCells());
}

void AnalysisWnd::CellMarks_Change()
{
    legend_->SetText(cellMarkLegend(cellMarks_->Selected()));
    CellView_Change();
}

void AnalysisWnd::Ordered_Change()
{
    if (analysis_)
        showReport();
}

// The report and the sentence that sums it up, both of which tell the state
// of Fisher's test.
void AnalysisWnd::showReport()
{
    const bool defined = analysis_->undefined.cause == UndefinedCause::none;
    summary_->SetVisible(defined);
    copySummary_->SetVisible(defined);
    if (defined)
        summary_->SetText(summarySentence(*analysis_, fisher_, SentenceMarkup::html));
    report_->SetText(shownReport(fisher_));
}

TableContent AnalysisWnd::shownCells() const
{
    return cellTable(*analysis_, static_cast<std::size_t>(cellView_->Selected()), cellMarks_->Selected(), labels_);
}

std::string AnalysisWnd::shownReport(const FisherOutcome& fisher) const
{
    return reportText(*analysis_, fisher, shownParts(), labels_);
}

MosaicPlot AnalysisWnd::shownPlot() const { return mosaicPlot(*analysis_, labels_, LegendPlace::beside, plotTitles()); }

// A file's variables name the plot's axes.
MosaicTitles AnalysisWnd::plotTitles() const
{
    if (source_.columns.empty())
        return {};
    return {source_.columns, source_.rows};
}

ReportParts AnalysisWnd::shownParts() const { return {.orderedCategories = ordered_->Checked()}; }

std::string AnalysisWnd::heading() const
{
    const FrequencyTable& t = analysis_->table;
    const std::string table = std::to_string(t.nr) + " x " + std::to_string(t.nc) + " table of "
        + std::to_string(analysis_->total) + " cases";
    if (source_.file.empty())
        return table + " from the main window: Variable #1 across, Variable #2 down";
    if (source_.columns.empty())
        return table + " from " + source_.file + ": Variable #1 across, Variable #2 down";
    return table + " from " + source_.file + ": " + source_.columns + " across, " + source_.rows + " down";
}
