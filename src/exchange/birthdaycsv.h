#pragma once

// Birthdays from a delimited list: each line names a person (in one item, or in two that are
// joined by a blank) and gives the birth date in its last item. Every line with a date
// becomes a yearly birthday record; lines without one (a heading, a note) are passed over.

#include "exchange/csvreader.h"
#include "records/calendarrecord.h"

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
    bool cancelled = false;
    QString error; // the whole message naming the file; empty on success
};

// The lead days as typed: the leading number, rounded half to even; 0 for none.
qint32 daysBeforeFromText(const QString &text);

BirthdayImport buildBirthdayRecords(
    const QList<QStringList> &rows, const BirthdayImportOptions &options, qint32 firstId);
BirthdayImport importBirthdayFile(const QString &path, const BirthdayImportOptions &options,
    qint32 firstId, const Progress &progress = {});

// " 5 Geburtstage importiert."
QString birthdayResultText(int count);

} // namespace exchange
