#pragma once

#include "platform/window.h"

#include <string>

// The main window: the grid of 10 x 10 cells, Calculate and Clear, the result
// lines, and its own menu bar.
class ControlWnd : public Window {
public:
    static constexpr const char* kRegistryKey = "ControlWnd.ControlWnd";
    // The one main window, created when there is none.
    static ControlWnd& Get();

    ControlWnd();

    TextArea& Cell(int row, int column) const;

    void Activate() override;
    void Close() override;
    void EnableMenuItems() override;

private:
    void Layout();
    void CreateControls();
    void AddMenuHandlers();

    void ChiTitle_MouseEnter();
    void ChiTitle_MouseExit();
    bool Canvas1_MouseDown();
    bool _DescriptionMenuItem_Action();

    void CalcBtn_Action();
    void ClearBtn_Action();
    bool data_KeyDown(const std::string& key);
};

// "data" + row + column: data11 top left, data110 row 1 column 10, data1010.
std::string cellName(int row, int column);
