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

// A box ticked or not.
class CheckBox : public VisibleControl {
public:
    virtual bool Checked() const = 0;
    // Runs when the user ticks or clears it.
    virtual void OnChange(std::function<void(bool checked)> handler) = 0;
};
