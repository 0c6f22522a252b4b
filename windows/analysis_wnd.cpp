#include "windows/analysis_wnd.h"

#include "platform/application.h"
#include "platform/choice.h"
#include "platform/controls.h"
#include "platform/layout.h"
#include "platform/plot_view.h"
#include "platform/table_view.h"
#include "platform/text_view.h"
#include "windows/about_wnd.h"
#include "windows/analysis_cells.h"
#include "windows/control_wnd.h"
#include "windows/open_data.h"
#include "windows/table_changed.h"

namespace {

using enum LayoutBox::Direction;

// Its default size shows the largest table whole, and fits a screen of 1920 x
// 1080, of which the toolkit gives a new window two thirds at most. At its
// minimum everything still reads: the mosaic plot, widened for the longest
// row labels, with its smallest text legible, beside the report at its
// narrowest, the summary on two lines, and a 3 x 3 table whole with its
// totals; it still fits a screen of 1280 x 720.
const WindowLayout kWindow{
    .content = {1040, 690},
    .resizable = true,
    .minimum = {690, 570},
    .title = "Analysis",
    .kind = WindowKind::Document,
};

constexpr Font kInterface{FontFamily::System, 13, false};

const NoteLayout kHint{"hint",
                       "No table yet: type the counts in the main window and press Calculate, or open a data "
                       "file (File > Open, or drop it here), and its analysis appears here.",
                       kInterface};
// The sentence for a paper, with its Greek letter and italics, to be
// selected or copied whole.
// clang-format off
const NoteLayout kSummary{.name = "summary", .text = "", .font = {FontFamily::System, 14, false}, .wraps = true,
                          .html = true, .selectable = true};
// clang-format on
const ButtonLayout kCopySummary{"copySummary", "Copy &summary"};
const NoteLayout kTableHeading{
    .name = "tableHeading", .text = "", .font = {FontFamily::System, 13, true}, .wraps = true};
const NoteLayout kLegend{.name = "legend", .text = "", .font = kInterface, .wraps = true};
const CheckBoxLayout kOrdered{"ordered", "Both variables are &ordered"};
// While Fisher's test runs: stop it, or take a Monte Carlo estimate instead
// of waiting for the exact p.
const NoteLayout kFisherRunning{"fisherRunning", "Fisher's exact test:", kInterface};
const ButtonLayout kCancelFisher{"cancelFisher", "Ca&ncel"};
const ButtonLayout kEstimateFisher{"estimateFisher", "&Estimate instead"};
// How long the test runs before those buttons show.
constexpr TimerSettings kFisherBlink{
    .name = "fisherBlink", .periodMs = 100, .singleShot = true, .startsWithWindow = false};
const PlotViewLayout kPlot{"plot", "Mosaic plot", {400, 300}};
// At the least, room for a figure's name and the start of its value.
const TextViewLayout kReport{"report", "Report", {FontFamily::Courier, 13, false}, {600, 300}, {200, 100}};

// Room for the largest table with its totals; at the least, a 3 x 3 table
// with its totals shows whole.
constexpr int kWholeTable = 3 + 1;

TableViewLayout cellsLayout()
{
    return {.name = "cells",
            .accessibleName = "Cell table",
            .largestRows = kGridRows + 1,
            .largestColumns = kGridColumns + 1,
            .widestRowHeading = kTotalsHeading,
            .widestFigure = widestCellFigure(),
            .wholeRows = kWholeTable,
            .wholeColumns = kWholeTable};
}

ChoiceLayout cellViewLayout() { return {"cellView", "Show in &cells:", cellViewNames()}; }

ChoiceLayout cellMarksLayout() { return {"cellMarks", "&Mark cells:", cellMarkNames()}; }

}  // namespace

AnalysisWnd& AnalysisWnd::Get() { return Application::Instance().GetOrCreate<AnalysisWnd>(); }

AnalysisWnd::AnalysisWnd() : Window(kRegistryKey)
{
    Layout();          // window properties
    CreateControls();  // the boxes and their controls, handlers connected
    AddMenuHandlers();
    AcceptFileDrops([this](const std::string& path) { OpenDataFile(*this, path); });
    // The hint until the last table published, if there was one, arrives
    // at once; then every later one.
    Table_Change(TableChanged{nullptr, {}, TableSource{}});
    Application::Instance().Subscribe<TableChanged>(*this,
                                                    [this](const TableChanged& change) { Table_Change(change); });
}

void AnalysisWnd::Layout() { ApplyProperties(kWindow); }

void AnalysisWnd::CreateControls()
{
    LayoutBox window(*this, Down);
    hint_ = &window.AddNote(kHint);
    LayoutBox results = window.AddPanel("results", Down, 1);
    results_ = &Find<Panel>("results");

    LayoutBox summary = results.AddBox(Across);
    summary_ = &summary.AddNote(kSummary, 1);
    copySummary_ = &summary.AddButton(kCopySummary);
    copySummary_->OnAction([this] { CopySummaryBtn_Action(); });

    // On a line of its own, which it may wrap, so that it reads whole however
    // narrow the window.
    tableHeading_ = &results.AddNote(kTableHeading);
    LayoutBox choices = results.AddBox(Across);
    cellView_ = &choices.AddChoice(cellViewLayout());
    cellView_->OnChange([this](int) { CellView_Change(); });
    cellMarks_ = &choices.AddChoice(cellMarksLayout());
    cellMarks_->OnChange([this](int) { CellMarks_Change(); });
    choices.AddStretch();

    LayoutBox table = results.AddBox(Across);
    const TableViewLayout cells = cellsLayout();
    cells_ = &table.AddTableView(cells);
    table.AddStretch();
    legend_ = &results.AddNote(kLegend);
    legend_->SetText(cellMarkLegend(cellMarks_->Selected()));

    LayoutBox options = results.AddBox(Across);
    ordered_ = &options.AddCheckBox(kOrdered);
    ordered_->OnChange([this](bool) { Ordered_Change(); });
    options.AddStretch();
    fisherRunning_ = &options.AddNote(kFisherRunning);
    cancelFisher_ = &options.AddButton(kCancelFisher);
    cancelFisher_->OnAction([this] { CancelFisherBtn_Action(); });
    estimateFisher_ = &options.AddButton(kEstimateFisher);
    estimateFisher_->OnAction([this] { EstimateFisherBtn_Action(); });
    fisherBlink_ = &AddTimer(kFisherBlink);
    fisherBlink_->OnAction([this] { FisherBlink_Action(); });
    showFisherButtons(false);
    LayoutBox bottom = results.AddBox(Across, 1);
    report_ = &bottom.AddTextView(kReport, 3);
    plot_ = &bottom.AddPlotView(kPlot, 2);
    SetTabOrder({kCopySummary.name, "cellView", "cellMarks", cells.name, kOrdered.name, kCancelFisher.name,
                 kEstimateFisher.name, kPlot.name, kReport.name});
}

void AnalysisWnd::AddMenuHandlers()
{
    AddMenuHandler("ControlMenuItem", [this] { ControlMenuItem_Action(); });
    AddMenuHandler("AnalysisMenuItem", [this] { AnalysisMenuItem_Action(); });
    AddMenuHandler("AboutMenuItem", showAboutAction);
    AddMenuHandler("FilePrint", [this] { FilePrint_Action(); });
    AddMenuHandler("FileOpen", [this] { ChooseAndOpenDataFile(*this); });
    AddMenuHandler("EditCopy", [this] { EditCopy_Action(); });
    printItem_ = &Application::Instance().DefaultMenuItem("FilePrint");
    copyItem_ = &Application::Instance().DefaultMenuItem("EditCopy");
}

// This window shows the application's bar, so these are that bar's items;
// the others it handles are enabled for it. Copy and Print need a table to
// work on.
void AnalysisWnd::EnableMenuItems()
{
    for (MenuItem* item : {printItem_, copyItem_})
        item->SetEnabled(analysis_ != nullptr);
}

void AnalysisWnd::Close() { fisherTask_.Cancel(); }

void AnalysisWnd::ControlMenuItem_Action() { ControlWnd::Get().Show(); }

void AnalysisWnd::AnalysisMenuItem_Action() { Show(); }
