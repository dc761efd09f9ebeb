#include "platform/dateedit_ui.h"

#include "platform/datemessages.h"
#include "platform/messages.h"
#include "platform/monthcalendar_ui.h"
#include "platform/oledate.h"

#include <QCalendarWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>

namespace platform {

namespace {

// A key that only changes the next one (Shift for the digits of some keyboards).
bool isModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt
        || key == Qt::Key_AltGr || key == Qt::Key_Meta || key == Qt::Key_CapsLock
        || key == Qt::Key_NumLock;
}

} // namespace

DateEdit::DateEdit(QWidget *parent)
    : DateEdit(QDate(2000, 1, 1), parent)
{
}

DateEdit::DateEdit(QDate date, QWidget *parent)
    : QDateEdit(date, parent)
{
    // The program's own form, never the desktop language's short one (a two-digit year, the
    // month first).
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    // The drop-down calendar is made here, not when Qt first wants it, so that it is set up
    // from the start, whoever reaches it.
    setCalendarPopup(true);
    if (QCalendarWidget *calendar = calendarWidget())
        setUpMonthCalendar(calendar);
    // A click into the text ends the typing before the cursor moves.
    lineEdit()->installEventFilter(this);
}

QString DateEdit::lostDayMessage(int typedDay, QDate shown, bool withYear)
{
    return missingDayMessage(typedDay, shown.month(), shown.year(), withYear)
        + QStringLiteral("\r\n")
        + endingWith(QStringLiteral("Das Datum ist jetzt der"),
            typedDateText(shown.day(), shown.month(), shown.year(), withYear));
}

void DateEdit::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        endTyping();
        QDateEdit::keyPressEvent(event);
        // The dialog's default button waits until the user has seen the date the field holds.
        if (reportTyping())
            event->accept();
        return;
    }
    if (isModifierKey(key)) {
        QDateEdit::keyPressEvent(event);
        return;
    }
    dropOvertakenTyping();
    const bool plain = !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
    const QString text = event->text();
    const bool typingKey
        = text.size() == 1 && (text.at(0).isDigit() || DateTyping::isSeparator(text.at(0)));
    if (plain && typingKey && (m_typing || beginTyping())) {
        if (m_typing->type(text.at(0)))
            showTyping();
        event->accept();
        return;
    }
    if (plain && key == Qt::Key_Backspace && m_typing && m_typing->takeBack()) {
        showTyping();
        event->accept();
        return;
    }
    endTyping();
    QDateEdit::keyPressEvent(event);
}

bool DateEdit::beginTyping()
{
    std::optional<DateTyping> typing = DateTyping::forFormat(displayFormat());
    if (!typing)
        return false;
    const QLineEdit *line = lineEdit();
    const QString text = line->text();
    // A selection (the part chosen by Tab, or all of it after Ctrl+A) is typed over from its
    // start.
    const bool selection = line->hasSelectedText();
    const int position = selection ? line->selectionStart() : line->cursorPosition();
    const int part = typing->partAt(text, position);
    // A part the user has begun to edit, with Backspace or a selection inside it, keeps the
    // digits before the cursor; typing into a part that was only clicked replaces it.
    std::optional<QString> held;
    if (selection || text != textFromDateTime(dateTime()))
        held = typing->digitsBefore(text, part, position);
    typing->begin(date(), part, held);
    m_typing = std::move(typing);
    m_shown = line->text();
    return true;
}

void DateEdit::dropOvertakenTyping()
{
    // The dialog set a date or a form while the user typed: the dialog's date counts.
    if (m_typing && lineEdit()->text() != m_shown)
        m_typing.reset();
}

void DateEdit::showTyping()
{
    if (m_typing->settled()) {
        if (const std::optional<DateTyping::Typed> t = m_typing->typed()) {
            const QDate typed(t->year, t->month, t->day);
            if (typed.isValid() && typed >= minimumDate() && typed <= maximumDate()
                && typed != date() && !setOwnDate(typed)) {
                m_typing.reset();
                return;
            }
        }
    }
    // Leaving the field in answer to the date ends the typing.
    if (!m_typing)
        return;
    QLineEdit *line = lineEdit();
    // Qt's field would read a half typed text as its own and mend it, or take it at once.
    const QSignalBlocker blocker(line);
    const QValidator *validator = line->validator();
    line->setValidator(nullptr);
    m_shown = m_typing->text();
    line->setText(m_shown);
    line->setValidator(validator);
    line->setSelection(m_typing->selectionStart(), m_typing->selectionLength());
}

void DateEdit::endTyping()
{
    dropOvertakenTyping();
    if (!m_typing)
        return;
    const DateTyping typing = *std::exchange(m_typing, std::nullopt);
    const QDate before = typing.base();
    QDate result = before;
    if (typing.changed()) {
        const bool withYear = displayedSections() & YearSection;
        const QString kept = QStringLiteral("\r\n")
            + endingWith(QStringLiteral("Das Datum bleibt der"),
                typedDateText(before.day(), before.month(), before.year(), withYear));
        m_message.clear();
        const std::optional<DateTyping::Typed> t = typing.typed();
        if (!t) {
            m_message = QStringLiteral("Den %1 gibt es nicht.").arg(typing.text()) + kept;
        } else {
            // A day the month lacks becomes its last day.
            const QDate first(t->year, t->month, 1);
            const QDate fitted = first.addDays(std::min(t->day, first.daysInMonth()) - 1);
            const QString typed = typedDateText(t->day, t->month, t->year, withYear);
            if (fitted < minimumDate()) {
                m_message = beforeEarliestMessage(typed, minimumDate()) + kept;
            } else if (fitted > maximumDate()) {
                m_message = afterLatestMessage(typed, maximumDate()) + kept;
            } else {
                result = fitted;
                if (fitted.day() != t->day)
                    m_message = lostDayMessage(t->day, fitted, withYear);
            }
        }
        m_messageFor = result;
    }
    // Puts the date in the field's form also where it did not change.
    setOwnDate(result);
    setSelectedSection(sectionAt(typing.currentPart()));
}

bool DateEdit::setOwnDate(QDate date)
{
    setDate(date);
    return this->date() == date;
}

bool DateEdit::reportTyping()
{
    const QString message = std::exchange(m_message, QString());
    if (message.isEmpty() || date() != m_messageFor)
        return false;
    ui::MsgBox(message, ui::Buttons::Ok, ui::Icon::Exclamation, QStringLiteral("Datum"));
    return true;
}

void DateEdit::focusOutEvent(QFocusEvent *event)
{
    // Qt's field reads the text as its own when it is left: the typing ends first.
    endTyping();
    QDateEdit::focusOutEvent(event);
    switch (event->reason()) {
    case Qt::ActiveWindowFocusReason:
        // Another window came to the front for a moment; the field is not left.
        return;
    case Qt::PopupFocusReason:
        // The calendar opens: the day is chosen there.
        m_message.clear();
        return;
    default:
        break;
    }
    reportTyping();
}

void DateEdit::mousePressEvent(QMouseEvent *event)
{
    endTyping();
    // A click on the arrow opens the calendar, sized before it is placed: its width follows
    // the fonts the dialog gave it meanwhile.
    if (QCalendarWidget *calendar = calendarPopup() ? calendarWidget() : nullptr)
        setUpMonthCalendar(calendar);
    QDateEdit::mousePressEvent(event);
}

bool DateEdit::focusNextPrevChild(bool next)
{
    // Tab goes on from the part the typing stood in, or leaves the field.
    endTyping();
    return QDateEdit::focusNextPrevChild(next);
}

bool DateEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit()
        && (event->type() == QEvent::MouseButtonPress
            || event->type() == QEvent::MouseButtonDblClick))
        endTyping();
    return QDateEdit::eventFilter(watched, event);
}

void DateEdit::stepBy(int steps)
{
    // Stepping chooses a day of its own.
    endTyping();
    m_message.clear();
    QDateEdit::stepBy(steps);
}

} // namespace platform
