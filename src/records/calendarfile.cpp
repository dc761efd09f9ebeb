#include "records/calendarfile.h"

#include "platform/cp1252.h"
#include "platform/folders.h"
#include "platform/messages.h"
#include "platform/oledate.h"
#include "platform/safefile.h"
#include "platform/unitsearch.h"
#include "platform/vbnum.h"
#include "records/appstate.h"
#include "records/calendarfileformat.h"
#include "records/categorylists.h"
#include "records/datafilesupport.h"
#include "records/filekind.h"
#include "records/freeids.h"
#include "records/md5.h"
#include "records/openfiles.h"
#include "records/passwordprompt.h"
#include "records/piecereading.h"
#include "records/protection.h"
#include "records/scanner.h"
#include "records/textcipher.h"
#include "settings/languagetables.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <vector>

namespace records {

const QString BuiltInEntryMarker = QStringLiteral("Corvessa ZT eingebauter Geburtstagshinweis");
const QString BuiltInEntryLink = QStringLiteral("https://www.example.org/corvessa-zt/");

namespace {

// The error numbers of the platform's runtime, so that the messages read like those of the
// other readers.
constexpr int ErrorInvalidArgument = 5;
constexpr int ErrorOverflow = 6;
constexpr int ErrorSubscript = 9;

const QString RecordOpen = QStringLiteral("<record>");
const QString RecordClose = QStringLiteral("</record>");

// Every tag the reader looks for, in the head of the file or in a record body. A "<"
// followed by one of them inside a stored text would be taken for the element.
const QLatin1String SearchedTags[] = { QLatin1String("<?xml"), QLatin1String("<!DOCTYPE"),
    QLatin1String("<corvessa>"), QLatin1String("</corvessa>"), QLatin1String("<version>"),
    QLatin1String("<addfile>"), QLatin1String("</addfile>"), QLatin1String("<password>"),
    QLatin1String("</password>"), QLatin1String("<record>"), QLatin1String("</record>"),
    QLatin1String("<uid"), QLatin1String("<exceptions>"), QLatin1String("</exceptions>"),
    QLatin1String("<add_end_time"), QLatin1String("<add_time"), QLatin1String("<specialevent"),
    QLatin1String("<priority"), QLatin1String("<group"), QLatin1String("<icon>"),
    QLatin1String("</icon>"), QLatin1String("<category>"), QLatin1String("</category>"),
    QLatin1String("<id"), QLatin1String("<color"), QLatin1String("<start>"),
    QLatin1String("</start>"), QLatin1String("<end>"), QLatin1String("</end>"),
    QLatin1String("<date"), QLatin1String("<time"), QLatin1String("<none"),
    QLatin1String("<occurrences"), QLatin1String("<recurrence>"), QLatin1String("</recurrence>"),
    QLatin1String("<overnight"), QLatin1String("<todo"), QLatin1String("<always"),
    QLatin1String("<daily"), QLatin1String("<weekly"), QLatin1String("</weekly>"),
    QLatin1String("<weekday"), QLatin1String("<monthly"), QLatin1String("</monthly>"),
    QLatin1String("<yearly"), QLatin1String("</yearly>"), QLatin1String("<days_before"),
    QLatin1String("<days_after"), QLatin1String("<alarm_before"), QLatin1String("<summary>"),
    QLatin1String("</summary>"), QLatin1String("<text>"), QLatin1String("</text>") };

bool startsWithSearchedTag(QStringView text)
{
    if (text.size() < 3)
        return false;
    const char16_t second = text.at(1).unicode();
    if (second >= 128)
        return false;
    // The tags by their second character, made once, so that only those that can begin
    // here are compared.
    static const auto bySecond = [] {
        std::array<quint64, 128> table {};
        static_assert(std::size(SearchedTags) <= 64);
        for (size_t t = 0; t < std::size(SearchedTags); ++t)
            table[uchar(SearchedTags[t].at(1).toLatin1()) & 127] |= quint64(1) << t;
        return table;
    }();
    for (quint64 candidates = bySecond[second]; candidates; candidates &= candidates - 1) {
        if (text.startsWith(SearchedTags[qCountTrailingZeroBits(candidates)]))
            return true;
    }
    return false;
}

// --- The not-writable mark and the passwords of this session ---------------------------

QString &markedPath()
{
    static QString path;
    return path;
}

// What the read of the marked file left out, one line each.
QStringList &leftOutOfMarked()
{
    static QStringList leftOut;
    return leftOut;
}

QString &markedRefusal()
{
    static QString refusal;
    return refusal;
}

// Check values whose password the user refused, by file; asked again only after the user
// opens or creates a calendar.
QSet<QString> &refusedPasswords()
{
    static QSet<QString> refused;
    return refused;
}

// Passwords accepted for protected files, so that reloading the calendar does not ask for
// them again; forgotten when the user opens or creates a calendar. In memory only.
QHash<QString, QString> &acceptedPasswords()
{
    static QHash<QString, QString> accepted;
    return accepted;
}

// The position of the next "<record>" or "</record>" at or after from (closing tells
// which), -1 when none. Files are long and hold many other tags, so the scan goes from one
// "<" to the next instead of searching the whole text once for each of the two tags.
qsizetype nextRecordTag(QStringView text, qsizetype from, bool *closing)
{
    static const QLatin1String open("<record>");
    static const QLatin1String close("</record>");
    for (qsizetype at = platform::findUnit(text, u'<', from); at >= 0;
         at = platform::findUnit(text, u'<', at + 1)) {
        const QStringView rest = text.mid(at);
        if (rest.size() > 1 && rest.at(1) == u'r' && rest.startsWith(open)) {
            *closing = false;
            return at;
        }
        if (rest.size() > 2 && rest.at(1) == u'/' && rest.at(2) == u'r' && rest.startsWith(close)) {
            *closing = true;
            return at;
        }
    }
    return -1;
}

// The head of a calendar file: everything before its first record.
QStringView headOf(const QString &text)
{
    const qsizetype first = text.indexOf(RecordOpen);
    return first < 0 ? QStringView(text) : QStringView(text).left(first);
}

// The password check value in the file's head, "" when the file is not protected.
QString checkValueOf(const QString &text)
{
    const QString head = headOf(text).toString();
    if (!head.contains(QLatin1String("<password>")))
        return QString();
    const QString value = trimBlanks(
        GetTagContent(head, QStringLiteral("<password>"), QStringLiteral("</password>")));
    // An empty element still marks the file as protected; no password matches it.
    return value.isEmpty() ? QStringLiteral("-") : value;
}

struct FilePassword
{
    bool accepted = false;
    // The prompt was left with "Abbrechen".
    bool cancelled = false;
    QString password;
};

// The password of a protected file: the known one when it matches the check value, one
// accepted earlier in this session, or one the user types now. A wrong one is reported with
// "Falsches Passwort", a cancelled prompt as cancelled, once, and not asked again until the
// user opens or creates a calendar.
FilePassword passwordForFile(
    const QString &path, const QString &checkValue, const QString &known, const QString &caption)
{
    FilePassword result;
    if (!known.isEmpty() && MD5Hex(known) == checkValue) {
        result.accepted = true;
        result.password = known;
        return result;
    }
    const QString key = comparablePath(path) + QLatin1Char('\n') + checkValue;
    const auto remembered = acceptedPasswords().constFind(key);
    if (remembered != acceptedPasswords().constEnd()) {
        result.accepted = true;
        result.password = *remembered;
        return result;
    }
    if (refusedPasswords().contains(key))
        return result;
    PasswordCaption = caption;
    result.cancelled = !showPasswordPrompt();
    if (!result.cancelled && MD5Hex(EnteredPassword) == checkValue) {
        result.accepted = true;
        result.password = EnteredPassword;
        acceptedPasswords().insert(key, EnteredPassword);
        return result;
    }
    if (result.cancelled)
        ui::MsgBox(passwordCancelledText(path), ui::Buttons::Ok, ui::Icon::Exclamation);
    else
        ui::MsgBox(QStringLiteral("Falsches Passwort"));
    refusedPasswords().insert(key);
    return result;
}

// Why a calendar whose password was not given takes no change: its protected entries were not
// read at all, so what it shows is not what its file holds.
QString unreadCalendarText(const QString &path, bool cancelled)
{
    return QStringLiteral("Die verschlüsselten Einträge des Kalenders ") + path
        + (cancelled ? QStringLiteral(" wurden nicht gelesen, weil die Passworteingabe "
                                      "abgebrochen wurde. ")
                     : QStringLiteral(" wurden ohne das richtige Passwort nicht gelesen. "))
        + QStringLiteral("Damit keine Einträge verloren gehen, nimmt der Kalender keine "
                         "Änderungen und keine neuen Einträge an.\r\n\r\nÖffnen Sie die Datei "
                         "erneut (Datei > Öffnen > Kalenderdatei öffnen) und geben Sie ihr "
                         "Passwort ein, oder speichern Sie den Kalender unter einem anderen "
                         "Namen (Datei > Speichern unter).");
}

QString openFailedText(const QString &path)
{
    return QStringLiteral("Fehler beim Öffnen des Kalenders.\r\nBitte Datei ") + path
        + QStringLiteral(" prüfen");
}

// --- Parsing one record ------------------------------------------------------------------

struct ParseError
{
    int number = 0;
    QString description;
};

// The uids seen in one pass. Uids are mostly 32 lower-case hexadecimal digits: those are
// kept as their 128 bits, which a large calendar hashes and compares far faster than texts.
class UidSet
{
public:
    void reserve(qsizetype size) { m_bits.reserve(size); }
    bool contains(QStringView uid) const
    {
        const std::optional<Bits> bits = bitsOf(uid);
        return bits ? m_bits.contains(*bits) : m_others.contains(uid.toString());
    }
    void insert(QStringView uid)
    {
        if (const std::optional<Bits> bits = bitsOf(uid))
            m_bits.insert(*bits);
        else if (!uid.isEmpty())
            m_others.insert(uid.toString());
    }

private:
    struct Bits
    {
        quint64 high;
        quint64 low;
        bool operator==(const Bits &other) const = default;
        friend size_t qHash(const Bits &bits, size_t seed)
        {
            return qHash(bits.high ^ (bits.low * 0x9e3779b97f4a7c15ull), seed);
        }
    };
    static std::optional<Bits> bitsOf(QStringView uid)
    {
        if (uid.size() != 32)
            return std::nullopt;
        quint64 parts[2] = { 0, 0 };
        for (qsizetype i = 0; i < 32; ++i) {
            const char16_t c = uid.at(i).unicode();
            const int digit = c >= u'0' && c <= u'9' ? c - u'0'
                : c >= u'a' && c <= u'f'             ? c - u'a' + 10
                                                     : -1;
            if (digit < 0)
                return std::nullopt;
            parts[i / 16] = parts[i / 16] << 4 | quint64(digit);
        }
        return Bits { parts[0], parts[1] };
    }
    QSet<Bits> m_bits;
    QSet<QString> m_others;
};

// State of one pass of Get_XMLData: ids and uids handed out so far.
struct ParsePass
{
    FreeIds ids; // ids of the open file's records parsed so far
    // Whether the record just parsed needs a new id: it is given once every id the file
    // holds is known, so that it takes none that a later record holds.
    bool needsId = false;
    UidSet uids;
    // Per body (by its first uid): the variant from which on its next copy looks for a free
    // uid; the ones before it are taken already.
    QHash<QString, quint64> nextVariants;
};

QStringView trimmedBlanks(QStringView text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == u' ')
        ++first;
    while (last > first && text.at(last - 1) == u' ')
        --last;
    return text.mid(first, last - first);
}

// The first occurrence of the needle at or after from; -1 when none. The parts of a
// record searched here are short, where a plain loop beats the general search.
qsizetype find(QStringView text, QLatin1String needle, qsizetype from = 0)
{
    const qsizetype last = text.size() - needle.size();
    if (needle.isEmpty() || from < 0)
        return -1;
    const char16_t first = char16_t(uchar(needle.at(0).toLatin1()));
    const char16_t *data = text.utf16();
    for (qsizetype at = from; at <= last; ++at) {
        // The first character is looked for with the library's vectorised search.
        at = platform::findUnit(text, first, at);
        if (at < 0 || at > last)
            return -1;
        qsizetype k = 1;
        while (k < needle.size() && data[at + k] == char16_t(uchar(needle.at(k).toLatin1())))
            ++k;
        if (k == needle.size())
            return at;
    }
    return -1;
}

// GetAttributeValue on a part of a body: the trimmed text between the first two double
// quotes after the first occurrence of the name; empty when either is missing.
QStringView attribute(QStringView text, QLatin1String name)
{
    const qsizetype at = find(text, name);
    if (at < 0)
        return QStringView();
    const qsizetype open = platform::findUnit(text, u'"', at);
    if (open < 0)
        return QStringView();
    const qsizetype close = platform::findUnit(text, u'"', open + 1);
    if (close < 0)
        return QStringView();
    return trimmedBlanks(text.mid(open + 1, close - open - 1));
}

QStringView valueOf(QStringView text)
{
    return attribute(text, QLatin1String("value"));
}

// The first position of each of a few tags in a text, found in one pass over its "<"
// characters. An element is then cut as GetTagContent cuts it: from the tag's first
// occurrence to the first closing text at or after it, trimmed. So a record's elements are
// found without searching the whole body once for each of them.
template <size_t N> class TagIndex
{
public:
    TagIndex(QStringView text, const std::array<QLatin1String, N> &tags)
        : m_text(text)
        , m_tags(tags)
    {
        m_first.fill(-1);
        static_assert(N <= 32);
        // The tags by their second character, so that each "<" is checked against those
        // that can begin there only; made once for each list of tags.
        static const std::array<QLatin1String, N> *madeFor = nullptr;
        static std::array<quint32, 128> bySecond {};
        if (madeFor != &tags) {
            bySecond.fill(0);
            for (size_t t = 0; t < N; ++t)
                bySecond[uchar(tags[t].at(1).toLatin1()) & 127] |= quint32(1) << t;
            madeFor = &tags;
        }
        const char16_t *chars = text.utf16();
        quint32 missing = N == 32 ? ~quint32(0) : (quint32(1) << N) - 1;
        for (qsizetype at = platform::findUnit(text, u'<');
             at >= 0 && at + 1 < text.size() && missing;
             at = platform::findUnit(text, u'<', at + 1)) {
            const char16_t second = chars[at + 1];
            if (second >= 128)
                continue;
            for (quint32 candidates = bySecond[second] & missing; candidates;
                 candidates &= candidates - 1) {
                const int t = qCountTrailingZeroBits(candidates);
                if (startsWithAscii(chars + at, text.size() - at, tags[size_t(t)])) {
                    m_first[size_t(t)] = at;
                    missing &= ~(quint32(1) << t);
                }
            }
        }
    }

    bool has(size_t tag) const { return m_first[tag] >= 0; }

    QStringView content(size_t tag, QLatin1String close) const
    {
        const qsizetype open = m_first[tag];
        if (open < 0)
            return QStringView();
        const qsizetype end = find(m_text, close, open);
        const qsizetype start = open + m_tags[tag].size();
        if (end < start)
            return QStringView();
        return trimmedBlanks(m_text.mid(start, end - start));
    }

    // The value attribute of the element ("<group" up to "/>").
    QStringView value(size_t tag, QLatin1String close = QLatin1String("/>")) const
    {
        return valueOf(content(tag, close));
    }

private:
    QStringView m_text;
    const std::array<QLatin1String, N> &m_tags;
    std::array<qsizetype, N> m_first;
};

enum BodyTag : size_t {
    Uid,
    Exceptions,
    AddEndTime,
    AddTime,
    SpecialEvent,
    Priority,
    Group,
    Icon,
    Category,
    Id,
    Color,
    Start,
    End,
    Summary,
    Text,
    Recurrence,
    BodyTagCount
};
const std::array<QLatin1String, BodyTagCount> BodyTags = { QLatin1String("<uid>"),
    QLatin1String("<exceptions>"), QLatin1String("<add_end_time"), QLatin1String("<add_time"),
    QLatin1String("<specialevent"), QLatin1String("<priority"), QLatin1String("<group"),
    QLatin1String("<icon>"), QLatin1String("<category>"), QLatin1String("<id"),
    QLatin1String("<color"), QLatin1String("<start>"), QLatin1String("<end>"),
    QLatin1String("<summary>"), QLatin1String("<text>"), QLatin1String("<recurrence>") };

enum RuleTag : size_t {
    Overnight,
    Todo,
    Always,
    None,
    Daily,
    Weekly,
    Monthly,
    MonthlyExact,
    MonthlyVariable,
    Yearly,
    YearlyExact,
    YearlyVariable,
    DaysBefore,
    AlarmBefore,
    DaysAfter,
    RuleTagCount
};
const std::array<QLatin1String, RuleTagCount> RuleTags = { QLatin1String("<overnight"),
    QLatin1String("<todo"), QLatin1String("<always"), QLatin1String("<none"),
    QLatin1String("<daily"), QLatin1String("<weekly"), QLatin1String("<monthly>"),
    QLatin1String("<monthly_exact"), QLatin1String("<monthly_variable"), QLatin1String("<yearly>"),
    QLatin1String("<yearly_exact"), QLatin1String("<yearly_variable"),
    QLatin1String("<days_before"), QLatin1String("<alarm_before"), QLatin1String("<days_after") };

SharedTexts &sharedTexts()
{
    static SharedTexts texts;
    return texts;
}

QString sharedText(QStringView text)
{
    return sharedTexts().get(text);
}

// The leading number of a text, rounded half to even (the platform's Val and CLng). Plain
// whole numbers, as the writer writes them, are read directly.
bool leadingNumber(QStringView text, qint64 low, qint64 high, qint64 *value)
{
    if (text.isEmpty()) {
        *value = 0;
        return true;
    }
    const bool negative = text.startsWith(u'-');
    const QStringView digits = negative ? text.mid(1) : text;
    if (!digits.isEmpty() && digits.size() <= 9) {
        qint64 number = 0;
        bool plain = true;
        for (const QChar c : digits) {
            if (c < u'0' || c > u'9') {
                plain = false;
                break;
            }
            number = number * 10 + (c.unicode() - u'0');
        }
        if (plain) {
            *value = negative ? -number : number;
            return *value >= low && *value <= high;
        }
    }
    bool ok = false;
    const QString copy = text.toString();
    *value = high > 32767 ? platform::CLng(platform::Val(copy), &ok)
                          : platform::CInt(platform::Val(copy), &ok);
    return ok;
}

template <typename Int>
bool number(QStringView text, Int *value, const char *element, ParseError *error)
{
    qint64 wide = 0;
    if (leadingNumber(
            text, std::numeric_limits<Int>::min(), std::numeric_limits<Int>::max(), &wide)) {
        *value = Int(wide);
        return true;
    }
    *value = 0;
    error->number = ErrorOverflow;
    error->description = QStringLiteral("Überlauf: die Zahl \"%1\" in <%2> liegt außerhalb "
                                        "des gültigen Bereichs.")
                             .arg(text.toString(), QLatin1String(element));
    return false;
}

// The six numbers of a start or end element as the writer lays it out (a date line and a
// time line of plain numbers), read in one go; false for any other form. Where it holds,
// the attributes searched by their names give the same numbers.
bool writtenMoment(QStringView part, qint32 values[6])
{
    const char16_t *chars = part.utf16();
    const qsizetype size = part.size();
    qsizetype i = 0;
    const auto skipSpace = [&] {
        while (i < size
            && (chars[i] == u' ' || chars[i] == u'\r' || chars[i] == u'\n' || chars[i] == u'\t'))
            ++i;
    };
    const auto literal = [&](QLatin1String text) {
        if (!startsWithAscii(chars + i, size - i, text))
            return false;
        i += text.size();
        return true;
    };
    const auto digits = [&](qint32 *value) {
        const qsizetype first = i;
        qint32 number = 0;
        while (i < size && i - first < 9 && chars[i] >= u'0' && chars[i] <= u'9')
            number = number * 10 + (chars[i++] - u'0');
        *value = number;
        return i > first && i - first < 9;
    };
    skipSpace();
    if (!literal(QLatin1String("<date year=\"")) || !digits(&values[0])
        || !literal(QLatin1String("\" month=\"")) || !digits(&values[1])
        || !literal(QLatin1String("\" day=\"")) || !digits(&values[2])
        || !literal(QLatin1String("\" />")))
        return false;
    skipSpace();
    return literal(QLatin1String("<time hour=\"")) && digits(&values[3])
        && literal(QLatin1String("\" minute=\"")) && digits(&values[4])
        && literal(QLatin1String("\" second=\"")) && digits(&values[5])
        && literal(QLatin1String("\" />"));
}

// A date and time from the year, month, day, hour, minute and second attributes of a
// start or end element. An absent attribute counts 0, an absent year 100.
bool readMoment(QStringView part, const char *element, platform::OleDate *date,
    platform::OleDate *time, ParseError *error)
{
    qint32 year = 100, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    qint32 written[6];
    if (writtenMoment(part, written)) {
        year = written[0];
        month = written[1];
        day = written[2];
        hour = written[3];
        minute = written[4];
        second = written[5];
    } else if (const QStringView yearText = attribute(part, QLatin1String("year"));
               (!yearText.isEmpty() && !number(yearText, &year, element, error))
               || !number(attribute(part, QLatin1String("month")), &month, element, error)
               || !number(attribute(part, QLatin1String("day")), &day, element, error)
               || !number(attribute(part, QLatin1String("hour")), &hour, element, error)
               || !number(attribute(part, QLatin1String("minute")), &minute, element, error)
               || !number(attribute(part, QLatin1String("second")), &second, element, error))
        return false;
    bool ok = false;
    const platform::OleDate day0 = platform::DateSerial(year, month, day, &ok);
    if (!ok) {
        error->number = ErrorInvalidArgument;
        error->description = QStringLiteral("Ungültiges Datum in <%1>: %2-%3-%4.")
                                 .arg(QLatin1String(element))
                                 .arg(year)
                                 .arg(month)
                                 .arg(day);
        return false;
    }
    *time = platform::TimeSerial(hour, minute, second);
    *date = day0 + *time;
    return true;
}

// The interval of a monthly or yearly rule; 0 means every month or year.
bool readInterval(QStringView part, qint32 *interval, const char *element, ParseError *error)
{
    if (!number(valueOf(part), interval, element, error))
        return false;
    if (*interval == 0)
        *interval = 1;
    return true;
}

// The rule fields from the content of the recurrence element; a later kind wins.
bool readRule(QStringView rule, CalendarRecord &record, ParseError *error)
{
    const TagIndex<RuleTagCount> tags(rule, RuleTags);
    if (tags.has(Overnight))
        record.RecurrenceKind = QStringLiteral("overnight");
    if (tags.has(Todo))
        record.RecurrenceKind = QStringLiteral("todo");
    if (tags.has(Always))
        record.RecurrenceKind = QStringLiteral("always");
    if (tags.has(None))
        record.RecurrenceKind = QStringLiteral("none");
    if (tags.has(Daily)) {
        record.RecurrenceKind = QStringLiteral("daily");
        // "weekday" reads as 0: every working day.
        if (!number(tags.value(Daily, QLatin1String(">")), &record.DailyInterval, "daily", error))
            return false;
    }
    if (tags.has(Weekly)) {
        record.RecurrenceKind = QStringLiteral("weekly");
        if (!number(
                tags.value(Weekly, QLatin1String(">")), &record.WeeklyInterval, "weekly", error))
            return false;
        if (record.WeeklyInterval == 0)
            record.WeeklyInterval = 1;
        const QStringView days = tags.content(Weekly, QLatin1String("</weekly>"));
        for (int d = 1; d <= 7; ++d)
            record.Weekdays[size_t(d)] = False;
        static const char *const names[]
            = { "monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday" };
        qsizetype from = 0;
        for (;;) {
            const qsizetype at = find(days, QLatin1String("<weekday"), from);
            if (at < 0)
                break;
            const qsizetype end = platform::findUnit(days, u'>', at);
            if (end < 0) {
                error->number = ErrorInvalidArgument;
                error->description = QStringLiteral("Ein Element <weekday> ist nicht mit "
                                                    "\">\" abgeschlossen.");
                return false;
            }
            const QStringView name = valueOf(days.mid(at));
            for (int d = 1; d <= 7; ++d) {
                if (name == QLatin1String(names[d - 1]))
                    record.Weekdays[size_t(d)] = True;
            }
            // A misspelling that files of earlier versions hold.
            if (name == QLatin1String("sundday"))
                record.Weekdays[7] = True;
            from = end;
        }
    }
    if (tags.has(Monthly)) {
        const QStringView monthly = tags.content(Monthly, QLatin1String("</monthly>"));
        if (tags.has(MonthlyExact)) {
            record.RecurrenceKind = QStringLiteral("monthly_exact");
            if (!readInterval(monthly, &record.MonthlyExactInterval, "monthly_exact", error))
                return false;
        }
        if (tags.has(MonthlyVariable)) {
            record.RecurrenceKind = QStringLiteral("monthly_variable");
            record.MonthlyCount = sharedText(attribute(monthly, QLatin1String("count")));
            if (!readInterval(monthly, &record.MonthlyVariableInterval, "monthly_variable", error))
                return false;
            record.MonthlyWeekday
                = sharedText(attribute(monthly, QLatin1String("weekday_special")));
        }
    }
    if (tags.has(Yearly)) {
        const QStringView yearly = tags.content(Yearly, QLatin1String("</yearly>"));
        if (tags.has(YearlyExact)) {
            record.RecurrenceKind = QStringLiteral("yearly_exact");
            if (!readInterval(yearly, &record.YearlyExactInterval, "yearly_exact", error))
                return false;
        }
        if (tags.has(YearlyVariable)) {
            record.RecurrenceKind = QStringLiteral("yearly_variable");
            record.YearlyCount = sharedText(attribute(yearly, QLatin1String("count")));
            record.YearlyWeekday = sharedText(attribute(yearly, QLatin1String("weekday_special")));
            if (!readInterval(yearly, &record.YearlyVariableInterval, "yearly_variable", error))
                return false;
        }
    }
    if (tags.has(DaysBefore)
        && !number(
            tags.value(DaysBefore, QLatin1String(">")), &record.DaysBefore, "days_before", error))
        return false;
    if (tags.has(AlarmBefore)
        && !number(tags.value(AlarmBefore, QLatin1String(">")), &record.AlarmBefore, "alarm_before",
            error))
        return false;
    if (tags.has(DaysAfter)
        && !number(
            tags.value(DaysAfter, QLatin1String(">")), &record.DaysAfter, "days_after", error))
        return false;
    return true;
}

void setBuiltInFields(CalendarRecord &record)
{
    const QString link
        = QStringLiteral("<a href=\"") + BuiltInEntryLink + QStringLiteral("\"> hier</a>.");
    record.Summary = QStringLiteral("Corvessa ZT hat Geburtstag! Mehr dazu") + link;
    record.Text = QStringLiteral("Corvessa ZT hat <before_next_occurrence format=\"days\" "
                                 "text=\"lcase\" /> am <next_occurrence format=\"d. mmmm\" /> "
                                 "Geburtstag!<br/>Mehr dazu")
        + link;
    record.DaysBefore = 3;
    record.StartDate = platform::DateSerial(1899, 1, 23);
    record.StartTime = 0;
    record.RecurrenceKind = QStringLiteral("yearly_exact");
    record.YearlyExactInterval = 1;
    record.Id = 0;
    record.EndKind = QStringLiteral("none");
    record.Group = 1;
    record.Category = QStringLiteral("Geburtstag");
}

// Summary and text are stored on lines of their own; they are read as one line.
QString flatText(QStringView stored)
{
    // NormalizeXMLText written straight from the body into the record's own text (XMLTextIn
    // leaves a text as it is): one copy instead of a copy, a trimmed copy and the record's.
    if (stored.isEmpty())
        return QString();
    QString text(stored.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    const char16_t *in = stored.utf16();
    qsizetype kept = 0;
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const char16_t c = in[i];
        if (c == u'\r' || c == u'\n' || (c == u' ' && kept > 0 && out[kept - 1] == u' '))
            continue;
        out[kept++] = c;
    }
    qsizetype first = 0;
    while (first < kept && out[first] == u' ')
        ++first;
    while (kept > first && out[kept - 1] == u' ')
        --kept;
    text.truncate(kept);
    if (first > 0)
        text.remove(0, first);
    return restorePlainText(text);
}

// The tag stands alone on its line (blanks, tabs and CRs around it only), as lineAloneTag
// tells.
bool tagAloneAt(QStringView text, qsizetype at, qsizetype length)
{
    const char16_t *chars = text.utf16();
    for (qsizetype i = at - 1; i >= 0 && chars[i] != u'\n'; --i) {
        if (chars[i] != u' ' && chars[i] != u'\t' && chars[i] != u'\r')
            return false;
    }
    for (qsizetype i = at + length; i < text.size() && chars[i] != u'\n'; ++i) {
        if (chars[i] != u' ' && chars[i] != u'\t' && chars[i] != u'\r')
            return false;
    }
    return true;
}

// lineAloneTag for "<summary>" and "<text>" at once, in one pass over the body's "<".
void firstTextLines(QStringView body, qsizetype *summaryLine, qsizetype *textLine)
{
    static constexpr QLatin1String summary("<summary>");
    static constexpr QLatin1String text("<text>");
    const char16_t *chars = body.utf16();
    for (qsizetype at = platform::findUnit(body, u'<');
         at >= 0 && (*summaryLine < 0 || *textLine < 0);
         at = platform::findUnit(body, u'<', at + 1)) {
        const qsizetype rest = body.size() - at;
        if (*summaryLine < 0 && startsWithAscii(chars + at, rest, summary)
            && tagAloneAt(body, at, summary.size()))
            *summaryLine = at;
        else if (*textLine < 0 && startsWithAscii(chars + at, rest, text)
            && tagAloneAt(body, at, text.size()))
            *textLine = at;
    }
}

// The uid of a record read without one: 32 lower-case hexadecimal digits, as the uids made
// for new records, from 128 bits of the record's body as the file holds it. The same file
// gives every record the same uid at every load, so that a calendar written without uids
// exports each record under one uid; the next write stores it with the record, where it
// stays through every later edit. Records whose bodies are alike get the bits of the body
// with their number among them (variant). The bits come from two lanes of multiplications
// over the body's characters: no digest against deliberate collisions, which a uid needs
// not, but the same on every machine and quick enough for a calendar of 100,000 records.
QString uidOfBody(QStringView body, quint64 variant)
{
    const auto lane = [](quint64 state, quint64 word, quint64 factor) {
        state ^= word * factor;
        state = (state << 31) | (state >> 33);
        return state * 0x9e3779b97f4a7c15ull;
    };
    const auto finished = [](quint64 state) {
        state ^= state >> 33;
        state *= 0xff51afd7ed558ccdull;
        state ^= state >> 33;
        state *= 0xc4ceb9fe1a85ec53ull;
        return state ^ (state >> 33);
    };
    quint64 first = 0x243f6a8885a308d3ull ^ variant;
    quint64 second = 0x13198a2e03707344ull ^ (variant << 1);
    const char16_t *units = body.utf16();
    const qsizetype n = body.size();
    const auto wordAt = [units](qsizetype i) {
        return quint64(units[i]) | quint64(units[i + 1]) << 16 | quint64(units[i + 2]) << 32
            | quint64(units[i + 3]) << 48;
    };
    // The lanes take turns, so that they run side by side.
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        first = lane(first, wordAt(i), 0x87c37b91114253d5ull);
        second = lane(second, wordAt(i + 4), 0x4cf5ad432745937full);
    }
    if (i + 4 <= n) {
        first = lane(first, wordAt(i), 0x87c37b91114253d5ull);
        i += 4;
    }
    quint64 rest = quint64(n);
    for (int shift = 16; i < n; ++i, shift += 16)
        rest ^= quint64(units[i]) << shift;
    first = finished(lane(first, rest, 0x87c37b91114253d5ull));
    second = finished(lane(second, rest, 0x4cf5ad432745937full) ^ first);
    first ^= second;
    static const char16_t digits[] = u"0123456789abcdef";
    QString uid(32, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(uid.data());
    for (const quint64 part : { first, second }) {
        for (int shift = 60; shift >= 0; shift -= 4)
            *out++ = digits[(part >> shift) & 15];
    }
    return uid;
}

// The first free variant in turn. The uids taken only grow during a pass, so a copy of a body
// starts where the copy before it ended: a file of many alike records reads in linear time,
// with the same uids.
QString uidOfBody(QStringView body, ParsePass &pass)
{
    QString uid = uidOfBody(body, 0);
    if (!pass.uids.contains(uid))
        return uid;
    quint64 &variant = pass.nextVariants[uid];
    for (variant = std::max<quint64>(variant, 2);; ++variant) {
        QString candidate = uidOfBody(body, variant);
        if (!pass.uids.contains(candidate))
            return candidate;
    }
}

bool parseRecord(CalendarRecord &record, QStringView whole, ParsePass &pass, ParseError *error)
{
    // The texts come last, each between tag lines of its own. Where the body shows them so,
    // the other elements are looked for before them only, and a text's end is its own
    // close tag line: tags inside the texts of older files are then read as text.
    qsizetype summaryLine = -1;
    qsizetype textLine = -1;
    firstTextLines(whole, &summaryLine, &textLine);
    qsizetype textsStart = whole.size();
    if (summaryLine >= 0)
        textsStart = summaryLine;
    if (textLine >= 0)
        textsStart = std::min(textsStart, textLine);
    const TagIndex<BodyTagCount> tags(whole.left(textsStart), BodyTags);
    // The whole body is indexed only for a text without its own tag lines.
    std::optional<TagIndex<BodyTagCount>> allTags;
    const auto wholeContent = [&](size_t tag, QLatin1String closeTag) {
        if (!allTags)
            allTags.emplace(whole, BodyTags);
        return allTags->content(tag, closeTag);
    };
    const auto textBlock = [&](qsizetype line, QStringView open, QStringView close, size_t tag,
                               QLatin1String closeTag) -> QStringView {
        if (line < 0)
            return wholeContent(tag, closeTag);
        const qsizetype end = lineAloneTag(whole, close, line + open.size());
        if (end < 0)
            return wholeContent(tag, closeTag);
        return trimmedBlanks(whole.mid(line + open.size(), end - line - open.size()));
    };

    // A uid is kept only when it has its full length and no earlier record holds it. The
    // writer closes it as XML does; files of the older layout closed it with "<uid/>".
    QStringView storedUid = tags.content(Uid, QLatin1String("</uid>"));
    if (storedUid.size() != 32)
        storedUid = tags.content(Uid, QLatin1String("<uid/>"));
    QString uid = storedUid.toString();
    if (uid.size() != 32 || pass.uids.contains(uid))
        uid = uidOfBody(whole, pass);
    record.Uid = uid;
    record.StoredUid = uid;
    pass.uids.insert(uid);

    record.Exceptions
        = restorePlainText(sharedText(tags.content(Exceptions, QLatin1String("</exceptions>"))));
    record.AddEndTime = tags.has(AddEndTime) ? True : False;
    record.AddTime = tags.has(AddTime) ? True : False;
    if (!number(tags.value(SpecialEvent), &record.SpecialEvent, "specialevent", error)
        || !number(tags.value(Priority), &record.Priority, "priority", error)
        || !number(tags.value(Group), &record.Group, "group", error))
        return false;
    record.Icon = restorePlainText(sharedText(tags.content(Icon, QLatin1String("</icon>"))));

    record.Category
        = restorePlainText(sharedText(tags.content(Category, QLatin1String("</category>"))));
    if (record.Category.isEmpty() && !record.BuiltIn) {
        if (record.Group < 0 || record.Group >= int(settings::GroupNamesSingular.size())) {
            error->number = ErrorSubscript;
            error->description = QStringLiteral("Index außerhalb des gültigen Bereichs: "
                                                "die Gruppe %1 gibt es nicht.")
                                     .arg(record.Group);
            return false;
        }
        record.Category = settings::GroupNamesSingular[size_t(record.Group)];
        if (record.Category.isEmpty())
            record.Category = QStringLiteral("Nicht abgelegt");
    }

    if (!record.Source.isEmpty()) {
        record.Id = -record.SourceIndex;
    } else if (!record.BuiltIn) {
        // A missing id, one that is no 32-bit number, one below 1 (the marks of additional
        // files and generated entries) or one that an earlier record holds is replaced by a
        // new one.
        const qint32 id = storedId(tags.value(Id));
        pass.needsId = !pass.ids.keepStored(id);
        record.Id = pass.needsId ? 0 : id;
    }

    const QStringView color = tags.value(Color);
    record.Color = color.isEmpty() ? QStringLiteral("#000000") : sharedText(color);

    // The built-in entry has no start element; its dates are set below.
    if (!record.BuiltIn
        && !readMoment(tags.content(Start, QLatin1String("</start>")), "start", &record.StartDate,
            &record.StartTime, error))
        return false;

    const QStringView end = tags.content(End, QLatin1String("</end>"));
    if (find(end, QLatin1String("date")) >= 0) {
        record.EndKind = QStringLiteral("date");
        if (!readMoment(end, "end", &record.EndDate, &record.EndTime, error))
            return false;
    }
    if (find(end, QLatin1String("occurrences")) >= 0)
        record.EndKind = sharedText(valueOf(end));
    if (find(end, QLatin1String("none")) >= 0)
        record.EndKind = QStringLiteral("none");

    // Without a summary line, a "<summary>" inside the text is no summary.
    record.Summary = flatText(summaryLine >= 0 || textLine < 0 ? textBlock(summaryLine,
                                  u"<summary>", u"</summary>", Summary, QLatin1String("</summary>"))
                                                               : QStringView());
    record.Text
        = flatText(textBlock(textLine, u"<text>", u"</text>", Text, QLatin1String("</text>")));

    if (!readRule(tags.content(Recurrence, QLatin1String("</recurrence>")), record, error))
        return false;

    if (record.BuiltIn)
        setBuiltInFields(record);
    return true;
}

} // namespace

// --- Format helpers ----------------------------------------------------------------------

QString neutraliseTags(const QString &text)
{
    // The next "<" and the next "&" are each looked for again only once passed, so that a
    // text with many of one and none of the other is not searched to its end every time.
    qsizetype lt = text.indexOf(QLatin1Char('<'));
    qsizetype amp = text.indexOf(QLatin1Char('&'));
    auto nextMark = [&text, &lt, &amp](qsizetype from) {
        if (lt >= 0 && lt < from)
            lt = text.indexOf(QLatin1Char('<'), from);
        if (amp >= 0 && amp < from)
            amp = text.indexOf(QLatin1Char('&'), from);
        return lt < 0 ? amp : (amp < 0 ? lt : std::min(lt, amp));
    };
    qsizetype at = nextMark(0);
    if (at < 0)
        return text;
    QString result;
    result.reserve(text.size() + 16);
    qsizetype from = 0;
    while (at >= 0) {
        result += QStringView(text).mid(from, at - from);
        const QStringView rest = QStringView(text).mid(at);
        if (rest.front() == u'&') {
            // An "&" that the reader would take for a reference or a neutralised tag.
            const bool ambiguous = storedReference(rest, nullptr) > 0
                || (rest.startsWith(u"&lt;")
                    && startsWithSearchedTag(QLatin1Char('<') + rest.mid(4).left(16).toString()));
            result += ambiguous ? QStringView(u"&#38;") : QStringView(u"&");
        } else if (startsWithSearchedTag(rest)) {
            result += QLatin1String("&lt;");
        } else {
            result += QLatin1Char('<');
        }
        from = at + 1;
        at = nextMark(from);
    }
    result += QStringView(text).mid(from);
    return result;
}

QString restorePlainText(const QString &text)
{
    qsizetype amp = text.indexOf(QLatin1Char('&'));
    if (amp < 0)
        return text;
    QString result;
    result.reserve(text.size());
    qsizetype from = 0;
    while (amp >= 0) {
        result += QStringView(text).mid(from, amp - from);
        const QStringView rest = QStringView(text).mid(amp);
        QString character;
        qsizetype length = 0;
        if (rest.startsWith(u"&lt;")) {
            // Only where the writer put it: before a tag the reader searches for.
            const QString tag = QLatin1Char('<') + rest.mid(4).left(16).toString();
            if (startsWithSearchedTag(tag)) {
                character = QStringLiteral("<");
                length = 4;
            }
        } else {
            length = storedReference(rest, &character);
        }
        if (length > 0) {
            result += character;
            from = amp + length;
        } else {
            result += QLatin1Char('&');
            from = amp + 1;
        }
        amp = text.indexOf(QLatin1Char('&'), from);
    }
    result += QStringView(text).mid(from);
    return result;
}

QString comparablePath(const QString &path)
{
    const QFileInfo info(platform::programPath(path));
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// --- Not writable ------------------------------------------------------------------------

bool calendarWritable(const QString &path)
{
    return markedPath().isEmpty() || markedPath() != comparablePath(path);
}

QString calendarNotWritablePath()
{
    return markedPath();
}

QStringList calendarLeftOut()
{
    return markedPath().isEmpty() ? QStringList() : leftOutOfMarked();
}

void markCalendarNotWritable(
    const QString &path, const QStringList &leftOut, const QString &refusal)
{
    markedPath() = comparablePath(path);
    leftOutOfMarked() = leftOut;
    markedRefusal() = refusal;
}

QString calendarNotWritableRefusal()
{
    return markedPath().isEmpty() ? QString() : markedRefusal();
}

void calendarFileChosen()
{
    markedPath().clear();
    leftOutOfMarked().clear();
    markedRefusal().clear();
    refusedPasswords().clear();
    acceptedPasswords().clear();
}

void rememberCalendarPassword(const QString &path, const QString &password)
{
    // Kept under the check value of this password: a file that has another one asks again.
    const QString key = comparablePath(path) + QLatin1Char('\n') + MD5Hex(password);
    refusedPasswords().remove(key);
    acceptedPasswords().insert(key, password);
}

// --- Reading -----------------------------------------------------------------------------

namespace {

const PieceFormat CalendarPieces { QLatin1String("<record>"), QLatin1String("</record>"),
    [](QStringView head) { return declaredKindOf(head) == DeclaredKind::Calendar; }, true };

bool pieceReading = true;

// Get_XML_File and Get_XMLRecords in one: the head of the file (for its additional files
// and check value) and its records, cut; the password is asked for between the two.
struct LoadedFile
{
    QString head;
    CutBodies cut;
    bool empty = false; // no text came (Get_XML_File gave "")
};

// The list of bodies and the buffer of their bytes of the last read of the calendar,
// empty, with their room: a large calendar read again then takes no fresh memory for them.
CutBodies &keptBodies()
{
    static CutBodies kept;
    return kept;
}

// Empties the list and the buffer but keeps their room, unless that is far more than
// count bodies would need or more than the program should hold all day for the next read:
// it stays resident in the tray, and fresh room for a very large calendar costs little
// beside its parse.
void keepRoomOf(CutBodies &cut, qsizetype count)
{
    constexpr qsizetype MostKeptBytes = qsizetype(16) << 20;
    cut.bodies.clear();
    if (cut.bodies.capacity() > 2 * size_t(count) + 4096)
        cut.bodies.shrink_to_fit();
    cut.bytes.resize(0);
    if (cut.bytes.capacity() > MostKeptBytes
        || (cut.bytes.capacity() > (qsizetype(1) << 20) && cut.bytes.capacity() > 2 * count * 1024))
        cut.bytes.squeeze();
    cut.skipped.clear();
    cut.tail = true;
}

LoadedFile loadCalendarText(const QString &path, bool rememberStamp, CutBodies *spare = nullptr)
{
    LoadedFile loaded;
    StreamedFile streamed;
    if (spare) {
        std::swap(streamed.cut, *spare);
        keepRoomOf(streamed.cut, qsizetype(streamed.cut.bodies.capacity()));
    }
    if (pieceReading && readRecordsInPieces(path, CalendarPieces, rememberStamp, &streamed)) {
        loaded.head = std::move(streamed.head);
        loaded.cut = std::move(streamed.cut);
        return loaded;
    }
    const QString text = Get_XML_File(path, rememberStamp);
    loaded.empty = text.isEmpty();
    TagStartPos = 1;
    TagEndPos = 1;
    loaded.cut = fromRecordBodies(cutBodies(text, QStringLiteral("record")));
    loaded.head = headOf(text).toString();
    return loaded;
}

} // namespace

void setPieceReadingForTest(bool enabled)
{
    pieceReading = enabled;
}

namespace {

// The paths of the head's addfile elements, each once; *lastAt receives the place of the
// last element, -1 without one.
QStringList addFilesOfHead(QStringView head, qsizetype *lastAt)
{
    QStringList files;
    const QLatin1String open("<addfile>");
    const QLatin1String close("</addfile>");
    *lastAt = -1;
    qsizetype at = head.indexOf(open);
    while (at >= 0) {
        *lastAt = at;
        const qsizetype end = head.indexOf(close, at);
        const QString entry = end < 0
            ? QString()
            : restorePlainText(
                trimBlanks(head.mid(at + open.size(), end - at - open.size()).toString()));
        if (!files.contains(entry))
            files.append(entry);
        at = head.indexOf(open, at + 1);
    }
    return files;
}

} // namespace

void Get_AddFiles(const QString &text)
{
    // The additional files stand in the head; a record text never adds one.
    qsizetype last = -1;
    AddFiles = QStringList { QString() } + addFilesOfHead(headOf(text), &last);
    if (last >= 0)
        TagStartPos = qint32(last + 1);
}

QStringList additionalFilesListedIn(const QString &path)
{
    // The head ends where the first record begins; a head never holds this much.
    constexpr qsizetype MostHead = qsizetype(16) << 20;
    QByteArray bytes;
    if (!path.trimmed().isEmpty())
        platform::readFileInPieces(
            platform::programPath(path), [&bytes](const char *data, qsizetype size) {
                const qsizetype from = std::max<qsizetype>(0, bytes.size() - 8);
                bytes.append(data, size);
                return bytes.indexOf("<record>", from) < 0 && bytes.size() < MostHead;
            });
    const QString text = decodeDataBytes(bytes);
    qsizetype last = -1;
    return addFilesOfHead(headOf(text), &last);
}

qint32 Count_XMLRecords(const QString &text)
{
    TagStartPos = 1;
    RecordCounter = 0;
    bool closing = false;
    for (qsizetype at = nextRecordTag(text, 0, &closing); at >= 0;
         at = nextRecordTag(text, at + 1, &closing)) {
        if (closing)
            continue;
        ++RecordCounter;
        TagStartPos = qint32(at + 2);
    }
    return RecordCounter;
}

namespace {

// Whether a cut body is kept as a record: a plain body holds a start element; an enciphered
// one must decipher to a body that holds one. A body deciphered is plain afterwards.
bool keepBody(CutBodies &cut, CutBodies::Body &body, const QString &password, bool *keySet)
{
    const QLatin1String start("<start>");
    if (body.enciphered) {
        if (password.isEmpty())
            return false;
        if (!*keySet)
            *keySet = SetCipherKey(password);
        const std::optional<qsizetype> plain
            = DecryptBytesInPlace(cut.bytes.data() + body.at, body.size);
        if (!plain)
            return false;
        body.size = *plain;
        body.enciphered = false;
        return cut.bytesOf(body).indexOf(QByteArrayView(start.data(), start.size())) >= 0;
    }
    QString widened;
    if (body.isText() ? find(body.text, start) >= 0
                      : cut.bytesOf(body).indexOf(QByteArrayView(start.data(), start.size())) >= 0)
        return true;
    const QStringView text = cut.textOf(body, widened);
    if (password.isEmpty())
        return text.contains(QLatin1Char('<'));
    if (!*keySet)
        *keySet = SetCipherKey(password);
    std::optional<QString> plain = DecryptText(text.toString());
    if (!plain || !plain->contains(start))
        return false;
    body.text = std::move(*plain);
    body.size = -1;
    return true;
}

// Get_XMLRecords on bodies already cut: the bodies not kept leave the list, and the array
// is sized to the bodies kept (record i for body i - 1), without their texts.
RecordCut takeRecordBodies(CutBodies &cut, QList<CalendarRecord> &records, const QString &password)
{
    RecordCut result;
    bool keySet = false;
    // The bodies kept move to the front of the same list.
    std::vector<CutBodies::Body> &bodies = cut.bodies;
    qsizetype kept = 0;
    for (CutBodies::Body &body : bodies) {
        if (!keepBody(cut, body, password, &keySet)) {
            ++result.undecipherable;
            continue;
        }
        if (&bodies[size_t(kept)] != &body)
            bodies[size_t(kept)] = std::move(body);
        ++kept;
    }
    bodies.resize(size_t(kept));
    // A record without its end, or whose end belongs to a later record, would merge
    // records or take in the rest of the file: it is left out, the others are read.
    result.skipped = cut.skipped;
    result.tail = cut.tail;
    result.complete = cut.skipped.isEmpty() && cut.tail;
    if (!result.complete) {
        const QString file = ReadingFile::path();
        QString description = QStringLiteral("Die Datei %1 ist beschädigt.").arg(file);
        if (!cut.skipped.isEmpty())
            description += (cut.skipped.size() == 1
                    ? QStringLiteral(" Der Eintrag Nr. %1 ist nicht mit </record> abgeschlossen "
                                     "und wurde nicht gelesen.")
                    : QStringLiteral(" Die Einträge Nr. %1 sind nicht mit </record> "
                                     "abgeschlossen und wurden nicht gelesen."))
                               .arg(numberList(cut.skipped));
        if (!cut.tail)
            description += QStringLiteral(" Die Datei ist unvollständig: ihr Ende </corvessa> "
                                          "fehlt.");
        ui::ErrorMessage(QStringLiteral("Get_XMLRecords"), ErrorInvalidArgument, description);
    }
    result.count = int(bodies.size());
    // Sized anew; the array's storage is used again when no one else holds it, so that a
    // large calendar read again does not take fresh memory for it.
    // Records already in the array are emptied where they stand: a large calendar's array is
    // then gone through once, not once to free and once more to fill.
    const qsizetype wanted = qsizetype(result.count) + 1;
    qsizetype held = 0;
    if (!records.isDetached() || records.capacity() < wanted) {
        records.clear();
        records.resize(wanted);
    } else {
        held = std::min(records.size(), wanted);
        records.resize(wanted);
    }
    if (records.capacity() > 2 * records.size())
        records.squeeze();
    for (qsizetype i = 0; i < held; ++i)
        records[i] = CalendarRecord();
    return result;
}

} // namespace

RecordCut Get_XMLRecords(
    const QString &text, QList<CalendarRecord> &records, const QString &password)
{
    TagStartPos = 1;
    TagEndPos = 1;
    CutBodies cut = fromRecordBodies(cutBodies(text, QStringLiteral("record")));
    const RecordCut result = takeRecordBodies(cut, records, password);
    for (int i = 1; i <= result.count; ++i)
        records[i].RawXML = std::move(cut.bodies[size_t(i - 1)].text);
    return result;
}

namespace {

// Get_XMLData with the body of record i given by bodyOf(i, scratch).
template <typename BodyOf>
bool parseRecords(QList<CalendarRecord> &records, qint32 first, qint32 last, qint32 *failedAt,
    BodyOf bodyOf, QStringList *leftOut = nullptr)
{
    last = std::min(last, upperBound(records));
    ParsePass pass;
    pass.uids.reserve(upperBound(records));
    for (int i = 1; i <= upperBound(records); ++i) {
        if (i < first || i > last)
            pass.uids.insert(records.at(i).Uid);
    }

    // Records that cannot be parsed are left out, each reported with its number in its
    // file; the others are read.
    QList<qint32> failed;
    QStringList reports;
    QHash<qint16, int> numberInFile;
    QList<int> needingIds;
    QString scratch;
    for (qint32 i = first; i <= last; ++i) {
        CalendarRecord &record = records[i];
        const int number = ++numberInFile[record.Source.isEmpty() ? qint16(0) : record.SourceIndex];
        ParseError error;
        pass.needsId = false;
        const bool parsed = parseRecord(record, bodyOf(i, scratch), pass, &error);
        if (parsed && pass.needsId)
            needingIds.append(i);
        if (!parsed) {
            failed.append(i);
            const QString file = record.Source.isEmpty() ? ReadingFile::path() : record.Source;
            const QString what = QStringLiteral("Eintrag Nr. %1: %2 (Fehler %3)")
                                     .arg(number)
                                     .arg(error.description)
                                     .arg(error.number);
            reports.append(file + QStringLiteral(", ") + what);
            if (leftOut && record.Source.isEmpty() && !record.BuiltIn)
                leftOut->append(what);
        }
    }
    // A new id is one that no record of the file and none of the calendar holds, as
    // NewEventId hands them out.
    giveNewIds(pass.ids, records, needingIds, CalendarRecords);
    if (failedAt)
        *failedAt = failed.isEmpty() ? 0 : failed.first();
    if (!failed.isEmpty()) {
        // Removed from the back, so that the indices before stay valid.
        for (qsizetype k = failed.size() - 1; k >= 0; --k)
            records.remove(failed.at(k));
        ui::MsgBox(QStringLiteral("Diese Einträge konnten nicht gelesen werden und wurden "
                                  "ausgelassen:\r\n")
                + reports.join(QStringLiteral("\r\n")),
            ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("Get_XMLData"));
    }
    sharedTexts().clear();
    CollectEventCategories();
    return failed.isEmpty();
}

} // namespace

bool Get_XMLData(QList<CalendarRecord> &records, qint32 first, qint32 last, qint32 *failedAt)
{
    // A body is needed by nothing once its record is parsed.
    return parseRecords(records, first, last, failedAt, [&](qint32 i, QString &scratch) {
        scratch = std::move(records[i].RawXML);
        records[i].RawXML = QString();
        return QStringView(scratch);
    });
}

void ReadCalendarFile(const QString &path)
{
    const ReadingFile reading(path);
    const QString fullPath = platform::programPath(path);
    bool whole = true;
    // What of the file is not in the calendar, for a save under another name to say.
    QStringList leftOut;
    // Every body is held, as bytes where it can be, until the records are parsed; none is
    // kept afterwards.
    LoadedFile loaded = loadCalendarText(path, true, &keptBodies());
    // A file that holds something of another kind is the user's, and stays as it is.
    bool otherKind = false;
    if (loaded.empty) {
        // A file that is there but cannot be opened (no permission, a pipe, a device, a
        // folder) was not read, so it must not be replaced by what the calendar holds now.
        if (QFileInfo::exists(fullPath) && !FileExists(fullPath)) {
            whole = false;
            leftOut.append(QStringLiteral("alle Einträge: die Datei konnte nicht gelesen werden"));
        } else {
            otherKind = holdsSomething(fullPath);
        }
    }
    Get_AddFiles(loaded.head);

    // Protection follows the file: its check value asks for the password unless the one in
    // memory matches it; a file without one is not protected.
    const QString checkValue = checkValueOf(loaded.head);
    bool refused = false;
    // Why the entries were not read, where no password was given.
    QString unread;
    if (checkValue.isEmpty()) {
        clearCalendarProtection();
    } else {
        // A mistyped password of the calendar itself is asked again at every load, so the
        // user is never left with an empty calendar that refuses every save.
        refusedPasswords().remove(comparablePath(fullPath) + QLatin1Char('\n') + checkValue);
        const FilePassword given = passwordForFile(fullPath, checkValue,
            CalendarEncrypted ? CalendarPassword : QString(), PasswordCaptionCalendar);
        if (given.accepted) {
            CalendarEncrypted = True;
            CalendarPassword = given.password;
        } else {
            clearCalendarProtection();
            refused = true;
            unread = unreadCalendarText(path, given.cancelled);
            whole = false;
            leftOut.append(QStringLiteral("alle verschlüsselten Einträge: ohne das Kennwort "
                                          "konnten sie nicht gelesen werden"));
        }
    }

    // Sized by the bodies cut, not by the count of "<record>" texts.
    const RecordCut cut = takeRecordBodies(loaded.cut, CalendarRecords, CalendarPassword);
    // Record i's body is bodies[i - 1], for the additional files' records appended below too.
    CutBodies &bodies = loaded.cut;
    loaded.head = QString();
    if (!cut.complete)
        whole = false;
    for (const int number : cut.skipped)
        leftOut.append(
            QStringLiteral("Eintrag Nr. %1: nicht mit </record> abgeschlossen").arg(number));
    if (!cut.tail)
        leftOut.append(QStringLiteral("was nach dem letzten vollständigen Eintrag steht: das "
                                      "Ende </corvessa> fehlt"));
    if (cut.undecipherable > 0) {
        whole = false;
        if (!refused) {
            ui::MsgBox(openFailedText(path));
            leftOut.append(cut.undecipherable == 1
                    ? QStringLiteral("1 verschlüsselter Eintrag, der sich nicht entschlüsseln ließ")
                    : QStringLiteral("%1 verschlüsselte Einträge, die sich nicht entschlüsseln "
                                     "ließen")
                          .arg(cut.undecipherable));
        }
    }
    const int fileRecords = upperBound(CalendarRecords);
    CalendarRecordCount = fileRecords;

    const QStringList openFiles { fullPath, CurrentAddressFile, CurrentDiaryFile,
        CurrentNotesFile };
    for (int i = 1; i < int(AddFiles.size()); ++i) {
        const QString addPath = AddFiles.at(i);
        const QString addFullPath = platform::programPath(addPath);
        // The calendar itself, listed by hand or by a tool under any of its names, is read
        // already: its entries would show and ring twice.
        if (addPath.isEmpty() || sameDataFile(addPath, fullPath)
            || isKeptListEntry(addPath, openFiles))
            continue;
        if (!FileExists(addFullPath)) {
            // A missing additional file is passed over; one that is there but no regular
            // file (a pipe, a device) or cannot be read is reported.
            QByteArray ignored;
            QString error;
            if (QFileInfo::exists(addFullPath)
                && !platform::readWholeFile(addFullPath, &ignored, &error))
                ui::MsgBox(
                    error, ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("Get_XML_File"));
            continue;
        }
        LoadedFile addLoaded = loadCalendarText(addPath, false);
        // An additional file is asked its own password; one without a check value is
        // deciphered with the calendar's.
        QString addPassword = CalendarPassword;
        bool addRefused = false;
        const QString addCheck = checkValueOf(addLoaded.head);
        if (!addCheck.isEmpty()) {
            const FilePassword given = passwordForFile(addFullPath, addCheck, CalendarPassword,
                PasswordCaptionCalendar + QStringLiteral(": ") + QFileInfo(addPath).fileName());
            addPassword = given.accepted ? given.password : QString();
            addRefused = !given.accepted;
        }
        QList<CalendarRecord> added;
        const ReadingFile readingAdded(addPath);
        const RecordCut addCut = takeRecordBodies(addLoaded.cut, added, addPassword);
        if (addCut.undecipherable > 0 && !addRefused)
            ui::MsgBox(openFailedText(addPath));
        CalendarRecordCount = upperBound(CalendarRecords);
        CalendarRecords.reserve(CalendarRecords.size() + addCut.count);
        for (int j = 1; j <= addCut.count; ++j) {
            added[j].Source = addPath;
            added[j].SourceIndex = qint16(i);
            CalendarRecords.append(std::move(added[j]));
        }
        bodies.append(std::move(addLoaded.cut));
    }
    // The cipher key belongs to the open calendar again after additional files used theirs.
    if (CalendarEncrypted && !CalendarPassword.isEmpty())
        SetCipherKey(CalendarPassword);

    const platform::OleDate today = platform::Date();
    if (platform::Month(today) == 1 && platform::Day(today) >= 20 && platform::Day(today) <= 23) {
        CalendarRecord builtIn;
        builtIn.BuiltIn = true;
        CalendarRecords.append(builtIn);
        bodies.bodies.push_back({ BuiltInEntryMarker });
    }

    // A record of the open file that was left out keeps the file from being written over.
    qint32 failedAt = 0;
    const bool parsed = parseRecords(
        CalendarRecords, 1, upperBound(CalendarRecords), &failedAt,
        [&](qint32 i, QString &scratch) {
            return bodies.textOf(bodies.bodies[size_t(i - 1)], scratch);
        },
        &leftOut);
    if (!parsed && failedAt <= fileRecords)
        whole = false;
    keepRoomOf(bodies, upperBound(CalendarRecords));
    std::swap(keptBodies(), bodies);

    LastOccurrenceUpdate = platform::Now();

    if (otherKind)
        markCalendarNotWritable(
            fullPath, {}, otherKindSaveRefusal(path, openDataFileName(OpenDataFile::Calendar)));
    else if (!whole)
        markCalendarNotWritable(fullPath, leftOut, unread);
    else if (!calendarWritable(fullPath))
        markedPath().clear();
}

} // namespace records
