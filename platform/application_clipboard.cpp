// The system clipboard, replaced as a whole.

#include "platform/qt_views.h"

#include <QClipboard>
#include <QMimeData>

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
