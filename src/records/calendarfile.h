#pragma once

// The calendar file (".cvk"): loading it with its additional calendar files into
// CalendarRecords, writing it back, creating an empty one, and removing records.
//
// A protected calendar holds the check value of its password in its head and one
// enciphered line per record body. Protection follows the file that is read: a file with a
// check value that the password in memory does not match asks for its password before it
// is loaded (start-up included), a file without one leaves the calendar unprotected.
//
// A calendar file that could not be read whole (a record cut off, a body that does not
// decipher or parse, a refused password, a file that cannot be opened) is marked not
// writable: Write_XMLData refuses to write over it until the user opens or creates a
// calendar or saves under another name, so that records never read are never lost.

#include "records/calendarrecord.h"

#include <QString>
#include <QStringList>

namespace records {

// The text that the built-in entry carries as its body; it holds no tag, so no record
// body read from a file can equal it. The entry itself is known by CalendarRecord::BuiltIn.
extern const QString BuiltInEntryMarker;
// The link of the built-in entry's texts.
extern const QString BuiltInEntryLink;

// --- Reading ---------------------------------------------------------------------------

// Replaces CalendarRecords and AddFiles with the records of the file and of its additional
// files (an entry that names the calendar itself is passed over), parsed; between 20 and 23
// January the built-in entry follows them. Sets the calendar's protection state from the file
// and LastOccurrenceUpdate to the current moment. The callers rebuild the birthday entries
// afterwards.
void ReadCalendarFile(const QString &path);

// Replaces AddFiles with the paths of the file's addfile elements, each path once.
void Get_AddFiles(const QString &text);
// The additional files that the calendar file at path lists, each once, read from its head
// alone (no record, no password); empty when it lists none or cannot be read.
QStringList additionalFilesListedIn(const QString &path);
// The number of occurrences of "<record>" in the text.
qint32 Count_XMLRecords(const QString &text);

struct RecordCut
{
    // Bodies cut and kept (records 1..count).
    int count = 0;
    // False when a record without its end was met (reported; the records before it are kept).
    bool complete = true;
    // Enciphered bodies that did not decipher to a record (left out, not reported here).
    int undecipherable = 0;
    // Numbers of the records left out for want of their end.
    QList<int> skipped;
    // "</corvessa>" follows the last record.
    bool tail = true;
};
// Cuts the record bodies of the text into RawXML of records 1..n, sizing the array anew to
// 0..n by the bodies cut (so it never holds records without a body). A body without
// "<start>" is deciphered with the password when one is given.
RecordCut Get_XMLRecords(
    const QString &text, QList<CalendarRecord> &records, const QString &password);

// Sets every stored field and the uid of records first..last from their RawXML (emptied
// then: no body is kept once parsed), then collects the event categories. Records that cannot be
// parsed are removed from the array and reported together (title "Get_XMLData", each with its file
// and number in it); *failedAt (when given) receives the index of the first, and the result is
// false.
bool Get_XMLData(
    QList<CalendarRecord> &records, qint32 first, qint32 last, qint32 *failedAt = nullptr);

// --- Writing ---------------------------------------------------------------------------

// Writes records 1..count that belong to the open file (Source "", not the built-in entry)
// as the whole calendar file, enciphered when the calendar is protected, after the ".bak"
// copy and through a temporary file. An end date without a day becomes the start date,
// in the array too. False, with a message, when the path is marked not writable or the
// write fails; the file and the records then stay as they were.
bool Write_XMLData(const QString &path, QList<CalendarRecord> &records, qint32 count);

// Writes an empty, unprotected calendar file without additional files (no ".bak" copy).
// False, with a message, when the write fails.
bool NewCalendarFile(const QString &path);

// Removes every ticked record of the open file, writes the calendar and loads the address
// and calendar files again with the birthday entries. When the write fails, or is
// refused, nothing is removed and nothing is reloaded; the result is then false.
bool DeleteSelectedEvents();

// Moves every record after the first record with the id one place down; the caller then
// shrinks the array by one. False, and nothing changed, when no record 1..last has the id:
// the caller must not shrink then.
bool DeleteEventRecord(QList<CalendarRecord> &records, qint32 count, qint32 id);

// --- Files that were not read whole ------------------------------------------------------

// False while the path is marked not writable.
bool calendarWritable(const QString &path);
// The marked path, "" when none.
QString calendarNotWritablePath();
// What the read of the marked file left out, one line each ("Eintrag Nr. 5: Überlauf: …"),
// so that a save under another name can say what the new file will not hold; empty when
// nothing is marked.
QStringList calendarLeftOut();
// refusal: what a change or a save of the marked file says where there is more to say than
// that it was not read whole: it was read whole but holds something of another kind, or its
// protected entries were not read at all for want of their password. Empty otherwise.
void markCalendarNotWritable(
    const QString &path, const QStringList &leftOut = {}, const QString &refusal = QString());
// That refusal of the marked file; empty when none was given.
QString calendarNotWritableRefusal();
// The user opened or created a calendar file or saved under another name: the mark is
// dropped, and the passwords of protected files are asked again at the next load.
void calendarFileChosen();
// A password the user gave for the protected calendar file in another step (the kind test
// of a file added to the additional files), so that reading the file asks for it no more
// in this session. It serves only while the file's check value is the one of this password.
void rememberCalendarPassword(const QString &path, const QString &password);

// Tests: false makes the reader take every file whole, as it does with files that do not
// show the program's own layout, so that both ways can be compared.
void setPieceReadingForTest(bool enabled);

} // namespace records
