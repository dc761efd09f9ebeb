#pragma once

// The diary in the main window: its lock, its pages (one entry, a range of entries, the
// search), the tree of its days, the commands of its menu, the page clicks on its entries
// and the storing of what the entry editor wrote. The windows (editor, password change,
// date range) are reached through DiaryDialogs, the tree through TreeControl, so all of it
// runs in tests without a display.

#include "platform/oledate.h"

#include <QList>
#include <QString>
#include <functional>

namespace diary {

using platform::OleDate;

// True while the diary pages, the new-entry command and the diary search first ask for the
// diary password (set by the stand-by when the settings force it).
extern bool DiaryLocked;
// "diary" or "note": what the entry editor edits.
extern QString EntryEditMode;
// The entry on whose tree node the tree's menu was opened (index in DiaryRecords).
extern qint32 CurrentDiaryEntry;
// The date range dialog's caption, and whether it was left without "OK".
extern QString DateRangeCaption;
extern bool DialogCancelled;

// --- The lock. While the diary is locked its password is not kept in memory: only its
// check value, against which a typed password is tried.

// Locks the diary (stand-by with the forced password) and wipes the password from memory.
void lockDiary();
// The stand-by's step: locks when the settings force the password.
void LockDiaryIfForced();
// What the password gate answered. A cancelled prompt is no wrong password: the user chose
// not to open the diary, and is told nothing about a password never typed.
enum class DiaryGate {
    Open, // not locked, or the right password typed
    Cancelled, // the prompt left with "Abbrechen": the diary stays locked
    WrongPassword, // the diary stays locked
};
// The password gate of the pages and commands: while locked, asks for the password.
DiaryGate passDiaryGate();
// The gate of a command: a wrong password is answered with the box "Falsches
// Tagebuchpasswort!", a cancel with nothing. True when the diary is open.
bool passDiaryGateOfCommand();
// The gate of a page: a wrong password replaces the page with the heading "Falsches
// Tagebuchpasswort", a cancel leaves the page as it was. True when the diary is open.
bool passDiaryGateOfPage();
// The page that answers a wrong password.
void writeWrongPasswordPage();
// The check on every way to edit or delete a diary entry, run before anything is asked or
// typed (an editor opened on a diary that cannot store its text would lose what was typed):
// asks the password while the diary is locked, and refuses when it stays locked (with a
// message for a wrong password) or no diary is open (with a message). True when an entry may
// be edited.
bool diaryOpenForEntry();
// Wipes the held password (the program ends, another diary is opened).
void forgetDiaryPassword();

// --- Dialogs and the tree, installed by the windows (tests script them).
struct DiaryDialogs
{
    // The entry editor, modal: edits what EntryEditMode, mainwindow::DiaryDate and
    // records::CurrentNoteId name.
    std::function<void()> DiaryNoteInput;
    // The date range dialog: DateRangeCaption, mainwindow::DateRangeFrom/To, DialogCancelled.
    std::function<void()> Diary_Date_Dialog;
    // The password change: records::PasswordCaption; EnteredPassword in (the current
    // password) and out (the new one); PasswordCancelled.
    std::function<void()> PasswordChange;
};
DiaryDialogs &diaryDialogs();

struct TreeNode
{
    QString key;
    QString parent; // "" for the root
    QString text;
    bool makeVisible = false; // expand its parents
};

class TreeControl
{
public:
    virtual ~TreeControl() = default;
    virtual void fill(const QList<TreeNode> &nodes) = 0;
    // Scrolls the node into view and selects it; a key without a node does nothing.
    virtual void selectNode(const QString &key) = 0;
    // Expands the node's parents and scrolls to it, selecting nothing.
    virtual void ensureVisible(const QString &key) = 0;
    virtual void focusTree() = 0;
    // Opens the diary tree's menu at the mouse.
    virtual void popupDiaryMenu() = 0;
    // Opens the notes tree's menu at the mouse.
    virtual void popupNotesMenu() { }
    // Shows the sort button of the notes grouping pressed.
    virtual void setNotesIcons(const QString &grouping) { Q_UNUSED(grouping); }
};
// The tree in use; one that does nothing until the window installs its own.
TreeControl &treeControl();
void setTreeControl(TreeControl *control);

// --- The tree.
// The nodes of the diary tree: root "Tagebuch", years, months (made visible) and days.
QList<TreeNode> diaryTreeNodes();
// Rebuilds the tree ("diary"; the notes groupings come with the notes pages).
void FillTree(const QString &source, const QString &grouping);
QString dayKey(OleDate date);

// --- Pages.
void Show_Diary(OleDate &date);
void Show_Diary_From_To(OleDate &from, OleDate &to);
void SearchDiary();
// Makes bare "mailto:" addresses links and gives every link the id of its target.
QString ConvertMailHTTP(QString &text);
// The entry a page showed at a position, checked against the diary now: the entry still
// stands there with the same date. 0 when it does not (the page is stale).
qint32 shownEntry(qint32 position);
// A page that is not the diary's own (the global search) names the entries it shows: first
// none, then each one.
void clearShownEntries();
void addShownEntry(qint32 position, OleDate date);

// --- Commands.
void Diary_new_entry_Click();
void Diary_show_Click();
void Diary_show_from_to_Click();
void DiaryShowFromTo();
// The diary's range page, exported as HTML when the range was confirmed.
void export_diary_html_Click();
void Diary_search_Click();
void diary_change_password_Click();
void DiaryTree_Edit_Click();
void DiaryTree_Delete_Click();
// Page clicks: edit, delete, show the entry at a position of the page.
void editDiaryEntryAt(qint32 position);
void deleteDiaryEntryAt(qint32 position);
void showDiaryEntryAt(qint32 position);
// The tree's mouse-up on a node key (button 1 left, 2 right) and its double-click mark.
void TreeView_MouseUp(const QString &key, int button);
void TreeView_DblClick();

// --- The entry editor's storing (diary mode).
struct DiaryEdit
{
    OleDate date = 0;
    bool isNew = true;
    qint32 index = 0; // the entry edited when not new
    QString title;
    QString rtf;
};
// What the editor shows for a date: the last entry of that day, or a new one.
DiaryEdit loadDiaryEdit(OleDate date);
// OK: stores the edit (a new entry only when text or title holds more than blanks), sorts
// and writes the diary. False when the file could not be written; the diary in memory is
// then as it was.
bool storeDiaryEdit(
    const DiaryEdit &edit, const QString &rtf, const QString &plainText, const QString &title);

// The message when no diary is open.
void showNoDiaryMessage();

} // namespace diary
