#pragma once

// What a box that is typed into takes. A box for a date, a time or a number is made only
// together with its reading: what it takes, the range it holds, and the words it says of a
// slip. Typed, such a value is the one stored, or the slip is said and the value kept; a box
// read by a parse of its own stored "0" for "abc", 1 for a count of "0" and 32767 minutes
// for "99999999999", because nothing made its maker name a range. A box that takes any text
// (a name, a path, a search) is made as a text box, so that it is seen to be meant so: the
// windows' tests find every editable box and refuse one made as neither.
//
// The date and time fields (dateedit_ui.h) carry their reading from their making; a number
// box takes its range where it is made (settings/numberbox_ui.h), a box of times of day from
// readTypedTimes (comboboxes_ui.h). A box for a value is made together with its taking too
// (typedfirst_ui.h): what is typed into it is read before a click elsewhere acts.

#include <QMetaType>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace platform {

enum class Takes { Text, Date, Time, Number };

struct BoxReading
{
    Takes takes = Takes::Text;
    // The numbers a number box takes; a date or time field holds its own range.
    double minimum = 0;
    double maximum = 0;
    // True when a number may have a fraction ("2,5" or "2.5"); else only whole numbers.
    bool fractions = false;
    // The title of what the box says.
    QString title;
    // What the box says of a value it cannot take; empty for the shared words of its kind
    // ("Bitte eine Zahl von 0 bis 999 eingeben.").
    QString message;
};

// Gives the box its reading; the box is returned, so that it is made in the same line.
QWidget *setBoxReading(QWidget *box, const BoxReading &reading);

// A box made to take any text.
template <class Box> Box *textBox(Box *box)
{
    setBoxReading(box, BoxReading {});
    return box;
}

// Gives a box of one line (a QLineEdit, or an editable QComboBox) the taking of what is
// typed into it since it was last set: take, as for dateBox.
void setTypedTaking(QWidget *box, std::function<bool()> take);

// A box made to take a date, read by its owner as such: take reads what is typed, says a
// slip and puts the user back in the box (false), before a click elsewhere acts.
template <class Box> Box *dateBox(Box *box, std::function<bool()> take, const QString &title = {})
{
    setBoxReading(box, { Takes::Date, 0, 0, false, title, {} });
    setTypedTaking(box, std::move(take));
    return box;
}

// The reading the box was made with, or that of the combo box or spin box whose line of text
// it is; none for a box made without one.
std::optional<BoxReading> boxReading(const QWidget *box);

} // namespace platform

Q_DECLARE_METATYPE(platform::BoxReading)
