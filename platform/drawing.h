#pragma once

#include "platform/style.h"

#include <string>
#include <vector>

// A picture made of shapes in a coordinate space of its own (x to the right,
// y down), which a plot view, an image or a printed page scales to the room
// it has, keeping its proportions. It is drawn as vectors, so it stays crisp
// at any scale.

struct DrawnRect {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;  // a rectangle without height draws as a line
    double height = 0.0;
    Rgb fill = 0xFFFFFF;
    Rgb outline = 0x000000;
    bool dashed = false;  // the outline
};

enum class TextAlign { Left, Centre, Right };

struct DrawnText {
    std::string text;
    double x = 0.0;
    double y = 0.0;  // the middle of the text's height
    TextAlign align = TextAlign::Centre;
    double size = 11.0;  // in the drawing's units
    bool bold = false;
    bool vertical = false;  // turned to read bottom to top, (x, y) its middle
    Rgb color = 0x000000;
};

struct Drawing {
    double width = 0.0;
    double height = 0.0;
    std::vector<DrawnRect> rects;  // drawn first, in order
    std::vector<DrawnText> texts;  // then the texts
};
