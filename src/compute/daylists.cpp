#include "compute/daylists.h"

#include "compute/digits.h"
#include "compute/displaytexts.h"
#include "compute/elementids.h"
#include "compute/occurrences.h"
#include "platform/folders.h"
#include "records/appstate.h"
#include "records/categorylists.h"
#include "records/scanner.h"
#include "records/sorts.h"
#include "settings/categories.h"
#include "settings/settings.h"

#include <QDate>
#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace compute {

namespace {

using platform::OleDate;
using records::CalendarRecord;

std::function<void()> &mainFormRepaint()
{
    static std::function<void()> repaint;
    return repaint;
}

// A character as the sort keys hold it: lowered as the whole text would be (the case tables
// map each character on its own), then ä, ö, ü folded to their vowels, ß to "ss", and
// apostrophes left out.
QString foldedLower(QStringView lower)
{
    QString key;
    for (const QChar l : lower) {
        switch (l.unicode()) {
        case u'ä':
            key += u'a';
            break;
        case u'ö':
            key += u'o';
            break;
        case u'ü':
            key += u'u';
            break;
        case u'ß':
            key += QLatin1String("ss");
            break;
        case u'\'':
            break;
        default:
            key += l;
        }
    }
    return key;
}

// The folded form of every Latin-1 character, made once: German texts hold many of them.
struct FoldedLatin1
{
    static constexpr quint8 General = 0xff;
    char16_t units[256][2];
    quint8 length[256];

    FoldedLatin1()
    {
        for (int c = 0; c < 256; ++c) {
            const QString folded = foldedLower(QString(QChar(char16_t(c))).toLower());
            // Longer forms (there are none today) take the general way.
            length[c] = folded.size() <= 2 ? quint8(folded.size()) : General;
            units[c][0] = units[c][1] = 0;
            for (qsizetype i = 0; i < folded.size() && i < 2; ++i)
                units[c][i] = folded.at(i).unicode();
        }
    }
};

// Writes a key straight into the characters of a text grown ahead: keys are made for every
// record at every sort, and appending character by character costs more than the rest.
class KeyWriter
{
public:
    KeyWriter(QString &&start, qsizetype expected)
        : m_key(std::move(start))
        , m_at(m_key.size())
    {
        // A new key is made in one allocation, without the growth steps of resize.
        if (m_at == 0 && expected > 0)
            m_key = QString(expected, Qt::Uninitialized);
        else
            m_key.resize(m_at + expected);
        m_data = m_key.data();
    }

    void digits(int value, int width)
    {
        ensure(width);
        writeDigits(m_data + m_at, value, width);
        m_at += width;
    }

    // "yyyymmdd" and, with the time, "hhnn" of the parts: two digits at a time from a table.
    // Years outside 0..9999 take the general way (their digits wrap as there).
    void date(const DateParts &parts, bool withTime)
    {
        if (parts.year < 0 || parts.year > 9999) {
            digits(parts.year, 4);
            digits(parts.month, 2);
            digits(parts.day, 2);
            if (withTime) {
                digits(parts.hour, 2);
                digits(parts.minute, 2);
            }
            return;
        }
        ensure(12);
        char16_t *out = reinterpret_cast<char16_t *>(m_data) + m_at;
        const auto pair = [&out](int value) {
            std::memcpy(out, &DigitPairs[size_t(2 * value)], 2 * sizeof(char16_t));
            out += 2;
        };
        pair(parts.year / 100);
        pair(parts.year % 100);
        pair(parts.month);
        pair(parts.day);
        if (withTime) {
            pair(parts.hour);
            pair(parts.minute);
        }
        m_at = out - reinterpret_cast<char16_t *>(m_data);
    }

    // The text in lower case with German letters folded: the same as SortKeyFold of the
    // lower-case text, in one pass.
    void folded(QStringView text)
    {
        static const FoldedLatin1 latin1;
        const qsizetype n = text.size();
        ensure(2 * n);
        const char16_t *in = text.utf16();
        // Two units are always written (the key was grown for them); the next character
        // goes where the folded form ends.
        char16_t *out = reinterpret_cast<char16_t *>(m_data) + m_at;
        for (qsizetype i = 0; i < n; ++i) {
#if defined(__SSE2__)
            // Eight characters at a time while they are ASCII without an apostrophe: most of
            // a German text. Capitals get 32 added, as below.
            while (i + 8 <= n) {
                __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i));
                const __m128i ascii = _mm_cmpeq_epi16(
                    _mm_and_si128(v, _mm_set1_epi16(short(0xff80))), _mm_setzero_si128());
                const __m128i apostrophe = _mm_cmpeq_epi16(v, _mm_set1_epi16(short(u'\'')));
                if (_mm_movemask_epi8(_mm_andnot_si128(apostrophe, ascii)) != 0xffff)
                    break;
                const __m128i capital
                    = _mm_and_si128(_mm_cmpgt_epi16(v, _mm_set1_epi16(short(u'A' - 1))),
                        _mm_cmplt_epi16(v, _mm_set1_epi16(short(u'Z' + 1))));
                v = _mm_add_epi16(v, _mm_and_si128(capital, _mm_set1_epi16(32)));
                _mm_storeu_si128(reinterpret_cast<__m128i *>(out), v);
                out += 8;
                i += 8;
            }
            if (i >= n)
                break;
#endif
            const char16_t c = in[i];
            // ASCII letters and signs (all but the apostrophe) need no table.
            if (c < 0x80 && c != u'\'') {
                *out++ = char16_t(unsigned(c - u'A') < 26u ? c + 32 : c);
                continue;
            }
            if (c < 0x100) {
                const quint8 length = latin1.length[c];
                if (length != FoldedLatin1::General) {
                    std::memcpy(out, latin1.units[c], sizeof latin1.units[c]);
                    out += length;
                    continue;
                }
            }
            m_at = out - reinterpret_cast<char16_t *>(m_data);
            const qsizetype length
                = QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(in[i + 1]) ? 2
                                                                                             : 1;
            if (length == 1 && QChar::isSurrogate(c))
                m_loneSurrogate = true;
            const QString lower = foldedLower(text.mid(i, length).toString().toLower());
            i += length - 1;
            ensure(lower.size() + 2 * (n - i - 1));
            std::copy(lower.cbegin(), lower.cend(), m_data + m_at);
            m_at += lower.size();
            out = reinterpret_cast<char16_t *>(m_data) + m_at;
        }
        m_at = out - reinterpret_cast<char16_t *>(m_data);
    }

    // Characters that are folded already.
    void plain(QStringView text)
    {
        ensure(text.size());
        std::memcpy(static_cast<void *>(m_data + m_at), text.data(), size_t(text.size()) * 2);
        m_at += text.size();
    }

    // Whether a text held a surrogate without its other half.
    bool heldLoneSurrogate() const
    {
        return m_loneSurrogate;
    }

    QString take()
    {
        m_key.truncate(m_at);
        return std::move(m_key);
    }

private:
    void ensure(qsizetype more)
    {
        if (m_at + more <= m_key.size())
            return;
        m_key.resize(std::max(m_key.size() * 2, m_at + more));
        m_data = m_key.data();
    }

    QString m_key;
    qsizetype m_at;
    QChar *m_data;
    bool m_loneSurrogate = false;
};

// The folded forms of the few categories of a calendar, each made once per pass: every
// record's key holds its category.
class FoldedCategories
{
public:
    QStringView of(const QString &category)
    {
        for (const Entry &entry : m_entries) {
            if (entry.name == category)
                return entry.folded;
        }
        QString folded;
        appendSortFolded(folded, category);
        if (m_entries.size() < 32) {
            m_entries.push_back({ category, std::move(folded) });
            return m_entries.back().folded;
        }
        m_other = std::move(folded);
        return m_other;
    }

private:
    struct Entry
    {
        QString name;
        QString folded;
    };
    std::vector<Entry> m_entries;
    QString m_other;
};

// The sort key of a record: the minute of its next occurrence ("yyyymmddhhnn"), its
// category, its start day ("yyyymmdd") and its short text, in lower case with German
// letters folded (SortKeyFold).
QString sortKey(
    const CalendarRecord &record, const QString &displaySummary, FoldedCategories &categories)
{
    QStringView summary(displaySummary);
    while (!summary.isEmpty() && summary.front() == u' ')
        summary = summary.mid(1);
    while (!summary.isEmpty() && summary.back() == u' ')
        summary.chop(1);
    KeyWriter key(QString(), 20 + 2 * (record.Category.size() + summary.size()));
    key.date(datePartsOf(record.NextOccurrence), true);
    key.plain(categories.of(record.Category));
    key.date(datePartsOf(record.StartDate), false);
    key.folded(summary);
    return key.take();
}

// Names and paths are plain text: escaped for an attribute in single quotes.
QString attributeText(const QString &text)
{
    return text.toHtmlEscaped().replace(u'\'', QLatin1String("&#39;"));
}

// A stored colour as it may stand in the unquoted style attribute: "#" and letters or
// digits (or a colour name); anything else would end the attribute, so it gives "".
QString styleColor(const QString &color)
{
    for (qsizetype i = 0; i < color.size(); ++i) {
        const char16_t c = color.at(i).unicode();
        const bool alnum
            = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        if (!alnum && !(i == 0 && c == u'#'))
            return QString();
    }
    return color;
}

// The word of a category that its short texts may carry.
enum class CategoryWord { None, Birthday, Appointment };

// The categories of the records, each name looked up once per period: the lookup lowers
// every category's name. Which word its short texts carry is told once per name as well.
class CategoryLookup
{
public:
    struct Found
    {
        const settings::CategoryEntry &entry;
        CategoryWord word;
    };

    Found of(const CalendarRecord &record)
    {
        static const settings::CategoryEntry fallback;
        auto found = m_index.constFind(record.Category);
        if (found == m_index.cend())
            found = m_index.insert(record.Category,
                { records::FindEventCategory(record.Category), wordOf(record.Category) });
        const qint16 index = found->index;
        if (index < 0 || index >= settings::EventCategories.size())
            return { settings::EventCategories.isEmpty() ? fallback
                                                         : settings::EventCategories.at(0),
                found->word };
        return { settings::EventCategories.at(index), found->word };
    }

private:
    static CategoryWord wordOf(const QString &category);

    struct Known
    {
        qint16 index;
        CategoryWord word;
    };
    QHash<QString, Known> m_index;
};

// The short text with the category word put in front or taken away as the category asks.
// The word is looked for in the first `length` characters, blanks trimmed, and taking it
// away removes those characters.
QString withCategoryWord(const QString &summary, const QString &word, qsizetype length, bool add)
{
    const bool present = records::trimBlanks(summary.left(length)) == word;
    if (add)
        return present ? summary : word + u' ' + summary;
    return present ? summary.mid(length) : summary;
}

// Whether the text in lower case (QString::toLower) is the given ASCII word. ASCII texts are
// told character by character; any other character takes the full lowering, whose special
// cases decide.
bool lowersTo(const QString &text, QLatin1StringView word)
{
    if (text.size() != word.size())
        return text.size() > word.size() && text.toLower() == word;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= 0x80)
            return text.toLower() == word;
        const char16_t lower = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
        if (lower != char16_t(word.at(i).unicode()))
            return false;
    }
    return true;
}

CategoryWord CategoryLookup::wordOf(const QString &category)
{
    if (lowersTo(category, QLatin1StringView("geburtstag")))
        return CategoryWord::Birthday;
    if (lowersTo(category, QLatin1StringView("termin")))
        return CategoryWord::Appointment;
    return CategoryWord::None;
}

QString entryText(const CalendarRecord &record, const CategoryLookup::Found &found)
{
    if (settings::SettingShowShortInWeek != 1 || record.DisplaySummary.isEmpty())
        return record.DisplayText;
    const QString &summary = record.DisplaySummary;
    const bool add = found.entry.AddCategory == 1;
    // "Geburtstag:" is looked for in 12 characters, so the blank after it goes too;
    // "Termin:" in 7, so the blank after it stays.
    if (found.word == CategoryWord::Birthday)
        return withCategoryWord(summary, QStringLiteral("Geburtstag:"), 12, add);
    if (found.word == CategoryWord::Appointment)
        return withCategoryWord(summary, QStringLiteral("Termin:"), 7, add);
    if (add)
        return record.Category.toHtmlEscaped() + QStringLiteral(": ") + summary;
    return summary;
}

// The first twelve characters of a sort key (the minute of a key) packed into three numbers,
// four characters each, a key shorter than twelve filled with zeros: numbers that differ are
// in the order of the texts' character codes; equal ones leave the order to the whole texts.
void packKeyPrefix(const QString &key, quint64 (&word)[3])
{
    const qsizetype size = key.size();
    const char16_t *units = reinterpret_cast<const char16_t *>(key.constData());
    if (size >= 12) {
        for (int w = 0; w < 3; ++w) {
            const char16_t *u = units + 4 * w;
            word[w] = (quint64(u[0]) << 48) | (quint64(u[1]) << 32) | (quint64(u[2]) << 16)
                | quint64(u[3]);
        }
        return;
    }
    for (int w = 0; w < 3; ++w) {
        quint64 packed = 0;
        for (int c = 4 * w; c < 4 * w + 4; ++c)
            packed = (packed << 16) | (c < size ? units[c] : 0u);
        word[w] = packed;
    }
}

struct DayEntry
{
    DayEntry(QString &&sortKey, qint32 position, QString &&text)
        : key(std::move(sortKey))
        , order(position)
        , html(std::move(text))
    {
        packKeyPrefix(key, word);
    }

    QString key;
    qint32 order = 0;
    QString html;
    quint64 word[3];
};

} // namespace

DateParts datePartsOf(OleDate value)
{
    constexpr qint64 secondsPerDay = 86400;
    constexpr qint64 dayZeroToUnixDays = 25569; // 1899-12-30 to 1970-01-01
    const auto floorDiv = [](qint64 a, qint64 b) {
        qint64 q = a / b;
        if (a % b != 0 && (a < 0) != (b < 0))
            --q;
        return q;
    };
    // From the calendar's day zero up to the year 10000 every number is positive: the same
    // steps in unsigned 32-bit numbers, without the corrections that floor division needs
    // for negative numbers. (NaN fails the comparison.)
    if (value >= 0 && value < 2958466.0) {
        const double seconds = value * double(secondsPerDay);
        quint64 total = quint64(seconds);
        if (seconds - double(total) >= 0.5)
            ++total;
        const quint32 day = quint32(total / quint64(secondsPerDay));
        const quint32 second = quint32(total - quint64(day) * quint64(secondsPerDay));
        // The civil date by Neri and Schneider's method (2021): multiplications and shifts
        // instead of the divisions by the lengths of eras, centuries and years. The day is
        // moved by 82 eras of 400 years so that every number stays positive.
        constexpr quint32 eraShift = 82;
        const quint32 n = day - quint32(dayZeroToUnixDays) + 719468u + 146097u * eraShift;
        const quint32 n1 = 4u * n + 3u;
        const quint32 century = n1 / 146097u;
        const quint32 dayOfCentury = n1 % 146097u / 4u;
        const quint32 n2 = 4u * dayOfCentury + 3u;
        const quint64 p2 = quint64(2939745u) * n2;
        const quint32 yearOfCentury = quint32(p2 >> 32);
        const quint32 dayOfYear = quint32(p2) / 2939745u / 4u;
        const quint32 n3 = 2141u * dayOfYear + 197913u;
        const bool january = dayOfYear >= 306u; // the year counted from March ends in Jan, Feb
        DateParts parts;
        parts.year = int(100u * century + yearOfCentury) - int(400u * eraShift) + (january ? 1 : 0);
        parts.month = int(january ? (n3 >> 16) - 12u : n3 >> 16);
        parts.day = int((n3 & 0xffffu) / 2141u) + 1;
        parts.hour = int(second / 3600u);
        parts.minute = int(second / 60u % 60u);
        return parts;
    }
    if (!std::isfinite(value))
        value = 0;
    value = std::clamp(value, -1.0e8, 1.0e8);
    // Rounded half away from zero as llround does, without the call: the seconds lie far
    // inside the range where doubles hold whole numbers exactly.
    const double seconds = value * double(secondsPerDay);
    qint64 total = qint64(seconds);
    const double rest = seconds - double(total);
    if (rest >= 0.5)
        ++total;
    else if (rest <= -0.5)
        --total;
    const qint64 day = floorDiv(total, secondsPerDay);
    const qint64 second = total - day * secondsPerDay;
    // The proleptic Gregorian calendar with astronomical years, as the date layer counts.
    const qint64 z = day - dayZeroToUnixDays + 719468;
    const qint64 era = floorDiv(z, 146097);
    const qint64 doe = z - era * 146097;
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    DateParts parts;
    parts.day = int(doy - (153 * mp + 2) / 5 + 1);
    parts.month = int(mp < 10 ? mp + 3 : mp - 9);
    parts.year = int(yoe + era * 400 + (parts.month <= 2));
    parts.hour = int(second / 3600);
    parts.minute = int(second / 60 % 60);
    return parts;
}

bool appendSortFolded(QString &out, QStringView text)
{
    KeyWriter writer(std::move(out), 2 * text.size());
    writer.folded(text);
    out = writer.take();
    return !writer.heldLoneSurrogate();
}

void setMainFormRepaint(std::function<void()> repaint)
{
    mainFormRepaint() = std::move(repaint);
}

QString IconHtml(qint32 index)
{
    if (index < 0 || index >= records::CalendarRecords.size())
        return QString();
    const QString &icon = records::CalendarRecords.at(index).Icon;
    if (icon.isEmpty())
        return QString();
    return QStringLiteral("<span><img src='") + attributeText(icon)
        + QStringLiteral("'>&nbsp;</span>");
}

QString MailIconHtml(qint32 index)
{
    if (index < 0 || index >= records::CalendarRecords.size())
        return QString();
    const CalendarRecord &record = records::CalendarRecords.at(index);
    if (record.MailAddress.isEmpty())
        return QString();
    return QStringLiteral("<span><img src='")
        + attributeText(platform::programFolder() + QStringLiteral("/graphics/email.gif"))
        + QStringLiteral("' id='mail_") + QString::number(record.Id) + u'_'
        + QString::number(record.SourceIndex) + u'_'
        + attributeText(records::trimBlanks(record.MailAddress))
        + QStringLiteral("' >&nbsp;</span>");
}

void placeRecords(QList<CalendarRecord> &records, const std::vector<qint32> &order)
{
    static_assert(QTypeInfo<CalendarRecord>::isRelocatable);
    const qint32 last = qint32(order.size());
    if (last < 1)
        return;
    // The records are moved into their places along the cycles of the permutation, without
    // a second array: a new array of a large calendar costs more than the moves. A record is
    // relocatable, so a move is a copy of its bytes: after a cycle every place holds exactly
    // one record again, and no constructor or destructor runs.
    CalendarRecord *data = records.data();
    alignas(CalendarRecord) unsigned char held[sizeof(CalendarRecord)];
    std::vector<bool> placed(size_t(last) + 1, false);
    for (qint32 start = 1; start <= last; ++start) {
        if (placed[size_t(start)])
            continue;
        if (order[size_t(start - 1)] == start) {
            placed[size_t(start)] = true;
            continue;
        }
        std::memcpy(static_cast<void *>(held), static_cast<const void *>(data + start),
            sizeof(CalendarRecord));
        qint32 position = start;
        for (;;) {
            placed[size_t(position)] = true;
            const qint32 source = order[size_t(position - 1)];
            if (source == start) {
                std::memcpy(static_cast<void *>(data + position), static_cast<const void *>(held),
                    sizeof(CalendarRecord));
                break;
            }
            std::memcpy(static_cast<void *>(data + position),
                static_cast<const void *>(data + source), sizeof(CalendarRecord));
            position = source;
        }
    }
}

void sortRecordsByKeys(QList<CalendarRecord> &records, const QStringList &keys)
{
    records::AlarmsCurrent = 0;
    const qint32 last = records::upperBound(records);
    if (last < 1 || keys.size() < records.size())
        return;
    // The first twelve characters (the minute of a key) packed into three numbers, four
    // characters each, decide most comparisons in the order of the character codes; equal
    // ones compare the whole texts. The packed numbers are sorted with their record's
    // position, beside each other: a sort through positions into a second array costs a
    // cache miss at every comparison.
    struct Entry
    {
        quint64 word[3];
        qint32 position;
    };
    std::vector<Entry> entries(static_cast<size_t>(last));
    for (qint32 i = 1; i <= last; ++i) {
        Entry &entry = entries[size_t(i - 1)];
        packKeyPrefix(keys.at(i), entry.word);
        entry.position = i;
    }
    const auto before = [&keys](const Entry &a, const Entry &b) {
        if (a.word[0] != b.word[0])
            return a.word[0] < b.word[0];
        if (a.word[1] != b.word[1])
            return a.word[1] < b.word[1];
        if (a.word[2] != b.word[2])
            return a.word[2] < b.word[2];
        const QString &ka = keys.at(a.position);
        const QString &kb = keys.at(b.position);
        // Keys shared from one text (the records outside a period) are equal.
        if (ka.constData() == kb.constData() && ka.size() == kb.size())
            return false;
        return QString::compare(ka, kb, Qt::CaseSensitive) < 0;
    };
    // Records often come in the order of their keys already (a page drawn again): then
    // nothing moves.
    if (!std::is_sorted(entries.begin(), entries.end(), before)) {
        std::stable_sort(entries.begin(), entries.end(), before);
        std::vector<qint32> order(static_cast<size_t>(last));
        for (qint32 k = 0; k < last; ++k)
            order[size_t(k)] = entries[size_t(k)].position;
        placeRecords(records, order);
    }
    CalendarRecord *const data = records.data();
    for (qint32 position = 1; position <= last; ++position)
        data[position].SortKey = keys.at(entries[size_t(position - 1)].position);
}

void BuildPeriodEntries(
    QList<CalendarRecord> &records, OleDate from, OleDate to, QStringList &dayHtml)
{
    if (const std::function<void()> &repaint = mainFormRepaint())
        repaint();
    const qint32 last = records::upperBound(records);
    ComputeNextOccurrences(records, 1, last, from);

    const double firstDay = std::floor(from);
    const qint64 dayCount = std::max<qint64>(0, qint64(std::floor(to) - firstDay) + 1);
    if (dayCount > 0 && dayHtml.size() < dayCount + 1)
        dayHtml.resize(dayCount + 1);

    // A record is listed on a day when its next occurrence, computed for that day, falls on
    // it. That is the case exactly on the days of its occurrences, so each record walks its
    // own occurrences in the period (computing for the day after each one) instead of every
    // record being computed for every day.
    std::vector<std::vector<DayEntry>> days(static_cast<size_t>(dayCount));
    CategoryLookup categories;
    FoldedCategories foldedCategories;
    OccurrencePass pass;
    for (qint32 i = 1; i <= last; ++i) {
        CalendarRecord &record = records[i];
        if (kindIs(record.RecurrenceKind, QLatin1StringView("todo"))
            || kindIs(record.RecurrenceKind, QLatin1StringView("always")))
            continue;
        double day = std::floor(record.NextOccurrence);
        const auto inPeriod
            = [&](double d) { return d >= firstDay && d - firstDay < double(dayCount); };
        // An overnight record whose first day is an exception has no next occurrence for
        // that day, and still its second day.
        if (!inPeriod(day) && kindIs(record.RecurrenceKind, QLatin1StringView("overnight"))) {
            const double second = std::floor(record.StartDate) + 1;
            if (inPeriod(second) && second > day) {
                pass.compute(records, i, from + (second - firstDay));
                day = std::floor(record.NextOccurrence);
            }
        }
        if (!inPeriod(day))
            continue;
        const CategoryLookup::Found category = categories.of(record);
        if (category.entry.ShowEverywhere != 1)
            continue;
        for (;;) {
            const qint64 offset = qint64(day - firstDay);
            const OleDate refDate = from + double(offset);
            // The texts are those of the day shown: days until the event, ages and the like.
            // The long text is built only where it is shown; the short one is part of the key.
            record.DisplaySummary = buildDisplaySummary(records, i, refDate, false);
            if (settings::SettingShowShortInWeek != 1 || record.DisplaySummary.isEmpty())
                record.DisplayText = buildDisplayText(records, i, record.Text, refDate, false);
            const QString icons = IconHtml(i) + MailIconHtml(i);
            QString shown = entryText(record, category);
            // The ids go into every opening tag of the entry but the icons: the span written
            // here carries it directly, and only a text that holds tags has them put into its
            // own (the span and its closing tags take none, so the text alone gives the same).
            if (shown.contains(u'<'))
                AddElementIds(shown, QStringLiteral("edit"), record.Id, record.SourceIndex, day);
            // Written into one text made for its longest length: every entry has one.
            const QString color = styleColor(record.Color);
            constexpr QStringView idPrefix = u"edit";
            constexpr QStringView spanOpen = u"<span style=color:";
            constexpr QStringView spanClose = u"</span><br>";
            QString body(icons.size() + spanOpen.size() + color.size() + 2 + idPrefix.size()
                    + ElementIdRoom + 1 + shown.size() + spanClose.size(),
                Qt::Uninitialized);
            QChar *at = std::copy(icons.cbegin(), icons.cend(), body.data());
            at = std::copy(spanOpen.begin(), spanOpen.end(), at);
            at = std::copy(color.cbegin(), color.cend(), at);
            *at++ = u';';
            *at++ = u' ';
            at = writeElementId(at, idPrefix, record.Id, record.SourceIndex, day);
            *at++ = u'>';
            at = std::copy(shown.cbegin(), shown.cend(), at);
            at = std::copy(spanClose.begin(), spanClose.end(), at);
            body.truncate(at - body.constData());
            days[size_t(offset)].emplace_back(
                sortKey(record, record.DisplaySummary, foldedCategories), i, std::move(body));

            pass.compute(records, i, refDate + 1);
            const double next = std::floor(record.NextOccurrence);
            if (next <= day || !inPeriod(next))
                break;
            day = next;
        }
    }

    for (qint64 j = 0; j < dayCount; ++j) {
        std::vector<DayEntry> &entries = days[size_t(j)];
        std::sort(entries.begin(), entries.end(), [](const DayEntry &a, const DayEntry &b) {
            for (int w = 0; w < 3; ++w) {
                if (a.word[w] != b.word[w])
                    return a.word[w] < b.word[w];
            }
            const int c = QString::compare(a.key, b.key, Qt::CaseSensitive);
            return c != 0 ? c < 0 : a.order < b.order;
        });
        qsizetype length = 0;
        for (const DayEntry &entry : entries)
            length += entry.html.size();
        QString html;
        html.reserve(length);
        for (const DayEntry &entry : entries)
            html += entry.html;
        // The "<br>" that closes the last entry goes; an empty day keeps one line.
        if (html.size() > 4)
            html.chop(4);
        if (html.isEmpty())
            html = QStringLiteral("<br>");
        dayHtml[j + 1] = html;
    }

    // Left computed for the present moment, in the order of the keys of that computation.
    const OleDate now = platform::Now();
    ComputeNextOccurrences(records, 1, last, now);
    BuildDisplayTexts(records, 1, last, now, false);
    QStringList keys(last + 1);
    for (qint32 i = 1; i <= last; ++i)
        keys[i] = sortKey(records.at(i), records.at(i).DisplaySummary, foldedCategories);
    sortRecordsByKeys(records, keys);
}

} // namespace compute
