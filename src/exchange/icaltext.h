#pragma once

// The texts of a calendar record as other calendar programs show them. A record's text and
// summary are markup for the program's pages (line breaks as "<br/>", HTML tags, character
// references, placeholder tags, wiki links); other programs show a value as it stands, so
// the export writes plain text instead: line breaks for "<br/>" and the ends of paragraphs,
// tags removed, references decoded, a link as its visible text. Placeholders are written as
// they read on the day of every occurrence (icalsentences.h).

#include "records/calendarrecord.h"

#include <QList>
#include <QString>

namespace exchange {

// The plain text of one text of the record (its Text or Summary), line breaks as "\n",
// without blanks and line breaks at both ends. days: the days on which the exported series
// occurs (see withPlaceholdersOfEveryDay).
QString exportPlainText(const records::CalendarRecord &record, const QString &stored,
    const QList<platform::OleDate> &days);

// HTML as plain text: "<br>" and the ends of blocks (paragraphs, list items, table rows)
// as "\n", other tags, comments and the contents of style and script elements removed,
// character references (named and numeric) decoded, CR LF and CR as "\n". A "<" that
// begins no tag ("a < b") stays as it is.
QString htmlToPlainText(const QString &html);

} // namespace exchange
