// Writing the calendar file, creating an empty one, and removing records.

#include "records/calendarfile.h"

#include "platform/cp1252.h"
#include "platform/folders.h"
#include "platform/messages.h"
#include "platform/oledate.h"
#include "platform/safefile.h"
#include "records/appstate.h"
#include "records/calendarfileformat.h"
#include "records/hooks.h"
#include "records/md5.h"
#include "records/protection.h"
#include "records/scanner.h"
#include "records/textcipher.h"

#include <QRandomGenerator>

namespace records {

namespace {

constexpr int ErrorInvalidArgument = 5;
constexpr int ErrorPathAccess = 75;

const QString ProcedureName = QStringLiteral("Write_XMLData");
const QLatin1String CrLf("\r\n");

void appendValueLine(QString &body, const char *indentAndOpen, qint64 value)
{
    body += CrLf;
    body += QLatin1String(indentAndOpen);
    body += QLatin1String(" value=\"");
    body += QString::number(value);
    body += QLatin1String("\" />");
}

void appendTextValueLine(QString &body, const char *indentAndOpen, const QString &value)
{
    body += CrLf;
    body += QLatin1String(indentAndOpen);
    body += QLatin1String(" value=\"");
    body += value;
    body += QLatin1String("\" />");
}

// The date line and the time line of a start or end element.
void appendMoment(QString &body, platform::OleDate date, platform::OleDate time)
{
    body += CrLf;
    body += QLatin1String("      <date year=\"");
    body += QString::number(platform::Year(date));
    body += QLatin1String("\" month=\"");
    body += QString::number(platform::Month(date));
    body += QLatin1String("\" day=\"");
    body += QString::number(platform::Day(date));
    body += QLatin1String("\" />");
    body += CrLf;
    body += QLatin1String("      <time hour=\"");
    body += QString::number(platform::Hour(time));
    body += QLatin1String("\" minute=\"");
    body += QString::number(platform::Minute(time));
    body += QLatin1String("\" second=\"");
    body += QString::number(platform::Second(time));
    body += QLatin1String("\" />");
}

void appendVariableRule(QString &body, const char *element, qint32 interval, const QString &count,
    const QString &weekday)
{
    body += CrLf;
    body += QLatin1String("        <");
    body += QLatin1String(element);
    body += QLatin1String(" value=\"");
    body += QString::number(interval);
    body += QLatin1String("\" count=\"");
    body += trimBlanks(count);
    body += QLatin1String("\" weekday_special=\"");
    body += trimBlanks(weekday);
    body += QLatin1String("\" />");
}

void appendRule(QString &body, const CalendarRecord &record)
{
    const QString &kind = record.RecurrenceKind;
    if (kind == QLatin1String("none") || kind == QLatin1String("overnight")
        || kind == QLatin1String("always") || kind == QLatin1String("todo")) {
        body += CrLf;
        body += QLatin1String("      <");
        body += kind;
        body += QLatin1String(" />");
    } else if (kind == QLatin1String("daily")) {
        if (record.DailyInterval <= 0)
            appendTextValueLine(body, "      <daily", QStringLiteral("weekday"));
        else
            appendValueLine(body, "      <daily", record.DailyInterval);
    } else if (kind == QLatin1String("weekly")) {
        static const char *const names[]
            = { "monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday" };
        body += CrLf;
        body += QLatin1String("      <weekly value=\"");
        body += QString::number(record.WeeklyInterval);
        body += QLatin1String("\" >");
        for (int d = 1; d <= 7; ++d) {
            if (record.Weekdays[size_t(d)] == True)
                appendTextValueLine(body, "        <weekday", QLatin1String(names[d - 1]));
        }
        body += CrLf;
        body += QLatin1String("      </weekly>");
    } else if (kind == QLatin1String("monthly_exact")) {
        body += CrLf;
        body += QLatin1String("      <monthly>");
        appendValueLine(body, "        <monthly_exact", record.MonthlyExactInterval);
        body += CrLf;
        body += QLatin1String("      </monthly>");
    } else if (kind == QLatin1String("monthly_variable")) {
        body += CrLf;
        body += QLatin1String("      <monthly>");
        appendVariableRule(body, "monthly_variable", record.MonthlyVariableInterval,
            record.MonthlyCount, record.MonthlyWeekday);
        body += CrLf;
        body += QLatin1String("      </monthly>");
    } else if (kind == QLatin1String("yearly_exact")) {
        body += CrLf;
        body += QLatin1String("      <yearly>");
        appendValueLine(body, "        <yearly_exact", record.YearlyExactInterval);
        body += CrLf;
        body += QLatin1String("      </yearly>");
    } else if (kind == QLatin1String("yearly_variable")) {
        body += CrLf;
        body += QLatin1String("      <yearly>");
        appendVariableRule(body, "yearly_variable", record.YearlyVariableInterval,
            record.YearlyCount, record.YearlyWeekday);
        body += CrLf;
        body += QLatin1String("      </yearly>");
    }
}

void appendTextElement(QString &body, const char *name, const QString &text)
{
    body += CrLf;
    body += QLatin1String("    <");
    body += QLatin1String(name);
    body += QLatin1Char('>');
    body += CrLf;
    body += QLatin1String("      ");
    body += neutraliseTags(XMLTextOut(text));
    body += CrLf;
    body += QLatin1String("    </");
    body += QLatin1String(name);
    body += QLatin1Char('>');
}

// The element lines of a record's plain body, each preceded by CR LF.
void appendBody(QString &body, const CalendarRecord &record, platform::OleDate endDate)
{
    if (record.SpecialEvent > 0)
        appendValueLine(body, "    <specialevent", record.SpecialEvent);
    appendValueLine(body, "    <id", record.Id);
    body += CrLf;
    body += QLatin1String("    <icon>");
    body += neutraliseTags(record.Icon);
    body += QLatin1String("</icon>");
    appendValueLine(body, "    <group", record.Group);
    body += CrLf;
    body += QLatin1String("    <category>");
    body += neutraliseTags(record.Category);
    body += QLatin1String("</category>");
    if (record.Priority > 0)
        appendValueLine(body, "    <priority", record.Priority);
    appendTextValueLine(body, "    <color", trimBlanks(record.Color));

    body += CrLf;
    body += QLatin1String("    <start>");
    appendMoment(body, record.StartDate, record.StartTime);
    body += CrLf;
    body += QLatin1String("    </start>");
    body += CrLf;
    body += QLatin1String("    <end>");
    appendMoment(body, endDate, record.EndTime);
    if (record.EndKind == QLatin1String("none")) {
        body += CrLf;
        body += QLatin1String("      <none />");
    } else if (record.EndKind != QLatin1String("date")) {
        appendTextValueLine(body, "      <occurrences", trimBlanks(record.EndKind));
    }
    body += CrLf;
    body += QLatin1String("    </end>");

    body += CrLf;
    body += QLatin1String("    <recurrence>");
    if (!record.Exceptions.isEmpty()) {
        body += CrLf;
        body += QLatin1String("      <exceptions>");
        body += neutraliseTags(record.Exceptions);
        body += QLatin1String("</exceptions>");
    }
    appendRule(body, record);
    if (record.DaysAfter != 0)
        appendValueLine(body, "      <days_after", record.DaysAfter);
    if (record.DaysBefore != 0)
        appendValueLine(body, "      <days_before", record.DaysBefore);
    if (record.AlarmBefore != 0)
        appendValueLine(body, "      <alarm_before", record.AlarmBefore);
    if (record.AddTime != 0)
        appendTextValueLine(body, "      <add_time", QStringLiteral("yes"));
    if (record.AddEndTime != 0)
        appendTextValueLine(body, "      <add_end_time", QStringLiteral("yes"));
    body += CrLf;
    body += QLatin1String("    </recurrence>");

    if (!record.Summary.isEmpty())
        appendTextElement(body, "summary", record.Summary);
    appendTextElement(body, "text", record.Text);
}

} // namespace

bool Write_XMLData(const QString &path, QList<CalendarRecord> &records, qint32 count)
{
    const QString fullPath = platform::programPath(path);
    if (!calendarWritable(fullPath)) {
        ui::MsgBox(QStringLiteral("Die Kalenderdatei %1 wurde nicht vollständig gelesen und "
                                  "wird deshalb nicht überschrieben, damit keine Einträge "
                                  "verloren gehen.\r\nÖffnen Sie die Datei erneut oder "
                                  "speichern Sie den Kalender unter einem anderen Namen.")
                       .arg(path),
            ui::Buttons::Ok, ui::Icon::Exclamation, ProcedureName);
        return false;
    }
    const bool encrypted = CalendarEncrypted != 0;
    if (encrypted && (CalendarPassword.isEmpty() || !SetCipherKey(CalendarPassword))) {
        // Never write a protected calendar in the clear or under another key.
        ui::ErrorMessage(ProcedureName, ErrorInvalidArgument,
            QStringLiteral("Der Kalender ist geschützt, aber es ist kein gültiges "
                           "Passwort gesetzt: ")
                + path);
        return false;
    }
    AlarmsCurrent = 0;

    count = std::min(count, upperBound(records));
    QString text = fileHead(CalendarDoctype);
    text.reserve(512 + qsizetype(std::max(count, 0)) * 720);
    text += QLatin1String("<version>2.0</version>\r\n");
    for (int i = 1; i < int(AddFiles.size()); ++i) {
        text += QLatin1String("  <addfile>");
        text += neutraliseTags(trimBlanks(AddFiles.at(i)));
        text += QLatin1String("</addfile>\r\n");
    }
    text += CrLf;
    if (encrypted) {
        text += QLatin1String("<password>");
        text += MD5Hex(CalendarPassword);
        text += QLatin1String("</password>\r\n\r\n");
    }

    // End dates without a day are filled in the array only once the file is written, so
    // that a failed write leaves the records as they were.
    QList<int> filledEnds;
    QString body;
    for (int i = 1; i <= count; ++i) {
        const CalendarRecord &record = records.at(i);
        if (record.BuiltIn || !record.Source.isEmpty())
            continue;
        platform::OleDate endDate = record.EndDate;
        if (platform::DatePartOnly(endDate) == 0) {
            endDate = record.StartDate;
            filledEnds.append(i);
        }
        text += QLatin1String("  <record>\r\n");
        if (encrypted) {
            body = QLatin1Char(' ') + QString::number(QRandomGenerator::global()->bounded(100000));
            appendBody(body, record, endDate);
            const std::optional<QString> cipher = EncryptText(body);
            if (!cipher) {
                ui::ErrorMessage(ProcedureName, ErrorInvalidArgument,
                    QStringLiteral("Ein Eintrag konnte nicht verschlüsselt "
                                   "werden: ")
                        + path);
                return false;
            }
            text += *cipher;
        } else {
            appendBody(text, record, endDate);
        }
        text += QLatin1String("\r\n  </record>\r\n\r\n");
    }
    text += QLatin1String(FileTail);

    QString error;
    switch (saveDataBytes(fullPath, platform::toCp1252(text), true, &error)) {
    case SaveOutcome::Written:
        break;
    case SaveOutcome::SavedBeside:
        // What the other program wrote is what the calendar holds from now on.
        ReadCalendarFile(path);
        runAddBirthdayEvents();
        return false;
    case SaveOutcome::Failed:
        ui::ErrorMessage(ProcedureName, ErrorPathAccess, platform::saveFailedText(path, error));
        return false;
    }
    for (const int i : filledEnds)
        records[i].EndDate = records[i].StartDate;
    return true;
}

bool NewCalendarFile(const QString &path)
{
    const QString fullPath = platform::programPath(path);
    QString error;
    const QByteArray bytes
        = platform::toCp1252(fileHead(CalendarDoctype) + QLatin1String(FileTail));
    if (!platform::writeFileSafely(fullPath, bytes, &error)) {
        ui::MsgBox(platform::saveFailedText(path, error), ui::Buttons::Ok, ui::Icon::Critical,
            QStringLiteral("Datei speichern"));
        return false;
    }
    platform::rememberFileStamp(fullPath, bytes);
    return true;
}

bool DeleteSelectedEvents()
{
    QList<CalendarRecord> kept(1);
    kept.reserve(CalendarRecords.size());
    for (int i = 1; i <= upperBound(CalendarRecords); ++i) {
        if (CalendarRecords.at(i).Selected == 0)
            kept.append(CalendarRecords.at(i));
    }
    // Written first: when the write fails the ticked records stay, and nothing is reloaded.
    if (!Write_XMLData(CurrentCalendarFile, kept, upperBound(kept)))
        return false;
    CalendarRecords = std::move(kept);
    runReadAddressFile(CurrentAddressFile);
    ReadCalendarFile(CurrentCalendarFile);
    runAddBirthdayEvents();
    return true;
}

bool DeleteEventRecord(QList<CalendarRecord> &records, qint32 count, qint32 id)
{
    Q_UNUSED(count);
    const int last = upperBound(records);
    int found = 0;
    for (int i = 1; i <= last; ++i) {
        if (records.at(i).Id == id) {
            found = i;
            break;
        }
    }
    if (found == 0)
        return false;
    for (int i = found; i < last; ++i)
        records[i] = records.at(i + 1);
    return true;
}

} // namespace records
