#include "exchange/icalexport.h"

#include "compute/alarmstate.h"
#include "compute/occurrences.h"
#include "exchange/icaltext.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/safefile.h"
#include "records/appstate.h"
#include "records/openfilerefusal.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QSet>
#include <cmath>

namespace exchange {

using platform::OleDate;
using records::CalendarRecord;

namespace {

const char *const DayCodes[8] = { "", "MO", "TU", "WE", "TH", "FR", "SA", "SU" };

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString dateValue(OleDate day)
{
    return QStringLiteral("%1%2%3")
        .arg(platform::Year(day), 4, 10, QLatin1Char('0'))
        .arg(twoDigits(platform::Month(day)), twoDigits(platform::Day(day)));
}

// Whole seconds of a time of day.
int secondsOf(OleDate time)
{
    const double fraction = time - std::floor(time);
    return int(std::lround(fraction * 86400.0)) % 86400;
}

QString localDateTime(OleDate day, int seconds)
{
    return dateValue(day) + QLatin1Char('T') + twoDigits(seconds / 3600)
        + twoDigits(seconds / 60 % 60) + twoDigits(seconds % 60);
}

QString utcValue(const QDateTime &moment)
{
    return moment.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

QString offsetText(int seconds)
{
    const QChar sign = seconds < 0 ? QLatin1Char('-') : QLatin1Char('+');
    seconds = std::abs(seconds);
    QString text = sign + twoDigits(seconds / 3600) + twoDigits(seconds / 60 % 60);
    if (seconds % 60)
        text += twoDigits(seconds % 60);
    return text;
}

int daysInMonth(int year, int month)
{
    return QDate(year, month, 1).daysInMonth();
}

// The n-th (or, for -1, last) weekday of a month.
QDate nthWeekday(int year, int month, int weekday, int n)
{
    if (n < 0) {
        QDate day(year, month, daysInMonth(year, month));
        while (day.dayOfWeek() != weekday)
            day = day.addDays(-1);
        return day;
    }
    QDate day(year, month, 1);
    while (day.dayOfWeek() != weekday)
        day = day.addDays(1);
    return day.addDays(7 * (n - 1));
}

// The zone's observances as yearly rules, taken from the transitions of one year.
QStringList vtimezone(const QTimeZone &zone, int year)
{
    QStringList lines;
    lines << QStringLiteral("BEGIN:VTIMEZONE")
          << QStringLiteral("TZID:") + QString::fromLatin1(zone.id());
    const QDateTime from(QDate(year, 1, 1), QTime(0, 0), QTimeZone::utc());
    const QDateTime to(QDate(year + 1, 1, 1), QTime(0, 0), QTimeZone::utc());
    const QTimeZone::OffsetDataList transitions
        = zone.hasTransitions() ? zone.transitions(from, to) : QTimeZone::OffsetDataList();
    if (!zone.hasDaylightTime() || transitions.isEmpty()) {
        const QString offset = offsetText(zone.offsetFromUtc(from));
        lines << QStringLiteral("BEGIN:STANDARD") << QStringLiteral("DTSTART:19700101T000000")
              << QStringLiteral("TZOFFSETFROM:") + offset << QStringLiteral("TZOFFSETTO:") + offset
              << QStringLiteral("END:STANDARD");
    } else {
        for (const QTimeZone::OffsetData &t : transitions) {
            const int before = zone.offsetFromUtc(t.atUtc.addSecs(-1));
            const QDateTime wall = t.atUtc.toUTC().addSecs(before);
            const QDate date = wall.date();
            const bool last = date.day() + 7 > date.daysInMonth();
            const int n = last ? -1 : (date.day() - 1) / 7 + 1;
            const QDate first = nthWeekday(1970, date.month(), date.dayOfWeek(), n);
            const QString kind = t.daylightTimeOffset > 0 ? QStringLiteral("DAYLIGHT")
                                                          : QStringLiteral("STANDARD");
            lines << QStringLiteral("BEGIN:") + kind
                  << QStringLiteral("DTSTART:") + first.toString(QStringLiteral("yyyyMMdd"))
                    + wall.time().toString(QStringLiteral("'T'HHmmss"))
                  << QStringLiteral("RRULE:FREQ=YEARLY;BYMONTH=%1;BYDAY=%2%3")
                         .arg(date.month())
                         .arg(n)
                         .arg(QString::fromLatin1(DayCodes[date.dayOfWeek()]))
                  << QStringLiteral("TZOFFSETFROM:") + offsetText(before)
                  << QStringLiteral("TZOFFSETTO:") + offsetText(t.offsetFromUtc);
            bool asciiName = !t.abbreviation.isEmpty();
            for (QChar c : t.abbreviation)
                asciiName = asciiName && c.unicode() > 32 && c.unicode() < 127;
            if (asciiName)
                lines << QStringLiteral("TZNAME:") + escapeIcalText(t.abbreviation);
            lines << QStringLiteral("END:") + kind;
        }
    }
    lines << QStringLiteral("END:VTIMEZONE");
    return lines;
}

int weekNumber(const QString &count, bool *ok)
{
    static const QHash<QString, int> numbers { { QStringLiteral("first"), 1 },
        { QStringLiteral("second"), 2 }, { QStringLiteral("third"), 3 },
        { QStringLiteral("fourth"), 4 }, { QStringLiteral("last"), -1 } };
    const auto it = numbers.constFind(count.trimmed().toLower());
    *ok = it != numbers.constEnd();
    return *ok ? *it : 0;
}

// The day part of a monthly or yearly weekday word; empty (ok false) when there is none.
QString dayPart(const QString &count, const QString &word, bool *ok)
{
    const int w = weekNumber(count, ok);
    if (!*ok)
        return QString();
    static const QStringList days { QStringLiteral("monday"), QStringLiteral("tuesday"),
        QStringLiteral("wednesday"), QStringLiteral("thursday"), QStringLiteral("friday"),
        QStringLiteral("saturday"), QStringLiteral("sunday") };
    const QString lower = word.trimmed().toLower();
    const qsizetype day = days.indexOf(lower);
    if (day >= 0)
        return QStringLiteral(";BYDAY=%1%2").arg(w).arg(QString::fromLatin1(DayCodes[day + 1]));
    if (lower == QLatin1String("day"))
        return QStringLiteral(";BYMONTHDAY=%1").arg(w);
    if (lower == QLatin1String("weekday"))
        return QStringLiteral(";BYDAY=MO,TU,WE,TH,FR;BYSETPOS=%1").arg(w);
    if (lower == QLatin1String("weekendday"))
        return QStringLiteral(";BYDAY=SA,SU;BYSETPOS=%1").arg(w);
    *ok = false;
    return QString();
}

// The day the rule of a variable kind gives in the month of a day (for a yearly rule, in
// the month of its start of that year); 0 when the rule gives none.
OleDate ruleDayOfPeriod(const CalendarRecord &record, OleDate day)
{
    const bool yearly
        = record.RecurrenceKind.trimmed().toLower() == QLatin1String("yearly_variable");
    bool ok = false;
    const int w = weekNumber(yearly ? record.YearlyCount : record.MonthlyCount, &ok);
    if (!ok)
        return 0;
    const QString word
        = (yearly ? record.YearlyWeekday : record.MonthlyWeekday).trimmed().toLower();
    const int year = platform::Year(day);
    const int month = yearly ? platform::Month(record.StartDate) : platform::Month(day);
    QList<QDate> candidates;
    static const QStringList days { QStringLiteral("monday"), QStringLiteral("tuesday"),
        QStringLiteral("wednesday"), QStringLiteral("thursday"), QStringLiteral("friday"),
        QStringLiteral("saturday"), QStringLiteral("sunday") };
    const qsizetype weekday = days.indexOf(word);
    for (QDate d(year, month, 1); d.month() == month; d = d.addDays(1)) {
        const int dow = d.dayOfWeek();
        if ((weekday >= 0 && dow == weekday + 1) || word == QLatin1String("day")
            || (word == QLatin1String("weekday") && dow <= 5)
            || (word == QLatin1String("weekendday") && dow >= 6))
            candidates << d;
    }
    if (candidates.isEmpty())
        return 0;
    const QDate chosen
        = w < 0 ? candidates.last() : (w <= candidates.size() ? candidates.at(w - 1) : QDate());
    return chosen.isValid() ? platform::fromQDate(chosen) : 0;
}

bool isVariable(const QString &kind)
{
    return kind == QLatin1String("monthly_variable") || kind == QLatin1String("yearly_variable");
}

int interval(qint32 value)
{
    return value < 1 ? 1 : value;
}

bool repeats(const QString &kind)
{
    return kind != QLatin1String("none") && kind != QLatin1String("overnight");
}

// The moment of a local time in the zone, for UNTIL (which must be in universal time).
QDateTime zoned(OleDate day, int seconds, const QTimeZone &zone)
{
    return QDateTime(platform::toQDate(day), QTime(0, 0).addSecs(seconds), zone);
}

QString endPart(const CalendarRecord &record, const QTimeZone &zone, int countLess)
{
    const QString kind = record.EndKind.trimmed().toLower();
    if (kind.isEmpty() || kind == QLatin1String("none"))
        return QString();
    if (kind == QLatin1String("date")) {
        const OleDate last = std::floor(record.EndDate);
        if (compute::hasTimeOfDay(record))
            return QStringLiteral(";UNTIL=") + utcValue(zoned(last, 86399, zone));
        return QStringLiteral(";UNTIL=") + dateValue(last);
    }
    bool ok = false;
    const int count = record.EndKind.trimmed().toInt(&ok);
    return QStringLiteral(";COUNT=%1").arg(std::max(1, (ok && count >= 1 ? count : 1) - countLess));
}

bool endsAfterCount(const CalendarRecord &record)
{
    const QString kind = record.EndKind.trimmed().toLower();
    return !kind.isEmpty() && kind != QLatin1String("none") && kind != QLatin1String("date");
}

QByteArray contentLine(const QString &text)
{
    return foldIcalLine(text.toUtf8()) + "\r\n";
}

QString uniqueUid(const CalendarRecord &record, QSet<QString> &used)
{
    QString uid = record.Uid.trimmed();
    // A record without a uid (a birthday of the address book) gets one made of what marks
    // it, so that a second export of it names the same event.
    if (uid.isEmpty()) {
        const QString marks = record.Source + QLatin1Char('|') + QString::number(record.Id)
            + QLatin1Char('|') + QString::number(record.StartDate, 'f', 6) + QLatin1Char('|')
            + record.Summary + QLatin1Char('|') + record.Text;
        uid = QString::fromLatin1(
            QCryptographicHash::hash(marks.toUtf8(), QCryptographicHash::Md5).toHex());
    }
    QString candidate = QStringLiteral("CORVESSA-") + uid;
    for (int n = 2; used.contains(candidate); ++n)
        candidate = QStringLiteral("CORVESSA-%1-%2").arg(uid).arg(n);
    used.insert(candidate);
    return candidate;
}

} // namespace

QString escapeIcalText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\') || c == QLatin1Char(';') || c == QLatin1Char(',')) {
            out += QLatin1Char('\\');
            out += c;
        } else if (c == QLatin1Char('\r')) {
            out += QStringLiteral("\\n");
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('\n')) {
            out += QStringLiteral("\\n");
        } else if (c.unicode() < 32 && c != QLatin1Char('\t')) {
            // Other control characters are not allowed in a value.
        } else {
            out += c;
        }
    }
    return out;
}

QByteArray foldIcalLine(const QByteArray &line)
{
    QByteArray out;
    qsizetype start = 0;
    int room = 75;
    while (line.size() - start > room) {
        qsizetype cut = start + room;
        // Never inside a UTF-8 sequence: back up over continuation bytes.
        while (cut > start && (uchar(line.at(cut)) & 0xC0) == 0x80)
            --cut;
        out += line.mid(start, cut - start);
        out += "\r\n ";
        start = cut;
        room = 74; // the leading blank counts
    }
    out += line.mid(start);
    return out;
}

QList<OleDate> engineOccurrences(
    const CalendarRecord &record, OleDate from, OleDate until, int limit, bool keepExceptions)
{
    QList<CalendarRecord> one { CalendarRecord {}, record };
    if (keepExceptions)
        one[1].Exceptions.clear();
    QList<OleDate> days;
    const qint16 alarmsCurrent = records::AlarmsCurrent;
    OleDate reference = std::floor(from);
    int misses = 0;
    while (days.size() < limit && reference <= until) {
        compute::ComputeNextOccurrences(one, 1, 1, reference);
        // Day 0 (with the start time added) stands for "the day the rule settled on is an
        // exception": look further.
        if (std::floor(one[1].NextOccurrence) == 0 && reference != 0) {
            if (++misses > 400)
                break;
            reference += 1;
            continue;
        }
        misses = 0;
        const OleDate next = std::floor(one[1].NextOccurrence);
        if (next < reference || next > until)
            break;
        days.append(next);
        reference = next + 1;
    }
    records::AlarmsCurrent = alarmsCurrent;
    return days;
}

namespace {

// The days whose texts another calendar shows, on which a value of the texts must be the
// same to be written: the first occurrences, enough for every rule to show how its days
// move (the weekdays of a month, leap years, week numbers), and the first ones of some
// later years, so that a value that changes from year to year only (an age in a weekly
// series) shows it too.
QList<OleDate> shownDaysOf(const CalendarRecord &record, OleDate from)
{
    const OleDate lastDay = platform::DateSerial(9999, 12, 31);
    QList<OleDate> days = engineOccurrences(record, from, lastDay, 16);
    for (const int years : { 1, 2, 3, 4, 5, 10, 30 }) {
        bool ok = false;
        const OleDate later = platform::DateAdd(platform::DateInterval::Year, years, from, &ok);
        if (!ok)
            break;
        days += engineOccurrences(record, later, lastDay, 2);
    }
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    return days;
}

} // namespace

QString icalRule(const CalendarRecord &record, const QTimeZone &zone, bool *ok, int countLess)
{
    *ok = true;
    const QString kind = record.RecurrenceKind.trimmed().toLower();
    const QString end = endPart(record, zone, countLess);
    const QString wkst = QStringLiteral(";WKST=MO");
    if (kind == QLatin1String("always"))
        return QStringLiteral("FREQ=DAILY") + end + QStringLiteral(";INTERVAL=1");
    if (kind == QLatin1String("daily")) {
        if (record.DailyInterval <= 0)
            return QStringLiteral("FREQ=WEEKLY") + end
                + QStringLiteral(";INTERVAL=1;BYDAY=MO,TU,WE,TH,FR") + wkst;
        return QStringLiteral("FREQ=DAILY") + end
            + QStringLiteral(";INTERVAL=%1").arg(record.DailyInterval);
    }
    if (kind == QLatin1String("weekly")) {
        QStringList days;
        for (int d = 1; d <= 7; ++d) {
            if (record.Weekdays[d] != 0)
                days << QString::fromLatin1(DayCodes[d]);
        }
        // Without a chosen weekday the series keeps the weekday of its start.
        if (days.isEmpty())
            days << QString::fromLatin1(
                DayCodes[platform::Weekday(record.StartDate, platform::vbMonday)]);
        return QStringLiteral("FREQ=WEEKLY") + end
            + QStringLiteral(";INTERVAL=%1;BYDAY=").arg(interval(record.WeeklyInterval))
            + days.join(QLatin1Char(',')) + wkst;
    }
    if (kind == QLatin1String("monthly_exact")) {
        const int day = platform::Day(record.StartDate);
        QString rule = QStringLiteral("FREQ=MONTHLY") + end
            + QStringLiteral(";INTERVAL=%1").arg(interval(record.MonthlyExactInterval));
        // A day that some months lack falls on their last day.
        if (day > 28)
            rule += QStringLiteral(";BYMONTHDAY=%1,-1;BYSETPOS=1").arg(day);
        return rule;
    }
    if (kind == QLatin1String("monthly_variable")) {
        const QString part = dayPart(record.MonthlyCount, record.MonthlyWeekday, ok);
        if (!*ok)
            return QString();
        return QStringLiteral("FREQ=MONTHLY") + end
            + QStringLiteral(";INTERVAL=%1").arg(interval(record.MonthlyVariableInterval)) + part;
    }
    if (kind == QLatin1String("yearly_exact")) {
        QString rule = QStringLiteral("FREQ=YEARLY") + end
            + QStringLiteral(";INTERVAL=%1").arg(interval(record.YearlyExactInterval));
        if (platform::Month(record.StartDate) == 2 && platform::Day(record.StartDate) == 29)
            rule += QStringLiteral(";BYMONTH=2;BYMONTHDAY=29,-1;BYSETPOS=1");
        return rule;
    }
    if (kind == QLatin1String("yearly_variable")) {
        const QString part = dayPart(record.YearlyCount, record.YearlyWeekday, ok);
        if (!*ok)
            return QString();
        return QStringLiteral("FREQ=YEARLY") + end
            + QStringLiteral(";INTERVAL=%1;BYMONTH=%2")
                  .arg(interval(record.YearlyVariableInterval))
                  .arg(platform::Month(record.StartDate))
            + part;
    }
    if (kind == QLatin1String("none") || kind == QLatin1String("overnight"))
        return QString();
    *ok = false;
    return QString();
}

QByteArray buildIcal(
    const QList<CalendarRecord> &records, const QTimeZone &zone, const QDateTime &stamp)
{
    const QTimeZone localZone = zone.isValid() ? zone : QTimeZone::utc();
    const QString tzid = QString::fromLatin1(localZone.id());
    QByteArray out;
    auto line = [&out](const QString &text) { out += contentLine(text); };
    line(QStringLiteral("BEGIN:VCALENDAR"));
    line(QStringLiteral("VERSION:2.0"));
    line(QStringLiteral("PRODID:-//Corvessa ZT//Corvessa ZT %1//DE")
             .arg(QStringLiteral(CORVESSA_VERSION)));
    line(QStringLiteral("CALSCALE:GREGORIAN"));
    for (const QString &zoneLine : vtimezone(localZone, stamp.date().year()))
        line(zoneLine);

    QSet<QString> usedUids;
    const QString stampValue = utcValue(stamp);
    const int currentYear = stamp.toTimeZone(localZone).date().year();
    for (qsizetype i = 1; i < records.size(); ++i) {
        const CalendarRecord &record = records.at(i);
        const QString kind = record.RecurrenceKind.trimmed().toLower();
        if (kind == QLatin1String("todo") || record.BuiltIn)
            continue;
        // A record the program shows and rings without a time of day goes out as whole days,
        // whatever time the editor left in it; its rule, exceptions and end then name days too.
        const bool timed = compute::hasTimeOfDay(record);
        const int startSeconds = secondsOf(record.StartTime);
        const OleDate startDay = std::floor(record.StartDate);

        bool ruleOk = true;
        QString rule;
        QList<OleDate> rdates;
        OleDate first = startDay;
        // The days whose texts another calendar shows: the first occurrences of the series.
        QList<OleDate> shownDays;
        if (repeats(kind)) {
            const OleDate lastDay = platform::DateSerial(9999, 12, 31);
            // The series begins on its first occurrence (which may lie after the start), so
            // that a reader counts the same occurrences.
            OleDate seriesFrom = startDay;
            QList<OleDate> firstDays = engineOccurrences(record, seriesFrom, lastDay, 2, true);
            // A birthday without a year starts in the year 100, which stands for "no year":
            // other calendars would show ages near 1900 and walk nineteen centuries. It begins
            // with its occurrence in the year of the export instead; a series that ends after a
            // count keeps its start, where its count begins.
            if (platform::Year(startDay) == 100 && !endsAfterCount(record)) {
                const OleDate thisYear = platform::DateSerial(currentYear, 1, 1);
                const QList<OleDate> fromThisYear
                    = engineOccurrences(record, thisYear, lastDay, 2, true);
                if (!fromThisYear.isEmpty()) {
                    seriesFrom = thisYear;
                    firstDays = fromThisYear;
                }
            }
            if (firstDays.isEmpty())
                continue;
            first = firstDays.first();
            shownDays = shownDaysOf(record, seriesFrom);
            int countLess = 0;
            bool onlyStart = false; // the series ends with its start
            // A variable rule counts its start as the occurrence of the start's month (or
            // year) even when the rule gives another day there: the start becomes a day of
            // its own and the rule begins with the next occurrence.
            if (isVariable(kind) && first == startDay
                && ruleDayOfPeriod(record, startDay) != startDay) {
                rdates << startDay;
                countLess = 1;
                onlyStart = firstDays.size() < 2;
                if (!onlyStart)
                    first = firstDays.at(1);
            }
            if (!onlyStart) {
                rule = icalRule(record, localZone, &ruleOk, countLess);
                if (!ruleOk) {
                    rule.clear();
                    rdates = engineOccurrences(record, seriesFrom, seriesFrom + 3653, 500, true);
                    if (rdates.isEmpty())
                        continue;
                    first = rdates.takeFirst();
                }
            } else {
                first = rdates.takeFirst();
            }
        }
        if (shownDays.isEmpty())
            shownDays = { first };

        auto dateOrTime = [&](const QString &name, OleDate day, int seconds) {
            if (timed)
                return name + QStringLiteral(";TZID=") + tzid + QLatin1Char(':')
                    + localDateTime(day, seconds);
            return name + QStringLiteral(";VALUE=DATE:") + dateValue(day);
        };

        line(QStringLiteral("BEGIN:VEVENT"));
        line(QStringLiteral("UID:") + uniqueUid(record, usedUids));
        line(QStringLiteral("DTSTAMP:") + stampValue);
        if (!record.Category.trimmed().isEmpty())
            line(QStringLiteral("CATEGORIES:") + escapeIcalText(record.Category));
        if (record.Priority > 0)
            line(QStringLiteral("PRIORITY:%1").arg(std::min(record.Priority, 4)));
        if (!record.Color.isEmpty())
            line(QStringLiteral("X-CORVESSA-COLOR:") + escapeIcalText(record.Color));
        line(dateOrTime(QStringLiteral("DTSTART"), first, startSeconds));

        // The end: a day after the last day for all-day records; for timed ones the end
        // time, on the day after for an overnight record, on the end date for a single
        // record that spans days.
        if (!timed) {
            OleDate last = first;
            if (kind == QLatin1String("overnight"))
                last = first + 1;
            else if (kind == QLatin1String("none") && std::floor(record.EndDate) > first)
                last = std::floor(record.EndDate);
            line(dateOrTime(QStringLiteral("DTEND"), last + 1, 0));
        } else {
            const int endSeconds = secondsOf(record.EndTime);
            OleDate endDay = first;
            if (kind == QLatin1String("overnight"))
                endDay = first + 1;
            else if (kind == QLatin1String("none") && std::floor(record.EndDate) > first)
                endDay = std::floor(record.EndDate);
            const bool after = endDay > first || endSeconds > startSeconds;
            if (after)
                line(dateOrTime(QStringLiteral("DTEND"), endDay, endSeconds));
        }

        if (!rule.isEmpty())
            line(QStringLiteral("RRULE:") + rule);
        for (OleDate day : std::as_const(rdates))
            line(dateOrTime(QStringLiteral("RDATE"), day, startSeconds));
        if (!rule.isEmpty() || !rdates.isEmpty()) {
            for (const QString &text :
                record.Exceptions.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
                OleDate day = 0;
                if (platform::parseIsoDate(text.trimmed(), &day))
                    line(dateOrTime(QStringLiteral("EXDATE"), std::floor(day), startSeconds));
            }
        }
        // Other calendars show these values as they stand: plain text, not the markup of the
        // program's pages.
        const QString summary = exportPlainText(record, record.Summary, shownDays);
        if (!summary.isEmpty())
            line(QStringLiteral("SUMMARY:") + escapeIcalText(summary));
        const QString description = exportPlainText(record, record.Text, shownDays);
        if (!description.isEmpty())
            line(QStringLiteral("DESCRIPTION:") + escapeIcalText(description));
        line(QStringLiteral("END:VEVENT"));
    }
    line(QStringLiteral("END:VCALENDAR"));
    return out;
}

bool Ical_export(const QString &path)
{
    if (path.isEmpty() || records::refuseOpenDataFile(path, QStringLiteral("Exportieren")))
        return false;
    if (QFileInfo::exists(path)
        && ui::MsgBox(QStringLiteral("Datei bereits vorhanden, Überschreiben? ") + path,
               ui::Buttons::OkCancel, ui::Icon::None, QStringLiteral("Exportieren"))
            == ui::Answer::Cancel)
        return false;
    records::AlarmsCurrent = 0;
    const QDateTime now = platform::Clock::now();
    const QByteArray bytes = buildIcal(records::CalendarRecords, QTimeZone::systemTimeZone(), now);
    QString error;
    if (!platform::writeFileSafely(path, bytes, platform::WriteFor::User, &error)) {
        ui::MsgBox(platform::saveFailedText(path, error), ui::Buttons::Ok, ui::Icon::Critical,
            QStringLiteral("Exportieren"));
        return false;
    }
    ui::MsgBox(QStringLiteral("Export erfolgreich nach ") + path);
    return true;
}

} // namespace exchange
