#include "windows/description_wnd.h"

#include "platform/application.h"
#include "platform/printing.h"
#include "windows/about_wnd.h"
#include "windows/control_wnd.h"
#include "windows/description_text.h"

namespace {

const WindowLayout kWindow{
    .content = {427, 491},
    .resizable = true,
    .title = "Description",
    .kind = WindowKind::Document,
};

// The framed area behind shows its bottom edge as a line under the text; it
// is hidden otherwise, so the keyboard never goes there.
constexpr TextAreaLayout kFrame{
    "DescribeFld", {1, -1, 427, 478}, {FontFamily::Courier, 10, false}, true, false, true, true, false};
constexpr TextAreaLayout kText{
    "DescribeFld2", {-1, -1, 429, 476}, {FontFamily::Times, 11, false}, false, true, false, true};

// Every page holds one 492 x 600 block at (36, 36), whatever the paper.
constexpr int kPageWidth = 540;
constexpr int kPageHeight = 648;

}  // namespace

DescriptionWnd& DescriptionWnd::Get() { return Application::Instance().GetOrCreate<DescriptionWnd>(); }

DescriptionWnd::DescriptionWnd() : Window(kRegistryKey)
{
    ApplyProperties(kWindow);
    AddTextArea(kFrame).SetText("\r\n");
    text_ = &AddTextArea(kText);
    text_->SetText(descriptionText());

    AddMenuHandler("ControlMenuItem", [this] { ControlMenuItem_Action(); });
    AddMenuHandler("AboutMenuItem", showAboutAction);
    AddMenuHandler("FilePrint", [this] { FilePrint_Action(); });
    Application& application = Application::Instance();
    controlMenuItem_ = &application.DefaultMenuItem("ControlMenuItem");
    aboutMenuItem_ = &application.DefaultMenuItem("AboutMenuItem");
    printItem_ = &application.DefaultMenuItem("FilePrint");
}

void DescriptionWnd::Open()
{
    // The heading, the first line, is bold. The keyboard starts in the text,
    // at its start, so that it scrolls and copies from the keys; the
    // selection that made the heading bold goes, or a key would replace it.
    const std::string content = text_->Text();
    text_->SetSelectionStart(0);
    text_->SetSelectionLength(static_cast<std::int64_t>(content.find("\r\n")));
    text_->SetSelBold(true);
    text_->SetSelectionStart(0);
    text_->SetFocus();
}

// This window shows the application's bar, so these are that bar's items.
void DescriptionWnd::Close() { printItem_->SetEnabled(false); }

void DescriptionWnd::EnableMenuItems()
{
    for (MenuItem* item : {controlMenuItem_, aboutMenuItem_, printItem_})
        item->SetEnabled(true);
}

void DescriptionWnd::ControlMenuItem_Action() { ControlWnd::Get().Show(); }

void DescriptionWnd::FilePrint_Action()
{
    const auto surface = Application::Instance().ShowPrinterDialog();
    if (!surface)
        return;
    StyledTextPrinter printer(*text_, *surface, kPageWidth - 48);
    while (!printer.Eof()) {
        printer.DrawBlock(36, 36, kPageHeight - 48);
        if (!printer.Eof())
            surface->NextPage();
    }
}
