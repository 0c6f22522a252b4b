#pragma once

#include <cstdint>

// Geometry is in pixels of a window's content area, origin top-left, y down.
struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct Size {
    int width = 0;
    int height = 0;
};

// An opaque colour written 0xRRGGBB.
using Rgb = std::uint32_t;

enum class FontFamily {
    System,   // the platform's interface font
    Courier,  // a monospaced face metric-compatible with Courier
    Times,    // a serif face metric-compatible with Times
};

// Sizes are in points, drawn at one pixel per point as the layouts were made.
struct Font {
    FontFamily family = FontFamily::System;
    int size = 12;
    bool bold = false;
};
