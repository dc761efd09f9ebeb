#pragma once

// The byte order marks of UTF-8 that may lead a data file. A tool that adds a mark to a file
// that has one leaves two, one that cuts a file short by a byte or two leaves a broken one;
// every such run at the very start is the same to every reading of the file (its kind, its
// code page, its records), which begins behind it. No data file of the program begins
// otherwise than with "<" or white space, so nothing of a file is lost by it.

#include <QByteArrayView>

namespace records {

// Follows the first bytes of a file one by one, however they come: a run of EF BB BF and of
// its broken beginnings EF and EF BB.
class LeadingMarks
{
public:
    // Takes the next byte; false once the run has ended before it: that byte is the first of
    // the text, and so is every later one.
    bool take(uchar byte);
    // The run holds a whole mark, which declares UTF-8.
    bool wholeMark() const { return m_wholeMark; }

private:
    int m_matched = 0; // bytes of the current mark taken
    bool m_wholeMark = false;
    bool m_ended = false;
};

// The length of the run of marks that leads the bytes; wholeMark (when given) receives
// whether it holds a whole mark.
qsizetype leadingMarksLength(QByteArrayView bytes, bool *wholeMark = nullptr);

} // namespace records
