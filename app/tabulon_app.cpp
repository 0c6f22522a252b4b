#include "app/tabulon_app.h"

#include "app/menu.h"
#include "tabulon/version.h"

#include <string>

namespace {

VersionData versionData()
{
    return {
        .major = product::kMajor,
        .minor = product::kMinor,
        .revision = product::kRevision,
        .nonRelease = 0,
        .stage = "final",
        .longVersion = std::string(product::kName) + " " + product::kShortVersion + ", " + product::kCopyright,
        .shortVersion = product::kShortVersion,
        .packageInfo = product::kName,
    };
}

} // namespace

Tabulon::Tabulon(int& argc, char** argv) : Application(argc, argv)
{
    SetVersion(versionData());
    SetMenuBarDesign([] { return std::make_unique<Menu>(); });
}
