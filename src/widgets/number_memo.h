#pragma once
// What the field bindings and the spin editor share about their memo (a
// right-aligned QLineEdit): the handler interface that the key filter calls,
// and the range set-up.
#include <QObject>
#include <QPointer>
#include <cstdint>

class QKeyEvent;
class QLineEdit;
class QWidget;
class SpinArrows;

// What a numeric editor does with the user's actions on its memo.
class NumberMemoHandler
{
public:
    virtual unsigned memo_decimals() const = 0;
    virtual bool minus_allowed() const = 0;
    virtual void memo_entered(QLineEdit* memo) = 0;
    virtual void memo_left(QLineEdit* memo) = 0;
    virtual void enter_pressed(QLineEdit* memo, const QString& caption) = 0;
    virtual void arrow_step(QLineEdit* memo, int direction) = 0;
    // True when the editor took the Tab; false lets the focus move on.
    virtual bool tab_pressed(QLineEdit* memo, bool back) = 0;
    // The memo lost its right to edit: what was typed gives way to the
    // stored value, in the plain look; nothing is stored, sent or checked.
    virtual void edit_withdrawn(QLineEdit* memo) = 0;

protected:
    ~NumberMemoHandler() = default;
};

// The key filter of a memo: applies the key table and passes focus changes,
// Enter, Tab, the arrow keys and the arrow clicks to the handler. Only the
// user's actions reach the handler; text the program writes never does. It
// lives as a child of the memo.
class MemoFilter : public QObject
{
    Q_OBJECT
public:
    // Installs the filter on the memo once and points it at the handler, the
    // arrows and the widget whose text names the field (each may change).
    static MemoFilter* attach(QLineEdit* memo, NumberMemoHandler* handler, SpinArrows* arrows,
                              QWidget* caption);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend void withdraw_number_edits(QWidget* control);

    MemoFilter(QLineEdit* memo);
    bool key_pressed(QKeyEvent* key);
    QString caption_text() const;
    void withdraw();

    QLineEdit* memo_;
    NumberMemoHandler* handler_ = nullptr;
    QPointer<SpinArrows> arrows_;
    QPointer<QWidget> caption_;
    QMetaObject::Connection arrows_connection_;
    bool withdrawing_ = false;
};

// Every numeric memo in the control (or the control itself) that is about to
// lose its right to edit drops what was typed and shows the stored value; a
// focused one gives up the focus without the exit handling, so the value
// never reaches the drive and the focus does not wander to the next field.
void withdraw_number_edits(QWidget* control);

// A new memo as the numeric fields have it.
QLineEdit* new_number_memo(QWidget* parent);

// Hint "Range: [min ÷ max]", the longest text the limits need (one more
// for a sign where a sign may be typed), and the value shown.
void setup_number_memo(QLineEdit* memo, int64_t min, int64_t max, unsigned decimals, int64_t value);

// A field bound to limits is never narrower than the longest number they let
// it take, in the bold of a field being edited.
void fit_number_memo(QLineEdit* memo);

// Shows a number; a stored value longer than the limits is shown whole.
void show_number(QLineEdit* memo, const QString& text);

// The text of a caption widget (a label's or button's text, a group's title).
QString widget_caption(const QWidget* caption);
