#include "platform/progress_dialog.h"

#include "platform/qt_views.h"

#include <QLabel>
#include <QProgressBar>
#include <QProgressDialog>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSteps = 100;  // the bar counts in per cent

}  // namespace

struct ProgressDialog::Dialog {
    QProgressDialog dialog;
    // The dialog's own setValue runs the event loop while a modal dialog
    // shows; the bar is set directly, so that a progress report never nests
    // another.
    QProgressBar* bar;

    Dialog(QWidget* parent, const ProgressDialogLayout& layout) : dialog(parent), bar(new QProgressBar)
    {
        dialog.setWindowTitle(QString::fromStdString(layout.title));
        dialog.setWindowModality(Qt::ApplicationModal);
        // It shows when waited on, and closes only by End or Cancel.
        dialog.setAutoReset(false);
        dialog.setAutoClose(false);
        auto* label = new QLabel(QString::fromStdString(layout.text));
        label->setWordWrap(true);
        dialog.setLabel(label);
        bar->setRange(0, kSteps);
        bar->setValue(0);
        bar->setAccessibleName(QString::fromStdString(layout.progressName));
        dialog.setBar(bar);
    }
};

ProgressDialog::ProgressDialog(Window& over, const ProgressDialogLayout& layout)
    : dialog_(std::make_unique<Dialog>(&over.view(), layout))
{}

ProgressDialog::~ProgressDialog() = default;

void ProgressDialog::SetShare(double share)
{
    const double clamped = std::isfinite(share) ? std::clamp(share, 0.0, 1.0) : 0.0;
    dialog_->bar->setValue(static_cast<int>(std::lround(clamped * kSteps)));
}

void ProgressDialog::End()
{
    ended_ = true;
    if (dialog_->dialog.isVisible())
        dialog_->dialog.accept();
}

ProgressDialog::Outcome ProgressDialog::Wait()
{
    if (!ended_) {
        dialog_->dialog.exec();
        // The keyboard goes back to the window, also where no window
        // manager hands it back.
        if (QWidget* over = dialog_->dialog.parentWidget())
            over->activateWindow();
    }
    return ended_ ? Outcome::Ended : Outcome::Cancelled;
}
