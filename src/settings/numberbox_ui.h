#pragma once

// A number typed into a box beyond the largest its range holds: said with the range, under
// the box's title, and nothing is taken. A number below the range is the box's own affair:
// each box puts it right as it reads it (lead days below 0 are 0).

#include "settings/ranges.h"

class QLineEdit;

namespace settings {

// "Bitte eine Zahl von 0 bis 32767 eingeben.", titled.
void sayRange(const NumberRange &range, const QString &title);
// True when number, as the box reads its text, is not beyond the range's largest; else says
// so and gives the box the focus with its text chosen whole, to be typed over.
bool numberTaken(QLineEdit *box, double number, const NumberRange &range, const QString &title);

} // namespace settings
