/*
 * Builds calendar records from lines of free text and "<key=value>" tags. importRmdText goes over
 * the lines twice: the first pass notes a block of line indexes for each closing line, the second
 * fills one CalendarRecord per block from its tags and collects the remaining lines as text. Both
 * passes prepare a line with TabsToSpaces and then SplitRmdLine. Once a block is complete,
 * ConvertRmdPlaceholders rewrites the placeholders it knows in the text and drops other tags
 * except line breaks. The first error ends the import without records.
 */
#include "exchange/rmdimport.h"

#include "exchange/importdates.h"
#include "platform/textutils.h"
#include "platform/vbnum.h"
#include "records/filekind.h"
#include "records/scanner.h"

#include <QHash>
#include <cmath>

namespace exchange {

using records::CalendarRecord;

// Changes the line in place, one space for each tab. SplitRmdLine trims only the ends, so a tab
// inside a text line would otherwise stay in the record's text.
void TabsToSpaces(QString &line)
{
    line.replace(QLatin1Char('\t'), QLatin1Char(' '));
}

// Trims line in place and sets kind to 2 for text, with key and value empty, or to 1 for a line
// that begins with "<". The key is put in lower case while the value keeps its case, so callers
// compare keys with lower-case names but values as written. "<Color=255>" gives the key "color"
// and the value "255"; "</record>" gives the key "/record" and no value.
void SplitRmdLine(QString &line, int &kind, QString &key, QString &value)
{
    line = line.trimmed();
    key.clear();
    value.clear();
    if (!line.startsWith(QLatin1Char('<'))) {
        kind = 2;
        return;
    }
    kind = 1;
    // The first "=" parts key from value, so "<name=a=b>" has the value "a=b". As the line begins
    // with "<", eq is at least 1 here and eq - 1 is not negative; mid would take -1 as "to the
    // end".
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq >= 0) {
        key = line.mid(1, eq - 1).trimmed().toLower();
        // Everything after the "=" less the closing ">".
        value = line.mid(eq + 1, std::max<qsizetype>(0, line.size() - eq - 2)).trimmed();
    } else {
        key = line.mid(1, std::max<qsizetype>(0, line.size() - 2)).trimmed().toLower();
    }
}

namespace {

// Puts the value in double quotes between the two parts, so open has to end with the "=" of its
// attribute.
QString element(const QString &open, const QString &value, const QString &close)
{
    return open + QLatin1Char('"') + value + QLatin1Char('"') + close;
}

// Built on the first call and shared by later ones. The keys are placeholder names without their
// angle brackets, and ConvertRmdPlaceholders looks them up as written, so upper and lower case
// count.
const QHash<QString, QString> &placeholderTable()
{
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        const QString start = QStringLiteral("<start_date format=");
        const QString next = QStringLiteral("<next_occurrence format=");
        const QString close = QStringLiteral("/>");
        // Each code gives two entries: "dd" formats the start date and "event_dd" the next
        // occurrence.
        for (const char *c : { "d", "dd", "ddd", "dddd", "ddddd", "w", "ww", "m", "mm", "mmm",
                 "mmmm", "q", "y", "yy", "yyyy" }) {
            const QString code = QLatin1String(c);
            t.insert(code, element(start, code, close));
            t.insert(QStringLiteral("event_") + code, element(next, code, close));
        }
        t.insert(QStringLiteral("day"), element(start, QStringLiteral("d"), close));
        t.insert(QStringLiteral("long_month"), element(start, QStringLiteral("mmmm"), close));
        // The formats carry spaces that the names lack: "dd.mm.yyyy" becomes a start_date element
        // with the format "dd. mm. yyyy".
        const std::pair<const char *, const char *> dotted[]
            = { { "d.m.", "d. m." }, { "dd.mm.", "dd. mm." }, { "d.mmm.", "d. mmm." },
                  { "d.mmmm", "d. mmmm" }, { "d.m.yy", "d. m. yy" }, { "d.m.yyyy", "d. m. yyyy" },
                  { "dd.mm.yy", "dd. mm. yy" }, { "dd.mm.yyyy", "dd. mm. yyyy" },
                  { "d.mmm.yy", "d. mmm. yy" }, { "d.mmm.yyyy", "d. mmm. yyyy" },
                  { "d.mmmm.yy", "d. mmmm. yy" }, { "d.mmmm.yyyy", "d. mmmm yyyy" } };
        for (const auto &[name, format] : dotted) {
            t.insert(QLatin1String(name), element(start, QLatin1String(format), close));
            t.insert(QStringLiteral("event_") + QLatin1String(name),
                element(next, QLatin1String(format), close));
        }
        // With the suffixes, "weeks" yields "weeks_after_date" and "weeks_before_date". The list
        // for "_before_event" below is shorter: a name such as "years_before_event" is not in the
        // table and is removed from a text as unknown.
        const char *const units[] = { "days", "weeks", "months", "years", "full_years" };
        for (const char *u : units) {
            const QString unit = QLatin1String(u);
            t.insert(unit + QStringLiteral("_after_date"),
                element(QStringLiteral("<after_start format="), unit, close));
            t.insert(unit + QStringLiteral("_before_date"),
                element(QStringLiteral("<before_start format="), unit, close));
        }
        for (const char *u : { "days", "weeks", "months" }) {
            t.insert(QLatin1String(u) + QStringLiteral("_before_event"),
                element(
                    QStringLiteral("<before_next_occurrence format="), QLatin1String(u), close));
        }
        t.insert(QStringLiteral("days_before_event_text"),
            element(QStringLiteral("<before_next_occurrence format="), QStringLiteral("days"),
                QStringLiteral(" text=\"lcase\" />")));
        t.insert(QStringLiteral("days_before_event_text_first"),
            element(QStringLiteral("<before_next_occurrence format="), QStringLiteral("days"),
                QStringLiteral(" text=\"ucase\" />")));
        t.insert(QStringLiteral("sunrise"), QStringLiteral("<sunrise/>"));
        t.insert(QStringLiteral("sunset"), QStringLiteral("<sunset/>"));
        for (const char *n : { "1", "2", "3" }) {
            t.insert(QStringLiteral("dawn") + QLatin1String(n),
                element(QStringLiteral("<dawn value="), QLatin1String(n), QStringLiteral(" />")));
            t.insert(QStringLiteral("dusk") + QLatin1String(n),
                element(QStringLiteral("<dusk value="), QLatin1String(n), QStringLiteral(" />")));
        }
        t.insert(QStringLiteral("length_of_day_long"),
            element(QStringLiteral("<length_of_day format="), QStringLiteral("long"),
                QStringLiteral(" />")));
        t.insert(QStringLiteral("length_of_day_short"),
            element(QStringLiteral("<length_of_day format="), QStringLiteral("short"),
                QStringLiteral(" />")));
        t.insert(QStringLiteral("length_of_day"),
            element(QStringLiteral("<length_of_day format="), QStringLiteral("no"),
                QStringLiteral(" />")));
        return t;
    }();
    return table;
}

// Rounds down and not towards zero: 2.7 gives 2 and -2.5 gives -3. The result stays a double, so
// that clampedInt can still see a number too large for an int.
double wholeNumber(const QString &value)
{
    return std::floor(platform::Val(value));
}

// Converting a double outside the range of qint32 is undefined in C++, so the value is held to the
// limits first: 1e10 gives 2147483647. Infinity and NaN give 0.
qint32 clampedInt(double value)
{
    if (!std::isfinite(value))
        return 0;
    return qint32(std::clamp(value, -2147483648.0, 2147483647.0));
}

} // namespace

// Scans once from left to right, with pos as the place to go on from. A name found in the table is
// replaced by its element together with its brackets; an unknown one is removed, so "<b>x</b>"
// leaves "x".
QString ConvertRmdPlaceholders(const QString &text)
{
    QString result = text;
    qsizetype pos = 0;
    while (true) {
        const qsizetype open = result.indexOf(QLatin1Char('<'), pos);
        if (open < 0)
            break;
        const qsizetype close = result.indexOf(QLatin1Char('>'), open);
        // A "<" without its ">" is kept as it stands.
        if (close < 0)
            break;
        const QString name = result.mid(open + 1, close - open - 1);
        const auto found = placeholderTable().constFind(name);
        if (found != placeholderTable().constEnd()) {
            const QString replacement = found.value().trimmed();
            result.replace(open, close - open + 1, replacement);
            // Goes on behind the inserted element. Scanned again, it would be taken for an unknown
            // tag and removed.
            pos = open + replacement.size();
        } else if (name == QLatin1String("br/")) {
            // importRmdText joins the lines of a text with this tag, so it has to survive the
            // conversion.
            pos = close + 1;
        } else {
            // Removed; the scan goes on where the tag stood, so a placeholder right behind it
            // is converted too.
            result.remove(open, close - open + 1);
            pos = open;
        }
    }
    return result;
}

// Gives either records or an error, never both. A text without closing lines and without an XML
// start gives no records and no error, so the caller has to look at both.
RmdImport importRmdText(const QString &text, records::FreeIds &ids)
{
    RmdImport result;
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    // A line end after the last line does not start another line.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();

    // The blocks: each closing line ends a record, which starts after the last opening line
    // since the previous closing line (or at the file's first line).
    struct Block
    {
        int first; // index of the first line read
        int last; // index of the closing line
    };
    QList<Block> blocks;
    // While no opening line was seen since the last closing one this is -1, which makes opening +
    // 1 the first line, 0. With "<record>" at index 4 and "</record>" at 9 the block is 5 to 9. A
    // second opening line before the closing one replaces the first.
    int opening = -1;
    for (int i = 0; i < int(lines.size()); ++i) {
        QString line = lines.at(i);
        if (line.isEmpty())
            continue;
        // The older format is lines of text and "<key=value>" tags. An XML document (a data
        // file of this program, a web page) has record elements too, and would give records
        // made of scraps of its markup.
        const QString start = line.trimmed();
        // Tested on each non-empty line and not just the first, so text in front of the XML start
        // does not hide it. Records are made only in the second pass, so none exist yet when this
        // returns.
        if (start.startsWith(QLatin1String("<?xml"), Qt::CaseInsensitive)
            || start.startsWith(QLatin1String("<!DOCTYPE"), Qt::CaseInsensitive)) {
            result.error = QStringLiteral("Die Datei ist keine Corvessa Classic Datei (*.rmd), "
                                          "sondern ein XML-Dokument.");
            if (records::declaredKindOf(text) == records::DeclaredKind::Calendar)
                result.error += QStringLiteral(" Kalenderdateien von Corvessa ZT werden mit "
                                               "„Corvessa ZT Ereignisse“ importiert.");
            return result;
        }
        int kind = 0;
        QString key;
        QString value;
        TabsToSpaces(line);
        SplitRmdLine(line, kind, key, value);
        if (key == QLatin1String("record")) {
            opening = i;
        } else if (key == QLatin1String("/record")) {
            // Checked before the append, so exactly MaxRmdRecords blocks are accepted and one more
            // closing line fails the import.
            if (blocks.size() >= MaxRmdRecords) {
                result.error = QStringLiteral("Die Datei enthält mehr als %1 Datensätze.")
                                   .arg(MaxRmdRecords);
                return result;
            }
            // The closing line is part of the block because the second pass settles MonthlyCount
            // when it meets it.
            blocks.append({ opening + 1, i });
            opening = -1;
        }
    }

    int week = 0;
    // These hold the split of the last non-empty line, which a blank line uses again. After a text
    // line lastKey is empty, so a blank line there counts as text too: "A", "" and "B" become
    // "A<br/><br/>B".
    int lastKind = 2;
    QString lastKey;
    QString lastValue;
    result.records.reserve(blocks.size());
    for (int k = 0; k < int(blocks.size()); ++k) {
        CalendarRecord r;
        // The values of a record whose tags say nothing: yearly from 1 January 2003, in black and
        // without an end. The tags below overwrite single fields, and the last tag that sets
        // RecurrenceKind decides.
        r.RecurrenceKind = QStringLiteral("yearly_exact");
        r.YearlyExactInterval = 1;
        r.Group = 0;
        r.Category = QStringLiteral("Nicht abgelegt");
        r.Color = QStringLiteral("#000000");
        r.EndKind = QStringLiteral("none");
        r.StartDate = platform::DateSerial(2003, 1, 1);
        r.Id = ids.next();
        bool firstText = true;
        // The flag and not an empty r.Text decides about the break, so an empty first line still
        // counts as a line and the next one gets its "<br/>".
        auto addText = [&](const QString &line) {
            if (firstText)
                r.Text = line;
            else
                r.Text += QStringLiteral("<br/>") + line;
            firstText = false;
        };
        for (int i = blocks.at(k).first; i <= blocks.at(k).last; ++i) {
            QString line = lines.at(i);
            // An empty line is not split again: it repeats the key of the line before.
            if (!line.isEmpty()) {
                TabsToSpaces(line);
                SplitRmdLine(line, lastKind, lastKey, lastValue);
            }
            const QString &key = lastKey;
            const QString &value = lastValue;
            if (key == QLatin1String("color")) {
                r.Color = platform::ColorToHTML(clampedInt(wholeNumber(value)));
            } else if (key == QLatin1String("date")) {
                // One unreadable date refuses the whole file, and the records made so far are
                // cleared. The message counts records and lines from 1, hence k + 1 and i + 1.
                const std::optional<platform::OleDate> date = parseImportDate(value);
                if (!date) {
                    result.records.clear();
                    result.error = QStringLiteral("Datensatz %1 (Zeile %2) hat kein gültiges "
                                                  "Datum: %3")
                                       .arg(k + 1)
                                       .arg(i + 1)
                                       .arg(value);
                    return result;
                }
                // An OLE date keeps the time of day in its fraction; floor leaves the day alone.
                r.StartDate = std::floor(*date);
            } else if (key == QLatin1String("active_before")) {
                r.DaysBefore = clampedInt(wholeNumber(value));
            } else if (key == QLatin1String("active") && value == QLatin1String("always")) {
                r.RecurrenceKind = QStringLiteral("always");
            } else if (key == QLatin1String("active") && value == QLatin1String("once")) {
                r.RecurrenceKind = QStringLiteral("none");
            } else if (key == QLatin1String("active")
                && (value == QLatin1String("periodic") || value == QLatin1String("monthly"))) {
                // The kind comes from the keys that follow.
            } else if (key == QLatin1String("periodic_repeat")) {
                r.RecurrenceKind = QStringLiteral("daily");
                r.DailyInterval = clampedInt(wholeNumber(value));
            } else if (key == QLatin1String("active_week")) {
                // Only noted here. The closing line turns it into MonthlyCount, so "active_week"
                // may stand before or after "active_day" in the block.
                week = clampedInt(wholeNumber(value));
            } else if (key == QLatin1String("active_day") && platform::Val(value) > 0) {
                // The number is the months between two occurrences; the day of the month
                // comes from the start date.
                r.RecurrenceKind = QStringLiteral("monthly_exact");
                r.MonthlyExactInterval = clampedInt(wholeNumber(value));
            } else if (key == QLatin1String("active_day") && platform::Val(value) == 0) {
                // A value that counts as 0 is kept as written in MonthlyWeekday; which of the
                // month's weekdays is meant follows from week at the closing line.
                r.RecurrenceKind = QStringLiteral("monthly_variable");
                r.MonthlyVariableInterval = 1;
                r.MonthlyWeekday = value;
            } else if (key == QLatin1String("group")) {
                // The four tests are separate and not a chain, so the last match wins: a value
                // with both "Termin" and "Sonst" ends in group 5. Without a match, group 0 and the
                // default category stay.
                const QString lower = value.toLower();
                if (lower.contains(QLatin1String("geburt"))) {
                    r.Group = 1;
                    r.Category = QStringLiteral("Geburtstag");
                }
                if (lower.contains(QLatin1String("termin"))) {
                    r.Group = 2;
                    r.Category = QStringLiteral("Termin");
                }
                if (lower.contains(QLatin1String("namen"))) {
                    r.Group = 3;
                    r.Category = QStringLiteral("Namenstag");
                }
                if (lower.contains(QLatin1String("sonst"))) {
                    r.Group = 5;
                    r.Category = QStringLiteral("Sonstiges");
                }
            } else if (key == QLatin1String("name") || key == QLatin1String("firstname")) {
                // Not used.
            } else if (key == QLatin1String("/record")) {
                // Runs on the last line of the block, when all its tags are known. A week of 2
                // gives "second"; 0, 5 and any other number outside 1 to 4 give "last".
                if (r.RecurrenceKind == QLatin1String("monthly_variable")) {
                    static const char *const counts[] = { "first", "second", "third", "fourth" };
                    r.MonthlyCount = week >= 1 && week <= 4 ? QLatin1String(counts[week - 1])
                                                            : QStringLiteral("last");
                }
            } else {
                // Takes plain text and also tags that no branch above wants. A line "<day>" is
                // kept here and becomes a date element in ConvertRmdPlaceholders, while an unknown
                // tag is removed there and leaves its line empty.
                addText(line.trimmed());
            }
        }
        r.Text = ConvertRmdPlaceholders(r.Text);
        result.records.append(r);
    }
    return result;
}

} // namespace exchange
