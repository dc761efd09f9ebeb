#pragma once

// Number conversions with the rules of the platform the data files come from: Val reads a
// leading number and ignores the rest; CInt and CLng round half to even and fail on
// overflow; Str puts a blank before a number that is not negative.

#include <QString>

namespace platform {

// The number at the start of the text ("12abc" = 12, "  3.5" = 3.5, "&H1F" = 31, "abc" =
// 0). Blanks, tabs and line feeds inside the number are skipped ("1 2 3" = 123); "." is the
// decimal point; an exponent ("1e3", "1D3") counts when digits follow it. "&H" and "&O"
// numbers of up to 16 bits are 16-bit integers ("&HFFFF" = -1) unless a "&" follows them,
// up to 32 bits 32-bit ones. A number too large for its type gives 0.
double Val(const QString &text);
// Rounded half to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2). ok is false on overflow
// (outside -32768..32767 or -2147483648..2147483647) and the result is 0.
qint16 CInt(double value, bool *ok = nullptr);
qint32 CLng(double value, bool *ok = nullptr);
// Converts a text the way the platform's implicit conversion does: a number with "." or ","
// as decimal separator, leading and trailing blanks allowed. ok is false otherwise.
double CDbl(const QString &text, bool *ok = nullptr);
// " 12", "-3", " 0.5": the shortest text that reads back as the number, with "." as
// decimal point and a leading blank for numbers that are not negative. Numbers from 1E+15
// up and below 1E-04 take the exponent form (" 1E+15", "-1.5E-07").
QString Str(double value);
// As Str, without the leading blank.
QString numberText(double value);
// The platform's Int (floor) and Fix (toward zero).
double Int(double value);
double Fix(double value);

} // namespace platform
