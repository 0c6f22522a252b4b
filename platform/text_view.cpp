/*
 * Builds the read-only text view on a Qt plain-text editor. TextViewWidget can be selected but not
 * edited, and it reports the layout's sizes. QtTextView replaces its text, and AddTextView puts
 * the widget in the box and hands the control to the window to keep.
 */
#include "platform/text_view.h"

#include "platform/qt_control.h"
#include "platform/qt_layout.h"
#include "platform/qt_views.h"

#include <QPlainTextEdit>

namespace {

class TextViewWidget : public QPlainTextEdit {
public:
    TextViewWidget(const TextViewLayout& layout)
        : preferred_(layout.preferred.width, layout.preferred.height),
          minimum_(layout.minimum.width, layout.minimum.height)
    {
        setReadOnly(true);
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        setUndoRedoEnabled(false);
        setLineWrapMode(QPlainTextEdit::NoWrap);
        setTabChangesFocus(true);
        setFont(toQFont(layout.font));
        setAccessibleName(QString::fromUtf8(layout.accessibleName));
    }
    QSize sizeHint() const override { return preferred_; }
    // An empty minimum, zero in either dimension, falls back to the editor's own minimum.
    QSize minimumSizeHint() const override { return minimum_.isEmpty() ? QPlainTextEdit::minimumSizeHint() : minimum_; }

private:
    QSize preferred_;
    QSize minimum_;
};

class QtTextView : public QtControl<TextView, TextViewWidget> {
public:
    using QtControl::QtControl;
    void SetText(const std::string& text) override
    {
        const QString now = widget_->toPlainText();
        const QString next = QString::fromStdString(text);
        if (now == next)
            return;
        qsizetype same = 0;
        while (same < now.size() && same < next.size() && now[same] == next[same])
            ++same;
        qsizetype sameEnd = 0;
        // The suffix is limited to what follows the prefix in both texts, so the two never
        // overlap: "abc" to "abbc" gives prefix 2 and suffix 1, and "b" is inserted at 2 with
        // nothing removed.
        while (sameEnd < now.size() - same && sameEnd < next.size() - same
               && now[now.size() - 1 - sameEnd] == next[next.size() - 1 - sameEnd])
            ++sameEnd;
        QTextCursor change(widget_->document());
        change.setPosition(static_cast<int>(same));
        // The cursor selects the old middle between prefix and suffix, which insertText then
        // replaces with the new middle.
        change.setPosition(static_cast<int>(now.size() - sameEnd), QTextCursor::KeepAnchor);
        change.insertText(next.mid(same, next.size() - same - sameEnd));
    }
};

}  // namespace

TextView& LayoutBox::AddTextView(const TextViewLayout& layout, int stretch)
{
    auto* widget = new TextViewWidget(layout);
    target_->add(widget, stretch);
    return keep(std::make_unique<QtTextView>(layout.name, widget, target_->content));
}
