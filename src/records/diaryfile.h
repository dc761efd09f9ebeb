#pragma once

// The diary file (".cvt"): dated entries in RTF. A protected diary carries the check value
// of its password in its head, and every entry's text and title are stored enciphered while
// the dates stay readable.

#include "platform/oledate.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace records {

struct DiaryRecord
{
    QString Title;
    QString RTFText;
    platform::OleDate EntryDate = 0;
    platform::OleDate LastUpdate = 0; // stored as a day only
    QString RawXML; // run time
    QVariant SortKey; // run time
};

// The entries of the open diary, sorted by date when it is read. Element 0 is the diary
// editor's scratch record.
extern QList<DiaryRecord> DiaryRecords;
// A diary file was read and, when protected, its password accepted.
extern bool DiaryLoaded;

// Loads the diary file into DiaryRecords, asking for the password of a protected diary.
void ReadDiaryFile(const QString &path);
// The whole text of a diary file to import after the checks and the password prompt, or ""
// (after a message that says why).
QString Get_diaryXMLFile(const QString &path);
// The number of "<diary-record>" openings in the text.
qint32 Count_diaryXMLRecords(const QString &text);
// Sizes the array anew to the record elements cut from the text and puts each one's inner
// text into RawXML of entries 1, 2, ... False (after a message) when a record was cut off.
bool Get_diaryXMLRecords(const QString &text, QList<DiaryRecord> &records);
// Parses RawXML of the entries first to last (deciphering a protected diary's texts). False
// when an entry's date could not be read or its text did not decipher.
bool Get_diaryXMLData(QList<DiaryRecord> &records, qint32 first, qint32 last);
// Writes entries 1 to the upper bound after the ".bak" copy, enciphered when DiaryEncrypted.
// False after a reported failure (the file is then as it was).
bool Write_diaryXMLData(const QString &path, const QList<DiaryRecord> &records);
// Writes a diary file without entries (no ".bak" copy).
bool NewDiaryFile(const QString &path);
// Removes entry index (1 to the upper bound) and writes the diary to CurrentDiaryFile. An
// index that names no entry changes nothing; a failed write leaves the entry in place.
void DeleteDiaryRecord(qint32 index);

// The record sort by SortKey, which the caller fills first.
void SortDiaryRecords(QList<DiaryRecord> &records, bool ascending);

// True while the diary last read stays unread because its password prompt was cancelled:
// the diary is there but locked.
bool diaryPasswordRefused();

// True while the diary last read could not be read whole (a refused password included):
// writes to it are refused.
bool diaryFileBlocked();
// The file commands call this when the user opens or creates a diary or saves it under
// another name.
void clearDiaryFileBlock();

// Tests: false makes the reader take every file whole, as it does with files that do not
// show the program's own layout, so that both ways can be compared; and whether the last
// ReadDiaryFile read its file in pieces.
void setDiaryPieceReadingForTest(bool enabled);
bool diaryFileReadInPieces();

} // namespace records
