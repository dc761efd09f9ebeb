/*
 * Builds the two address exports as complete byte arrays in memory and only then writes them to
 * the chosen path. Both exports run the same course: check the path, ask before replacing a file,
 * build the text from the records that pass the category filter, write it, report the count. The
 * builders take the record list as a parameter and touch neither files nor dialogs; the two
 * functions at the end pass in the open address book. Record lists count from 1 here: element 0 is
 * skipped in the loops and subtracted from the totals shown.
 */
#include "exchange/addressexport.h"

#include "platform/cp1252.h"
#include "platform/messages.h"
#include "platform/safefile.h"
#include "platform/vbnum.h"
#include "records/openfilerefusal.h"
#include "settings/languagetables.h"
#include "settings/settings.h"

#include <QFileInfo>
#include <cmath>

namespace exchange {

using records::AddressRecord;

namespace {

// The delimited export leaves the time off birthdays; the GMX lines carry it for birthdays and
// change dates alike. With the time, 7 March 2021 at 14:05:09 becomes "2021-03-07 14:05:09". The
// padding keeps the width fixed, so year 100 comes out as "0100". NoDate gives an empty value.
QString dateText(platform::OleDate date, bool withTime)
{
    if (date == platform::NoDate)
        return QString();
    const double day = std::floor(date);
    QString text = QStringLiteral("%1-%2-%3")
                       .arg(platform::Year(day), 4, 10, QLatin1Char('0'))
                       .arg(platform::Month(day), 2, 10, QLatin1Char('0'))
                       .arg(platform::Day(day), 2, 10, QLatin1Char('0'));
    if (withTime)
        text += platform::Format(date, QStringLiteral(" hh:nn:ss"));
    return text;
}

// RFC 4180: every value in double quotes, a quote inside doubled; line breaks stay inside.
QString quoted(const QString &value)
{
    // For example, 5" pipe becomes "5"" pipe" with the outer quotes included. An empty value still
    // yields a pair of quotes.
    QString text = value;
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The GMX format has no escape: a "#" would start a new column and a line break a new
// record, so both become blanks.
QString gmxValue(const QString &value)
{
    QString text = value;
    // Pairs go first so that a CR LF turns into one blank; the loop below would make two of it.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (QChar &c : text) {
        if (c == QLatin1Char('#') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    }
    return text;
}

QString countMessage(int count, int total)
{
    return platform::Str(count) + QStringLiteral(" von ") + platform::Str(total)
        + QStringLiteral(" Datensätze exportiert");
}

// Asks before a file is replaced; false when the user cancels or the file is one of the open
// data files.
bool mayWrite(const QString &path)
{
    // Comes before the overwrite question, so the user is not asked about a file that would be
    // refused anyway.
    if (records::refuseOpenDataFile(path, QStringLiteral("Speichern unter")))
        return false;
    if (!QFileInfo::exists(path))
        return true;
    return ui::MsgBox(QStringLiteral("Datei bereits vorhanden, Überschreiben? ") + path,
               ui::Buttons::OkCancel, ui::Icon::None, QStringLiteral("Speichern unter"))
        != ui::Answer::Cancel;
}

bool writeExport(const QString &path, const QByteArray &bytes)
{
    QString error;
    if (!platform::writeFileSafely(path, bytes, platform::WriteFor::User, &error)) {
        ui::MsgBox(platform::saveFailedText(path, error), ui::Buttons::Ok, ui::Icon::Critical,
            QStringLiteral("Speichern unter"));
        return false;
    }
    return true;
}

// The values index the first dimension of numberSlots in buildGmxAddressBook, so they must run
// from 0 without gaps and match its size of 5.
enum Kind { Phone, Fax, Mobile, Email, Homepage };

// The whole label must match, apart from case: "FAX" is a fax, but "Fax privat" falls through to
// Phone, as does an empty label. No number is dropped for having an unknown label.
Kind kindOfLabel(const QString &label)
{
    const QString lower = label.toLower();
    if (lower == QLatin1String("fax"))
        return Fax;
    if (lower == QLatin1String("mobile") || lower == QLatin1String("handy"))
        return Mobile;
    if (lower == QLatin1String("e-mail") || lower == QLatin1String("email"))
        return Email;
    if (lower == QLatin1String("homepage") || lower == QLatin1String("url")
        || lower == QLatin1String("webseite"))
        return Homepage;
    return Phone;
}

} // namespace

// The numbers are the indexes of settings::AddressFieldNames, which supplies the column heads, so
// the two must change together. A number outside 1 to 27 gives an empty text.
QString addressFieldText(const AddressRecord &r, int field)
{
    switch (field) {
    case 1:
        return r.LastName;
    case 2:
        return r.FirstName;
    case 3:
        return r.Title;
    case 4:
        return r.Nickname;
    case 5:
        return dateText(r.Birthday, false);
    case 6:
        return r.Company;
    case 7:
        return r.Street;
    case 8:
        return r.ZipCode;
    case 9:
        return r.City;
    case 10:
        return r.State;
    case 11:
        return r.Country;
    case 12:
    case 13:
    case 14:
    case 15:
        // Fields 12 to 15 are Custom[1] to Custom[4].
        return r.Custom[field - 11];
    case 16:
        return r.Category;
    case 27:
        return r.Note;
    default:
        break;
    }
    // Five pairs of label and number: odd fields are labels, even ones numbers. Field 17 gives
    // (17-17)/2+1 = 1, so Label[1]; field 18 also gives 1 by integer division, so Number[1]; field
    // 26 gives Number[5].
    if (field >= 17 && field <= 26) {
        const int number = (field - 17) / 2 + 1;
        return (field % 2 == 1) ? r.Label[number] : r.Number[number];
    }
    return QString();
}

// The comparison is exact, including case. An empty filter lets through only records without a
// category.
bool passesCategoryFilter(const AddressRecord &record, const QString &filter)
{
    return filter == QLatin1String("Alle") || record.Category == filter;
}

QByteArray buildDelimitedText(const QList<AddressRecord> &records, const QList<int> &fields,
    QChar separator, const QString &filter, int *count)
{
    QStringList lines;
    QStringList head;
    // An index out of range still gets an empty head, just as addressFieldText gives it empty
    // values, so heads and values stay in the same columns.
    for (int field : fields)
        head << quoted(field >= 1 && field <= AddressFieldCount ? settings::AddressFieldNames[field]
                                                                : QString());
    lines << head.join(separator);
    int written = 0;
    for (qsizetype i = 1; i < records.size(); ++i) {
        const AddressRecord &record = records.at(i);
        if (!passesCategoryFilter(record, filter))
            continue;
        QStringList values;
        for (int field : fields)
            values << quoted(addressFieldText(record, field));
        lines << values.join(separator);
        ++written;
    }
    // count may be null when the caller does not need it.
    if (count)
        *count = written;
    // The byte order mark tells spreadsheets that the text is UTF-8.
    return QByteArray("\xEF\xBB\xBF")
        + (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

QByteArray buildGmxAddressBook(const QList<AddressRecord> &records, const QStringList &categories,
    const QString &filter, int *count)
{
    QStringList lines;
    lines << QStringLiteral("AB_ADDRESSES:")
          << QStringLiteral("Address_id,Nickname,Firstname,Lastname,Title,Birthday,Comments,"
                            "Change_date,Status,Address_link_id,Categories");
    // The passing records are collected once because both sections below number them from 1 in
    // this order, and that number links them. If records 2 and 5 pass, they are addresses 1 and 2
    // in both sections.
    QList<int> exported;
    for (qsizetype i = 1; i < records.size(); ++i) {
        if (passesCategoryFilter(records.at(i), filter))
            exported << int(i);
    }
    int n = 0;
    for (int i : std::as_const(exported)) {
        const AddressRecord &r = records.at(i);
        QString line = QString::number(++n);
        for (const QString &value : { r.Nickname, r.FirstName, r.LastName, r.Title,
                 dateText(r.Birthday, true), r.Note, dateText(r.LastUpdate, true) })
            line += QLatin1Char('#') + gmxValue(value);
        // Status 1, then an empty Address_link_id. The loop adds the category as its index in the
        // list: index 3 ends the line with "#1##3".
        line += QStringLiteral("#1#");
        for (qsizetype o = 0; o < categories.size(); ++o) {
            if (categories.at(o) == r.Category)
                line += QStringLiteral("#%1").arg(o);
        }
        lines << line;
    }
    lines << QStringLiteral("####") << QStringLiteral("AB_ADDRESS_RECORDS:")
          << QStringLiteral("Address_id,Record_id,Street,Country,Zipcode,City,Phone,Fax,Mobile,"
                            "Mobile_type,Email,Homepage,Position,Comments,Record_type_id,"
                            "Record_type,Company,Department,Change_date,Preferred,Status");
    n = 0;
    for (int i : std::as_const(exported)) {
        const AddressRecord &r = records.at(i);
        ++n;
        // One row for each kind, filled from slot 0 without gaps. An address has at most five
        // numbers, so even five of one kind fit, and the loop over k up to 4 reaches them all.
        QString numberSlots[5][6];
        for (int b = 1; b <= 5; ++b) {
            if (r.Number[b].isEmpty())
                continue;
            QString *kind = numberSlots[kindOfLabel(r.Label[b])];
            for (int k = 0; k < 6; ++k) {
                if (kind[k].isEmpty()) {
                    kind[k] = r.Number[b];
                    break;
                }
            }
        }
        for (int k = 0; k <= 4; ++k) {
            bool any = k == 0;
            for (int kind = 0; kind < 5 && !any; ++kind)
                any = !numberSlots[kind][k].isEmpty();
            if (!any)
                continue;
            // The order and number of these 21 values must match the column names above; columns
            // without a source are filled with an empty text or a constant.
            const QStringList columns { QString::number(n), QString::number(k), gmxValue(r.Street),
                gmxValue(r.Country), gmxValue(r.ZipCode), gmxValue(r.City),
                gmxValue(numberSlots[Phone][k]), gmxValue(numberSlots[Fax][k]),
                gmxValue(numberSlots[Mobile][k]), QStringLiteral("0"),
                gmxValue(numberSlots[Email][k]), gmxValue(numberSlots[Homepage][k]), QString(),
                QString(), QString::number(k), QString(), gmxValue(r.Company), QString(),
                dateText(r.LastUpdate, true), QStringLiteral("0"), QStringLiteral("1") };
            lines << columns.join(QLatin1Char('#'));
        }
    }
    lines << QStringLiteral("####") << QStringLiteral("AB_CATEGORIES:")
          << QStringLiteral("Category_id,Name,Icon_id");
    // The first and the last entry of the list are left out: of five entries, 1 to 3 are written.
    // The id is the list index, the same one the address lines use. The name is inserted last, so
    // a "%1" inside it is not taken for a placeholder.
    for (qsizetype c = 1; c + 1 < categories.size(); ++c)
        lines << QStringLiteral("%1#%2#0").arg(c).arg(gmxValue(categories.at(c)));
    lines << QStringLiteral("####");
    if (count)
        *count = int(exported.size());
    return platform::toCp1252(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

bool ExportCSV(
    const QString &path, const QList<int> &fields, QChar separator, const QString &filter)
{
    // Checked before the path, so that no overwrite question comes up for an export without
    // columns.
    if (fields.isEmpty()) {
        ui::MsgBox(QStringLiteral("Keine Felder ausgewählt"));
        return false;
    }
    if (path.isEmpty() || !mayWrite(path))
        return false;
    int count = 0;
    const QByteArray bytes
        = buildDelimitedText(records::AddressRecords, fields, separator, filter, &count);
    if (!writeExport(path, bytes))
        return false;
    // The total counts the whole address book, not just the records under the filter: 12 of 80
    // means that 68 were filtered out.
    ui::MsgBox(countMessage(count, int(records::AddressRecords.size()) - 1));
    return true;
}

bool ExportGMXA(const QString &path, const QString &filter)
{
    if (path.isEmpty() || !mayWrite(path))
        return false;
    int count = 0;
    const QByteArray bytes
        = buildGmxAddressBook(records::AddressRecords, settings::AddressCategories, filter, &count);
    // On failure writeExport has already shown the reason; returning false keeps the count message
    // from following it.
    if (!writeExport(path, bytes))
        return false;
    ui::MsgBox(countMessage(count, int(records::AddressRecords.size()) - 1));
    return true;
}

} // namespace exchange
