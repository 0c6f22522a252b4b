#pragma once

#include "platform/clipboard.h"
#include "platform/menu.h"
#include "platform/picture.h"
#include "platform/printing.h"
#include "platform/window.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

// The application's version data, as the toolkit shows it: the product
// name and the short version ("3.0").
struct VersionData {
    std::string shortVersion;
    std::string packageInfo;  // the product name
};

// What a message box tells of, shown by its icon.
enum class MessageKind { Information, Warning };

// The one application object: the event loop, the application's default menu
// bar, the registry of windows, the messages between them, the picture cache
// and the modal services.
class Application {
public:
    struct Toolkit;

    // The command line is handed to the toolkit only; the program reads none.
    // Pictures are looked for in `pictureFolders`, in order, each relative to
    // the executable's folder unless absolute; never in the current folder.
    Application(int& argc, char** argv, std::vector<std::string> pictureFolders);
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application& Instance();

    void SetVersion(const VersionData& version);

    // The program's menu bar design, set once before any window opens: the
    // application's default bar is built from it at once, and a window with a
    // bar of its own builds one from it. Windows may keep the default bar's
    // items.
    using MenuBarDesign = std::function<std::unique_ptr<MenuBar>()>;
    void SetMenuBarDesign(MenuBarDesign design);
    std::unique_ptr<MenuBar> NewMenuBar() const;
    MenuBar& DefaultMenuBar() const { return *menuBar_; }
    // The item of that name in the default bar; the design must have it.
    MenuItem& DefaultMenuItem(std::string_view name) const;

    // Runs the event loop until Quit; returns the exit code.
    int Run();
    void Quit();

    // The window kept under `key`, or nothing.
    Window* FindWindow(std::string_view key) const;
    // The registered window of the class, created, opened and shown when absent.
    template <class W> W& GetOrCreate()
    {
        if (Window* existing = FindWindow(W::kRegistryKey))
            return dynamic_cast<W&>(*existing);
        auto created = std::make_unique<W>();
        W& window = *created;
        adopt(std::move(created));
        return window;
    }
    // The window the user works in, or nothing.
    Window* ActiveWindow() const;

    // Loads a picture by file name; a loaded picture is kept for the rest of
    // the run, a missing one is looked for again on the next request.
    Picture LoadPicture(const std::string& fileName);

    // Modal message box of the given kind and system beep, with seams for
    // tests: when a seam is set it receives the message or the beep instead
    // of the user.
    void ShowMessage(const std::string& text, MessageKind kind);
    void Beep();
    void SetMessageSeam(std::function<void(const std::string&)> seam) { messageSeam_ = std::move(seam); }
    void SetBeepSeam(std::function<void()> seam) { beepSeam_ = std::move(seam); }

    // The system clipboard, replaced as a whole.
    void SetClipboard(const ClipboardContent& content);

    // The printer dialog: a surface to print on, or nothing when cancelled.
    // Its seam answers with the name of a PDF file to print into, or nothing.
    std::unique_ptr<PrintSurface> ShowPrinterDialog();
    void SetPrinterSeam(std::function<std::optional<std::string>()> seam) { printerSeam_ = std::move(seam); }

    // A question with its answers as buttons: the one chosen, from 0, or
    // nothing when the user closes it. Its seam answers in the user's place.
    std::optional<std::size_t> Ask(const std::string& text, const std::vector<std::string>& answers);
    void SetAskSeam(std::function<std::optional<std::size_t>(const std::string&)> seam) { askSeam_ = std::move(seam); }

    // The file dialog to open a file: its path, or nothing when cancelled.
    // `filters` are the dialog's kinds of file, e.g. "Data files (*.csv
    // *.sav)". Its seam answers in the user's place.
    std::optional<std::string> ChooseFileToOpen(const std::string& title, const std::vector<std::string>& filters);
    void SetOpenFileSeam(std::function<std::optional<std::string>()> seam) { openFileSeam_ = std::move(seam); }

    // Sets every item's enabled state for the active window: automatic items
    // first, then the window's own EnableMenuItems.
    void UpdateMenus();
    // A menu item was chosen.
    void Choose(MenuItem& item);

    // Messages between windows. A window publishes a message of any
    // copyable type, and every window subscribed to that type receives it,
    // in the order they subscribed. The last message of each type is kept: a
    // window that subscribes later receives it at once. A window's
    // subscriptions end when it closes.
    template <class Message> void Publish(Message message)
    {
        publish(typeid(Message), std::make_shared<const Message>(std::move(message)));
    }
    template <class Message> void Subscribe(Window& subscriber, std::function<void(const Message&)> receive)
    {
        subscribe(typeid(Message), subscriber, [receive = std::move(receive)](const void* message) {
            receive(*static_cast<const Message*>(message));
        });
    }

    void windowClosed(Window& window);

private:
    using Receiver = std::function<void(const void* message)>;
    struct Subscription {
        std::uint64_t id;
        std::type_index type;
        const Window* subscriber;
        Receiver receive;
    };

    void adopt(std::unique_ptr<Window> window);
    void publish(std::type_index type, std::shared_ptr<const void> message);
    void subscribe(std::type_index type, Window& subscriber, Receiver receive);

    std::unique_ptr<Toolkit> toolkit_;
    MenuBarDesign menuBarDesign_;
    std::unique_ptr<MenuBar> menuBar_;
    std::vector<std::unique_ptr<Window>> windows_;
    std::vector<std::unique_ptr<Window>> closedWindows_;  // until their close event is over
    std::vector<std::string> pictureFolders_;
    std::map<std::string, Picture, std::less<>> pictures_;
    std::function<void(const std::string&)> messageSeam_;
    std::function<void()> beepSeam_;
    std::function<std::optional<std::string>()> printerSeam_;
    std::function<std::optional<std::string>()> openFileSeam_;
    std::function<std::optional<std::size_t>(const std::string&)> askSeam_;
    std::map<std::type_index, std::shared_ptr<const void>> lastMessages_;
    std::vector<Subscription> subscriptions_;
    std::uint64_t lastSubscription_ = 0;
};

// The shared modal message box.
struct MessageDialog {
    static void Show(const std::string& text, MessageKind kind) { Application::Instance().ShowMessage(text, kind); }
};
