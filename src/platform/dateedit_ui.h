#pragma once

// The date field of every dialog: a QDateEdit that ends with the date the user typed, or
// says why it cannot. It shows "dd.MM.yyyy" until a dialog gives it another form, whatever
// the desktop's language.
//
// Qt's field fits the day to the month as soon as the month is typed: "29" then "02" while
// the field still shows a common year gives the 28th, and typing the year 2000 afterwards
// leaves it there. This field remembers the day typed and puts it back once the month and
// year typed can hold it. A separator typed after a section that filled itself (the "." of
// "29.02.2000") is taken as the step the field already made, instead of skipping the next
// section. A typed day that the date finally typed does not have (31 April, 29 February of
// a common year) is reported when the field is left or Enter is pressed, naming the day the
// field shows instead.

#include <QDate>
#include <QDateEdit>

namespace platform {

class DateEdit : public QDateEdit
{
public:
    explicit DateEdit(QWidget *parent = nullptr);
    explicit DateEdit(QDate date, QWidget *parent = nullptr);

    // The message that a typed day does not exist in the month shown; shown is what the field
    // holds instead, withYear whether the field shows years.
    static QString lostDayMessage(int typedDay, QDate shown, bool withYear);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void stepBy(int steps) override;

private:
    void noteTypedDay();
    void restoreTypedDay();
    // Shows the day typed, or the month's last day when the month is shorter; true when the
    // field holds the day typed.
    bool showTypedDay();
    // Puts the typed day back or reports that it cannot; true when it reported.
    bool settleTypedDay();
    // A day typed before the month while the month shown is too short for it: a month of 31
    // days stands in until the day is typed, so that the field waits for the second digit.
    void holdRoomyMonth(int firstDigit);
    void releaseHeldMonth();
    bool dayBeforeMonth() const;

    QString m_dayDigits; // the digits typed into the day section in a row
    bool m_typingDay = false; // the last key was a digit that stayed in the day section
    bool m_sectionFilled = false; // the last key was a digit that moved on to the next section
    int m_typedDay = 0; // the day last typed, 0 when none is to be kept
    QDate m_typedFor; // the date the field held when the day was last looked at
    QDate m_heldMonth; // the date shown before a roomy month stood in; invalid when none
};

} // namespace platform
