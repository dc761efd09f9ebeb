#pragma once

// Birthdays from a delimited list: each line names a person (in one item, or in two that are
// joined by a blank) and gives the birth date in its last item. Every line with a date
// becomes a yearly birthday record. Lines without one are passed over and reported by their
// numbers, except blank lines and a first line without any digit (the column names). The
// order of day and month is the list's own (see detectFileDates).

#include "exchange/csvreader.h"
#include "records/calendarrecord.h"
#include "records/freeids.h"

#include <QList>
#include <QString>

namespace exchange {

enum class BirthdayShape { NameDate, NameNameDate };

struct BirthdayImportOptions
{
    BirthdayShape shape = BirthdayShape::NameDate;
    int templateIndex = 0; // into settings::BirthdayTexts
    qint32 color = 0; // red in the low byte
    QString daysBefore = QStringLiteral("3"); // as typed
};

struct BirthdayImport
{
    QList<records::CalendarRecord> records;
    int skipped = 0; // lines without a date
    QList<int> skippedLines; // their numbers, from 1
    bool cancelled = false;
    QString error; // the whole message naming the file; empty on success
};

// The lead days as typed: the leading number, rounded half to even; 0 for none.
qint32 daysBeforeFromText(const QString &text);

// The records take their ids from ids. lines: the line on which each row begins (from 1);
// the row's place when empty.
BirthdayImport buildBirthdayRecords(const QList<QStringList> &rows,
    const BirthdayImportOptions &options, records::FreeIds &ids, const QList<int> &lines = {});
BirthdayImport importBirthdayFile(const QString &path, const BirthdayImportOptions &options,
    records::FreeIds &ids, const Progress &progress = {});

// " 5 Geburtstage importiert."; with lines passed over it names them (the first few):
// " 5 Geburtstage importiert, 2 Zeilen ohne gültiges Datum übersprungen (Zeilen 4, 9)."
QString birthdayResultText(int count, const QList<int> &skippedLines = {});

} // namespace exchange
