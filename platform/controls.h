#pragma once

#include "platform/picture.h"
#include "platform/style.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The controls a window is made of. Windows create them from property records
// (below) and find them again by name; the implementations live on Qt.

class Control {
public:
    virtual ~Control() = default;
    virtual const std::string& Name() const = 0;
};

// A control with a place on the window.
class VisibleControl : public Control {
public:
    virtual bool Visible() const = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetFocus() = 0;
    virtual bool HasFocus() const = 0;
    virtual Rect Frame() const = 0;  // in the window's content coordinates
};

class Label : public VisibleControl {
public:
    virtual std::string Text() const = 0;
    virtual void SetText(const std::string& text) = 0;
};

// What a multi-line text area and a one-line field share.
class TextControl : public VisibleControl {
public:
    // The key as a string: its text, or a control character for an editing
    // or navigation key; true keeps the key from reaching the text.
    using KeyDownHandler = std::function<bool(TextControl&, const std::string& key)>;

    virtual std::string Text() const = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual void OnKeyDown(KeyDownHandler handler) = 0;

    // The selection, in characters from the start of the text.
    virtual std::int64_t SelectionStart() const = 0;
    virtual void SetSelectionStart(std::int64_t start) = 0;
    virtual std::int64_t SelectionLength() const = 0;
    virtual void SetSelectionLength(std::int64_t length) = 0;
};

class TextArea : public TextControl {
public:
    // Bold for the selected text; a styled text area only.
    virtual void SetSelBold(bool bold) = 0;
};

// A one-line text field.
class TextField : public TextControl {
public:
    // The clipboard's text when the user pastes into the field (Edit > Paste,
    // Ctrl+V, Shift+Insert, its context menu); the handler decides what
    // happens. Without a handler the field inserts the text.
    using PasteHandler = std::function<void(TextField&, const std::string& text)>;
    virtual void OnPaste(PasteHandler handler) = 0;
    // Inserts `text` at the cursor in place of the selection, as typing it
    // would; refused with a beep when the field's rule or length forbids it.
    virtual void Insert(const std::string& text) = 0;
    // After the user changed the field's text: typing, an input method,
    // cut, drop, undo and redo, Insert. Not after SetText.
    virtual void OnEdit(std::function<void(TextField&)> handler) = 0;
};

class PushButton : public VisibleControl {
public:
    virtual void OnAction(std::function<void()> handler) = 0;
    // Presses the button as a click does: its Action runs.
    virtual void Press() = 0;
};

class Canvas : public VisibleControl {
public:
    virtual void SetBackdrop(Picture picture) = 0;
    virtual bool HasBackdrop() const = 0;
    // x and y of the press in the canvas's own coordinates.
    virtual void OnMouseDown(std::function<bool(std::int64_t x, std::int64_t y)> handler) = 0;
    virtual void OnMouseEnter(std::function<void()> handler) = 0;
    virtual void OnMouseExit(std::function<void()> handler) = 0;
};

class RoundRectangle : public VisibleControl {};

class Timer : public Control {
public:
    virtual void OnAction(std::function<void()> handler) = 0;
    // Counts its period anew from now.
    virtual void Restart() = 0;
};

// Property records. Frames are in window coordinates, also for controls that
// lie inside a parent control.

struct LabelLayout {
    const char* name;
    Rect frame;
    const char* text;
    Font font;
    Rgb textColor = 0x000000;
    bool visible = true;
    bool centred = false;
    bool multiline = false;
    int widenUpTo = 0;        // a longer text widens the label up to this x; 0: never
    bool anchored = false;    // keeps its distances to all four window edges
    bool selectable = false;  // its text can be selected with the mouse and copied
    // What a screen reader reads for a caption shown otherwise than it is
    // read (spaced out a letter at a time); empty: the text as shown.
    const char* spokenText = "";
    // What a screen reader says the label is for, beside its text.
    const char* accessibleDescription = "";
};

struct PushButtonLayout {
    const char* name;
    Rect frame;
    const char* caption;
    Font font;
};

struct CanvasLayout {
    const char* name;
    Rect frame;
    const char* accessibleName;
    bool anchored = false;
};

struct RoundRectangleLayout {
    const char* name;
    Rect frame;
    Rgb fill;
    Rgb border;
    int borderWidth;
    Size corner;  // the corner ellipse, width x height
};

// A one-line text field.
struct FieldLayout {
    std::string name;
    std::string parent;  // a control of the window, or empty
    std::string accessibleName;
    Rect frame;
    Font font;
    int maxLength = 0;  // 0: no limit; a key typed beyond it is dropped without a beep
    bool centred = false;
    // What the field may hold, whatever way text reaches it: typing, an input
    // method (dead keys, Compose), paste, drop, undo and redo, setting its
    // text. Text that breaks the rule or the length is refused with a beep and
    // the field keeps its text. Empty: any text.
    std::function<bool(std::string_view text)> accepts{};
};

// A multi-line text area with a vertical scroll bar.
struct TextAreaLayout {
    const char* name;
    Rect frame;
    Font font;
    bool readOnly = false;
    bool styled = false;  // keeps character styles such as bold
    bool border = true;
    bool anchored = false;
    bool takesFocus = true;  // false: out of the Tab order, and clicks do not focus it
};

struct TimerSettings {
    const char* name;
    int periodMs;
    bool singleShot;               // fires once, a period after it starts
    bool startsWithWindow = true;  // else only when restarted
};
