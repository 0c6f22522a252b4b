// The modal services: message box, beep, printer and file dialogs, each with its seam for tests.

#include "platform/qt_printing.h"
#include "platform/qt_views.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPushButton>

// With a seam set, only the text reaches it and no box appears; otherwise a modal box, parented on
// the window that was active, runs its own event loop until closed.
void Application::ShowMessage(const std::string& text, MessageKind kind)
{
    if (messageSeam_) {
        messageSeam_(text);
        return;
    }
    // QPointer clears itself if the window is destroyed while the box is open, so the check below
    // never touches a deleted widget.
    const QPointer<QWidget> interrupted = QApplication::activeWindow();
    QMessageBox box(kind == MessageKind::Warning ? QMessageBox::Warning : QMessageBox::Information,
                    QCoreApplication::applicationName(), QString::fromStdString(text), QMessageBox::Ok, interrupted);
    box.exec();
    // The keyboard goes back where it was, also where no window manager
    // hands it back, so that typing goes on in the window the user was in.
    if (interrupted)
        interrupted->activateWindow();
}

void Application::Beep()
{
    if (beepSeam_)
        beepSeam_();
    else
        QApplication::beep();
}

// The seam returns a PDF path to print into, or nothing to act as a cancel; without a seam the
// print dialog sets up the printer, and any answer but Accepted gives null. On success the
// printer's ownership passes into the job, and the job's into the returned surface.
std::unique_ptr<PrintSurface> Application::ShowPrinterDialog()
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (printerSeam_) {
        const std::optional<std::string> pdf = printerSeam_();
        if (!pdf)
            return nullptr;
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromStdString(*pdf));
    } else {
        QPrintDialog dialog(printer.get());
        if (dialog.exec() != QDialog::Accepted)
            return nullptr;
    }
    return std::make_unique<PrintSurface>(std::make_unique<PrintSurface::Job>(std::move(printer)));
}

std::optional<std::string> Application::ChooseFileToOpen(const std::string& title,
                                                         const std::vector<std::string>& filters)
{
    if (openFileSeam_)
        return openFileSeam_();
    QStringList kinds;
    for (const std::string& filter : filters)
        kinds << QString::fromStdString(filter);
    // Qt separates filters with ";;": {"Text (*.txt)", "All (*)"} becomes "Text (*.txt);;All (*)".
    // An empty path means the user cancelled.
    const QString path = QFileDialog::getOpenFileName(QApplication::activeWindow(), QString::fromStdString(title),
                                                      QString(), kinds.join(";;"));
    if (path.isEmpty())
        return std::nullopt;
    return path.toStdString();
}

// Returns the index of the chosen answer in `answers`; the seam receives only the text.
std::optional<std::size_t> Application::Ask(const std::string& text, const std::vector<std::string>& answers)
{
    if (askSeam_)
        return askSeam_(text);
    const QPointer<QWidget> interrupted = QApplication::activeWindow();
    QMessageBox box(QMessageBox::Question, QCoreApplication::applicationName(), QString::fromStdString(text),
                    QMessageBox::NoButton, interrupted);
    std::vector<QAbstractButton*> buttons;
    for (const std::string& answer : answers)
        buttons.push_back(box.addButton(QString::fromStdString(answer), QMessageBox::AcceptRole));
    // Cancel is not in `buttons`, so choosing it, or any button not made from `answers`, ends in
    // nullopt.
    box.addButton(QMessageBox::Cancel);
    box.exec();
    if (interrupted)
        interrupted->activateWindow();
    // With answers {"Save", "Discard"}, clicking Discard returns 1.
    for (std::size_t k = 0; k < buttons.size(); ++k)
        if (box.clickedButton() == buttons[k])
            return k;
    return std::nullopt;
}
