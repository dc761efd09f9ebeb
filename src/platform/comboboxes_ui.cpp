#include "platform/comboboxes_ui.h"

#include "platform/dateedit_ui.h"
#include "platform/datetyping.h"
#include "platform/valuebox_ui.h"

#include <QComboBox>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>

namespace platform {

namespace {

const QString TimeForm = QStringLiteral("HH:mm");

// The time a box's text holds in the box's form; a text typed otherwise is left as typed.
std::optional<QTime> timeIn(const QString &text)
{
    const QTime time = QTime::fromString(text, TimeForm);
    if (!time.isValid() || time.toString(TimeForm) != text)
        return std::nullopt;
    return time;
}

// Watches the keys typed into the box's text, as the time fields read theirs. The box has
// the focus and hands its keys to its line; a click lands on the line.
class TimeTyping : public QObject
{
public:
    explicit TimeTyping(QComboBox *box)
        : QObject(box)
        , m_box(box)
        , m_line(box->lineEdit())
    {
        m_box->installEventFilter(this);
        m_line->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_box && watched != m_line)
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
            return keyPress(static_cast<QKeyEvent *>(event));
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::FocusOut:
            // The box reads its text when it is left: the typing ends first.
            endTyping();
            m_plain = false;
            break;
        case QEvent::FocusIn:
            m_plain = false;
            break;
        default:
            break;
        }
        return false;
    }

private:
    bool keyPress(QKeyEvent *event)
    {
        const TypingKey kind = typingKeyOf(event, true);
        if (kind == TypingKey::Modifier)
            return false;
        // The list picked meanwhile, or the owner set the text: that text counts.
        if (m_typing && m_line->text() != m_shown)
            m_typing.reset();
        // Typing goes on as text behind what was typed so: "07:30" typed over the chosen text
        // is a time, and ":00" typed on belongs to it.
        if (m_plain && !m_typing && (kind == TypingKey::Typed || kind == TypingKey::TakeBack))
            return false;
        if (kind == TypingKey::Typed && (m_typing || beginTyping())) {
            if (m_typing->type(event->text().at(0)))
                show(m_typing->text());
            return true;
        }
        if (kind == TypingKey::TakeBack && m_typing && m_typing->takeBack()) {
            show(m_typing->text());
            return true;
        }
        endTyping();
        m_plain = kind == TypingKey::Typed || kind == TypingKey::TakeBack;
        return false;
    }

    bool beginTyping()
    {
        const QString text = m_line->text();
        const std::optional<QTime> time = timeIn(text);
        if (!time)
            return false;
        const bool selection = m_line->hasSelectedText();
        // The whole text chosen is typed over as in any text box; the owner reads what is typed.
        if (selection && m_line->selectedText() == text)
            return false;
        m_typing = DateTyping::forFormat(TimeForm);
        const int position = selection ? m_line->selectionStart() : m_line->cursorPosition();
        const int part = m_typing->partAt(text, position);
        // As in a time field: a part chosen in part keeps the digits before the choice.
        std::optional<QString> held;
        if (selection)
            held = m_typing->digitsBefore(text, part, position);
        // A day without a change of clock, whatever the time zone.
        m_typing->begin(QDateTime(QDate(2000, 1, 1), *time, Qt::UTC), part, held);
        m_shown = text;
        return true;
    }

    // Puts the text in the box as typed, so that the box's owner hears of each change.
    void show(const QString &text)
    {
        if (m_line->text() != text) {
            m_line->selectAll();
            m_line->insert(text);
        }
        m_shown = text;
        if (m_typing)
            m_line->setSelection(m_typing->selectionStart(), m_typing->selectionLength());
    }

    void endTyping()
    {
        if (!m_typing)
            return;
        if (m_line->text() == m_shown && m_typing->changed()) {
            // Every part in two digits; a time that is none stays one for the owner to refuse.
            const QString typed = m_typing->typedText();
            m_typing.reset();
            show(typed);
        }
        m_typing.reset();
    }

    QComboBox *m_box;
    QLineEdit *m_line;
    std::optional<DateTyping> m_typing;
    QString m_shown;
    // The last keys went into the text as typed, not as parts of a time.
    bool m_plain = false;
};

} // namespace

void setEditableAsTyped(QComboBox *box)
{
    box->setEditable(true);
    // In place of the completer the box makes: one with nothing to complete. What is typed
    // stays as typed, and Return still picks a listed entry typed in other letter case
    // ("berlin" picks "Berlin"), which the box decides by its completer.
    auto *nothing = new QCompleter(QStringList(), box);
    nothing->setCaseSensitivity(Qt::CaseInsensitive);
    box->setCompleter(nothing);
}

void readTypedTimes(QComboBox *box)
{
    // What is no time stays as typed for the box's owner, who says so.
    setBoxReading(box, { Takes::Time, 0, 0, false, {}, {} });
    if (box->lineEdit())
        new TimeTyping(box);
}

} // namespace platform
