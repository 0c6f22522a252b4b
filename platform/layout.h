#pragma once

#include "platform/controls.h"
#include "platform/window.h"

#include <memory>
#include <string>
#include <vector>

// Controls placed by the toolkit's layouts rather than at fixed frames: a box
// lines its controls up across or down, shares extra room out by stretch
// factors and keeps everything in place as the window resizes. A window
// builds its boxes once, in its constructor; the controls are found by name
// like any other.

class CheckBox;
class Choice;
class PlotView;
class TableView;
class TextView;

// A line of text; it wraps at the box's width when `wraps` is set. Its text
// is shown as it stands, or as an HTML fragment (italics, Greek letters)
// when `html` is set; `selectable` lets the user select and copy it.
struct NoteLayout {
    const char* name;
    const char* text;
    Font font{};
    Rgb textColor = 0x000000;
    bool wraps = false;
    bool html = false;
    bool selectable = false;
};

// A push button sized to its caption; '&' marks the letter that Alt presses.
struct ButtonLayout {
    const char* name;
    const char* caption;
};

// A box the user ticks, with its label beside it, which also names it for
// screen readers.
struct CheckBoxLayout {
    const char* name;
    const char* label;
};

// A drop-down list with its label in front, which also names it for screen
// readers.
struct ChoiceLayout {
    const char* name;
    const char* label;
    std::vector<std::string> items;
};

// Its preferred size has room for the largest content the window gives it:
// that many rows and columns, headings included, the widest row heading, and
// columns as wide as the widest figure most of its contents hold. At its
// smallest it still shows its first rows and columns whole, as many as
// `wholeRows` and `wholeColumns`, so that a table that small never scrolls.
struct TableViewLayout {
    const char* name;
    const char* accessibleName;
    int largestRows = 0;
    int largestColumns = 0;
    std::string widestRowHeading{};
    std::string widestFigure{};
    int wholeRows = 0;
    int wholeColumns = 0;
};

// Read-only text that can be selected and copied; lines are not wrapped.
struct TextViewLayout {
    const char* name;
    const char* accessibleName;
    Font font;
    Size preferred;
    Size minimum{};  // none: the toolkit's
};

struct PlotViewLayout {
    const char* name;
    const char* accessibleName;
    Size preferred;
};

// A control holding a box of controls, shown or hidden as a whole.
class Panel : public VisibleControl {};

class LayoutBox {
public:
    enum class Direction { Across, Down };
    struct Target;  // the toolkit's box

    // Lays out the whole content of `window`.
    LayoutBox(Window& window, Direction direction);

    LayoutBox AddBox(Direction direction, int stretch = 0);
    // A box in a panel of that name.
    LayoutBox AddPanel(const char* name, Direction direction, int stretch = 0);
    Label& AddNote(const NoteLayout& layout, int stretch = 0);
    Choice& AddChoice(const ChoiceLayout& layout);
    CheckBox& AddCheckBox(const CheckBoxLayout& layout);
    PushButton& AddButton(const ButtonLayout& layout);
    TableView& AddTableView(const TableViewLayout& layout, int stretch = 0);
    TextView& AddTextView(const TextViewLayout& layout, int stretch = 0);
    PlotView& AddPlotView(const PlotViewLayout& layout, int stretch = 0);
    void AddStretch(int stretch = 1);

private:
    LayoutBox(Window& window, std::shared_ptr<Target> target);
    template <class T> T& keep(std::unique_ptr<T> control)
    {
        T& kept = *control;
        keepControl(std::move(control));
        return kept;
    }
    void keepControl(std::unique_ptr<Control> control);

    Window& window_;
    std::shared_ptr<Target> target_;
};
