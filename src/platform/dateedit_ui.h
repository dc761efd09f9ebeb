#pragma once

// The date field of every dialog: a QDateEdit that ends with the date the user typed, or
// says why it cannot. It shows "dd.MM.yyyy" until a dialog gives it another form, whatever
// the desktop's language.
//
// Qt's field takes typed digits section by section at the cursor: typed into the middle of
// a section or over the whole text they are refused, a whole date typed from the month or
// the year lands in the wrong sections, and a day typed before a month too short for it is
// cut to that month. This field reads what is typed as a whole (DateTyping), from the part
// the cursor stands in, or from the first part when a whole date is typed. While typing the
// field shows what is typed; the date is taken as soon as the parts typed make one, and
// when the typing ends (the field left, Enter, an arrow key, a click). A typed day that the
// month lacks (31 April, 29 February of a common year) becomes the month's last day; a date
// that cannot be, or lies outside the field's range, leaves the field's date as it was. Both
// are reported when the field is left or Enter is pressed, naming the date the field holds.
//
// Its drop-down calendar keeps to the field's range and takes a day by a click, the arrow keys
// and Enter; digits typed into it are not read (monthcalendar_ui.h).

#include "platform/datetyping.h"

#include <QDate>
#include <QDateEdit>
#include <optional>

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
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void stepBy(int steps) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Starts reading the typing in the part the cursor stands in; false for a form this
    // field leaves to Qt.
    bool beginTyping();
    // Forgets the typing when the dialog has set the field's date or form meanwhile.
    void dropOvertakenTyping();
    // Shows what is typed and takes the date once the parts typed make one.
    void showTyping();
    // Takes the date typed, or the day the month has, or keeps the date; the field then
    // shows it in its form, with the part typing stood in chosen.
    void endTyping();
    // Sets the date; false when the dialog set another in answer.
    bool setOwnDate(QDate date);
    // Shows the message kept for the date the field holds; true when it showed one.
    bool reportTyping();

    std::optional<DateTyping> m_typing; // the typing under way
    QString m_shown; // the text the typing put in the field
    QString m_message; // what is to be said when the field is left
    QDate m_messageFor; // the date the message is about; it lapses when the date changes
};

} // namespace platform
