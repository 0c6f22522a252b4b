#include "platform/rule_line_edit.h"

#include "platform/application.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QValidator>

// Qt runs every edit of the line (keys, input methods, paste, drop, undo)
// past the validator and undoes what it calls invalid; setText it lets
// through, which changed() takes back.
class RuleLineEdit::Validator : public QValidator {
public:
    explicit Validator(RuleLineEdit& edit) : QValidator(&edit), edit_(edit) {}

    State validate(QString& text, int&) const override
    {
        const bool fits = edit_.fits(text);
        const bool follows = edit_.follows(text);
        edit_.refusedForLength_ = !fits && follows;
        return fits && follows ? Acceptable : Invalid;
    }

private:
    RuleLineEdit& edit_;
};

RuleLineEdit::RuleLineEdit(QWidget* parent, int maxLength, Rule rule)
    : QLineEdit(parent), maxLength_(maxLength), rule_(std::move(rule))
{
    // The length is the validator's too: Qt's own limit would cut a longer
    // text short and let the rest in. The edit owns the validator.
    setValidator(new Validator(*this));
    connect(this, &QLineEdit::inputRejected, this, [this] { rejected(); });
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) { changed(text); });
}

RuleLineEdit::~RuleLineEdit()
{
    // The base class outlives the members these connections use.
    disconnect(this, nullptr, this, nullptr);
}

bool RuleLineEdit::fits(const QString& text) const { return maxLength_ <= 0 || text.size() <= maxLength_; }

bool RuleLineEdit::follows(const QString& text) const { return !rule_ || rule_(text.toStdString()); }

void RuleLineEdit::rejected()
{
    if (typing_ && refusedForLength_)
        return;
    Application::Instance().Beep();
}

void RuleLineEdit::changed(const QString& text)
{
    if (fits(text) && follows(text)) {
        accepted_ = text;
        return;
    }
    setText(accepted_);
}

void RuleLineEdit::pasteClipboard()
{
    if (isReadOnly())
        return;
    const QString text = QGuiApplication::clipboard()->text();
    if (pasteHandler_)
        pasteHandler_(text);
    else
        insertText(text);
}

void RuleLineEdit::insertText(const QString& text)
{
    typing_ = false;
    insert(text);
}

void RuleLineEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste)) {
        pasteClipboard();
        event->accept();
        return;
    }
    typing_ = true;
    QLineEdit::keyPressEvent(event);
    typing_ = false;
}

void RuleLineEdit::inputMethodEvent(QInputMethodEvent* event)
{
    // One character committed is a key typed through an input method.
    typing_ = event->commitString().size() == 1;
    QLineEdit::inputMethodEvent(event);
    typing_ = false;
}

void RuleLineEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The menu's Paste (known by the caption the line edit gives it) goes
    // where Edit > Paste goes.
    for (QAction* action : menu->actions()) {
        if (action->text().startsWith(QLineEdit::tr("&Paste"))) {
            action->disconnect(this);
            connect(action, &QAction::triggered, this, [this] { pasteClipboard(); });
        }
    }
    menu->popup(event->globalPos());
}

void pasteInto(QLineEdit& edit)
{
    if (auto* ruled = dynamic_cast<RuleLineEdit*>(&edit))
        ruled->pasteClipboard();
    else
        edit.paste();
}
