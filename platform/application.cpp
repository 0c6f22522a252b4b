#include "platform/qt_views.h"
#include "platform/rule_line_edit.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPixmapCache>
#include <QPointer>
#include <QTextEdit>

#include <algorithm>
#include <array>

#ifndef TABULON_DATA_DIR
#define TABULON_DATA_DIR ""
#endif

namespace {

Application* theApplication = nullptr;

// The Edit items act on the focused text control and are available when it
// can do what they say.
struct EditCommand {
    MenuItemKind kind;
    void (*onLine)(QLineEdit&);
    bool (*lineCan)(const QLineEdit&);
    void (*onText)(QTextEdit&);
    bool (*textCan)(const QTextEdit&);
};

bool canPaste() { return !QApplication::clipboard()->text().isEmpty(); }
bool lineSelected(const QLineEdit& e) { return e.hasSelectedText(); }
bool lineSelectedEditable(const QLineEdit& e) { return e.hasSelectedText() && !e.isReadOnly(); }
bool textSelected(const QTextEdit& e) { return e.textCursor().hasSelection(); }
bool textSelectedEditable(const QTextEdit& e) { return e.textCursor().hasSelection() && !e.isReadOnly(); }

constexpr std::array<EditCommand, 5> kEditCommands{{
    {MenuItemKind::EditUndo, [](QLineEdit& e) { e.undo(); }, [](const QLineEdit& e) { return e.isUndoAvailable(); },
     [](QTextEdit& e) { e.undo(); }, [](const QTextEdit& e) { return e.document()->isUndoAvailable(); }},
    {MenuItemKind::EditCut, [](QLineEdit& e) { e.cut(); }, lineSelectedEditable,
     [](QTextEdit& e) { e.cut(); }, textSelectedEditable},
    {MenuItemKind::EditCopy, [](QLineEdit& e) { e.copy(); }, lineSelected,
     [](QTextEdit& e) { e.copy(); }, textSelected},
    {MenuItemKind::EditPaste, [](QLineEdit& e) { pasteInto(e); }, [](const QLineEdit& e) { return !e.isReadOnly() && canPaste(); },
     [](QTextEdit& e) { e.paste(); }, [](const QTextEdit& e) { return e.canPaste(); }},
    {MenuItemKind::EditClear, [](QLineEdit& e) { e.del(); }, lineSelectedEditable,
     [](QTextEdit& e) { e.textCursor().removeSelectedText(); }, textSelectedEditable},
}};

const EditCommand* editCommand(MenuItemKind kind)
{
    for (const auto& command : kEditCommands)
        if (kind == command.kind)
            return &command;
    return nullptr;
}

bool editAvailable(const EditCommand& command)
{
    QWidget* focus = QApplication::focusWidget();
    if (auto* line = qobject_cast<QLineEdit*>(focus))
        return command.lineCan(*line);
    if (auto* text = qobject_cast<QTextEdit*>(focus))
        return command.textCan(*text);
    return false;
}

void runEdit(const EditCommand& command)
{
    QWidget* focus = QApplication::focusWidget();
    if (auto* line = qobject_cast<QLineEdit*>(focus))
        command.onLine(*line);
    else if (auto* text = qobject_cast<QTextEdit*>(focus))
        command.onText(*text);
}

template <class Visit>
void forEachItem(const std::vector<std::unique_ptr<MenuItem>>& items, const Visit& visit)
{
    for (const auto& item : items) {
        visit(*item);
        forEachItem(item->Children(), visit);
    }
}

} // namespace

bool ShortcutWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride)
        application_.UpdateMenus();
    return QObject::eventFilter(watched, event);
}

Application::Application(int& argc, char** argv, std::vector<std::string> pictureFolders)
    : toolkit_(std::make_unique<Toolkit>(argc, argv, *this)), menuBar_(std::make_unique<MenuBar>()),
      pictureFolders_(std::move(pictureFolders))
{
    theApplication = this;
    // The styles cache pictures of controls keyed by each control's palette,
    // and every window gets palettes of its own: the pictures of a closed
    // window would stay cached (about 10 KB for each Description window
    // opened), with no way to find them again. Our few controls draw fast
    // enough without the cache.
    QPixmapCache::setCacheLimit(0);
    if (pictureFolders_.empty()) {
        const QString exeDir = QCoreApplication::applicationDirPath();
        pictureFolders_.push_back(exeDir.toStdString());
        // The installed data folder lies at a fixed place relative to the
        // installed executable, wherever the tree was installed.
        if (*TABULON_DATA_DIR)
            pictureFolders_.push_back(QDir::cleanPath(exeDir + "/" + TABULON_DATA_DIR).toStdString());
    }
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

Application& Application::Instance()
{
    return *theApplication;
}

void Application::SetVersion(const VersionData& version)
{
    QCoreApplication::setApplicationName(QString::fromStdString(version.packageInfo));
    QCoreApplication::setApplicationVersion(QString::fromStdString(version.shortVersion));
}

void Application::SetMenuBarDesign(MenuBarDesign design)
{
    menuBarDesign_ = std::move(design);
    menuBar_ = NewMenuBar();
}

std::unique_ptr<MenuBar> Application::NewMenuBar() const
{
    return menuBarDesign_ ? menuBarDesign_() : std::make_unique<MenuBar>();
}

MenuItem& Application::DefaultMenuItem(std::string_view name) const
{
    MenuItem* item = menuBar_->Find(name);
    if (!item)
        qFatal("the menu bar has no item named %.*s", int(name.size()), name.data());
    return *item;
}

int Application::Run()
{
    return QApplication::exec();
}

void Application::Quit()
{
    QCoreApplication::exit(0);
}

Window* Application::FindWindow(std::string_view key) const
{
    const auto found = std::find_if(windows_.begin(), windows_.end(),
                                    [key](const auto& window) { return window->RegistryKey() == key; });
    return found == windows_.end() ? nullptr : found->get();
}

void Application::adopt(std::unique_ptr<Window> window)
{
    Window& adopted = *window;
    windows_.push_back(std::move(window));
    adopted.view().showMenuBar(adopted.ShownMenuBar());
    adopted.Open();
    if (adopted.visibleWhenCreated_)
        adopted.Show();
}

void Application::windowClosed(Window& window)
{
    const auto found = std::find_if(windows_.begin(), windows_.end(),
                                    [&window](const auto& kept) { return kept.get() == &window; });
    if (found == windows_.end())
        return;
    std::erase_if(subscriptions_, [&window](const Subscription& kept) { return kept.subscriber == &window; });
    // Gone from the registry at once; destroyed once its close event is over.
    closedWindows_.push_back(std::move(*found));
    windows_.erase(found);
    QMetaObject::invokeMethod(&toolkit_->app, [this] { closedWindows_.clear(); }, Qt::QueuedConnection);
}

Window* Application::ActiveWindow() const
{
    QWidget* active = QApplication::activeWindow();
    for (const auto& window : windows_)
        if (window->view_.get() == active)
            return window.get();
    return nullptr;
}

Picture Application::LoadPicture(const std::string& fileName)
{
    if (const auto cached = pictures_.find(fileName); cached != pictures_.end())
        return cached->second;
    for (const auto& folder : pictureFolders_) {
        const QString path = QString::fromStdString(folder + "/" + fileName);
        // Read as what its name says first: guessing the format would load
        // every image plug-in, a cost the splash pays at start.
        QImageReader named(path, QFileInfo(path).suffix().toLatin1());
        named.setAutoDetectImageFormat(false);
        QPixmap pixmap = QPixmap::fromImage(named.read());
        if (!pixmap.isNull() || pixmap.load(path)) {
            Picture picture(std::make_shared<const Picture::Data>(Picture::Data{pixmap}));
            pictures_.emplace(fileName, picture);
            return picture;
        }
    }
    return {};
}

void Application::ShowMessage(const std::string& text, MessageKind kind)
{
    if (messageSeam_) {
        messageSeam_(text);
        return;
    }
    const QPointer<QWidget> interrupted = QApplication::activeWindow();
    QMessageBox box(kind == MessageKind::Warning ? QMessageBox::Warning : QMessageBox::Information,
                    QCoreApplication::applicationName(), QString::fromStdString(text), QMessageBox::Ok, interrupted);
    box.exec();
    // The keyboard goes back where it was, also where no window manager
    // hands it back, so that typing goes on in the window the user was in.
    if (interrupted)
        interrupted->activateWindow();
}

void Application::SetClipboard(const ClipboardContent& content)
{
    auto* data = new QMimeData;
    data->setText(QString::fromStdString(content.text));
    if (!content.html.empty())
        data->setHtml(QString::fromStdString(content.html));
    if (!content.png.empty())
        data->setData(QStringLiteral("image/png"), QByteArray::fromStdString(content.png));
    QApplication::clipboard()->setMimeData(data);  // the clipboard owns it
}

void Application::Beep()
{
    if (beepSeam_)
        beepSeam_();
    else
        QApplication::beep();
}

void Application::UpdateMenus()
{
    Window* window = ActiveWindow();
    if (!window)
        return;
    forEachItem(window->ShownMenuBar().Entries(), [window](MenuItem& item) {
        if (!item.AutoEnable())
            return;
        const EditCommand* edit = editCommand(item.Kind());
        item.SetEnabled(item.Kind() == MenuItemKind::Quit || !item.Children().empty()
                        || window->MenuHandler(item.Name()) || (edit && editAvailable(*edit)));
    });
    window->EnableMenuItems();
}

void Application::Choose(MenuItem& item)
{
    if (item.Kind() == MenuItemKind::Quit) {
        Quit();
        return;
    }
    // A window's own handler wins over the toolkit's Edit commands.
    if (Window* window = ActiveWindow()) {
        if (const auto* handler = window->MenuHandler(item.Name())) {
            (*handler)();
            return;
        }
    }
    if (const EditCommand* edit = editCommand(item.Kind()))
        runEdit(*edit);
}

void Application::publish(std::type_index type, std::shared_ptr<const void> message)
{
    lastMessages_.insert_or_assign(type, message);
    // A receiver may open or close windows: each subscription is looked up
    // again before it receives, and one made meanwhile has had the message.
    std::vector<std::uint64_t> receivers;
    for (const Subscription& subscription : subscriptions_)
        if (subscription.type == type)
            receivers.push_back(subscription.id);
    for (const std::uint64_t id : receivers) {
        const auto found = std::find_if(subscriptions_.begin(), subscriptions_.end(),
                                        [id](const Subscription& kept) { return kept.id == id; });
        if (found != subscriptions_.end()) {
            const Receiver receive = found->receive;  // the subscription may end while it runs
            receive(message.get());
        }
    }
}

void Application::subscribe(std::type_index type, Window& subscriber, Receiver receive)
{
    subscriptions_.push_back({++lastSubscription_, type, &subscriber, receive});
    if (const auto last = lastMessages_.find(type); last != lastMessages_.end()) {
        const std::shared_ptr<const void> message = last->second;  // kept while it is received
        receive(message.get());
    }
}
