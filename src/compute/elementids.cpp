#include "compute/elementids.h"

#include "compute/dateformats.h"
#include "compute/daylists.h"
#include "compute/digits.h"
#include "platform/unitsearch.h"
#include "records/addressname.h"
#include "records/addressrecord.h"
#include "records/calendarrecord.h"
#include "records/diaryfile.h"
#include "records/notesfile.h"
#include "records/scanner.h"

#include <QDate>
#include <QRegularExpression>
#include <QUrl>
#include <QVarLengthArray>

#include <array>
#include <cmath>
#include <cstring>
#include <iterator>
#include <optional>
#include <vector>

namespace compute {

namespace {

using platform::OleDate;

void appendDigits(QString &text, int value, int width)
{
    QChar digits[4];
    writeDigits(digits, value, width);
    text.append(digits, width);
}

// "yyyy-mm-dd" of the day into text.
void writeDayText(QChar (&text)[10], OleDate day)
{
    const DateParts parts = datePartsOf(day);
    writeDigits(text, parts.year, 4);
    text[4] = u'-';
    writeDigits(text + 5, parts.month, 2);
    text[7] = u'-';
    writeDigits(text + 8, parts.day, 2);
}

// "yyyy-mm-dd"; every record entry of a page carries one.
QString dayText(OleDate day)
{
    QChar text[10];
    writeDayText(text, day);
    return QString(text, 10);
}

// "yyyy-mm-dd_hh:nn".
QString dayAndTimeText(OleDate moment)
{
    QString text = dayText(moment);
    text += u'_';
    appendDigits(text, platform::Hour(moment), 2);
    text += u':';
    appendDigits(text, platform::Minute(moment), 2);
    return text;
}

struct Entity
{
    QLatin1StringView name;
    char16_t character;
};

// The letters that editors write as entities; a link target holding them still names the
// person or file.
constexpr Entity Entities[] = {
    { QLatin1StringView("&auml;"), u'ä' },
    { QLatin1StringView("&ouml;"), u'ö' },
    { QLatin1StringView("&uuml;"), u'ü' },
    { QLatin1StringView("&szlig;"), u'ß' },
    { QLatin1StringView("&egrave;"), u'è' },
    { QLatin1StringView("&eacute;"), u'é' },
    { QLatin1StringView("&agrave;"), u'à' },
    { QLatin1StringView("&aacute;"), u'á' },
    { QLatin1StringView("&ograve;"), u'ò' },
    { QLatin1StringView("&oacute;"), u'ó' },
    { QLatin1StringView("&igrave;"), u'ì' },
    { QLatin1StringView("&iacute;"), u'í' },
    { QLatin1StringView("&ugrave;"), u'ù' },
    { QLatin1StringView("&uacute;"), u'ú' },
};

// Decodes the entities above; with keepCase also their capital forms ("&Auml;"), for
// file paths, which keep their letter case.
QString decodeEntities(QString text, bool keepCase)
{
    if (!text.contains(u'&'))
        return text;
    for (const Entity &entity : Entities) {
        text.replace(entity.name, QString(QChar(entity.character)));
        if (keepCase && entity.character != u'ß') {
            QString capital = entity.name;
            capital[1] = capital.at(1).toUpper();
            text.replace(capital, QString(QChar(entity.character).toUpper()));
        }
    }
    return text;
}

enum class LinkKind { None, Diary, Note, Date, File };

// Cuts a prefix off the lower-case target and the same characters off the case-kept one.
bool cutPrefix(QString &target, QString &caseKept, QLatin1StringView prefix)
{
    if (!target.startsWith(prefix))
        return false;
    target.remove(0, prefix.size());
    caseKept.remove(0, prefix.size());
    return true;
}

// The index of the first address that the target names, 0 when none does. The target is
// in lower case.
qint32 addressNamed(const QString &target)
{
    if (target.isEmpty())
        return 0;
    QString withoutBlanks = target;
    withoutBlanks.remove(u' ');
    const qint32 last = records::upperBound(records::AddressRecords);
    for (qint32 i = 1; i <= last; ++i) {
        const records::AddressRecord &address = records::AddressRecords.at(i);
        if (records::FormatNameHTML(i, false, true, true, false, false).toLower() == target)
            return i;
        const QString first = records::trimBlanks(address.FirstName);
        const QString lastName = records::trimBlanks(address.LastName);
        // An address without a name has nothing a link could name.
        if (first.isEmpty() && lastName.isEmpty())
            continue;
        if ((first + lastName).toLower() == withoutBlanks
            || (lastName + first).toLower() == withoutBlanks)
            return i;
    }
    return 0;
}

template <typename Records> bool hasEntryOn(const Records &entries, OleDate day)
{
    const double wanted = std::floor(day);
    for (qsizetype i = 1; i < entries.size(); ++i) {
        if (std::floor(entries.at(i).EntryDate) == wanted)
            return true;
    }
    return false;
}

// The local file that a file link's target names as a file URL (the form the link wizard
// writes); nullopt for a plain path, which older links hold.
std::optional<QString> fileOfUrlTarget(const QString &target)
{
    if (!target.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return std::nullopt;
    const QUrl url(target);
    if (!url.isValid() || !url.isLocalFile())
        return std::nullopt;
    return url.toLocalFile();
}

// The click id that the link names, "" when it names nothing.
QString linkId(LinkKind kind, const QString &target, const QString &caseKept)
{
    OleDate date = 0;
    if (readLinkDate(target, &date)) {
        switch (kind) {
        case LinkKind::Note:
            return hasEntryOn(records::NoteRecords, date)
                ? QStringLiteral("notes_jump_") + dayAndTimeText(date)
                : QString();
        case LinkKind::Date:
            return QStringLiteral("date_jump_") + dayText(date);
        default:
            return hasEntryOn(records::DiaryRecords, date)
                ? QStringLiteral("diary_jump_") + dayText(date)
                : QString();
        }
    }
    if (kind == LinkKind::File) {
        // A file URL names the file whatever its name holds; as an attribute its path is text.
        if (const std::optional<QString> file = fileOfUrlTarget(caseKept))
            return QStringLiteral("file:") + linkSafeText(*file);
        // A plain path keeps its letter case; a quote must not end the id attribute.
        QString path = caseKept;
        path.replace(u'"', QLatin1String("&quot;"));
        return QStringLiteral("file:") + path;
    }
    const qint32 address = addressNamed(target);
    return address > 0 ? QStringLiteral("edit_0_") + QString::number(address) : QString();
}

} // namespace

namespace {

// The text of an id attribute is built on the stack: every entry of a page has one.
using IdText = QVarLengthArray<QChar, 96>;

void appendText(IdText &out, QStringView text)
{
    out.append(text.data(), text.size());
}

void appendLatin1(IdText &out, const char *text)
{
    while (*text)
        out.append(QLatin1Char(*text++));
}

void appendDay(IdText &out, OleDate day)
{
    if (day != 0) {
        out.append(u'_');
        QChar text[10];
        writeDayText(text, day);
        out.append(text, 10);
    }
}

// " id='<prefix>_<id>_<source>[_<yyyy-mm-dd>]' " into every opening tag of the text that is
// no line break and holds no "/". The insert is made by makeInsert, and only once a tag
// takes it: most texts hold line breaks only. plainId tells that the insert will hold no
// "<", ">" and "/".
template <typename MakeInsert>
QString insertElementIds(QString &text, bool plainId, const MakeInsert &makeInsert)
{
    // An id without "<", ">" and "/" changes no later decision: every "<" of the text is
    // then looked at as it stands, and the ids go in one pass.
    if (plainId) {
        const qsizetype n = text.size();
        QString out;
        QStringView insert;
        qsizetype copied = 0;
        qsizetype close = -1; // the ">" that ends the tag of the "<" looked at
        bool slash = false; // whether text[open, close) holds a "/"
        for (qsizetype open = platform::findUnit(text, u'<'); open >= 0;
             open = platform::findUnit(text, u'<', open + 1)) {
            if (open >= close) {
                close = platform::findUnit(text, u'>', open + 1);
                if (close < 0)
                    break;
            }
            // A "<" inside a tag has its tag end at the same ">", with fewer characters.
            slash = platform::holdsUnit(QStringView(text).mid(open, close - open), u'/');
            const bool lineBreak
                = close - open > 2 && text.at(open + 1) == u'b' && text.at(open + 2) == u'r';
            if (lineBreak || slash)
                continue;
            if (out.isEmpty()) {
                insert = makeInsert();
                out.reserve(n + 8 * insert.size());
            }
            out.append(QStringView(text).mid(copied, close - copied));
            out += insert;
            copied = close;
        }
        if (copied > 0) {
            out.append(QStringView(text).mid(copied));
            text = std::move(out);
        }
        return text;
    }
    const QString inserted = makeInsert().toString();
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = text.indexOf(u'<', from);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(u'>', open + 1);
        if (close < 0)
            break;
        from = open + 1;
        const QStringView tag = QStringView(text).mid(open, close - open);
        if (!tag.mid(1, 2).startsWith(QLatin1String("br")) && !tag.contains(u'/'))
            text.insert(close, inserted);
    }
    return text;
}

// Told in one plain pass: the prefixes are a few letters.
bool holdsTagSigns(QStringView text)
{
    for (const QChar c : text) {
        if (c == u'<' || c == u'>' || c == u'/')
            return true;
    }
    return false;
}

// The text of an id attribute with numbers for the record: written on the stack in one
// piece (in plain units, which need no setting up), every entry of a page has one.
class NumberId
{
public:
    NumberId(QStringView prefix, qint64 id, qint64 source, OleDate day)
    {
        m_at = m_fixed;
        // " id='" prefix "_" 20 digits "_" 20 digits "_yyyy-mm-dd" "' "
        const qsizetype room = prefix.size() + ElementIdRoom;
        if (room > qsizetype(std::size(m_fixed))) {
            m_long.resize(size_t(room));
            m_at = m_long.data();
        }
        m_begin = m_at;
        latin1(" id='");
        m_at = std::copy(prefix.utf16(), prefix.utf16() + prefix.size(), m_at);
        *m_at++ = u'_';
        number(id);
        *m_at++ = u'_';
        number(source);
        if (day != 0) {
            *m_at++ = u'_';
            const DateParts parts = datePartsOf(day);
            if (parts.year >= 0 && parts.year <= 9999) {
                pair(parts.year / 100);
                pair(parts.year % 100);
                *m_at++ = u'-';
                pair(parts.month);
                *m_at++ = u'-';
                pair(parts.day);
            } else {
                digits(parts.year, 4);
                *m_at++ = u'-';
                digits(parts.month, 2);
                *m_at++ = u'-';
                digits(parts.day, 2);
            }
        }
        latin1("' ");
    }
    NumberId(const NumberId &) = delete;
    NumberId &operator=(const NumberId &) = delete;

    QStringView text() const { return QStringView(m_begin, m_at - m_begin); }

private:
    void latin1(const char *text)
    {
        while (*text)
            *m_at++ = char16_t(uchar(*text++));
    }

    // As QString::number(value) writes it.
    void number(qint64 value)
    {
        char16_t digits[24];
        int at = 24;
        quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
        do {
            digits[--at] = char16_t(u'0' + int(magnitude % 10));
            magnitude /= 10;
        } while (magnitude != 0);
        if (value < 0)
            digits[--at] = u'-';
        m_at = std::copy(digits + at, digits + 24, m_at);
    }

    // Two digits of a value from 0 to 99, from a table.
    void pair(int value)
    {
        *m_at++ = DigitPairs[size_t(2 * value)];
        *m_at++ = DigitPairs[size_t(2 * value + 1)];
    }

    // The last `width` digits of the value, as the date keys write them.
    void digits(int value, int width) { m_at = writeDigits(m_at, value, width); }

    char16_t m_fixed[96];
    std::vector<char16_t> m_long;
    char16_t *m_begin = nullptr;
    char16_t *m_at = nullptr;
};

} // namespace

QString AddElementIds(
    QString &text, const QString &prefix, const QString &id, const QString &source, OleDate day)
{
    IdText insert;
    appendLatin1(insert, " id='");
    appendText(insert, prefix);
    insert.append(u'_');
    appendText(insert, records::trimBlanks(id));
    insert.append(u'_');
    appendText(insert, records::trimBlanks(source));
    appendDay(insert, day);
    appendLatin1(insert, "' ");
    const QStringView made(insert.constData(), insert.size());
    return insertElementIds(text, !holdsTagSigns(made), [made] { return made; });
}

QString AddElementIds(QString &text, const QString &prefix, qint64 id, qint64 source, OleDate day)
{
    // Numbers and a date from the year 0 on hold no "<", ">" or "/": then only the prefix
    // can, and the id is made once a tag takes it. (The digits of a year before 0 wrap to
    // signs such as "/".)
    std::optional<NumberId> insert;
    const auto make = [&]() -> QStringView {
        if (!insert)
            insert.emplace(prefix, id, source, day);
        return insert->text();
    };
    // Days from -693593 (0000-01-02) on lie in the year 0 or later.
    if (day < -693593.0 && datePartsOf(day).year < 0)
        return insertElementIds(text, !holdsTagSigns(make()), make);
    return insertElementIds(text, !holdsTagSigns(prefix), make);
}

QString addIdToTags(QString &text, const QString &id)
{
    const QString insert = QStringLiteral(" id='") + id + QStringLiteral("' ");
    const QStringView made(insert);
    return insertElementIds(text, !holdsTagSigns(made), [made] { return made; });
}

void appendElementId(QString &out, QStringView prefix, qint64 id, qint64 source, OleDate day)
{
    const NumberId insert(prefix, id, source, day);
    out.append(insert.text());
}

QChar *writeElementId(QChar *out, QStringView prefix, qint64 id, qint64 source, OleDate day)
{
    const NumberId insert(prefix, id, source, day);
    const QStringView text = insert.text();
    std::memcpy(static_cast<void *>(out), text.utf16(), size_t(text.size()) * sizeof(char16_t));
    return out + text.size();
}

QString ExpandWikiLinks(QString &text)
{
    static const QString open = QStringLiteral("[[");
    static const QString close = QStringLiteral("]]");
    static const QLatin1StringView labelPrefixes[] = { QLatin1StringView("datei:"),
        QLatin1StringView("notiz:"), QLatin1StringView("tagebuch:"), QLatin1StringView("web:"),
        QLatin1StringView("datum:") };
    for (;;) {
        const qsizetype pos = text.indexOf(open);
        if (pos < 0)
            break;
        const qsizetype end = text.indexOf(close, pos);
        if (end < 0)
            break;
        const QString linkText = text.mid(pos, end + close.size() - pos);
        QString rest = linkText;
        rest.remove(open);
        rest.remove(close);
        const qsizetype bar = rest.indexOf(u'|');
        const QString written = bar >= 0 ? rest.left(bar) : rest;
        QString label = bar >= 0 ? rest.mid(bar + 1) : rest;

        QString target = decodeEntities(written.toLower(), false);
        QString caseKept = decodeEntities(written, true);
        LinkKind kind = LinkKind::None;
        if (cutPrefix(target, caseKept, QLatin1StringView("tagebuch:")))
            kind = LinkKind::Diary;
        if (cutPrefix(target, caseKept, QLatin1StringView("notiz:")))
            kind = LinkKind::Note;
        if (cutPrefix(target, caseKept, QLatin1StringView("datum:")))
            kind = LinkKind::Date;
        if (cutPrefix(target, caseKept, QLatin1StringView("datei:")))
            kind = LinkKind::File;
        for (const QLatin1StringView &prefix : labelPrefixes) {
            if (label.startsWith(prefix)) {
                if (kind != LinkKind::File)
                    label = target;
                else if (const std::optional<QString> file = fileOfUrlTarget(caseKept))
                    label = linkSafeText(*file);
                else
                    label = caseKept;
                break;
            }
        }

        const QString id = linkId(kind, target, caseKept);
        if (id.isEmpty()) {
            text.replace(pos, linkText.size(), label);
        } else {
            text.replace(linkText,
                QStringLiteral("<a href=\"\" id=\"") + id + QStringLiteral("\">") + label
                    + QStringLiteral("</a>"));
        }
    }
    return text;
}

QString linkSafeText(const QString &text)
{
    QString safe = text.toHtmlEscaped();
    safe.replace(u'[', QLatin1String("&#91;"));
    safe.replace(u']', QLatin1String("&#93;"));
    return safe;
}

QString fileLinkTarget(const QString &path)
{
    if (path.isEmpty())
        return QString();
    // Fully encoded, the URL holds only ASCII, and no "|" or quote; brackets would end the
    // link, and an "&" could be read as a character reference of the text.
    QString target = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    target.replace(u'[', QLatin1String("%5B"));
    target.replace(u']', QLatin1String("%5D"));
    target.replace(u'&', QLatin1String("%26"));
    return target;
}

bool readLinkDate(const QString &target, OleDate *date)
{
    static const QRegularExpression isoForm(
        QStringLiteral("^([0-9]{4})-([0-9]{1,2})-([0-9]{1,2})$"));
    static const QRegularExpression dotForm(
        QStringLiteral("^([0-9]{1,2})\\.([0-9]{1,2})\\.([0-9]{4})$"));
    static const QRegularExpression slashForm(
        QStringLiteral("^([0-9]{1,2})/([0-9]{1,2})/([0-9]{4})$"));
    static const QRegularExpression timeForm(
        QStringLiteral("^([0-9]{1,2}):([0-9]{2})(?::([0-9]{2}))?$"));

    const QString text = records::trimBlanks(target);
    if (text.isEmpty() || !text.at(0).isDigit())
        return false;
    const qsizetype blank = text.indexOf(u' ');
    const QString dayPart = blank < 0 ? text : text.left(blank);
    const QString timePart = blank < 0 ? QString() : records::trimBlanks(text.mid(blank + 1));

    int year = 0;
    int month = 0;
    int day = 0;
    QRegularExpressionMatch match = isoForm.match(dayPart);
    if (match.hasMatch()) {
        year = match.captured(1).toInt();
        month = match.captured(2).toInt();
        day = match.captured(3).toInt();
    } else if ((match = dotForm.match(dayPart)).hasMatch()) {
        day = match.captured(1).toInt();
        month = match.captured(2).toInt();
        year = match.captured(3).toInt();
    } else if ((match = slashForm.match(dayPart)).hasMatch()) {
        const bool monthFirst = DateFormat == QLatin1String("MM/dd/yyyy");
        month = match.captured(monthFirst ? 1 : 2).toInt();
        day = match.captured(monthFirst ? 2 : 1).toInt();
        year = match.captured(3).toInt();
    } else {
        return false;
    }
    if (year < platform::MinYear || year > platform::MaxYear || !QDate(year, month, day).isValid())
        return false;

    OleDate time = 0;
    if (!timePart.isEmpty()) {
        const QRegularExpressionMatch clock = timeForm.match(timePart);
        if (!clock.hasMatch())
            return false;
        const int hour = clock.captured(1).toInt();
        const int minute = clock.captured(2).toInt();
        const int second = clock.captured(3).isEmpty() ? 0 : clock.captured(3).toInt();
        if (hour > 23 || minute > 59 || second > 59)
            return false;
        time = platform::TimeSerial(hour, minute, second);
    }
    *date = platform::fromQDate(QDate(year, month, day)) + time;
    return true;
}

} // namespace compute
