/*
 * Turns the rows of a delimited list into yearly calendar records and words the German result
 * message. importBirthdayFile reads the file and, unless that was cancelled or failed, passes the
 * rows and their line numbers to buildBirthdayRecords, which draws an id from the caller's FreeIds
 * for each record it makes. Nothing is saved or shown here: the caller gets records, skipped lines
 * and any error back in a BirthdayImport.
 */
#include "exchange/birthdaycsv.h"

#include "exchange/importdates.h"
#include "platform/textutils.h"
#include "platform/vbnum.h"
#include "settings/languagetables.h"

#include <algorithm>
#include <cmath>

namespace exchange {

using records::CalendarRecord;

qint32 daysBeforeFromText(const QString &text)
{
    // A comma counts as the decimal point: "2,5" is read as 2.5 and rounds to 2, "3,5" rounds to
    // 4.
    const double value = platform::Val(text.trimmed().replace(QLatin1Char(','), QLatin1Char('.')));
    // NaN would pass through std::clamp unchanged, and converting it to an integer is undefined.
    if (!std::isfinite(value))
        return 0;
    // The limits are applied before the conversion, so "-1" gives 0 and "40000" gives 32767.
    return qint32(std::clamp(std::nearbyint(value), 0.0, 32767.0));
}

namespace {

bool isBlankRow(const QStringList &row)
{
    // A row without items counts as blank too, since all_of is true for an empty range.
    return std::all_of(
        row.cbegin(), row.cend(), [](const QString &item) { return item.trimmed().isEmpty(); });
}

bool holdsDigit(const QStringList &row)
{
    return std::any_of(row.cbegin(), row.cend(), [](const QString &item) {
        return std::any_of(item.cbegin(), item.cend(), [](QChar c) { return c.isDigit(); });
    });
}

} // namespace

BirthdayImport buildBirthdayRecords(const QList<QStringList> &rows,
    const BirthdayImportOptions &options, records::FreeIds &ids, const QList<int> &lines)
{
    BirthdayImport result;
    // Both the number of items a row needs and the place of the date, counted from 1; items after
    // it are ignored.
    const int items = options.shape == BirthdayShape::NameDate ? 2 : 3;
    const int index = std::clamp(options.templateIndex, 0, int(settings::BirthdayTexts.size()) - 1);
    const QString pattern = settings::BirthdayTexts[index];
    const QString color = platform::ColorToHTML(options.color);
    const qint32 daysBefore = daysBeforeFromText(options.daysBefore);
    // The order is settled once for the whole list, so an ambiguous "03/04" cannot change its
    // meaning from row to row. An empty list has no first row to pass on.
    const DateOrder order
        = rows.isEmpty() ? DateOrder::DayMonth : detectFileDates(rows.first(), rows.mid(1)).order;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QStringList &row = rows.at(i);
        if (isBlankRow(row))
            continue;
        // Stays empty for a row with too few items, which is then handled like one whose date
        // cannot be read.
        std::optional<platform::OleDate> date;
        if (row.size() >= items)
            date = parseImportDate(row.at(items - 1), order);
        if (!date) {
            // A first line without a single digit names the columns.
            if (i == 0 && !holdsDigit(row))
                continue;
            ++result.skipped;
            result.skippedLines.append(i < lines.size() ? lines.at(i) : int(i + 1));
            continue;
        }
        // The outer trim removes the joining blank when one of the two parts is empty: "" and
        // "Meier" give "Meier".
        const QString name
            = (items == 2 ? row.at(0).trimmed()
                          : row.at(0).trimmed() + QLatin1Char(' ') + row.at(1).trimmed())
                  .trimmed();
        CalendarRecord r;
        r.StartDate = *date;
        r.RecurrenceKind = QStringLiteral("yearly_exact");
        r.YearlyExactInterval = 1;
        r.EndKind = QStringLiteral("none");
        r.Id = ids.next();
        r.Color = color;
        // The text is markup; the name from the file is plain text and goes in escaped.
        QString shown = pattern;
        r.Text = shown.replace(QStringLiteral("%1"), name.toHtmlEscaped());
        // Unlike Text, Summary holds the name as plain text, without escaping.
        r.Summary = name;
        r.DaysBefore = daysBefore;
        r.Group = 1;
        r.Category = QStringLiteral("Geburtstag");
        result.records.append(r);
    }
    return result;
}

BirthdayImport importBirthdayFile(const QString &path, const BirthdayImportOptions &options,
    records::FreeIds &ids, const Progress &progress)
{
    // Far more lines than any list of birthdays has, and still quick to refuse.
    constexpr int MaxLines = 200000;
    CsvFile file = readDelimitedFile(path, MaxLines, progress);
    BirthdayImport result;
    if (file.cancelled) {
        result.cancelled = true;
        return result;
    }
    if (!file.error.isEmpty()) {
        result.error = file.error;
        return result;
    }
    // Ids are drawn only from here on, so a cancelled or failed read uses up none.
    result = buildBirthdayRecords(file.rows, options, ids, file.lines);
    return result;
}

QString birthdayResultText(int count, const QList<int> &skippedLines)
{
    QString text = QStringLiteral(" %1 Geburtstage importiert").arg(count);
    const qsizetype skipped = skippedLines.size();
    if (skipped == 0)
        return text + QLatin1Char('.');
    // The first few numbers are enough to find the lines; a long list says no more.
    constexpr qsizetype Named = 5;
    QStringList numbers;
    for (qsizetype i = 0; i < std::min(skipped, Named); ++i)
        numbers << QString::number(skippedLines.at(i));
    QString named = numbers.join(QStringLiteral(", "));
    if (skipped > Named)
        named += QStringLiteral(" und weitere");
    if (skipped == 1)
        return text
            + QStringLiteral(", 1 Zeile ohne gültiges Datum übersprungen (Zeile %1).").arg(named);
    return text
        + QStringLiteral(", %1 Zeilen ohne gültiges Datum übersprungen (Zeilen %2).")
              .arg(skipped)
              .arg(named);
}

} // namespace exchange
