#pragma once

#include <string>

// What goes on the clipboard as one entry, in every format it has: a program
// that pastes takes the richest format it understands.
struct ClipboardContent {
    std::string text;  // plain text, UTF-8
    std::string html;  // an HTML fragment; empty: none
    std::string png;   // a PNG image's bytes; empty: none
};
