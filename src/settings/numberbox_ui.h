#pragma once

// The boxes that take a number: each is made with its range and title (numberBox), so that
// no number box exists without the range it is read against (platform/valuebox_ui.h).
//
// typedNumber reads such a box: a whole number, or one with a fraction where the box takes
// one ("2,5" and "2.5" alike), inside its range, is the number typed; anything else (a number
// beyond the range, "abc", "2,5" in a box of whole numbers, nothing at all) is said in the
// box's words, under its title, and the user is back in the box with its text chosen whole;
// nothing is taken.

#include "platform/valuebox_ui.h"
#include "settings/ranges.h"

#include <optional>

class QComboBox;
class QLineEdit;
class QWidget;

namespace settings {

// Makes the box one that takes a number of the range; message is what it says of a slip,
// when not the range's words.
QLineEdit *numberBox(QLineEdit *box, const NumberRange &range, const QString &title,
    Fractions fractions = Fractions::No, const QString &message = {});
QComboBox *numberBox(QComboBox *box, const NumberRange &range, const QString &title,
    Fractions fractions = Fractions::No, const QString &message = {});

// The number a text gives by the reading: whole or with a fraction as it allows, inside its
// range; none for any other text.
std::optional<double> numberOf(const QString &text, const platform::BoxReading &reading);

// The number in the box (a number box, or the text line of one), read by its reading; none
// when it holds a slip, which is then said, with the user back in the box.
std::optional<double> typedNumber(QWidget *box);

// Says what the box of that reading says of a number it cannot take.
void saySlip(const platform::BoxReading &reading);

// True when every number box of the window that the user typed into holds a number its
// reading takes; else the first slip is said as typedNumber says it.
bool numbersTaken(QWidget *window);

// "Bitte eine Zahl von 0 bis 32767 eingeben.", titled.
void sayRange(const NumberRange &range, const QString &title);
// True when number, as the box reads its text, is not beyond the range's largest; else says
// so and gives the box the focus with its text chosen whole, to be typed over.
bool numberTaken(QLineEdit *box, double number, const NumberRange &range, const QString &title);

} // namespace settings
