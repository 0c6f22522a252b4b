#pragma once

#include "platform/application.h"

// The application object: its version data and its default menu bar.
class Tabulon : public Application {
public:
    Tabulon(int& argc, char** argv);
};

// The one application object.
Tabulon& App();

// Items of the application's menu bar, which the windows without a bar of
// their own show.
MenuItem& AboutMenuItem();
MenuItem& ControlMenuItem();
MenuItem& FilePrint();
