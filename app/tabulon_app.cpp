#include "app/tabulon_app.h"

#include "app/menu.h"

namespace {

const VersionData kVersion{
    .major = 3,
    .minor = 0,
    .revision = 0,
    .nonRelease = 0,
    .stage = "final",
    .longVersion = "Tabulon 3.0, copyright (c) 2026 The Tabulon developers",
    .shortVersion = "3.0",
    .packageInfo = "Tabulon",
};

} // namespace

Tabulon::Tabulon(int& argc, char** argv) : Application(argc, argv)
{
    SetVersion(kVersion);
    SetMenuBar(std::make_unique<Menu>());
}

Tabulon& App()
{
    return static_cast<Tabulon&>(Application::Instance());
}

MenuItem& AboutMenuItem()
{
    return *App().DefaultMenuBar().Find("AboutMenuItem");
}

MenuItem& ControlMenuItem()
{
    return *App().DefaultMenuBar().Find("ControlMenuItem");
}

MenuItem& FilePrint()
{
    return *App().DefaultMenuBar().Find("FilePrint");
}
