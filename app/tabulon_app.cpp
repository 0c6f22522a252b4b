#include "app/tabulon_app.h"

#include "app/menu.h"
#include "tabulon/version.h"

#include <string>
#include <vector>

namespace {

VersionData versionData() { return {.shortVersion = product::kShortVersion, .packageInfo = product::kName}; }

// Beside the executable, as in the build tree, then the installed data folder.
std::vector<std::string> pictureFolders() { return {".", TABULON_DATA_DIR}; }

}  // namespace

Tabulon::Tabulon(int& argc, char** argv) : Application(argc, argv, pictureFolders())
{
    SetVersion(versionData());
    SetMenuBarDesign([] { return std::make_unique<Menu>(); });
}
