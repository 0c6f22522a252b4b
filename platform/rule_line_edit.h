#pragma once

// The Qt side of a one-line text field; included by platform sources only.

#include <QLineEdit>
#include <QString>

#include <functional>
#include <string_view>

// A line edit that only ever holds what its rule accepts, at most `maxLength`
// characters, whatever way the text comes: keys, input-method commits (dead
// keys, Compose, IBus), paste, middle-click paste, drop, undo and redo, and
// setText (which accessibility tools use too). Refused text leaves the edit
// as it was and beeps, except a key typed beyond the length, which the edit
// drops silently as a length limit does.
class RuleLineEdit : public QLineEdit {
public:
    using Rule = std::function<bool(std::string_view utf8)>;

    RuleLineEdit(QWidget* parent, int maxLength, Rule rule);
    ~RuleLineEdit() override;

    // Where pasted text goes instead of into the edit.
    void setPasteHandler(std::function<void(const QString&)> handler) { pasteHandler_ = std::move(handler); }
    // Paste from the clipboard, by any key, menu or action.
    void pasteClipboard();
    // Inserts in place of the selection, as typing would.
    void insertText(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    class Validator;

    bool fits(const QString& text) const;
    bool follows(const QString& text) const;
    void rejected();
    void changed(const QString& text);

    int maxLength_;
    Rule rule_;
    std::function<void(const QString&)> pasteHandler_;
    QString accepted_;               // the last text the edit held
    bool typing_ = false;            // a single typed character is being inserted
    bool refusedForLength_ = false;  // the last refusal was the length alone
};

// Edit > Paste in a line edit: through its paste handler where it has one.
void pasteInto(QLineEdit& edit);
