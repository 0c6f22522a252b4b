/*
 * Implements the toolkit side of Window on View, a QMainWindow. View forwards activation, close,
 * key and mouse events to the owning Window and falls back to Qt's handling when a handler answers
 * false. Window finds menu handlers and controls by name, applies a WindowLayout's flags, sizes
 * and background, and routes a dropped local file to one handler through an application-wide event
 * filter.
 */
#include "platform/qt_views.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QLayout>
#include <QMenuBar>
#include <QMouseEvent>

#include <algorithm>

void ContentWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Anchored widgets grow or shrink by the content's change from its design size: a 100 x 20
    // frame in a 400 x 300 design becomes 150 x 20 at 450 x 300, and its position stays.
    const QSize growth = size() - designSize;
    for (const auto& [widget, frame] : anchored)
        widget->setGeometry(frame.adjusted(0, 0, growth.width(), growth.height()));
}

Window::View::View(Window& owner) : owner(owner), content(new ContentWidget(this))
{
    setCentralWidget(content);
    menuBar()->setNativeMenuBar(kNativeMenuBars);
}

void Window::View::showMenuBar(MenuBar& bar)
{
    for (const auto& entry : bar.Entries())
        menuBar()->addAction(&entry->view().action);
}

void Window::View::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Only gaining activation counts; the owner hears first, then the application updates its
    // menus.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        owner.Activate();
        Application::Instance().UpdateMenus();
    }
}

void Window::View::closeEvent(QCloseEvent* event)
{
    // The close is always accepted, whatever Close does; the application learns of it last.
    owner.Close();
    event->accept();
    Application::Instance().windowClosed(owner);
}

void Window::View::keyPressEvent(QKeyEvent* event)
{
    if (!owner.KeyDown(keyText(*event)))
        QMainWindow::keyPressEvent(event);
}

void Window::View::mousePressEvent(QMouseEvent* event)
{
    // Positions are mapped into the content widget, so y 0 is its top, below the menu bar.
    const QPoint at = content->mapFrom(this, event->position().toPoint());
    if (!owner.MouseDown(at.x(), at.y()))
        QMainWindow::mousePressEvent(event);
}

namespace {

// The one local file a drag carries, or nothing.
std::optional<std::string> droppedFile(const QMimeData* data)
{
    // Exactly one URL, and it must be a local file; several files or a remote link are refused.
    if (!data || !data->hasUrls() || data->urls().size() != 1 || !data->urls().front().isLocalFile())
        return std::nullopt;
    return data->urls().front().toLocalFile().toStdString();
}

}  // namespace

bool Window::View::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    const auto* widget = qobject_cast<QWidget*>(watched);
    // Installed on the whole application, the filter sees every object's events; it acts only on
    // drag events of widgets in this window, and only once a handler is set.
    if (!fileDropped || !widget || widget->window() != this
        || (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop))
        return QMainWindow::eventFilter(watched, event);
    auto* drop = static_cast<QDropEvent*>(event);
    const std::optional<std::string> path = droppedFile(drop->mimeData());
    if (!path)
        return QMainWindow::eventFilter(watched, event);
    // Enter and move are accepted too, or Qt would not deliver the drop; returning true keeps the
    // event from the widget underneath, such as a field.
    drop->acceptProposedAction();
    if (type == QEvent::Drop)
        fileDropped(*path);
    return true;
}

void Window::AcceptFileDrops(std::function<void(const std::string& path)> handler)
{
    view_->fileDropped = std::move(handler);
    view_->setAcceptDrops(true);
    // Every widget of the window, the fields among them, hands a file on.
    qApp->installEventFilter(view_.get());
}

Window::Window(std::string registryKey) : key_(std::move(registryKey)), view_(std::make_unique<View>(*this))
{
    view_->setObjectName(QString::fromStdString(key_));
}

Window::~Window() = default;

void Window::ApplyProperties(const WindowLayout& layout)
{
    Qt::WindowFlags flags = layout.kind == WindowKind::Dialog ? Qt::Dialog : Qt::Window;
    // The customize hint with explicit bits means that only the title, the close button and the
    // requested buttons appear.
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (layout.minimiseButton)
        flags |= Qt::WindowMinimizeButtonHint;
    if (layout.maximiseButton)
        flags |= Qt::WindowMaximizeButtonHint;
    view_->setWindowFlags(flags);
    view_->setWindowTitle(QString::fromStdString(layout.title));
    // A window without a title still needs a name a screen reader can say.
    view_->setAccessibleName(layout.title.empty() ? QCoreApplication::applicationName() : QString());

    ContentWidget& content = *view_->content;
    content.designSize = QSize(layout.content.width, layout.content.height);
    // A fixed window gets exactly the design size, with its layout locking the frame to it; the
    // limits of a resizable one bound the content area.
    if (layout.resizable) {
        content.setMinimumSize(layout.minimum.width, layout.minimum.height);
        content.setMaximumSize(layout.maximum.width, layout.maximum.height);
    } else {
        content.setFixedSize(content.designSize);
        view_->layout()->setSizeConstraint(QLayout::SetFixedSize);
    }
    if (layout.background) {
        content.setAutoFillBackground(true);
        QPalette palette = content.palette();
        palette.setColor(QPalette::Window, toQColor(*layout.background));
        content.setPalette(palette);
    }
    visibleWhenCreated_ = layout.visible;
}

void Window::SetMenuBar(std::unique_ptr<MenuBar> bar) { menuBar_ = std::move(bar); }

MenuBar& Window::ShownMenuBar() { return menuBar_ ? *menuBar_ : Application::Instance().DefaultMenuBar(); }

void Window::AddMenuHandler(std::string itemName, std::function<void()> handler)
{
    // Appended, so a name added twice keeps its first handler, the one MenuHandler finds.
    menuHandlers_.emplace_back(std::move(itemName), std::move(handler));
}

const std::function<void()>* Window::MenuHandler(std::string_view itemName) const
{
    const auto found = std::find_if(menuHandlers_.begin(), menuHandlers_.end(),
                                    [itemName](const auto& entry) { return entry.first == itemName; });
    return found == menuHandlers_.end() ? nullptr : &found->second;
}

void Window::Show()
{
    // Clearing only the minimized bit keeps a maximized window maximized.
    if (view_->isMinimized())
        view_->setWindowState((view_->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    view_->show();
    view_->raise();
    view_->activateWindow();
}

void Window::Hide() { view_->hide(); }

bool Window::IsVisible() const { return view_->isVisible(); }

Control& Window::control(std::string_view name) const
{
    const auto found = std::find_if(controls_.begin(), controls_.end(),
                                    [name](const auto& control) { return control->Name() == name; });
    // qFatal ends the program, so a wrong name stops it instead of returning a bad reference.
    if (found == controls_.end())
        qFatal("window %s has no control named %.*s", key_.c_str(), int(name.size()), name.data());
    return **found;
}
