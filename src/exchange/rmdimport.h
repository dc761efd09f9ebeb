#pragma once

// Calendar records from the program's older text format (".rmd"): blocks between
// "<record>" and "</record>" lines, keyed lines "<key=value>" setting fields, all other
// lines the record's text, whose old placeholders become the elements of today's texts.

#include "records/calendarrecord.h"
#include "records/freeids.h"

#include <QList>
#include <QString>

namespace exchange {

// At most this many records are read from one file.
inline constexpr int MaxRmdRecords = 10000;

struct RmdImport
{
    QList<records::CalendarRecord> records; // in file order
    QString error; // German reason (the record named); empty when the file was read whole
};

// Reads the text of an ".rmd" file into records with ids from ids. An XML document
// is no such file: it gives no records and an error.
RmdImport importRmdText(const QString &text, records::FreeIds &ids);

// Turns every tab of the line into a blank.
void TabsToSpaces(QString &line);
// Trims the line and splits it: kind 1 a tag line with key (lower case) and value, kind 2 a
// text line (empty key).
void SplitRmdLine(QString &line, int &kind, QString &key, QString &value);
// The old placeholders of a text as today's elements; other tags are removed, "<br/>" stays.
QString ConvertRmdPlaceholders(const QString &text);

} // namespace exchange
