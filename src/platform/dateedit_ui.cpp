#include "platform/dateedit_ui.h"

#include "platform/datemessages.h"
#include "platform/messages.h"
#include "platform/monthcalendar_ui.h"
#include "platform/oledate.h"
#include "platform/refusedfield_ui.h"
#include "platform/timereading.h"
#include "platform/typedfirst_ui.h"
#include "platform/valuebox_ui.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <type_traits>

namespace platform {

TypingKey typingKeyOf(const QKeyEvent *event, bool time)
{
    const int key = event->key();
    // Shift for the digits of some keyboards.
    if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_AltGr
        || key == Qt::Key_Meta || key == Qt::Key_CapsLock || key == Qt::Key_NumLock)
        return TypingKey::Modifier;
    if (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))
        return TypingKey::Other;
    const QString text = event->text();
    if (text.size() == 1
        && (text.at(0).isDigit() || DateTyping::isSeparator(text.at(0))
            || (time && text.at(0).isPrint())))
        return TypingKey::Typed;
    return key == Qt::Key_Backspace ? TypingKey::TakeBack : TypingKey::Other;
}

template <class Edit>
TypedDateTimeEdit<Edit>::TypedDateTimeEdit(QWidget *parent)
    : Edit(parent)
{
    // Its reading is its own: the field's form and range, and the messages below.
    if constexpr (std::is_same_v<Edit, QTimeEdit>)
        setBoxReading(this, { Takes::Time, 0, 0, false, QStringLiteral("Uhrzeit"), {} });
    else
        setBoxReading(this, { Takes::Date, 0, 0, false, QStringLiteral("Datum"), {} });
    // A click into the text ends the typing before the cursor moves.
    this->lineEdit()->installEventFilter(this);
    // A click, a wheel turn or a shortcut elsewhere ends it before it acts; "Abbrechen" drops it.
    setTyping(this,
        { [this] { return typingUnderWay() || m_leftTyping || slipToSay(); },
            [this] { return endTypingNow(); }, false, [this] { dropTyping(); } });
}

template <class Edit> void TypedDateTimeEdit<Edit>::keepOnSlip(QTime time)
{
    if (m_typing)
        m_keptOnSlip = Value { this->date(), time };
}

template <class Edit> void TypedDateTimeEdit<Edit>::resumeLeftTyping()
{
    if (!m_leftTyping)
        return;
    m_typing = std::exchange(m_leftTyping, std::nullopt);
    m_keptOnSlip = std::exchange(m_leftKeptOnSlip, std::nullopt);
    m_shown = this->lineEdit()->text();
}

template <class Edit> bool TypedDateTimeEdit<Edit>::endTypingNow()
{
    resumeLeftTyping();
    endTyping();
    if (!reportTyping())
        return true;
    backToField(this);
    return false;
}

template <class Edit> void TypedDateTimeEdit<Edit>::dropTyping()
{
    m_typing.reset();
    m_keptOnSlip.reset();
    m_leftTyping.reset();
    m_leftKeptOnSlip.reset();
    m_message.clear();
    // The value held, in the field's form again: Qt's field would read the text typed as its
    // own when it is left.
    setOwnValue(value());
}

template <class Edit>
typename TypedDateTimeEdit<Edit>::Value TypedDateTimeEdit<Edit>::keptValue(
    const DateTyping &typing) const
{
    return m_keptOnSlip.value_or(Value { typing.base().date(), typing.base().time() });
}

template <class Edit> void TypedDateTimeEdit<Edit>::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        endTyping();
        Edit::keyPressEvent(event);
        // The dialog's default button waits until the user has seen the value the field
        // holds, chosen whole so that what is typed next replaces it.
        if (reportTyping()) {
            event->accept();
            this->selectAll();
        }
        return;
    }
    const TypingKey kind = typingKeyOf(event, showsTime());
    if (kind == TypingKey::Modifier) {
        Edit::keyPressEvent(event);
        return;
    }
    dropOvertakenTyping();
    if (kind == TypingKey::Typed && (m_typing || beginTyping())) {
        if (m_typing->type(event->text().at(0)))
            showTyping();
        event->accept();
        return;
    }
    if (kind == TypingKey::TakeBack && m_typing && m_typing->takeBack()) {
        showTyping();
        event->accept();
        return;
    }
    endTyping();
    Edit::keyPressEvent(event);
}

template <class Edit> bool TypedDateTimeEdit<Edit>::beginTyping()
{
    std::optional<DateTyping> typing = DateTyping::forFormat(this->displayFormat());
    if (!typing)
        return false;
    const QLineEdit *line = this->lineEdit();
    const QString text = line->text();
    // A selection (the part chosen by Tab, or all of it after Ctrl+A) is typed over from its
    // start.
    const bool selection = line->hasSelectedText();
    const int position = selection ? line->selectionStart() : line->cursorPosition();
    const int part = typing->partAt(text, position);
    // A part the user has begun to edit, with Backspace or a selection inside it, keeps the
    // digits before the cursor; typing into a part that was only clicked replaces it.
    std::optional<QString> held;
    if (selection || text != this->textFromDateTime(this->dateTime()))
        held = typing->digitsBefore(text, part, position);
    typing->begin(this->dateTime(), part, held);
    m_typing = std::move(typing);
    m_keptOnSlip.reset();
    m_shown = line->text();
    return true;
}

template <class Edit> void TypedDateTimeEdit<Edit>::dropOvertakenTyping()
{
    // The dialog set a value or a form while the user typed: the dialog's value counts.
    if (m_typing && this->lineEdit()->text() != m_shown) {
        m_typing.reset();
        m_keptOnSlip.reset();
    }
}

template <class Edit> void TypedDateTimeEdit<Edit>::showTyping()
{
    // The value is what is typed as a whole, taken when the typing ends: a part typed so far
    // ("31" of "31.04.") would make a date with the month the field held, which the owner
    // would follow and a command would read.
    QLineEdit *line = this->lineEdit();
    // Qt's field would read a half typed text as its own and mend it, or take it at once.
    const QSignalBlocker blocker(line);
    const QValidator *validator = line->validator();
    line->setValidator(nullptr);
    m_shown = m_typing->text();
    line->setText(m_shown);
    line->setValidator(validator);
    line->setSelection(m_typing->selectionStart(), m_typing->selectionLength());
}

template <class Edit> void TypedDateTimeEdit<Edit>::endTyping()
{
    dropOvertakenTyping();
    if (!m_typing)
        return;
    const DateTyping typing = *std::exchange(m_typing, std::nullopt);
    Value result = keptValue(typing);
    if (typing.changed()) {
        m_message.clear();
        result = typing.isTime() ? endTime(typing) : endDate(typing);
        m_messageFor = result;
    }
    m_keptOnSlip.reset();
    // Puts the value in the field's form also where it did not change.
    setOwnValue(result);
    this->setSelectedSection(this->sectionAt(typing.currentPart()));
    typingEnded();
}

template <class Edit>
typename TypedDateTimeEdit<Edit>::Value TypedDateTimeEdit<Edit>::endDate(const DateTyping &typing)
{
    const Value before = keptValue(typing);
    const bool withYear = this->displayedSections() & QDateTimeEdit::YearSection;
    const QString kept = QStringLiteral("\r\n")
        + endingWith(QStringLiteral("Das Datum bleibt der"),
            typedDateText(before.date.day(), before.date.month(), before.date.year(), withYear));
    const DateTyping::Typed t = typing.parts();
    // A year of one or three digits is said as typed; read, it would be a date never meant.
    if (typing.yearSlip()) {
        m_message = yearDigitsMessage(t.day, t.month, t.yearDigits) + kept;
        return before;
    }
    // A day or month that is none, or a day the month lacks, is said as typed, never read as
    // another date.
    if (typing.impossiblePart() || (t.year >= 1 && !QDate(t.year, t.month, t.day).isValid())) {
        m_message = noSuchDateMessage(t.day, t.month, t.year, withYear) + kept;
        return before;
    }
    const QString typed = typedDateText(t.day, t.month, t.year, withYear);
    // There is no year 0.
    const QDate date(t.year, t.month, t.day);
    if (t.year < 1 || date < this->minimumDate()) {
        m_message = beforeEarliestMessage(typed, this->minimumDate()) + kept;
        return before;
    }
    if (date > this->maximumDate()) {
        m_message = afterLatestMessage(typed, this->maximumDate()) + kept;
        return before;
    }
    return { date, before.time };
}

template <class Edit>
typename TypedDateTimeEdit<Edit>::Value TypedDateTimeEdit<Edit>::endTime(const DateTyping &typing)
{
    const Value before = keptValue(typing);
    const auto shown
        = [this](QTime time) { return this->textFromDateTime(QDateTime(this->date(), time)); };
    const QString kept = QStringLiteral("\r\n")
        + endingWith(QStringLiteral("Die Uhrzeit bleibt"), shown(before.time));
    // What is taken is what every time box takes for the same text.
    const TimeReading reading = readTime(typing.timeText(),
        this->displayedSections() & QDateTimeEdit::SecondSection ? TimeForm::Seconds
                                                                 : TimeForm::Minutes);
    if (!reading.isTime()) {
        m_message = reading.message + kept;
        return before;
    }
    const QTime typed = *reading.time;
    if (typed < this->minimumTime()) {
        m_message = beforeEarliestTimeMessage(shown(typed), shown(this->minimumTime())) + kept;
        return before;
    }
    if (typed > this->maximumTime()) {
        m_message = afterLatestTimeMessage(shown(typed), shown(this->maximumTime())) + kept;
        return before;
    }
    return { before.date, typed };
}

template <class Edit> typename TypedDateTimeEdit<Edit>::Value TypedDateTimeEdit<Edit>::value() const
{
    return { this->date(), this->time() };
}

template <class Edit> bool TypedDateTimeEdit<Edit>::showsTime() const
{
    return !(this->displayedSections() & QDateTimeEdit::DateSections_Mask);
}

template <class Edit> bool TypedDateTimeEdit<Edit>::setOwnValue(const Value &value)
{
    // Only the part the form shows is set: a date field's time and a time field's date stay.
    if (showsTime()) {
        this->setTime(value.time);
        return this->time() == value.time;
    }
    this->setDate(value.date);
    return this->date() == value.date;
}

template <class Edit> bool TypedDateTimeEdit<Edit>::slipToSay() const
{
    return !m_message.isEmpty() && value() == m_messageFor;
}

template <class Edit> bool TypedDateTimeEdit<Edit>::reportTyping()
{
    const QString message = std::exchange(m_message, QString());
    if (message.isEmpty() || value() != m_messageFor)
        return false;
    ui::MsgBox(message, ui::Buttons::Ok, ui::Icon::Exclamation,
        showsTime() ? QStringLiteral("Uhrzeit") : QStringLiteral("Datum"));
    return true;
}

template <class Edit> void TypedDateTimeEdit<Edit>::focusOutEvent(QFocusEvent *event)
{
    if (event->reason() == Qt::MouseFocusReason) {
        // A click elsewhere: the press, as it reaches the widget pressed, takes what is typed
        // or drops it ("Abbrechen", typedfirst_ui.h). Until then the field shows the value it
        // holds, which Qt's field reads as its own when it is left.
        dropOvertakenTyping();
        if (m_typing) {
            m_leftTyping = std::exchange(m_typing, std::nullopt);
            m_leftKeptOnSlip = std::exchange(m_keptOnSlip, std::nullopt);
            setOwnValue(value());
        }
        Edit::focusOutEvent(event);
        return;
    }
    // Qt's field reads the text as its own when it is left: the typing ends first.
    endTyping();
    Edit::focusOutEvent(event);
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
    // The Tab or click that left the field goes no further.
    if (reportTyping())
        backToField(this);
}

template <class Edit> void TypedDateTimeEdit<Edit>::focusInEvent(QFocusEvent *event)
{
    Edit::focusInEvent(event);
    // Back before a click decided about what was typed: the typing goes on where it stood.
    if (m_leftTyping) {
        resumeLeftTyping();
        showTyping();
    }
}

template <class Edit> void TypedDateTimeEdit<Edit>::mousePressEvent(QMouseEvent *event)
{
    // A press on the field's own arrows (the calendar's, a time's steps) takes what is typed
    // first, as a click elsewhere does: a slip is said, the user is back in the field and the
    // press goes no further; a value typed whole is the one the calendar opens on or the step
    // starts from.
    if (!endTypingNow()) {
        event->accept();
        return;
    }
    Edit::mousePressEvent(event);
}

template <class Edit> bool TypedDateTimeEdit<Edit>::focusNextPrevChild(bool next)
{
    // Tab goes on from the part the typing stood in, or leaves the field. After a typing the
    // field refused it leaves the field, so that the slip is said at once (focusOutEvent) and
    // the user is back in the field with its text chosen, rather than going on to the next
    // part of a value that is no longer the one typed.
    endTyping();
    if (slipToSay())
        return QWidget::focusNextPrevChild(next);
    return Edit::focusNextPrevChild(next);
}

template <class Edit> bool TypedDateTimeEdit<Edit>::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this->lineEdit()
        && (event->type() == QEvent::MouseButtonPress
            || event->type() == QEvent::MouseButtonDblClick))
        endTyping();
    return Edit::eventFilter(watched, event);
}

template <class Edit> void TypedDateTimeEdit<Edit>::stepBy(int steps)
{
    // Stepping chooses a value of its own.
    endTyping();
    m_message.clear();
    Edit::stepBy(steps);
}

template class TypedDateTimeEdit<QDateEdit>;
template class TypedDateTimeEdit<QTimeEdit>;

DateEdit::DateEdit(QWidget *parent)
    : DateEdit(QDate(2000, 1, 1), parent)
{
}

DateEdit::DateEdit(QDate date, QWidget *parent)
    : TypedDateTimeEdit<QDateEdit>(parent)
{
    setDate(date);
    // The program's own form, never the desktop language's short one (a two-digit year, the
    // month first).
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    // The drop-down calendar is made here, not when Qt first wants it, so that it is set up
    // from the start, whoever reaches it.
    setCalendarPopup(true);
    if (QCalendarWidget *calendar = calendarWidget()) {
        setUpMonthCalendar(calendar);
        m_calendarGrid
            = calendar->findChild<QAbstractItemView *>(QStringLiteral("qt_calendar_calendarview"));
        if (m_calendarGrid)
            m_calendarGrid->installEventFilter(this);
    }
}

bool DateEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_calendarGrid && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // A date typed into the open calendar is the user's date, typed whole: it goes into
        // the field, where it is seen and read as any typing, and Enter then ends it there.
        if (typingKeyOf(key) == TypingKey::Typed) {
            calendarWidget()->window()->hide();
            setFocus(Qt::OtherFocusReason);
            lineEdit()->selectAll();
            QKeyEvent typed(QEvent::KeyPress, key->key(), key->modifiers(), key->text(),
                key->isAutoRepeat(), key->count());
            QCoreApplication::sendEvent(this, &typed);
            return true;
        }
    }
    return TypedDateTimeEdit<QDateEdit>::eventFilter(watched, event);
}

void DateEdit::mousePressEvent(QMouseEvent *event)
{
    // A click on the arrow opens the calendar, sized before it is placed: its width follows
    // the fonts the dialog gave it meanwhile.
    if (QCalendarWidget *calendar = calendarPopup() ? calendarWidget() : nullptr)
        setUpMonthCalendar(calendar);
    TypedDateTimeEdit<QDateEdit>::mousePressEvent(event);
}

TimeEdit::TimeEdit(QWidget *parent)
    : TypedDateTimeEdit<QTimeEdit>(parent)
{
    setDisplayFormat(QStringLiteral("HH:mm"));
}

} // namespace platform
