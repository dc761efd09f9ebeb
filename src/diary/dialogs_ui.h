#pragma once

// The diary's small windows: the password change, the date range and the entry editor.

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace diary {

// PasswordChange: protocol in records (PasswordCaption, EnteredPassword, PasswordCancelled).
void showPasswordChange(QWidget *owner);
// Diary_Date_Dialog: DateRangeCaption, mainwindow::DateRangeFrom/To, DialogCancelled.
void showDiaryDateDialog(QWidget *owner);
// The OK button's caption for a range dialog caption.
QString dateRangeOkCaption(const QString &caption);
// DiaryNoteInput: the diary entry of mainwindow::DiaryDate (EntryEditMode "diary") or the
// note records::CurrentNoteId (EntryEditMode "note"; 0 a new note).
void showDiaryNoteInput(QWidget *owner);

// The file chooser of the editor's picture button: the chosen file, nullopt when cancelled.
// Tests put their own in its place.
std::function<std::optional<QString>(QWidget *owner)> &pictureChooser();

// The link wizard of the editor's link button; empty while no wizard is there (the button
// is then not shown). Answers the link markup, nullopt when cancelled.
std::function<std::optional<QString>()> &linkWizard();

} // namespace diary
