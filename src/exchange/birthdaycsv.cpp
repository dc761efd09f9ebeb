#include "exchange/birthdaycsv.h"

#include "exchange/importdates.h"
#include "platform/textutils.h"
#include "platform/vbnum.h"
#include "settings/languagetables.h"

#include <cmath>

namespace exchange {

using records::CalendarRecord;

qint32 daysBeforeFromText(const QString &text)
{
    const double value = platform::Val(text.trimmed().replace(QLatin1Char(','), QLatin1Char('.')));
    if (!std::isfinite(value))
        return 0;
    return qint32(std::clamp(std::nearbyint(value), 0.0, 32767.0));
}

BirthdayImport buildBirthdayRecords(
    const QList<QStringList> &rows, const BirthdayImportOptions &options, qint32 firstId)
{
    BirthdayImport result;
    const int items = options.shape == BirthdayShape::NameDate ? 2 : 3;
    const int index = std::clamp(options.templateIndex, 0, int(settings::BirthdayTexts.size()) - 1);
    const QString pattern = settings::BirthdayTexts[index];
    const QString color = platform::ColorToHTML(options.color);
    const qint32 daysBefore = daysBeforeFromText(options.daysBefore);
    for (const QStringList &row : rows) {
        if (row.size() < items) {
            ++result.skipped;
            continue;
        }
        const std::optional<platform::OleDate> date = parseImportDate(row.at(items - 1));
        if (!date) {
            ++result.skipped;
            continue;
        }
        const QString name
            = (items == 2 ? row.at(0).trimmed()
                          : row.at(0).trimmed() + QLatin1Char(' ') + row.at(1).trimmed())
                  .trimmed();
        CalendarRecord r;
        r.StartDate = *date;
        r.RecurrenceKind = QStringLiteral("yearly_exact");
        r.YearlyExactInterval = 1;
        r.EndKind = QStringLiteral("none");
        r.Id = firstId + qint32(result.records.size());
        r.Color = color;
        // The text is markup; the name from the file is plain text and goes in escaped.
        QString shown = pattern;
        r.Text = shown.replace(QStringLiteral("%1"), name.toHtmlEscaped());
        r.Summary = name;
        r.DaysBefore = daysBefore;
        r.Group = 1;
        r.Category = QStringLiteral("Geburtstag");
        result.records.append(r);
    }
    return result;
}

BirthdayImport importBirthdayFile(const QString &path, const BirthdayImportOptions &options,
    qint32 firstId, const Progress &progress)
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
    result = buildBirthdayRecords(file.rows, options, firstId);
    return result;
}

QString birthdayResultText(int count)
{
    return QStringLiteral(" %1 Geburtstage importiert.").arg(count);
}

} // namespace exchange
