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

#include <charconv>
#include <cstring>

namespace records {

namespace {

// Turns the calendar's records into the bytes of a calendar file and drives the save, the creation
// of an empty file and the removal of records. Write_XMLData builds the head, then passes
// saveDataStream a producer that walks the array and hands over finished pieces through a sink.
// Both kinds of body come from the same append templates: a plain one goes straight into the
// file's buffer, a protected one into a scratch buffer that is then enciphered into it. Record
// arrays count from 1, with element 0 unused. DeleteSelectedEvents relies on the result of the
// save before it changes CalendarRecords.
constexpr int ErrorInvalidArgument = 5;
constexpr int ErrorPathAccess = 75;

const QString ProcedureName = QStringLiteral("Write_XMLData");

// Where a record's lines go: straight into the file's Windows-1252 bytes, or into the bytes
// of a protected record's body, enciphered as a whole.
class ByteLines
{
public:
    // Only a reference is kept, so the buffer must outlive the writer. It may be emptied between
    // records while the writer stays in use, because each append starts from its current size.
    explicit ByteLines(QByteArray &bytes)
        : m_bytes(bytes)
    {
    }
    ByteLines &operator<<(const char *ascii)
    {
        put(ascii, qsizetype(std::strlen(ascii)));
        return *this;
    }
    ByteLines &operator<<(qint64 value)
    {
        // The longest qint64 has 20 characters with its sign, so the conversion always fits. No
        // terminating zero is written; the length comes from the end pointer.
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        put(digits, end - digits);
        return *this;
    }
    ByteLines &operator<<(QStringView text)
    {
        platform::appendCp1252(m_bytes, text);
        return *this;
    }

private:
    // Copied into room made ahead: a record has dozens of these short pieces, and the
    // general insertion of QByteArray costs many times the copy.
    void put(const char *piece, qsizetype size)
    {
        // The old size is taken before resizing, since it is the offset where the piece goes. The
        // capacity at least doubles when it runs out, so many short appends cause few
        // reallocations. The piece must not point into m_bytes itself, because growing may move
        // the data.
        const qsizetype used = m_bytes.size();
        if (m_bytes.capacity() < used + size)
            m_bytes.reserve(std::max(used + size, 2 * m_bytes.capacity()));
        m_bytes.resize(used + size);
        std::memcpy(m_bytes.data() + used, piece, size_t(size));
    }

    QByteArray &m_bytes;
};

// The line break comes first, so an element line never ends with one and whoever closes the block
// adds it. For example "    <id" with 5 gives the line "    <id value="5" />".
template <typename Out> void appendValueLine(Out &out, const char *indentAndOpen, qint64 value)
{
    out << "\r\n" << indentAndOpen << " value=\"" << value << "\" />";
}

template <typename Out>
void appendTextValueLine(Out &out, const char *indentAndOpen, QStringView value)
{
    out << "\r\n" << indentAndOpen << " value=\"" << value << "\" />";
}

// The date line and the time line of a start or end element.
template <typename Out> void appendMoment(Out &out, platform::OleDate date, platform::OleDate time)
{
    out << "\r\n      <date year=\"" << qint64(platform::Year(date)) << "\" month=\""
        << qint64(platform::Month(date)) << "\" day=\"" << qint64(platform::Day(date)) << "\" />";
    out << "\r\n      <time hour=\"" << qint64(platform::Hour(time)) << "\" minute=\""
        << qint64(platform::Minute(time)) << "\" second=\"" << qint64(platform::Second(time))
        << "\" />";
}

template <typename Out>
void appendVariableRule(
    Out &out, const char *element, qint32 interval, const QString &count, const QString &weekday)
{
    out << "\r\n        <" << element << " value=\"" << qint64(interval) << "\" count=\""
        << QStringView(trimBlanks(count)) << "\" weekday_special=\""
        << QStringView(trimBlanks(weekday)) << "\" />";
}

// Exactly one kind is written, and the values kept for the other kinds do not reach the file. A
// kind that matches no branch writes no rule line at all.
template <typename Out> void appendRule(Out &out, const CalendarRecord &record)
{
    const QString &kind = record.RecurrenceKind;
    if (kind == QLatin1String("none") || kind == QLatin1String("overnight")
        || kind == QLatin1String("always") || kind == QLatin1String("todo")) {
        out << "\r\n      <" << QStringView(kind) << " />";
    } else if (kind == QLatin1String("daily")) {
        // An interval of zero or less stands for "weekday": 0 writes value="weekday", while 3
        // writes value="3".
        if (record.DailyInterval <= 0)
            appendTextValueLine(out, "      <daily", u"weekday");
        else
            appendValueLine(out, "      <daily", record.DailyInterval);
    } else if (kind == QLatin1String("weekly")) {
        static const char16_t *const names[] = { u"monday", u"tuesday", u"wednesday", u"thursday",
            u"friday", u"saturday", u"sunday" };
        out << "\r\n      <weekly value=\"" << qint64(record.WeeklyInterval) << "\" >";
        // Weekdays is used from 1 (Monday) to 7 (Sunday) while names starts at 0, hence d - 1.
        // With days 1 and 3 set, the lines for monday and wednesday are written inside the weekly
        // element.
        for (int d = 1; d <= 7; ++d) {
            if (record.Weekdays[size_t(d)] == True)
                appendTextValueLine(out, "        <weekday", QStringView(names[d - 1]));
        }
        out << "\r\n      </weekly>";
    } else if (kind == QLatin1String("monthly_exact")) {
        out << "\r\n      <monthly>";
        appendValueLine(out, "        <monthly_exact", record.MonthlyExactInterval);
        out << "\r\n      </monthly>";
    } else if (kind == QLatin1String("monthly_variable")) {
        out << "\r\n      <monthly>";
        appendVariableRule(out, "monthly_variable", record.MonthlyVariableInterval,
            record.MonthlyCount, record.MonthlyWeekday);
        out << "\r\n      </monthly>";
    } else if (kind == QLatin1String("yearly_exact")) {
        out << "\r\n      <yearly>";
        appendValueLine(out, "        <yearly_exact", record.YearlyExactInterval);
        out << "\r\n      </yearly>";
    } else if (kind == QLatin1String("yearly_variable")) {
        out << "\r\n      <yearly>";
        appendVariableRule(out, "yearly_variable", record.YearlyVariableInterval,
            record.YearlyCount, record.YearlyWeekday);
        out << "\r\n      </yearly>";
    }
}

// neutraliseTags runs on the result of XMLTextOut, so it sees the text exactly as it would stand
// in the file.
template <typename Out> void appendTextElement(Out &out, const char *name, const QString &text)
{
    out << "\r\n    <" << name << ">\r\n      " << QStringView(neutraliseTags(XMLTextOut(text)))
        << "\r\n    </" << name << ">";
}

// The element lines of a record's plain body, each preceded by CR LF.
template <typename Out>
void appendBody(Out &out, const CalendarRecord &record, platform::OleDate endDate)
{
    // Written only when above zero, like the priority further down; the day and alarm offsets are
    // written whenever they are not zero, so negative ones are kept.
    if (record.SpecialEvent > 0)
        appendValueLine(out, "    <specialevent", record.SpecialEvent);
    appendValueLine(out, "    <id", record.Id);
    // The uid stays with the record, so that every export names it the same.
    const QString uid = trimBlanks(record.Uid);
    if (!uid.isEmpty())
        out << "\r\n    <uid>" << QStringView(neutraliseTags(uid)) << "</uid>";
    out << "\r\n    <icon>" << QStringView(neutraliseTags(record.Icon)) << "</icon>";
    appendValueLine(out, "    <group", record.Group);
    out << "\r\n    <category>" << QStringView(neutraliseTags(record.Category)) << "</category>";
    if (record.Priority > 0)
        appendValueLine(out, "    <priority", record.Priority);
    appendTextValueLine(out, "    <color", trimBlanks(record.Color));

    out << "\r\n    <start>";
    appendMoment(out, record.StartDate, record.StartTime);
    out << "\r\n    </start>\r\n    <end>";
    // The end date comes as a parameter because a missing one has been replaced by the start date
    // for the file, while the record itself still holds the old value.
    appendMoment(out, endDate, record.EndTime);
    // The end's date and time lines are written for every kind. "none" adds its own element,
    // "date" adds nothing, and any other text is taken as the number of occurrences: "10" gives
    // occurrences value="10".
    if (record.EndKind == QLatin1String("none"))
        out << "\r\n      <none />";
    else if (record.EndKind != QLatin1String("date"))
        appendTextValueLine(out, "      <occurrences", trimBlanks(record.EndKind));
    out << "\r\n    </end>";

    out << "\r\n    <recurrence>";
    if (!record.Exceptions.isEmpty())
        out << "\r\n      <exceptions>" << QStringView(neutraliseTags(record.Exceptions))
            << "</exceptions>";
    appendRule(out, record);
    if (record.DaysAfter != 0)
        appendValueLine(out, "      <days_after", record.DaysAfter);
    if (record.DaysBefore != 0)
        appendValueLine(out, "      <days_before", record.DaysBefore);
    if (record.AlarmBefore != 0)
        appendValueLine(out, "      <alarm_before", record.AlarmBefore);
    if (record.AddTime != 0)
        appendTextValueLine(out, "      <add_time", u"yes");
    if (record.AddEndTime != 0)
        appendTextValueLine(out, "      <add_end_time", u"yes");
    out << "\r\n    </recurrence>";

    if (!record.Summary.isEmpty())
        appendTextElement(out, "summary", record.Summary);
    appendTextElement(out, "text", record.Text);
}

// The file is handed on in pieces of about this size, so that a large calendar is never
// held whole in memory.
constexpr qsizetype PieceSize = qsizetype(1) << 18;

} // namespace

bool Write_XMLData(const QString &path, QList<CalendarRecord> &records, qint32 count)
{
    // The full path serves the not-writable check and the save; the messages and the reload after
    // a save beside use the path as the caller gave it.
    const QString fullPath = platform::programPath(path);
    if (!calendarWritable(fullPath)) {
        const QString refusal = calendarNotWritableRefusal();
        ui::MsgBox(!refusal.isEmpty()
                ? refusal
                : QStringLiteral("Die Kalenderdatei %1 wurde nicht vollständig gelesen und "
                                 "wird deshalb nicht überschrieben, damit keine Einträge "
                                 "verloren gehen.\r\nÖffnen Sie die Datei erneut oder "
                                 "speichern Sie den Kalender unter einem anderen Namen.")
                      .arg(path),
            ui::Buttons::Ok, ui::Icon::Exclamation, ProcedureName);
        return false;
    }
    const bool encrypted = CalendarEncrypted != 0;
    // The key must be set before the producer runs, because EncryptBytesAppend is given only the
    // body and the target, not a password.
    if (encrypted && (CalendarPassword.isEmpty() || !SetCipherKey(CalendarPassword))) {
        // Never write a protected calendar in the clear or under another key.
        ui::ErrorMessage(ProcedureName, ErrorInvalidArgument,
            QStringLiteral("Der Kalender ist geschützt, aber es ist kein gültiges "
                           "Passwort gesetzt: ")
                + path);
        return false;
    }
    // Reset once both refusals are passed but before the save, so it is zero even when the save
    // then fails.
    AlarmsCurrent = 0;

    // A count beyond the array is cut to its last index, so the loop below cannot read past the
    // end.
    count = std::min(count, upperBound(records));
    QString head = fileHead(CalendarDoctype);
    head += QLatin1String("<version>2.0</version>\r\n");
    // Element 0 of AddFiles is skipped, as in the record arrays.
    for (int i = 1; i < int(AddFiles.size()); ++i) {
        head += QLatin1String("  <addfile>");
        head += neutraliseTags(trimBlanks(AddFiles.at(i)));
        head += QLatin1String("</addfile>\r\n");
    }
    head += QLatin1String("\r\n");
    // The check value and the enciphering of the bodies hang on the same flag, so they appear
    // together or not at all; the reader takes the protection from this element.
    if (encrypted) {
        head += QLatin1String("<password>");
        head += MD5Hex(CalendarPassword);
        head += QLatin1String("</password>\r\n\r\n");
    }

    // End dates without a day are filled in the array only once the file is written, so
    // that a failed write leaves the records as they were.
    QList<int> filledEnds;
    bool cipherFailed = false;
    const auto produce = [&](const ByteSink &sink) {
        // The list and the buffers start afresh on each run, so running the producer again would
        // not enter an index twice.
        filledEnds.clear();
        QByteArray bytes;
        // The size is tested only after a whole record, so the buffer can hold just under 262144
        // bytes when one more is added. The extra 65536 let a record of up to that size fit
        // without growing it.
        bytes.reserve(PieceSize + 65536);
        ByteLines out(bytes);
        out << QStringView(head);
        QByteArray body;
        for (int i = 1; i <= count; ++i) {
            const CalendarRecord &record = records.at(i);
            // Entries of additional files and the built-in one stay in the array but are left out,
            // so fewer than count records may reach the file.
            if (record.BuiltIn || !record.Source.isEmpty())
                continue;
            platform::OleDate endDate = record.EndDate;
            if (platform::DatePartOnly(endDate) == 0) {
                endDate = record.StartDate;
                filledEnds.append(i);
            }
            out << "  <record>\r\n";
            if (encrypted) {
                // Enciphered from its Windows-1252 bytes straight into the file's bytes.
                body.resize(0);
                ByteLines lines(body);
                // The body begins with a blank and a random number from 0 to 99999, ahead of the
                // first element line, so two equal records seldom have equal plain bodies.
                lines << " " << qint64(QRandomGenerator::global()->bounded(100000));
                appendBody(lines, record, endDate);
                // On failure the begun record is still in the buffer; returning false drops that
                // buffer without passing it to the sink.
                if (!EncryptBytesAppend(body, bytes)) {
                    cipherFailed = true;
                    return false;
                }
            } else {
                appendBody(out, record, endDate);
            }
            out << "\r\n  </record>\r\n\r\n";
            // Pieces end only between records, and the buffer is emptied after the sink has
            // accepted it. Resizing to zero keeps its memory for the next piece.
            if (bytes.size() >= PieceSize) {
                if (!sink(bytes.constData(), bytes.size()))
                    return false;
                bytes.resize(0);
            }
        }
        out << FileTail;
        // The last piece holds at least the tail, so it is sent even when no record was written.
        return sink(bytes.constData(), bytes.size());
    };

    QString error;
    switch (saveDataStream(fullPath, OpenDataFile::Calendar, produce, true, &error)) {
    case SaveOutcome::Written:
        break;
    // The result is false because the given records did not become the calendar's content.
    // Returning here also keeps filledEnds from being applied: its indexes belong to the array as
    // it was before the reload.
    case SaveOutcome::SavedBeside:
        // What the other program wrote is what the calendar holds from now on.
        ReadCalendarFile(path);
        runAddBirthdayEvents();
        return false;
    case SaveOutcome::Failed:
        // The producer can only answer false, so the flag tells an enciphering failure from a file
        // failure, for which the error text is meant.
        if (cipherFailed)
            ui::ErrorMessage(ProcedureName, ErrorInvalidArgument,
                QStringLiteral("Ein Eintrag konnte nicht verschlüsselt werden: ") + path);
        else
            ui::ErrorMessage(ProcedureName, ErrorPathAccess, platform::saveFailedText(path, error));
        return false;
    }
    // The array now matches the file: a record starting on 5 March without an end day was written
    // as ending on 5 March and gets that date here. The indexes still hold because the array was
    // not resized.
    for (const int i : filledEnds)
        records[i].EndDate = records[i].StartDate;
    return true;
}

bool NewCalendarFile(const QString &path)
{
    const QString fullPath = platform::programPath(path);
    QString error;
    // The content is only the head and the tail joined, with no record, addfile or password
    // element added. The records in memory are not touched here; that is left to the caller.
    if (!writeNewDataFile(fullPath, OpenDataFile::Calendar,
            platform::toCp1252(fileHead(CalendarDoctype) + QLatin1String(FileTail)), &error)) {
        ui::MsgBox(platform::saveFailedText(path, error), ui::Buttons::Ok, ui::Icon::Critical,
            QStringLiteral("Datei speichern"));
        return false;
    }
    return true;
}

bool DeleteSelectedEvents()
{
    // Starts with one empty element so that kept records begin at index 1. With five records and
    // two ticked, it ends with four elements and an upper bound of 3.
    QList<CalendarRecord> kept(1);
    kept.reserve(CalendarRecords.size());
    for (int i = 1; i <= upperBound(CalendarRecords); ++i) {
        // Unticked entries of additional files are kept too, though the write skips them. A ticked
        // one is dropped here but returns with the reload, since its own file is not rewritten.
        if (CalendarRecords.at(i).Selected == 0)
            kept.append(CalendarRecords.at(i));
    }
    // Written first: when the write fails the ticked records stay, and nothing is reloaded.
    if (!Write_XMLData(CurrentCalendarFile, kept, upperBound(kept)))
        return false;
    CalendarRecords = std::move(kept);
    // The birthday entries come last because ReadCalendarFile replaces the whole array and would
    // discard them if they were added earlier.
    runReadAddressFile(CurrentAddressFile);
    ReadCalendarFile(CurrentCalendarFile);
    runAddBirthdayEvents();
    return true;
}

bool DeleteEventRecord(QList<CalendarRecord> &records, qint32 count, qint32 id)
{
    Q_UNUSED(count);
    // The range comes from the array itself; the count passed in has no influence.
    const int last = upperBound(records);
    int found = 0;
    // The search stops at the first match, so when an id occurs twice the later record stays.
    for (int i = 1; i <= last; ++i) {
        if (records.at(i).Id == id) {
            found = i;
            break;
        }
    }
    if (found == 0)
        return false;
    // With ids 10, 20, 30, 40 and 20 to be removed, the array becomes 10, 30, 40, 40, and the
    // caller's shrinking drops the doubled last one. When the match is the last record nothing
    // moves, and the shrinking alone removes it.
    for (int i = found; i < last; ++i)
        records[i] = records.at(i + 1);
    return true;
}

} // namespace records
