/*
 * Starts the program with a new, empty temporary picture folder and checks how it handles a
 * missing picture. The two canvases show no backdrop and the load fails. Once the file is copied
 * in, the load succeeds. Removing the file afterwards still returns the same loaded picture, and a
 * name never supplied still fails.
 */
#include "platform/application.h"
#include "window_fixture.h"
#include "windows/control_wnd.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The program runs here with an empty picture folder of its own.
class PictureTest : public QObject {
    Q_OBJECT

public:
    PictureTest(Application& app, const QString& folder) : app_(app), folder_(folder) {}

private slots:
    void missingPictureLeavesItsCanvasBlankAndIsRetried();

private:
    Application& app_;
    QString folder_;
};

void PictureTest::missingPictureLeavesItsCanvasBlankAndIsRetried()
{
    ControlWnd& window = ControlWnd::Get();
    QVERIFY(!window.Find<Canvas>("ChiTitle").HasBackdrop());
    QVERIFY(!window.Find<Canvas>("Canvas1").HasBackdrop());
    QVERIFY(!app_.LoadPicture("chi.png"));

    QVERIFY(QFile::copy(QStringLiteral(TABULON_SOURCE_DIR "/resources/chi.png"), folder_ + "/chi.png"));
    const Picture loaded = app_.LoadPicture("chi.png");
    QVERIFY(loaded);

    // Once loaded, the picture is kept: removing the file changes nothing.
    QVERIFY(QFile::remove(folder_ + "/chi.png"));
    // Comparing data() pointers shows the second load returns the picture already held rather than
    // reading the file again.
    QCOMPARE(app_.LoadPicture("chi.png").data(), loaded.data());
    QVERIFY(!app_.LoadPicture("Quest32.png"));
}

int main(int argc, char** argv)
{
    // The folder is declared before the application, so it is destroyed after it and stays on disk
    // for the application's whole lifetime.
    QTemporaryDir folder;
    Application app(argc, argv, {folder.path().toStdString()});
    PictureTest test(app, folder.path());
    return QTest::qExec(&test, argc, argv);
}

#include "picture_test.moc"
