#include "platform/dateedit_ui.h"

#include "platform/birthdayyear.h"
#include "platform/messages.h"
#include "platform/oledate.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <cstdio>

namespace platform {

namespace {

bool isDigitKey(const QKeyEvent *event)
{
    return event->text().size() == 1 && event->text().at(0).isDigit();
}

// A character that separates sections in the formats the program uses.
bool isSeparatorKey(const QKeyEvent *event)
{
    if (event->text().size() != 1)
        return false;
    const QChar c = event->text().at(0);
    return c == u'.' || c == u'-' || c == u'/' || c == u',' || c == u' ';
}

QString twoDigits(int number)
{
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

QString dayText(int day, int month, int year, bool withYear)
{
    QString text = twoDigits(day) + u'.' + twoDigits(month) + u'.';
    if (withYear)
        text += QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'));
    return text;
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
}

QString DateEdit::lostDayMessage(int typedDay, QDate shown, bool withYear)
{
    const QString typed = dayText(typedDay, shown.month(), shown.year(), withYear);
    QString reason;
    if (withYear && shown.year() == MinYear && isYearlessLeapDay(shown.month(), typedDay))
        reason = yearlessLeapDayMessage();
    else if (withYear)
        reason = QStringLiteral("Der %1 %2 hat nur %3 Tage.")
                     .arg(MonthName(shown.month()))
                     .arg(shown.year())
                     .arg(shown.daysInMonth());
    else
        reason = QStringLiteral("Der %1 hat nur %2 Tage.")
                     .arg(MonthName(shown.month()))
                     .arg(shown.daysInMonth());
    return QStringLiteral("Den %1 gibt es nicht. %2\r\nDas Datum ist jetzt der %3.")
        .arg(typed, reason, dayText(shown.day(), shown.month(), shown.year(), withYear));
}

void DateEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        m_typingDay = m_sectionFilled = false;
        releaseHeldMonth();
        QDateEdit::keyPressEvent(event);
        // The dialog's default button waits until the user has seen the date the field holds.
        if (settleTypedDay())
            event->accept();
        return;
    }
    const bool plain = !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
    if (plain && m_sectionFilled && isSeparatorKey(event)) {
        // The section filled itself and the field moved on already: this separator is that
        // step, not one more.
        m_sectionFilled = false;
        event->accept();
        return;
    }
    const bool digit = plain && isDigitKey(event);
    const Section before = currentSection();
    if (digit && before == DaySection && !m_typingDay)
        holdRoomyMonth(event->text().at(0).digitValue());
    {
        // While a roomy month stands in, the dialog sees only the date that results.
        const QSignalBlocker blocker(m_heldMonth.isValid() ? this : nullptr);
        QDateEdit::keyPressEvent(event);
    }
    const Section after = currentSection();
    m_sectionFilled = digit && after != before;
    if (digit && before == DaySection) {
        m_dayDigits = (m_typingDay ? m_dayDigits : QString()) + event->text();
        m_typingDay = after == DaySection;
        noteTypedDay();
    } else {
        m_typingDay = false;
    }
    if (!m_typingDay)
        releaseHeldMonth();
    restoreTypedDay();
    m_typedFor = date();
}

void DateEdit::holdRoomyMonth(int firstDigit)
{
    // Only a field that takes the day before the month has to guess the month: the field
    // moves on after a "3" when the month shown has no 30th, before the "1" of "31" comes.
    const QDate shown = date();
    if (firstDigit * 10 <= shown.daysInMonth() || !dayBeforeMonth())
        return;
    const QDate roomy(shown.year(), 1, shown.day());
    if (roomy < minimumDate() || roomy > maximumDate())
        return;
    m_heldMonth = shown;
    const QSignalBlocker blocker(this);
    setDate(roomy);
    setSelectedSection(DaySection);
}

void DateEdit::releaseHeldMonth()
{
    if (!m_heldMonth.isValid())
        return;
    const QDate held = std::exchange(m_heldMonth, QDate());
    // The month shown before comes back with the day typed, fitted to it for now.
    const QDate first(held.year(), held.month(), 1);
    const QDate back = first.addDays(std::min(date().day(), first.daysInMonth()) - 1);
    setDate(std::clamp(back, minimumDate(), maximumDate()));
}

bool DateEdit::dayBeforeMonth() const
{
    for (int i = 0; i < sectionCount(); ++i) {
        if (sectionAt(i) == DaySection)
            return true;
        if (sectionAt(i) == MonthSection)
            return false;
    }
    return false;
}

void DateEdit::noteTypedDay()
{
    const int typed = m_dayDigits.toInt();
    const int shown = sectionText(DaySection).toInt();
    // Either the field shows the day typed, or it has fitted it to the month's last day.
    const bool fitted = typed > shown && typed <= 31 && shown == date().daysInMonth();
    m_typedDay = typed == shown || fitted ? typed : 0;
}

void DateEdit::restoreTypedDay()
{
    if (m_typedDay == 0)
        return;
    // While a section is half typed the field's text and its date differ; wait for the rest.
    if (lineEdit()->text() != textFromDateTime(dateTime()))
        return;
    showTypedDay();
}

bool DateEdit::showTypedDay()
{
    const QDate shown = date();
    const QDate first(shown.year(), shown.month(), 1);
    const QDate fitted = first.addDays(std::min(m_typedDay, first.daysInMonth()) - 1);
    if (fitted != shown && fitted >= minimumDate() && fitted <= maximumDate())
        setDate(fitted);
    return date().day() == m_typedDay;
}

bool DateEdit::settleTypedDay()
{
    if (m_typedDay == 0)
        return false;
    const bool kept = showTypedDay();
    const int typed = std::exchange(m_typedDay, 0);
    if (kept)
        return false;
    ui::MsgBox(lostDayMessage(typed, date(), displayedSections() & YearSection), ui::Buttons::Ok,
        ui::Icon::Exclamation, QStringLiteral("Datum"));
    return true;
}

void DateEdit::focusInEvent(QFocusEvent *event)
{
    m_typingDay = m_sectionFilled = false;
    QDateEdit::focusInEvent(event);
}

void DateEdit::focusOutEvent(QFocusEvent *event)
{
    // A day typed counts only while nothing else (the calendar, the dialog) changed the date.
    const bool typedStill = m_typedDay != 0 && date() == m_typedFor;
    m_typingDay = m_sectionFilled = false;
    QDateEdit::focusOutEvent(event);
    releaseHeldMonth();
    switch (event->reason()) {
    case Qt::ActiveWindowFocusReason:
        // Another window came to the front for a moment; the field is not left.
        return;
    case Qt::PopupFocusReason:
        // The calendar opens: the day is chosen there.
        m_typedDay = 0;
        return;
    default:
        break;
    }
    if (!typedStill)
        m_typedDay = 0;
    settleTypedDay();
}

void DateEdit::mousePressEvent(QMouseEvent *event)
{
    m_typingDay = m_sectionFilled = false;
    releaseHeldMonth();
    QDateEdit::mousePressEvent(event);
}

void DateEdit::stepBy(int steps)
{
    // Stepping chooses a day of its own.
    m_typedDay = 0;
    releaseHeldMonth();
    QDateEdit::stepBy(steps);
    m_typedFor = date();
}

} // namespace platform
