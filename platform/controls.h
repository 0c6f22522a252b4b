#pragma once

#include "platform/picture.h"
#include "platform/style.h"

#include <cstdint>
#include <functional>
#include <string>

// The controls a window is made of. Windows create them from property records
// (below) and find them again by name; the implementations live on Qt.

class Control {
public:
    virtual ~Control() = default;
    virtual const std::string& Name() const = 0;
    virtual bool Visible() const = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetFocus() = 0;
    virtual bool HasFocus() const = 0;
    virtual Rect Frame() const = 0;  // in the window's content coordinates
};

class Label : public Control {
public:
    virtual std::string Text() const = 0;
    virtual void SetText(const std::string& text) = 0;
};

class TextArea : public Control {
public:
    // The key as a string: its text, or a control character for an editing
    // or navigation key; true keeps the key from reaching the text.
    using KeyDownHandler = std::function<bool(TextArea&, const std::string& key)>;

    virtual std::string Text() const = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual void OnKeyDown(KeyDownHandler handler) = 0;
};

class PushButton : public Control {
public:
    virtual void OnAction(std::function<void()> handler) = 0;
};

class Canvas : public Control {
public:
    virtual void SetBackdrop(Picture picture) = 0;
    virtual bool HasBackdrop() const = 0;
    // x and y of the press in the canvas's own coordinates.
    virtual void OnMouseDown(std::function<bool(std::int64_t x, std::int64_t y)> handler) = 0;
    virtual void OnMouseEnter(std::function<void()> handler) = 0;
    virtual void OnMouseExit(std::function<void()> handler) = 0;
};

class RoundRectangle : public Control {};

// Property records. Frames are in window coordinates, also for controls that
// lie inside a parent control.

struct LabelSpec {
    const char* name;
    Rect frame;
    const char* text;
    Font font;
    Rgb textColor = 0x000000;
    bool visible = true;
    bool centred = false;
    bool multiline = false;
    int widenUpTo = 0;  // a longer text widens the label up to this x; 0: never
};

struct PushButtonSpec {
    const char* name;
    Rect frame;
    const char* caption;
    Font font;
};

struct CanvasSpec {
    const char* name;
    Rect frame;
    const char* accessibleName;
};

struct RoundRectangleSpec {
    const char* name;
    Rect frame;
    Rgb fill;
    Rgb border;
    int borderWidth;
    Size corner;  // the corner ellipse, width x height
};

// A one-line text field.
struct FieldSpec {
    std::string name;
    std::string parent;  // a control of the window, or empty
    std::string accessibleName;
    Rect frame;
    Font font;
    int maxLength = 0;   // 0: no limit
    bool centred = false;
};
