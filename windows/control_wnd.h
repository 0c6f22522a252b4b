#pragma once

#include "platform/window.h"
#include "stats/frequency_table.h"

#include <array>
#include <cstdint>
#include <string>

// The main window: the grid of 10 x 10 cells, Calculate and Clear, the result
// lines, and its own menu bar.
class ControlWnd : public Window {
public:
    static constexpr const char* kRegistryKey = "ControlWnd.ControlWnd";
    // The one main window, created when there is none.
    static ControlWnd& Get();

    ControlWnd();

    // The cell of row 1 to 10 (from the top) and column 1 to 10.
    TextArea& Cell(int row, int column) const { return *cells_[row - 1][column - 1]; }

    void Activate() override;
    void Close() override;
    void EnableMenuItems() override;

private:
    void Layout();
    void CreateControls();
    void AddMenuHandlers();

    void ChiTitle_MouseEnter();
    void ChiTitle_MouseExit();
    bool QuestionMark_MouseDown();
    bool DescriptionMenuItem_Action();
    bool AnalysisMenuItem_Action();

    void CalcBtn_Action();
    void ClearBtn_Action();
    bool Cell_KeyDown(const std::string& key);

    CellTexts readGrid() const;
    void hideCellsOutside(std::int64_t rows, std::int64_t columns);

    std::array<std::array<TextArea*, 10>, 10> cells_{};
    Label* copyrightLine_ = nullptr;
    Label* chiSquareLine_ = nullptr;
    Label* contingencyLine_ = nullptr;
    Label* phiLine_ = nullptr;
    Label* kappaLine_ = nullptr;
};

// "data" + row + column: data11 top left, data110 row 1 column 10, data1010.
std::string cellName(int row, int column);
