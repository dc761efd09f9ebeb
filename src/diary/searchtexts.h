#pragma once

// The plain text and the page text of the stored RTF of diary entries and notes, as the
// searches read and show them. Converting RTF is most of a search's work, and a user
// searches the same entries again and again: the texts of the entries are kept from one
// search to the next for as long as an entry's RTF is the very same text (a kept copy holds
// it, so an edited entry, whose text is then another, is converted anew). Texts that a
// search no longer asked for are dropped when it ends.

#include "platform/oledate.h"

#include <QString>

namespace diary {

// The diary's and the notes' texts are kept apart, so that a search of one keeps the other's.
enum class SearchBook { Diary, Notes };

// RtfToHtml(rtf).
const QString &searchHtml(SearchBook book, const QString &rtf);
// Drops the book's texts that were not asked for since the last call (a search calls it at
// its end).
void dropUnaskedSearchTexts(SearchBook book);

// The search text of an entry, plain text followed by the title, in lower case; true when it
// holds match.
bool entryHolds(SearchBook book, const QString &rtf, const QString &title, const QString &match);

// One hit of the diary search (and of the global search's diary part): the entry's date and
// title in bold, then its text.
QString diaryHit(platform::OleDate date, const QString &title, const QString &body);
// One hit of the notes search (and of the global search's notes part): the note's date and
// time and its title in bold on a line of their own, then its text.
QString noteHit(platform::OleDate date, const QString &title, const QString &body);

// The texts are kept between searches; false converts every time (the tests compare both).
extern bool SearchTextsKept;

} // namespace diary
