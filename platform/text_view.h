#pragma once

#include "platform/controls.h"

#include <string>

// Read-only text, lines ended by '\n', that the user can scroll, select and
// copy, also from the keyboard.
class TextView : public VisibleControl {
public:
    // Only the part that differs is replaced, so that a text that changes
    // while it is read keeps its scroll position and the user's selection.
    virtual void SetText(const std::string& text) = 0;
};
