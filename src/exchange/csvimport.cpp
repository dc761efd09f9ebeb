#include "exchange/csvimport.h"

#include "compute/dateformats.h"
#include "platform/safefile.h"
#include "records/calendarrecord.h"
#include "settings/languagetables.h"
#include "settings/settings.h"

#include <QDate>
#include <QFile>

namespace exchange {

using records::AddressRecord;

std::array<qint16, 28> CsvFieldMap {};
qint16 FieldSelectIndex = 0;

bool readCsvAddressFile(const QString &path, CsvAddressFile *file, QString *error,
    const Progress &progress, bool *cancelled)
{
    // The first line names the columns, so one more line than addresses.
    CsvFile read = readDelimitedFile(path, MaxAddressCount + 1, progress);
    if (cancelled)
        *cancelled = read.cancelled;
    if (read.cancelled)
        return false;
    if (!read.error.isEmpty()) {
        if (error)
            *error = read.error;
        return false;
    }
    if (read.rows.isEmpty()) {
        if (error)
            *error = importFailedText(path, QStringLiteral("Die Datei ist leer."));
        return false;
    }
    CsvAddressFile result;
    result.path = path;
    result.encoding = read.encoding;
    result.delimiter = read.delimiter;
    result.columnNames = read.rows.takeFirst();
    result.rows = std::move(read.rows);
    result.dates = detectFileDates(result.columnNames, result.rows);
    *file = std::move(result);
    return true;
}

QString csvCell(const CsvAddressFile &file, int column, int row)
{
    if (column < 1 || row < 0 || row >= file.rows.size())
        return QString();
    const QStringList &cells = file.rows.at(row);
    return column <= cells.size() ? cells.at(column - 1) : QString();
}

void applyFieldChoice(int row, int shownField, int chosenField)
{
    if (chosenField > 0 && chosenField <= 27) {
        CsvFieldMap[chosenField] = qint16(row);
        if (shownField > 0 && shownField <= 27 && shownField != chosenField)
            CsvFieldMap[shownField] = 0;
    } else if (chosenField == 0 && shownField > 0 && shownField <= 27) {
        CsvFieldMap[shownField] = 0;
    }
}

QStringList mappedFieldNames(int columnCount)
{
    QStringList names(columnCount + 1);
    for (int i = 1; i <= 27; ++i) {
        const int column = CsvFieldMap[i];
        if (column >= 1 && column <= columnCount)
            names[column] = settings::AddressFieldNames[i];
    }
    return names;
}

int fieldIndexOfName(const QString &name)
{
    int found = 0;
    for (int i = 1; i <= 27; ++i) {
        if (!name.isEmpty() && settings::AddressFieldNames[i] == name)
            found = i;
    }
    return found;
}

bool saveCsvTemplate(const QString &path, QString *error)
{
    QByteArray bytes;
    for (int i = 1; i <= TemplateLines; ++i)
        bytes += QByteArray::number(CsvFieldMap[i]) + "\r\n";
    return platform::writeFileSafely(path, bytes, platform::WriteFor::User, error);
}

bool loadCsvTemplate(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A template is 23 short lines; anything much longer is no template.
    const QByteArray bytes = file.read(4096);
    const QList<QByteArray> lines = bytes.split('\n');
    int line = 0;
    for (int i = 1; i <= TemplateLines; ++i) {
        // Blank lines between the numbers are passed over, as sequential input does.
        while (line < lines.size() && lines.at(line).trimmed().isEmpty())
            ++line;
        if (line >= lines.size())
            return false;
        bool ok = false;
        const int value = lines.at(line++).trimmed().toInt(&ok);
        if (!ok || value < 0 || value > 32767)
            return false;
        CsvFieldMap[i] = qint16(value);
    }
    return true;
}

platform::OleDate birthdayFromText(const QString &text, std::optional<DateOrder> order)
{
    // Mail programs write an empty birthday as a date of zeros ("0.0.00", "0/0/00").
    if (isEmptyDate(text))
        return platform::NoDate;
    if (order) {
        if (const std::optional<platform::OleDate> date = parseImportDate(text, *order))
            return *date;
        // A whole date that names no real day ("31.02.1990") is no birthday rather than
        // another day.
        if (isNumericDate(text))
            return platform::NoDate;
        if (const std::optional<platform::OleDate> date = parseDayMonth(text, *order))
            return *date;
    }
    const std::optional<platform::OleDate> date = compute::ParseDateText(text.trimmed());
    // A text that gives no date, or a date the reader could not build, is no birthday; so
    // is day 0 of the date scale, which no one gives as a birthday.
    if (!date || *date == platform::NoDate || *date == 0)
        return platform::NoDate;
    return *date;
}

namespace {

void setField(AddressRecord &r, int k, const QString &value)
{
    switch (k) {
    case 1:
        r.LastName = value;
        break;
    case 2:
        r.FirstName = value;
        break;
    case 3:
        r.Title = value;
        break;
    case 4:
        r.Nickname = value;
        break;
    case 6:
        r.Company = value;
        break;
    case 7:
        r.Street = value;
        break;
    case 8:
        r.ZipCode = value;
        break;
    case 9:
        r.City = value;
        break;
    case 10:
        r.State = value;
        break;
    case 11:
        r.Country = value;
        break;
    case 12:
    case 13:
    case 14:
    case 15:
        r.Custom[k - 11] = value;
        break;
    case 16:
        r.Category = value;
        break;
    case 27:
        r.Note = value;
        break;
    default:
        if (k >= 17 && k <= 26) {
            const int n = (k - 17) / 2 + 1;
            if ((k - 17) % 2 == 0)
                r.Label[n] = value;
            else
                r.Number[n] = value;
        }
        break;
    }
}

// Address books that keep the birthday in three columns (year, month and day, as the mail
// program Thunderbird exports them): the columns (from 1), 0 where the file has none.
struct BirthdayColumns
{
    int year = 0;
    int month = 0;
    int day = 0;
};

BirthdayColumns birthdayColumns(const QStringList &names)
{
    BirthdayColumns columns;
    for (int c = 0; c < int(names.size()); ++c) {
        const QString name = names.at(c).trimmed().toLower();
        if (name == QLatin1String("birth year") || name == QLatin1String("geburtsjahr"))
            columns.year = c + 1;
        else if (name == QLatin1String("birth month") || name == QLatin1String("geburtsmonat"))
            columns.month = c + 1;
        else if (name == QLatin1String("birth day") || name == QLatin1String("geburtstag"))
            columns.day = c + 1;
    }
    if (columns.month == 0 || columns.day == 0)
        return {};
    return columns;
}

// The birthday of a data line. When the field is mapped to one of the three columns of a
// split birthday, the three make the date (without a year, one of the year 100).
platform::OleDate birthdayOfRow(const CsvAddressFile &file, int row, const BirthdayColumns &split)
{
    const int column = CsvFieldMap[5];
    if (column > 0 && (column == split.year || column == split.month || column == split.day)) {
        bool monthOk = false;
        bool dayOk = false;
        bool yearOk = false;
        const int month = csvCell(file, split.month, row).trimmed().toInt(&monthOk);
        const int day = csvCell(file, split.day, row).trimmed().toInt(&dayOk);
        const int year = csvCell(file, split.year, row).trimmed().toInt(&yearOk);
        if (!monthOk || !dayOk || !QDate::isValid(2000, month, day))
            return platform::NoDate;
        if (!yearOk || year == 0)
            return platform::DateSerial(100, month, day);
        if (year < platform::MinYear || year > platform::MaxYear
            || !QDate::isValid(year, month, day))
            return platform::NoDate;
        return platform::fromQDate(QDate(year, month, day));
    }
    return birthdayFromText(csvCell(file, column, row), file.dates.order);
}

// Texts are stored as the data files keep them: line breaks as "<br/>".
QString storedText(QString value)
{
    value.replace(QStringLiteral("\r\n"), QStringLiteral("<br/>"));
    value.replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
    value.replace(QLatin1Char('\r'), QStringLiteral("<br/>"));
    return value;
}

// Whether a field gives something of an address. A category or the name of a number alone
// does not: the address would be an empty row in every list, as the address editor does not
// keep a person of whom nothing was typed.
bool makesAnAddress(int k)
{
    const bool label = k >= 17 && k <= 26 && (k - 17) % 2 == 0;
    return k != 5 && k != 16 && !label;
}

bool lineGivesNothing(const CsvAddressFile &file, int row, platform::OleDate birthday)
{
    if (birthday != platform::NoDate)
        return false;
    for (int k = 1; k <= 27; ++k) {
        if (makesAnAddress(k) && !csvCell(file, CsvFieldMap[k], row).trimmed().isEmpty())
            return false;
    }
    return true;
}

} // namespace

QString csvImportReport(qsizetype imported, int skipped)
{
    QString text = QStringLiteral(" %1 Datensätze importiert").arg(imported);
    if (skipped == 1)
        text += QStringLiteral("\r\n\r\n1 Zeile ohne Daten in den zugeordneten Spalten wurde "
                               "übersprungen.");
    else if (skipped > 1)
        text += QStringLiteral("\r\n\r\n%1 Zeilen ohne Daten in den zugeordneten Spalten wurden "
                               "übersprungen.")
                    .arg(skipped);
    return text;
}

bool buildCsvAddresses(const CsvAddressFile &file, records::FreeIds &ids, QList<AddressRecord> *out,
    QString *error, int *skipped)
{
    if (qint64(records::upperBound(records::AddressRecords)) + file.rows.size() > MaxAddressCount) {
        if (error)
            *error = QStringLiteral("Das Adressbuch kann höchstens %1 Adressen aufnehmen.")
                         .arg(MaxAddressCount);
        return false;
    }
    const BirthdayColumns split = birthdayColumns(file.columnNames);
    QList<AddressRecord> result;
    result.reserve(file.rows.size());
    int left = 0;
    for (int r = 0; r < int(file.rows.size()); ++r) {
        const platform::OleDate birthday = birthdayOfRow(file, r, split);
        if (lineGivesNothing(file, r, birthday)) {
            ++left;
            continue;
        }
        AddressRecord a;
        a.ShowBirthday = 0;
        a.BirthdayShort = 1;
        a.BirthdayDaysBefore = settings::SettingBirthdayDaysBefore;
        a.Id = ids.next();
        for (int k = 1; k <= 27; ++k) {
            // A column beyond this file's reads as empty (a template of a wider file).
            if (k != 5)
                setField(a, k, storedText(csvCell(file, CsvFieldMap[k], r)));
        }
        a.Birthday = birthday;
        if (a.Category.isEmpty())
            a.Category = QStringLiteral("Importiert");
        if (a.Birthday != platform::NoDate)
            a.ShowBirthday = -1;
        for (int n = 1; n <= 5; ++n) {
            if (a.Label[n].isEmpty() && n - 1 < settings::PhoneLabels.size())
                a.Label[n] = settings::PhoneLabels.at(n - 1);
        }
        result.append(a);
    }
    *out = std::move(result);
    if (skipped)
        *skipped = left;
    return true;
}

} // namespace exchange
