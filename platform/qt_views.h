#pragma once

// The Qt side of the platform layer; included by platform sources only.

#include "platform/application.h"
#include "platform/controls.h"
#include "platform/menu.h"
#include "platform/picture.h"
#include "platform/window.h"

#include <QAction>
#include <QApplication>
#include <QFont>
#include <QMainWindow>
#include <QMenu>
#include <QPixmap>

#include <memory>
#include <utility>
#include <vector>

// Every window draws its own menu bar; none is the platform's native bar.
constexpr bool kNativeMenuBars = false;
// Only a native bar on macOS has an application menu for the items of that kind.
#ifdef Q_OS_MACOS
constexpr bool kApplicationMenu = kNativeMenuBars;
#else
constexpr bool kApplicationMenu = false;
#endif

struct Picture::Data {
    QPixmap pixmap;
};

struct MenuItem::View {
    QAction action;
    std::unique_ptr<QMenu> menu;  // for an entry that has items
};

// Sets the menu items' enabled state before a key can fire a shortcut, as a
// menu's opening does, so that a shortcut follows what just changed.
class ShortcutWatch : public QObject {
public:
    explicit ShortcutWatch(Application& application) : application_(application) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Application& application_;
};

struct Application::Toolkit {
    Toolkit(int& argc, char** argv, Application& application) : app(argc, argv), shortcutWatch(application) {}
    QApplication app;
    ShortcutWatch shortcutWatch;
};

// The area below the menu bar that holds a window's controls.
class ContentWidget : public QWidget {
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return designSize; }
    // Keeps the widget's distances to all four edges as the window resizes.
    void anchor(QWidget* widget) { anchored.emplace_back(widget, widget->geometry()); }

    QSize designSize;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::vector<std::pair<QWidget*, QRect>> anchored;
};

struct Window::View : QMainWindow {
    explicit View(Window& owner);

    void showMenuBar(MenuBar& bar);

    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // A file dragged over any part of the window goes to its handler, not
    // to a field that would take its name as text.
    bool eventFilter(QObject* watched, QEvent* event) override;

    Window& owner;
    ContentWidget* content;
    std::function<void(const std::string& path)> fileDropped;
};

// The document of a multi-line text area, or nothing for any other control.
class QTextDocument;
QTextDocument* textDocument(const TextArea& area);

QFont toQFont(const Font& font);
QColor toQColor(Rgb rgb);
// A key press as the windows see it: its text, or a control character for an
// editing or navigation key, or an empty string.
std::string keyText(const QKeyEvent& event);
