#pragma once

// The code page mark of the program's data files, a line of their head:
//   <!-- encoding="windows-1252" length="0000004711" crc32="5d0e1f2a" -->
// It says that the bytes are Windows-1252, and it holds only for the bytes the program wrote:
// length is the file's size in bytes, crc32 the CRC-32 of its bytes with both numbers taken
// as zeros. A file that another program changed since (a text editor that saved it as UTF-8
// and kept the line) no longer matches the numbers and is judged as a file without a mark.
// A reader that does not know the mark takes it for the comment it is.

#include "platform/crc32.h"

#include <QByteArray>
#include <QByteArrayView>

namespace records {

// The mark as a file's head is made, its numbers zeros; the writer fills them in.
inline constexpr const char *CodePageMark
    = "<!-- encoding=\"windows-1252\" length=\"0000000000\" crc32=\"00000000\" -->";
// The beginning that every form of the mark has, the earlier one without numbers included:
// it is no declaration of its own, only the whole mark with matching numbers counts.
inline constexpr QByteArrayView CodePageMarkLead("<!-- encoding=\"windows-1252\"");

// The head of a data file ends where "<corvessa>" begins, within the first kilobyte; a mark
// further on would be in a text.
inline constexpr qsizetype HeadLimit = 1024;
inline constexpr QByteArrayView RootTag("<corvessa>");
// The first bytes of a file that hold its head, when it has one.
inline constexpr qsizetype HeadWindow = HeadLimit + RootTag.size();
// Where the head of the file that begins with start ends (the position of "<corvessa>"),
// or -1 when these bytes hold none.
qsizetype headLength(QByteArrayView start);

// Follows a file's bytes in order, in pieces of any size: finds the mark in the head and
// computes the numbers it should have.
class CodePageSeal
{
public:
    void add(const char *data, qsizetype size);
    void add(QByteArrayView bytes) { add(bytes.data(), bytes.size()); }
    // After the last byte.
    void finish();

    // The head has been seen (after finish() always): found() tells from now on.
    bool headSeen() const { return m_headSeen; }
    // The head holds the mark, whatever its numbers.
    bool found() const { return m_markAt >= 0; }
    // The size the mark names; -1 without a mark.
    qint64 namedSize() const { return m_markedSize; }
    // After finish(): the mark is there and its numbers are those of the bytes.
    bool holds() const;
    // After finish(): where the mark begins, and the mark with the numbers of the bytes, to
    // be written in its place (it has the same length).
    qint64 markAt() const { return m_markAt; }
    QByteArray mark() const;

private:
    void seeHead();

    QByteArray m_window; // the first bytes, while the head is not yet seen
    platform::Crc32 m_crc;
    qint64 m_size = 0;
    qint64 m_markAt = -1;
    qint64 m_markedSize = -1;
    quint32 m_markedCrc = 0;
    bool m_headSeen = false;
};

// The bytes hold the mark, and its numbers are theirs.
bool codePageMarkHolds(QByteArrayView bytes);
// Fills in the numbers of the mark in the head of a file made whole.
void sealCodePageMark(QByteArray &bytes);

} // namespace records
