#pragma once

#include "platform/menu.h"

// The program's menu bar: File, Edit and Window between two empty
// placeholders. The application has one as its default bar, and the main
// window has one of its own.
class Menu : public MenuBar {
public:
    Menu();
};
