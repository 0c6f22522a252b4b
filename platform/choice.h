#pragma once

#include "platform/controls.h"

#include <functional>

// A drop-down list of fixed items, one of them selected.
class Choice : public VisibleControl {
public:
    virtual int Selected() const = 0;  // from 0
    // Runs when the user selects another item.
    virtual void OnChange(std::function<void(int index)> handler) = 0;
};
