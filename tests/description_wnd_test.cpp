/*
 * Drives the application's description window through its widgets as a user would. It checks the
 * fixed text's layout and bold heading, focus and keys, the loss of edits on reopening, menu
 * state, that closing frees every object and nearly all memory, and printing. For printing, a
 * printer seam answers the print dialog with a PDF path. readPdf reads that PDF back through
 * pdfinfo, pdftoppm and pdftotext into words with boxes and each page's inked bounds, and these
 * are held to a fixed block on the page. init closes any open description window and opens a fresh
 * one before each test, so each test starts from the original text. main builds the Tabulon
 * application first, because the test object keeps a reference to it.
 */
#include "app/tabulon_app.h"
#include "window_fixture.h"
#include "windows/control_wnd.h"
#include "windows/description_text.h"
#include "windows/description_wnd.h"

#include <QClipboard>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QtPrintSupport/QPrinter>
#include <QtTest>

#include <algorithm>
#include <climits>
#include <optional>

#ifdef __SANITIZE_ADDRESS__
// AddressSanitizer's count of the bytes the program holds (GCC ships no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace {

// The block every page holds, in points from the printable area's corner.
constexpr double kBlockLeft = 36;
constexpr double kBlockTop = 36;
constexpr double kBlockWidth = 492;
constexpr double kBlockHeight = 600;
// One point of slack on each side when word boxes or ink are checked against the block.
constexpr double kTolerance = 1;
// Printing tests skip unless all three tools are found on the executable path.
const char* const kTools[] = {"pdftotext", "pdfinfo", "pdftoppm"};

// One word as pdftotext -bbox reports it, with its HTML entities already turned back into
// characters.
struct Word {
    QString text;
    QRectF box;  // points from the page's top-left corner
};

struct Page {
    QList<Word> words;  // those that show: clipped text is left out
    // Taken from the page rendered to pixels, so it covers rules and other marks that carry no
    // word.
    QRectF ink;         // the bounds of all that shows

    // The top of each line of words, top to bottom.
    QList<double> lineTops() const
    {
        // Tops are sorted, and a new line starts when a top lies more than 2 points below the
        // first top of the current line. For example tops 36, 36.5 and 50 make two lines, at 36
        // and 50.
        QList<double> tops;
        for (const Word& word : words)
            tops << word.box.top();
        std::sort(tops.begin(), tops.end());
        QList<double> lines;
        for (double top : tops)
            if (lines.isEmpty() || top - lines.last() > 2)
                lines << top;
        return lines;
    }
    double bottom() const
    {
        // Starts at 0, so a page without words reports a bottom of 0.
        double lowest = 0;
        for (const Word& word : words)
            lowest = std::max(lowest, word.box.bottom());
        return lowest;
    }
};

struct Printout {
    // The page count pdfinfo reports, compared with the pages pdftotext yields to show that
    // neither reader missed a page.
    int pdfinfoPages = 0;
    QList<Page> pages;

    // Words are joined without spaces. Compared with the expected text stripped of whitespace,
    // this ignores where lines wrap but catches any word lost, repeated or out of order.
    QString joinedWords() const
    {
        QString joined;
        for (const Page& page : pages)
            for (const Word& word : page.words)
                joined += word.text;
        return joined;
    }
};

QString withoutSpace(QString text)
{
    // Removes every whitespace character, CR LF included, matching joinedWords.
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

QString numberedLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("Line %1 of the long text").arg(i, 3, 10, QLatin1Char('0'));
    return lines.join(QStringLiteral("\r\n"));
}

QString longParagraph(int words)
{
    QStringList all;
    for (int i = 1; i <= words; ++i)
        all << QStringLiteral("w%1").arg(i, 3, 10, QLatin1Char('0'));
    return all.join(QLatin1Char(' '));
}

QString unescapeHtml(QString text)
{
    // "&amp;" is replaced last; otherwise "&amp;lt;" would become "<" instead of the literal
    // "&lt;".
    return text.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&apos;", "'")
        .replace("&amp;", "&");
}

// Pages are rendered at 72 * 2 = 144 dpi, so one point is two pixels.
constexpr int kPixelsPerPoint = 2;

// Dark pixels of a rendered page within `area` (points), or their bounds when
// `area` is null.
QRectF inkWithin(const QImage& image, const QRectF& area = {})
{
    // The area is scaled to pixels and cut to the image; toAlignedRect rounds outward so no edge
    // pixel is lost.
    QRect pixels = image.rect();
    if (!area.isNull()) {
        const QRectF scaled(area.topLeft() * kPixelsPerPoint, area.size() * kPixelsPerPoint);
        pixels &= scaled.toAlignedRect();
    }
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        const uchar* line = image.constScanLine(y);
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            if (line[x] < 128) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    }
    // No dark pixel gives a null rectangle.
    if (right < 0)
        return {};
    const double k = kPixelsPerPoint;
    // Converted back to points; the +1 is needed because right and bottom are inclusive. Pixels 72
    // to 73 give left 36 and width 1.
    return QRectF(left / k, top / k, (right - left + 1) / k, (bottom - top + 1) / k);
}

// The words and ink of every page.
Printout readPdf(const QString& path)
{
    Printout printout;
    const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    // When pdfinfo prints no page count, captured(1) is empty and toInt gives 0.
    printout.pdfinfoPages = pages.match(toolOutput("pdfinfo", {path})).captured(1).toInt();

    const QString prefix = path + QStringLiteral("-page");
    // Writes one grayscale PNG per page at 144 dpi, named from the prefix and the page number.
    toolOutput("pdftoppm", {"-r", QString::number(72 * kPixelsPerPoint), "-gray", "-png", path, prefix});
    const auto image = [&](int page) {
        // pdftoppm pads the page number to the width of the page count.
        for (int width = 1; width <= 4; ++width) {
            const QString file = prefix + QStringLiteral("-%1.png").arg(page, width, 10, QLatin1Char('0'));
            if (QFile::exists(file))
                return QImage(file).convertToFormat(QImage::Format_Grayscale8);
        }
        return QImage();
    };

    // Matches either a page opening tag or a word element with its four coordinates and its
    // escaped text, in document order.
    const QRegularExpression item(QStringLiteral(
        "<page [^>]*>|<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QImage rendered;
    for (const auto& match : item.globalMatch(toolOutput("pdftotext", {"-bbox", path, "-"}))) {
        if (match.captured(0).startsWith(QLatin1String("<page"))) {
            // Each page tag starts a new Page. Its image is looked up by the 1-based number the
            // new page will have, and only its ink bounds are kept.
            rendered = image(int(printout.pages.size()) + 1);
            printout.pages << Page{{}, inkWithin(rendered)};
        } else if (!printout.pages.isEmpty()) {
            const QRectF box(QPointF(match.captured(1).toDouble(), match.captured(2).toDouble()),
                             QPointF(match.captured(3).toDouble(), match.captured(4).toDouble()));
            printout.pages.last().words << Word{unescapeHtml(match.captured(5)), box};
        }
    }
    return printout;
}

} // namespace

class DescriptionWndTest : public QObject {
    Q_OBJECT

public:
    // The application is held by reference, so it must outlive the test object, as main arranges.
    explicit DescriptionWndTest(Tabulon& app) : app_(app) {}

private slots:
    void initTestCase();
    void init();

    void textStructure();
    void fixedLines_data();
    void fixedLines();
    void textAreaShowsTheText();
    void boldHeadingOnly_data();
    void boldHeadingOnly();
    void reopeningDiscardsEdits();
    void keyboardStartsInTheText();
    void keysScrollAndCopy();
    void closingLeavesNothingBehind();
    void menuState();
    void printing_data();
    void printing();
    void fullPageLeavesNoEmptyPage_data();
    void fullPageLeavesNoEmptyPage();
    void emptiedTextPrintsNothing();
    void cancelledDialogPrintsNothing();

private:
    // Both are looked up afresh on every call, so they follow a window that was closed and
    // recreated.
    static QTextEdit* textEdit() { return child<QTextEdit>(topLevel(DescriptionWnd::kRegistryKey), "DescribeFld2"); }
    static TextArea& textArea() { return DescriptionWnd::Get().Find<TextArea>("DescribeFld2"); }
    static void closeDescription();
    static bool boldAt(int line, int column);
    // Chooses File > Print as a user would; the dialog answers `pdf`, or
    // Cancel when there is none. Returns how often the dialog was shown.
    int choosePrint(const std::optional<QString>& pdf);
    // Prints into a new PDF, telling in `shown` how often the dialog was
    // shown; an empty printout when no file was written.
    Printout print(int& shown);

    // The application object, used to set the printer seam, find windows, update menus and choose
    // menu items.
    Tabulon& app_;
    // The description text split at CR LF, filled once in initTestCase.
    QStringList lines_;
    // Where the text block's top-left corner falls on a printed page.
    QPointF blockOrigin_;  // in points from the page's corner
    // Set in initTestCase; printing tests skip when it is false.
    bool toolsFound_ = false;
    // Holds every PDF written; the directory is removed along with the test object.
    QTemporaryDir dir_;
    // Raised before each print so every printout gets a file name of its own.
    int printNumber_ = 0;
};

void DescriptionWndTest::initTestCase()
{
    // Splitting at CR LF gives the 32 lines the structure tests count.
    lines_ = QString::fromStdString(descriptionText()).split(QStringLiteral("\r\n"));
    toolsFound_ = std::all_of(std::begin(kTools), std::end(kTools),
                              [](const char* tool) { return !QStandardPaths::findExecutable(tool).isEmpty(); });
    QVERIFY(dir_.isValid());
    // Configured as the printer seam configures the job's printer.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The block's corner is the printable area's corner in points plus the fixed 36-point margins.
    blockOrigin_ = printer.pageLayout().paintRect(QPageLayout::Point).topLeft() + QPointF(kBlockLeft, kBlockTop);
    // Should anything show the real printer dialog, it would wait for a user.
    app_.SetPrinterSeam([] {
        // An empty answer is a Cancel, so a stray dialog prints nothing and shows up as a warning.
        qWarning("printer dialog shown outside choosePrint");
        return std::nullopt;
    });
}

void DescriptionWndTest::closeDescription()
{
    // The window is closed only when the application still lists it; processEvents lets the close
    // finish before a new one opens.
    if (Application::Instance().FindWindow(DescriptionWnd::kRegistryKey))
        topLevel(DescriptionWnd::kRegistryKey)->close();
    QCoreApplication::processEvents();
}

void DescriptionWndTest::init()
{
    closeDescription();
    DescriptionWnd::Get().Show();
    // Waits until the new window is active, which the focus and key tests depend on.
    QVERIFY(QTest::qWaitForWindowActive(topLevel(DescriptionWnd::kRegistryKey)));
}

void DescriptionWndTest::textStructure()
{
    const std::string text = descriptionText();
    // The text must be 3000 to 3600 bytes, all 7-bit ASCII, with no break at its end.
    QVERIFY(text.size() >= 3000 && text.size() <= 3600);
    QVERIFY(std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
    QVERIFY(!text.ends_with('\n') && !text.ends_with('\r'));
    // Every line break is CR LF: no lone CR or LF is left once they are taken out.
    QCOMPARE(QString::fromStdString(text).remove(QStringLiteral("\r\n")).indexOf(QRegularExpression("[\r\n]")), -1);
    // 32 lines, 14 of them empty: every even line up to 24 is blank, and so are 13, 27 and 30.
    QCOMPARE(lines_.size(), 32);

    QList<int> empty;
    for (int i = 0; i < lines_.size(); ++i)
        if (lines_[i].isEmpty())
            empty << i + 1;
    QCOMPARE(empty, (QList<int>{2, 4, 6, 8, 10, 12, 13, 16, 18, 20, 22, 24, 27, 30}));

    QStringList references;
    for (int line : {15, 17, 19, 21, 23}) {
        QVERIFY2(lines_[line - 1].contains(QRegularExpression("\\(\\d{4}\\)")), qPrintable(lines_[line - 1]));
        references << lines_[line - 1];
    }
    QStringList sorted = references;
    sorted.sort();
    QCOMPARE(references, sorted);
}

void DescriptionWndTest::fixedLines_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");

    QTest::newRow("heading") << 1 << "Tabulon";
    QTest::newRow("references heading") << 14 << "References";
    // Both rules are 68 hyphens long.
    QTest::newRow("first rule") << 25 << QString(68, '-');
    QTest::newRow("second rule") << 31 << QString(68, '-');
}

void DescriptionWndTest::fixedLines()
{
    QFETCH(int, line);
    QFETCH(QString, text);
    // value() gives an empty string past the end, so a shorter text fails the comparison instead
    // of reading out of range.
    QCOMPARE(lines_.value(line - 1), text);
}

void DescriptionWndTest::textAreaShowsTheText()
{
    QCOMPARE(textArea().Text(), descriptionText());
    // The editor's plain text uses "\n" between lines, while the control keeps the CR LF text.
    QCOMPARE(textEdit()->toPlainText(), lines_.join('\n'));
}

bool DescriptionWndTest::boldAt(int line, int column)
{
    const QTextBlock block = textEdit()->document()->findBlockByNumber(line - 1);
    QTextCursor cursor(block);
    // The format reported is that of the character before the cursor.
    cursor.setPosition(block.position() + column + 1);
    return cursor.charFormat().font().bold();
}

void DescriptionWndTest::boldHeadingOnly_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");  // -1: the line's last character
    QTest::addColumn<bool>("bold");

    QTest::newRow("heading, first character") << 1 << 0 << true;
    QTest::newRow("heading, last character") << 1 << -1 << true;
    QTest::newRow("line 3, start") << 3 << 0 << false;
    QTest::newRow("line 3, middle") << 3 << 40 << false;
    QTest::newRow("references heading") << 14 << 0 << false;
    QTest::newRow("last character") << 32 << -1 << false;
}

void DescriptionWndTest::boldHeadingOnly()
{
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(bool, bold);

    if (column < 0)
        column = int(lines_[line - 1].size()) - 1;
    QCOMPARE(boldAt(line, column), bold);
}

void DescriptionWndTest::reopeningDiscardsEdits()
{
    QTextEdit* edit = textEdit();
    edit->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit, " Zanzibar");
    // Typing reaches the control, which shows the edit is really there before the window is
    // reopened.
    QCOMPARE(textArea().Text(), descriptionText() + " Zanzibar");

    // QPointer turns null when its widget is deleted, so the check below proves close destroys the
    // window rather than hiding it.
    QPointer<QWidget> closed = topLevel(DescriptionWnd::kRegistryKey);
    closed->close();
    QCoreApplication::processEvents();
    QVERIFY(closed.isNull());
    QVERIFY(!app_.FindWindow(DescriptionWnd::kRegistryKey));

    // Getting the window again creates a new one, which must hold the original text and bold
    // heading, without the typed word.
    DescriptionWnd::Get();
    QVERIFY(topLevel(DescriptionWnd::kRegistryKey));
    QCOMPARE(textArea().Text(), descriptionText());
    QVERIFY(boldAt(1, 0) && boldAt(1, 6));
    QVERIFY(!boldAt(3, 0));
}

void DescriptionWndTest::keyboardStartsInTheText()
{
    QTextEdit* text = textEdit();
    // The freshly opened window must put focus in the text, with the cursor at 0 and nothing
    // selected.
    QCOMPARE(QApplication::focusWidget(), text);
    QVERIFY(!text->textCursor().hasSelection());
    QCOMPARE(text->textCursor().position(), 0);
    QVERIFY(boldAt(1, 0));

    // The framed area under the text never takes the keyboard.
    QWidget* frame = child<QTextEdit>(topLevel(DescriptionWnd::kRegistryKey), "DescribeFld");
    for (int i = 0; i < 3; ++i) {
        // Three Tabs must never put focus on the frame, and one Backtab afterwards must bring it
        // back to the text.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != frame);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), text);
    // A click on the frame's bottom row of pixels must leave the focus in the text.
    QTest::mouseClick(frame, Qt::LeftButton, Qt::NoModifier, QPoint(frame->width() / 2, frame->height() - 1));
    QCOMPARE(QApplication::focusWidget(), text);
}

void DescriptionWndTest::keysScrollAndCopy()
{
    QTextEdit* text = textEdit();
    QScrollBar* scroll = text->verticalScrollBar();
    QCOMPARE(scroll->value(), 0);
    // PageDown must scroll. Ctrl+End must reach the scroll maximum, with the cursor at
    // characterCount() - 1, because Qt's count includes the final paragraph separator.
    QTest::keyClick(text, Qt::Key_PageDown);
    QVERIFY(scroll->value() > 0);
    QTest::keyClick(text, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(scroll->value(), scroll->maximum());
    QCOMPARE(text->textCursor().position(), text->document()->characterCount() - 1);

    // The clipboard is cleared first so a leftover copy cannot pass. Select-all and copy must give
    // the lines joined by "\n", and must leave the text unchanged.
    QApplication::clipboard()->clear();
    QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(text, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), lines_.join('\n'));
    QCOMPARE(textArea().Text(), descriptionText());
}

namespace {

// Qt's hooks for tools that follow objects (qhooks_p.h): slots 3 and 4 are
// called as each QObject is created and destroyed.
extern "C" Q_DECL_IMPORT quintptr qtHookData[];
constexpr int kAddObjectHook = 3;
constexpr int kRemoveObjectHook = 4;
// Set only while the hooks are installed; both hooks dereference it, so the hooks must be cleared
// before it is reset.
QSet<QObject*>* liveObjects = nullptr;

void objectAdded(QObject* object)
{
    liveObjects->insert(object);
}

void objectRemoved(QObject* object)
{
    liveObjects->remove(object);
}

// Under AddressSanitizer its own count of allocated bytes is used; otherwise glibc's mallinfo2
// bytes in use (uordblks).
std::size_t heapInUse()
{
#ifdef __SANITIZE_ADDRESS__
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

} // namespace

// Each cycle opens the window by the question mark and closes it by its close
// control, as a user does. After the first cycles every cycle must give back
// all it took: the window's objects and the memory behind them.
void DescriptionWndTest::closingLeavesNothingBehind()
{
    // The control window's Canvas1 widget is clicked to open the description window.
    QWidget* questionMark = child<QWidget>(topLevel(ControlWnd::Get().RegistryKey().c_str()), "Canvas1");
    const auto cycles = [&](int count) {
        for (int i = 0; i < count; ++i) {
            // init has already opened a window, so the first cycle only closes it; later cycles
            // click to open.
            if (!app_.FindWindow(DescriptionWnd::kRegistryKey))
                QTest::mouseClick(questionMark, Qt::LeftButton);
            QWidget* window = topLevel(DescriptionWnd::kRegistryKey);
            QVERIFY(QTest::qWaitForWindowExposed(window));
            QTest::qWait(10);  // painted
            window->close();
            QCoreApplication::processEvents();
            // Qt's processEvents does not run DeferredDelete events, so they are sent here to
            // delete the closed window's objects now.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(!app_.FindWindow(DescriptionWnd::kRegistryKey));
        }
    };
    // Five warm-up cycles come first, so caches built on the first opens are not counted as
    // growth.
    cycles(5);

    QSet<QObject*> live;
    liveObjects = &live;
    // Hooks set after the warm-up track only objects created from here on; any that outlive their
    // cycle raise the count.
    qtHookData[kAddObjectHook] = reinterpret_cast<quintptr>(&objectAdded);
    qtHookData[kRemoveObjectHook] = reinterpret_cast<quintptr>(&objectRemoved);
    cycles(5);
    // Equal counts after 5 and 45 cycles mean the 40 cycles in between left no QObject alive.
    const qsizetype objectsAfter5 = live.size();
    const std::size_t heapAfter5 = heapInUse();
    cycles(40);
    const qsizetype objectsAfter45 = live.size();
    const std::size_t heapAfter45 = heapInUse();
    // Hooks are cleared before liveObjects is nulled; the other order would let a hook write
    // through a null pointer.
    qtHookData[kAddObjectHook] = 0;
    qtHookData[kRemoveObjectHook] = 0;
    liveObjects = nullptr;

    QCOMPARE(objectsAfter45, objectsAfter5);
    // A few pictures or strings kept for each closed window show over 40.
    const double growthPerCycle = (double(heapAfter45) - double(heapAfter5)) / 40;
    QVERIFY2(growthPerCycle < 256, qPrintable(QString("%1 bytes a cycle stay").arg(growthPerCycle)));
}

void DescriptionWndTest::menuState()
{
    // All three items are disabled first, so only UpdateMenus can turn them back on while the
    // description window is open.
    const char* items[] = {"FilePrint", "ControlMenuItem", "AboutMenuItem"};
    for (const char* name : items)
        Application::Instance().DefaultMenuBar().Find(name)->SetEnabled(false);
    app_.UpdateMenus();
    for (const char* name : items)
        QVERIFY2(Application::Instance().DefaultMenuBar().Find(name)->Enabled(), name);

    topLevel(DescriptionWnd::kRegistryKey)->close();
    QCoreApplication::processEvents();
    // With the description window closed, Print must be disabled again.
    QVERIFY(!Application::Instance().DefaultMenuItem("FilePrint").Enabled());
}

int DescriptionWndTest::choosePrint(const std::optional<QString>& pdf)
{
    int shown = 0;
    // The seam counts each dialog shown and answers with the PDF path or Cancel.
    app_.SetPrinterSeam([&] {
        ++shown;
        return pdf ? std::optional<std::string>(pdf->toStdString()) : std::nullopt;
    });
    // Menus are updated first so Enabled reflects the current window; a disabled item is not
    // chosen, and 0 comes back.
    app_.UpdateMenus();
    MenuItem& item = *Application::Instance().DefaultMenuBar().Find("FilePrint");
    if (item.Enabled())
        app_.Choose(item);
    // The counting seam captures local variables by reference, so it must be replaced before they
    // go out of scope.
    app_.SetPrinterSeam([] {
        qWarning("printer dialog shown outside choosePrint");
        return std::nullopt;
    });
    return shown;
}

Printout DescriptionWndTest::print(int& shown)
{
    // A fresh name each time, so a file left by an earlier print is never read as this one.
    const QString pdf = dir_.filePath(QStringLiteral("print%1.pdf").arg(++printNumber_));
    shown = choosePrint(pdf);
    // No file means an empty printout with no pages.
    return QFile::exists(pdf) ? readPdf(pdf) : Printout{};
}

void DescriptionWndTest::printing_data()
{
    QTest::addColumn<QString>("text");    // set before printing; null: the original
    QTest::addColumn<QString>("typed");   // typed at the end before printing
    QTest::addColumn<bool>("uniform");    // lines all alike, so full pages hold as many
    QTest::addColumn<int>("minPages");

    // A null text keeps the window's own text, while the empty typed string types nothing.
    QTest::newRow("original") << QString() << "" << false << 1;
    QTest::newRow("typed word") << QString() << " Zanzibar" << false << 1;
    QTest::newRow("150 lines") << numberedLines(150) << "" << true << 2;
    QTest::newRow("one long paragraph") << longParagraph(1200) << "" << true << 2;
}

void DescriptionWndTest::printing()
{
    QFETCH(QString, text);
    QFETCH(QString, typed);
    QFETCH(bool, uniform);
    QFETCH(int, minPages);
    if (!toolsFound_)
        QSKIP("pdftotext, pdfinfo and pdftoppm (poppler-utils) are needed to read the printout");

    // Only a null string skips SetText; an empty but non-null one would empty the text.
    if (!text.isNull())
        textArea().SetText(text.toStdString());
    if (!typed.isEmpty()) {
        textEdit()->moveCursor(QTextCursor::End);
        QTest::keyClicks(textEdit(), typed);
    }
    // The expected text is read from the control after typing, so typed words are included.
    const QString expected = QString::fromStdString(textArea().Text());
    int shown = 0;
    const Printout printout = print(shown);

    QCOMPARE(shown, 1);
    QVERIFY(printout.pages.size() >= minPages);
    // pdfinfo and pdftotext must agree on the page count.
    QCOMPARE(printout.pdfinfoPages, printout.pages.size());
    // Every line once, in order: nothing lost or repeated at a page break.
    QCOMPARE(printout.joinedWords(), withoutSpace(expected));

    const QRectF block(blockOrigin_, QSizeF(kBlockWidth, kBlockHeight));
    // The block grown by kTolerance on every side; all words and ink must lie inside it.
    const QRectF allowed = block.adjusted(-kTolerance, -kTolerance, kTolerance, kTolerance);
    for (int p = 0; p < printout.pages.size(); ++p) {
        const Page& page = printout.pages[p];
        // Each page must hold at least one word, so no blank page is printed.
        QVERIFY2(!page.words.isEmpty(), qPrintable(QStringLiteral("page %1 is empty").arg(p + 1)));
        QVERIFY2(allowed.contains(page.ink), qPrintable(QStringLiteral("page %1: ink at (%2, %3)-(%4, %5)")
            .arg(p + 1).arg(page.ink.left()).arg(page.ink.top()).arg(page.ink.right()).arg(page.ink.bottom())));
        for (const Word& word : page.words)
            QVERIFY2(allowed.contains(word.box), qPrintable(QStringLiteral("page %1: \"%2\" at (%3, %4)-(%5, %6)")
                .arg(p + 1).arg(word.text).arg(word.box.left()).arg(word.box.top()).arg(word.box.right())
                .arg(word.box.bottom())));
    }
    if (!typed.isEmpty())
        QCOMPARE(printout.pages.last().words.last().text, typed.trimmed());

    // Lines start at the block's left edge, and the text at its top.
    double left = block.right();
    for (const Page& page : printout.pages)
        for (const Word& word : page.words)
            left = std::min(left, word.box.left());
    QVERIFY2(qAbs(left - block.left()) <= kTolerance, qPrintable(QString::number(left)));
    const double firstTop = printout.pages.first().lineTops().first();
    // The first page's first line must start at the block's top.
    QVERIFY2(qAbs(firstTop - block.top()) <= kTolerance, qPrintable(QString::number(firstTop)));

    if (!uniform)
        return;
    // Every page but the last holds as many lines as fit, so the page count
    // follows from the number of lines.
    const QList<double> tops = printout.pages.first().lineTops();
    const int perPage = int(tops.size());
    QVERIFY(perPage > 1);
    // The line pitch is measured on the first page: 50 lines with tops from 36 to 624 give 588 /
    // 49 = 12 points.
    const double pitch = (tops.last() - tops.first()) / (perPage - 1);
    int lines = 0;
    for (int p = 0; p < printout.pages.size(); ++p) {
        const Page& page = printout.pages[p];
        lines += int(page.lineTops().size());
        // Every page, the last included, starts its text at the block's top.
        QVERIFY(qAbs(page.lineTops().first() - block.top()) <= kTolerance);
        if (p + 1 < printout.pages.size()) {
            QCOMPARE(page.lineTops().size(), perPage);
            // A page is full when one more line would pass the block's bottom.
            QVERIFY2(page.bottom() + pitch > block.bottom(), qPrintable(QStringLiteral("page %1 ends at %2, pitch %3")
                .arg(p + 1).arg(page.bottom()).arg(pitch)));
        }
    }
    // Rounding up: 150 lines at 50 a page give (150 + 49) / 50 = 3 pages.
    QCOMPARE(printout.pages.size(), (lines + perPage - 1) / perPage);
}

void DescriptionWndTest::fullPageLeavesNoEmptyPage_data()
{
    QTest::addColumn<int>("pagesFilled");
    QTest::addColumn<int>("extraLines");
    QTest::addColumn<int>("pages");

    QTest::newRow("one full page") << 1 << 0 << 1;
    QTest::newRow("one full page and a line") << 1 << 1 << 2;
    QTest::newRow("two full pages") << 2 << 0 << 2;
}

void DescriptionWndTest::fullPageLeavesNoEmptyPage()
{
    QFETCH(int, pagesFilled);
    QFETCH(int, extraLines);
    QFETCH(int, pages);
    if (!toolsFound_)
        QSKIP("pdftotext, pdfinfo and pdftoppm (poppler-utils) are needed to read the printout");

    textArea().SetText(numberedLines(150).toStdString());
    int shown = 0;
    // A first print of 150 lines measures how many lines a page holds; value(0) gives an empty
    // page if nothing printed, and the check then fails.
    const int perPage = int(print(shown).pages.value(0).lineTops().size());
    QVERIFY(perPage > 1 && perPage < 150);

    // Exactly one or two pages of lines, or one line more, to show a full last page adds no blank
    // page after it.
    const QString text = numberedLines(perPage * pagesFilled + extraLines);
    textArea().SetText(text.toStdString());
    const Printout printout = print(shown);
    QCOMPARE(shown, 1);
    QCOMPARE(printout.pages.size(), pages);
    QCOMPARE(printout.pdfinfoPages, pages);
    QCOMPARE(printout.joinedWords(), withoutSpace(text));
}

void DescriptionWndTest::emptiedTextPrintsNothing()
{
    textEdit()->selectAll();
    // Select-all and Delete empty the control's text.
    QTest::keyClick(textEdit(), Qt::Key_Delete);
    QCOMPARE(textArea().Text(), std::string());

    const QString pdf = dir_.filePath("emptied.pdf");
    // The dialog is still shown once, but with no text no file must be written.
    QCOMPARE(choosePrint(pdf), 1);
    QVERIFY(!QFile::exists(pdf));
}

void DescriptionWndTest::cancelledDialogPrintsNothing()
{
    const QStringList before = QDir(dir_.path()).entryList(QDir::Files);
    // After a Cancel the folder must hold the same files, and the text, heading, active window and
    // enabled Print item must be unchanged.
    QCOMPARE(choosePrint(std::nullopt), 1);
    QCOMPARE(QDir(dir_.path()).entryList(QDir::Files), before);
    QCOMPARE(textArea().Text(), descriptionText());
    QVERIFY(boldAt(1, 0));
    QCOMPARE(app_.ActiveWindow(), app_.FindWindow(DescriptionWnd::kRegistryKey));
    QVERIFY(Application::Instance().DefaultMenuItem("FilePrint").Enabled());
}

int main(int argc, char** argv)
{
    // The application is built before the test object, which keeps a reference to it; qExec runs
    // init before each test slot.
    Tabulon app(argc, argv);
    DescriptionWndTest test(app);
    return QTest::qExec(&test, argc, argv);
}

#include "description_wnd_test.moc"
