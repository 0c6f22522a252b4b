#include "platform/qt_views.h"

#include <QKeyEvent>

#include <array>
#include <utility>

QFont toQFont(const Font& font)
{
    QFont qfont;
    switch (font.family) {
    case FontFamily::System:
        // The layouts' captions were fitted to a narrow interface font with a
        // short line pitch: the regular DejaVu face is too wide for the
        // tightest of them, and Helvetica-metric faces too tall for a vertical
        // one.
        qfont = QFont(QStringLiteral("DejaVu Sans Condensed"));
        qfont.setStyleHint(QFont::SansSerif);
        break;
    case FontFamily::Courier:
        qfont = QFont(QStringLiteral("Courier"));
        qfont.setStyleHint(QFont::TypeWriter);
        qfont.setFixedPitch(true);
        break;
    case FontFamily::Times:
        qfont = QFont(QStringLiteral("Times"));
        qfont.setStyleHint(QFont::Serif);
        break;
    }
    // The layouts were drawn at one pixel per point.
    qfont.setPixelSize(font.size);
    qfont.setBold(font.bold);
    return qfont;
}

QColor toQColor(Rgb rgb) { return QColor::fromRgb(static_cast<QRgb>(rgb)); }

std::string keyText(const QKeyEvent& event)
{
    // Editing and navigation keys arrive as control characters, whatever
    // text the platform attaches to them.
    static constexpr std::array<std::pair<int, char>, 15> kControlKeys{{
        {Qt::Key_Backspace, 8},
        {Qt::Key_Tab, 9},
        {Qt::Key_Backtab, 9},
        {Qt::Key_Return, 13},
        {Qt::Key_Enter, 3},
        {Qt::Key_Escape, 27},
        {Qt::Key_Left, 28},
        {Qt::Key_Right, 29},
        {Qt::Key_Up, 30},
        {Qt::Key_Down, 31},
        {Qt::Key_Home, 1},
        {Qt::Key_End, 4},
        {Qt::Key_PageUp, 11},
        {Qt::Key_PageDown, 12},
        {Qt::Key_Delete, 127},
    }};
    for (const auto& [key, code] : kControlKeys)
        if (event.key() == key)
            return std::string(1, code);
    // A letter typed with Control is its control character (Ctrl+V is 22),
    // as X keyboards give it, also where a platform attaches the letter.
    const QString text = event.text();
    if ((event.modifiers() & Qt::ControlModifier) && text.size() == 1) {
        const char32_t letter = text[0].toUpper().unicode();
        if (letter >= U'A' && letter <= U'Z')
            return std::string(1, static_cast<char>(letter - U'A' + 1));
    }
    return text.toStdString();
}
