// The application object's life: the toolkit it starts, the event loop, its version.

#include "platform/qt_views.h"

#include <QDir>
#include <QPixmapCache>

namespace {

Application* theApplication = nullptr;

}  // namespace

Application::Application(int& argc, char** argv, std::vector<std::string> pictureFolders)
    : toolkit_(std::make_unique<Toolkit>(argc, argv, *this)), menuBar_(std::make_unique<MenuBar>()),
      pictureFolders_(std::move(pictureFolders))
{
    theApplication = this;
    // The styles cache pictures of controls keyed by each control's palette,
    // and every window gets palettes of its own: the pictures of a closed
    // window would stay cached (about 10 KB for each window opened), with
    // no way to find them again. Our few controls draw fast enough without
    // the cache.
    QPixmapCache::setCacheLimit(0);
    const QDir exeDir(QCoreApplication::applicationDirPath());
    for (std::string& folder : pictureFolders_)
        folder = QDir::cleanPath(exeDir.filePath(QString::fromStdString(folder))).toStdString();
    QObject::connect(&toolkit_->app, &QApplication::focusChanged, [this] { UpdateMenus(); });
    toolkit_->app.installEventFilter(&toolkit_->shortcutWatch);
}

Application::~Application()
{
    // Windows and menus hold toolkit objects: they go before the toolkit does,
    // and no event that their destruction sends reaches this object.
    QObject::disconnect(&toolkit_->app, &QApplication::focusChanged, nullptr, nullptr);
    toolkit_->app.removeEventFilter(&toolkit_->shortcutWatch);
    subscriptions_.clear();
    windows_.clear();
    closedWindows_.clear();
    menuBar_.reset();
    theApplication = nullptr;
}

Application& Application::Instance() { return *theApplication; }

void Application::SetVersion(const VersionData& version)
{
    QCoreApplication::setApplicationName(QString::fromStdString(version.packageInfo));
    QCoreApplication::setApplicationVersion(QString::fromStdString(version.shortVersion));
}

int Application::Run() { return QApplication::exec(); }

void Application::Quit() { QCoreApplication::exit(0); }
