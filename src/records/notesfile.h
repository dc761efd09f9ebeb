#pragma once

// The notes file (".cvn"): dated notes in RTF, each filed under a category. It is never
// enciphered.

#include "platform/oledate.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace records {

struct NoteRecord
{
    QString Title;
    QString RTFText;
    platform::OleDate EntryDate = 0;
    platform::OleDate LastUpdate = 0;
    QVariant SortKey; // EntryDate after reading
    QString Category;
    qint32 Id = 0;
    QString Uid;
};

// The notes of the open notes file, in date order after reading. Element 0 is scratch.
extern QList<NoteRecord> NoteRecords;

// Loads a notes file into the records (all earlier content is dropped).
void ReadNotesFile(const QString &path, QList<NoteRecord> &records);
// The whole file as text, or "". Only the kind "notes" is checked for its frame.
QString NewGetXMLFile(const QString &path, const QString &kind);
// Cuts the record elements ("record" for the kind "event", else kind + "-record") into
// texts 1..n; element 0 stays empty. False (after a message) when one was cut off: only the
// records before it are there.
bool NewGetXMLRecords(const QString &text, QStringList &texts, const QString &kind);
// Parses texts 1.. into records first..last (the array is sized anew), gives new ids to
// notes without one or with a repeated one and uids to notes without one, sorts by date,
// sets CurrentNoteId to the newest note and collects the categories. False when a note's
// date could not be read.
bool NewGetXMLData(QList<NoteRecord> &records, const QStringList &texts, qint32 first, qint32 last);
// Writes notes 1..n after the ".bak" copy. False after a reported failure.
bool Write_notesXMLData(const QString &path, const QList<NoteRecord> &records);
// Writes a notes file without notes (no ".bak" copy).
bool NewNotesFile(const QString &path);
// An id that no note of NoteRecords has yet, at least 1 (see FreeIds).
qint32 NewNoteId();
// 32 hexadecimal digits of a digest over random numbers and the text; unique in NoteRecords.
QString NewNoteUid(const QString &text);
// Removes the note with the id and writes CurrentNotesFile. An id that no note has changes
// nothing; a failed write leaves the note in place.
void DeleteNoteRecord(qint32 id);

// The record sort by SortKey, which the caller fills first.
void SortNoteRecords(QList<NoteRecord> &records, bool ascending);
// Tests: false makes the reader take every file whole, as it does with files that do not
// show the program's own layout, so that both ways can be compared; and whether the last
// ReadNotesFile read its file in pieces.
void setNotesPieceReadingForTest(bool enabled);
bool notesFileReadInPieces();

// Adds the category of every note (other than empty and "Nicht abgelegt") to
// NoteCategories, then saves the settings once.
void CollectNoteCategories();

// True while the notes file last read could not be read whole: writes to it are refused.
bool notesFileBlocked();
// The file commands call this when the user opens or creates a notes file or saves under
// another name.
void clearNotesFileBlock();

} // namespace records
