#include "app/tabulon_app.h"

#include "app/menu.h"
#include "tabulon/version.h"

namespace {

VersionData versionData()
{
    return {.shortVersion = product::kShortVersion, .packageInfo = product::kName};
}

} // namespace

Tabulon::Tabulon(int& argc, char** argv) : Application(argc, argv)
{
    SetVersion(versionData());
    SetMenuBarDesign([] { return std::make_unique<Menu>(); });
}
