#pragma once

// The shared procedures of the address book: the sort of the addresses, the keys by which
// addresses are grouped into persons, the postal address as HTML, the birthday entries that
// every shown birthday gives the calendar, and the state that the address dialogs share with
// their openers.

#include "platform/oledate.h"
#include "platform/textutils.h"
#include "records/addressrecord.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace addresses {

using platform::OleDate;

// The address editor's protocol: in, the address to show (> 0), 0 for a new person, -1 for a
// new person preset from the three NewAddress values; out, the index of the saved address.
extern qint32 CurrentAddressIndex;
// True unless the editor saved (or deleted a person).
extern bool AddressInputCancelled;
extern QString NewAddressFirstName;
extern QString NewAddressLastName;
extern OleDate NewAddressBirthday;
// The category chooser's value in and out.
extern QString SelectedAddressCategory;
// The category the address list pages show; "" for all.
extern QString AddressCategoryFilter;
// The birthday options dialog: true unless it was confirmed.
extern bool DialogCancelled;
// The column chooser's value in and out; "" after a cancel.
extern QString ChosenAddressColumn;
// The address copied in the editor; it lives as long as the program runs.
extern records::AddressRecord ClipboardAddress;
extern bool ClipboardFilled;
// The start folder of the picture dialog; "" until the first choice.
extern QString LastPicturePath;

// "yyyymmdd" of a birthday as the keys hold it: no birthday gives 18991230, a birthday
// without a year 0100mmdd.
QString birthdayKeyText(OleDate birthday);
// True when the birthday names a day (the no-date value means none).
bool hasBirthday(OleDate birthday);
// True for a birthday without a year (stored in the year 100).
bool isYearless(OleDate birthday);

// Writes the sort key of every address and sorts them; the birthday entries of the calendar
// are pointed at their addresses again afterwards.
void SortAddresses();
// First name, last name, title and nickname, each trimmed, and the birthday, joined without
// separators; "" for an index that names no record.
QString PersonKey(qint32 addressIndex);
// The key by which the birthday entries know one person: last name, first name, nickname,
// title and birthday, lower-cased and folded.
QString FoldedPersonKey(const records::AddressRecord &address);
// The key of the address sort and of FoldedPersonKey: lower-cased, without blanks at both
// ends, folded like SortKeyFold (umlauts to their base letters, "ß" to "ss", apostrophes
// dropped). Keys of Latin-1 characters take a short way; tests compare it with the general
// way.
QString lowerTrimFold(const QString &key, bool generalWay = false);
// The postal address as HTML; every field escaped. "&#160;" when nothing is left.
QString FormatAddressHTML(qint32 addressIndex, bool multiLine, bool withZip, bool withCity,
    bool withState, bool withCountry);

// Rebuilds the birthday entries of the calendar: one yearly entry per person whose birthday
// is set and shown, appended behind the records read from the calendar files. Each entry
// carries the uid of its address, so that it finds its address again after a sort.
void AddBirthdayEvents();
// Points every birthday entry at the current index of its address (by uid).
void repointBirthdayEntries();
// The long text of an entry when the address's template is empty.
QString builtInBirthdayText(const QString &name);
// The name in the text of a birthday entry, without the words that the program's own forms
// of such texts put around a name: the birthday templates of the language file (which the
// user may change), the built-in text, and the age and year the quick entry adds. A text in
// none of these forms is returned as it is, so a name the user typed himself stays whole.
QString nameInBirthdayText(const QString &text);

// The letter under which an address is filed in the editor's letter index: 0 for "#", 1 to
// 26 for "A" to "Z" (a character above "Z" files under "Z").
int addressLetter(qint32 addressIndex);

// The category list operations of the category editor, on its working list (entry 0
// "Nicht abgelegt", the last the pseudo entry "Kategorien bearbeiten...").
inline const QString EditCategoriesEntry = QStringLiteral("Kategorien bearbeiten...");
inline const QString UnfiledCategory = QStringLiteral("Nicht abgelegt");
enum class AddCategoryResult { Added, Exists, Sorted };
AddCategoryResult addCategory(QStringList &working, const QString &typed);
// Deletes the entries of the ticked list lines (line k is entry k + 1): every address of
// exactly that category goes to "Nicht abgelegt", in memory and in the file. While the
// address editor is open, the file gets its last saved state plus the reassignment, so that
// edits it has not saved never reach the file. False when the write failed.
bool deleteCategories(QStringList &working, const QList<int> &tickedLines);

// While the address editor is open it names its copy of the last saved state here.
void setEditorSavedRecords(QList<records::AddressRecord> *saved);

// The address file keeps characters outside Windows-1252 as numeric character references
// ("&#321;"). Pages show them as characters: an escaped text gets its references back.
QString keepCharacterReferences(const QString &escapedHtml);
// Plain text escaped for a page, its numeric character references kept.
QString escapeForPage(const QString &text);
// References that a text still holds are shown as characters.
using platform::decodeCharacterReferences;

// The birthday options: a "#rrggbb" text read into red + 256 green + 65536 blue (a missing
// or unreadable pair counts 0).
qint32 colorFromHtml(const QString &text);
// The days before as the dialog reads them: the whole part of the leading number.
qint32 daysBeforeFromText(const QString &text);
// The birthday options of a new address, and those the address list's action starts from:
// the defaults of the settings.
void presetBirthdayOptions(records::AddressRecord &record);

} // namespace addresses
