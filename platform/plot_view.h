#pragma once

#include "platform/controls.h"
#include "platform/drawing.h"

#include <string>
#include <vector>

// A drawing scaled to the control's size. It takes the keyboard focus, so
// that a screen reader reaches it and reads its description.
class PlotView : public VisibleControl {
public:
    // The same picture in one or more arrangements (a legend beside it or
    // below it): the view draws whichever comes out largest in its room. It
    // asks for room enough to draw the first with its smallest text legible.
    virtual void SetDrawing(std::vector<Drawing> arrangements) = 0;
    // What the drawing shows, in words.
    virtual void SetDescription(const std::string& text) = 0;
};

// The drawing as the bytes of a PNG image `pixelWidth` wide, its height in
// proportion, on a white ground.
std::string DrawingPng(const Drawing& drawing, int pixelWidth);
