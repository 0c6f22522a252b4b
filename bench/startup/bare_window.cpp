// The yardstick for start-up: a Qt window that paints once, nothing more;
// with --text it also draws one line of text, which brings up the font
// system as any window with words in it must.

#include <QApplication>
#include <QPainter>
#include <QWidget>

namespace {

class BareWindow : public QWidget {
public:
    explicit BareWindow(bool withText) : withText_(withText) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        if (withText_)
            painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("Tabulon"));
    }

private:
    bool withText_;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    BareWindow window(argc > 1 && QByteArray(argv[1]) == "--text");
    window.resize(506, 200);
    window.show();
    return app.exec();
}
