// Pictures loaded from the picture folders, kept for the rest of the run.

#include "platform/qt_views.h"

#include <QFileInfo>
#include <QImageReader>

Picture Application::LoadPicture(const std::string& fileName)
{
    if (const auto cached = pictures_.find(fileName); cached != pictures_.end())
        return cached->second;
    for (const auto& folder : pictureFolders_) {
        const QString path = QString::fromStdString(folder + "/" + fileName);
        // Read as what its name says first: guessing the format would load
        // every image plug-in, a cost the first window pays at start.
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
