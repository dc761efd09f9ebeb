#pragma once

// The notebook in the main window: the page of one note, the notes search, the range page,
// the notes tree in its three groupings, the menu commands, the page and tree clicks on
// notes and the storing of what the entry editor wrote for a note.

#include "diary/diary.h"
#include "platform/messages.h"

#include <QList>
#include <QString>
#include <functional>

namespace diary {

// The tree's nodes for the notes, grouped by "month", "category" or "title". Sorts
// NoteRecords by the grouping's key (the notes file follows the last grouping).
QList<TreeNode> notesTreeNodes(const QString &grouping);
// The note's short text: its text without markup, trimmed, at most 30 characters.
QString noteShortText(const QString &rtf);
QString NotesCategoryNumberString(const QString &category);

void Show_Notes(qint32 &id);
void SearchNotes();
void Show_Notes_From_To(OleDate &from, OleDate &to);
void NotesShowFromTo();

void notes_new_Click();
void notes_display_Click();
void notes_from_to_Click();
void notes_search_Click();
void NotesTree_edit_Click();
void NotesTree_delete_Click();
// Page clicks: edit or delete the note with the id (an id no note has does nothing).
void editNote(qint32 id);
void deleteNoteFromPage(qint32 id);
// The sort buttons under the tree: "month", "category" or "title".
void sortNotesTree(const QString &grouping);

// --- The entry editor's storing (note mode).
struct NoteEdit
{
    bool isNew = true;
    qint32 id = 0; // the id of the note edited, or the id reserved for a new one
    OleDate date = 0;
    QString title;
    QString rtf;
    QString category;
};
// What the editor shows for CurrentNoteId (0: a new note).
NoteEdit loadNoteEdit(qint32 id);
enum class NoteStore { Stored, StayOpen, WriteFailed };
// OK in note mode. askDateChange asks "Datum/Zeit geändert! ..." and answers Yes, No or
// Cancel; nothing changes before it has answered, and Cancel keeps the editor open.
NoteStore storeNoteEdit(const NoteEdit &edit, const QString &rtf, const QString &plainText,
    const QString &title, OleDate date, const QString &category,
    const std::function<ui::Answer()> &askDateChange);

} // namespace diary
