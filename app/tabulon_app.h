#pragma once

#include "platform/application.h"

// The application object: its version data and its menu bar design, from
// which the default bar and the main window's own bar are built.
class Tabulon : public Application {
public:
    Tabulon(int& argc, char** argv);
};
