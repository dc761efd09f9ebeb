#pragma once

// The date and time fields of every dialog: a QDateEdit or QTimeEdit that ends with the date
// or time the user typed, or says why it cannot. A date field shows "dd.MM.yyyy" until a
// dialog gives it another form, whatever the desktop's language.
//
// Qt's field takes typed digits section by section at the cursor: typed into the middle of
// a section or over the whole text they are refused, a whole date typed from the month or
// the year lands in the wrong sections ("00:10:00" typed from the minutes gives ten seconds),
// and a day typed before a month too short for it is cut to that month. These fields read
// what is typed as a whole (DateTyping), from the part the cursor stands in, or from the first
// part when a whole date or time is typed. While typing the field shows what is typed and
// keeps its value; the value typed is taken when the typing ends (the field left, Enter, an
// arrow key, a click, a wheel turn or a shortcut anywhere in its window, typedfirst_ui.h),
// never the part typed so far. A date or time that cannot be ("15.13.2027", "10:75",
// a day the month lacks as 31 April or 29 February of a common year), a year of one or three
// digits ("15.5.202", almost always a year half typed), or a date outside the field's range
// leaves the field's value as it was; the date prompt reads what is typed alike. A time field
// takes, when the typing ends, what every time box takes for the same text (readTime(),
// timereading.h): "930" is 09:30, "-5" is no time. This is said
// when the field is left or Enter is pressed, naming the value the field holds; the Enter,
// Tab or click that showed such a message goes no further (to the dialog's default button,
// the next field, the button clicked, the field's own arrows): the user is back in the field,
// its text chosen whole. "Abbrechen" drops what is typed without a word.
//
// A date field's drop-down calendar opens on the date typed, keeps to the field's range and
// takes a day by a click, the arrow keys and Enter; its own reading of digits is off
// (monthcalendar_ui.h), and a date typed while it is open closes it and is typed into the
// field, where it reads as above.

#include "platform/datetyping.h"

#include <QDate>
#include <QDateEdit>
#include <QTimeEdit>
#include <optional>

class QKeyEvent;

namespace platform {

// How a key pressed in a field of typed dates or times counts: one that only changes the
// next key (Shift), a digit or separator typed without Ctrl or Alt, Backspace, or another.
// Into a time every character typed counts, so that one which no time has is said.
enum class TypingKey { Modifier, Typed, TakeBack, Other };
TypingKey typingKeyOf(const QKeyEvent *event, bool time = false);

// The typing shared by both fields; Edit is QDateEdit or QTimeEdit.
template <class Edit> class TypedDateTimeEdit : public Edit
{
public:
    explicit TypedDateTimeEdit(QWidget *parent = nullptr);

    // True while the user types into the field.
    bool typingUnderWay() const { return m_typing.has_value(); }
    // True while what is typed fills the field's form to its end and makes a value: nothing
    // is left to type.
    bool typedWhole() const { return m_typing && m_typing->complete() && m_typing->typed(); }
    // While the user types, the time a slip keeps, and names, moves with the field's owner (a
    // countdown's ticks); the text typed stays in sight.
    void keepOnSlip(QTime time);
    // Ends the typing under way as leaving the field does: false when what is typed is no
    // value, which is said, the user back in the field.
    bool endTypingNow();
    // Drops the typing under way, unread and unsaid: the field shows the value it holds.
    void dropTyping();

protected:
    // The typing ended: the field holds the value typed, or the one kept for a slip.
    virtual void typingEnded() { }
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void stepBy(int steps) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A date field's date or a time field's time, the other left as the field holds it.
    struct Value
    {
        QDate date;
        QTime time;
        bool operator==(const Value &) const = default;
    };

    // Starts reading the typing in the part the cursor stands in; false for a form this
    // field leaves to Qt.
    bool beginTyping();
    // Forgets the typing when the dialog has set the field's value or form meanwhile.
    void dropOvertakenTyping();
    // The typing that a click has left, put back to be ended or gone on with.
    void resumeLeftTyping();
    // Shows what is typed and takes the value once the parts typed make one.
    void showTyping();
    // Takes the value typed, or the day the month has, or keeps the value; the field then
    // shows it in its form, with the part typing stood in chosen.
    void endTyping();
    // What is to be said about the typing ended, and the value the field then holds.
    Value endDate(const DateTyping &typing);
    Value endTime(const DateTyping &typing);
    // The value the field keeps when the typing is refused.
    Value keptValue(const DateTyping &typing) const;
    Value value() const;
    // True for a field of hours, minutes and seconds without a date.
    bool showsTime() const;
    // Sets the date or the time; false when the dialog set another in answer.
    bool setOwnValue(const Value &value);
    // True when a typing ended has a message kept for the value the field holds, not said yet
    // (a click into the text ended it).
    bool slipToSay() const;
    // Shows the message kept for the value the field holds; true when it showed one.
    bool reportTyping();

    std::optional<DateTyping> m_typing; // the typing under way
    std::optional<Value> m_keptOnSlip; // keepOnSlip's value for the typing under way
    // The typing a click has left, until its press takes or drops it.
    std::optional<DateTyping> m_leftTyping;
    std::optional<Value> m_leftKeptOnSlip;
    QString m_shown; // the text the typing put in the field
    QString m_message; // what is to be said when the field is left
    Value m_messageFor; // the value the message is about; it lapses when the value changes
};

// Made once, in the field's own file.
extern template class TypedDateTimeEdit<QDateEdit>;
extern template class TypedDateTimeEdit<QTimeEdit>;

class DateEdit : public TypedDateTimeEdit<QDateEdit>
{
public:
    explicit DateEdit(QWidget *parent = nullptr);
    explicit DateEdit(QDate date, QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QObject *m_calendarGrid = nullptr; // the day grid of the drop-down calendar
};

class TimeEdit : public TypedDateTimeEdit<QTimeEdit>
{
public:
    // A field of hours and minutes ("HH:mm") until a dialog gives it another form.
    explicit TimeEdit(QWidget *parent = nullptr);
};

} // namespace platform
