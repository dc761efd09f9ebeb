/*
 * Cuts the record elements out of a data file's text, converts the dates and texts stored in them,
 * and refuses writes to a blocked path. While a ReadingFile lives, its path stands in one shared
 * variable; cutRecordBodies() cuts with cutBodies() and hands the damage found to
 * reportDamagedCut(), which names that path in its message. On the saving side a WriteBlock
 * remembers a path, and refuseBlockedWrite() has to be asked before the write. Texts pass through
 * protectText() on the way out and restoreText() on the way in, and both need the same names and
 * replacement. The cutting and counting functions also leave positions behind in TagStartPos and
 * TagEndPos.
 */
#include "records/datafilesupport.h"

#include "platform/cp1252.h"
#include "platform/folders.h"
#include "platform/messages.h"
#include "records/scanner.h"

#include <QDir>
#include <QFileInfo>

namespace records {

namespace {

// The error numbers of the platform's runtime, so that the messages read like those of the
// other readers.
constexpr int ErrorInvalidArgument = 5;
constexpr int ErrorPastEndOfFile = 62;

// Fills up with zeros on the left: 7 in width 2 gives "07". A number wider than the width is
// written in full, not cut.
void appendPadded(QString &out, int value, int width)
{
    const QString digits = QString::number(value);
    for (qsizetype i = digits.size(); i < width; ++i)
        out += QLatin1Char('0');
    out += digits;
}

// Digits only, at least one; false otherwise.
bool readNumber(QStringView text, int *value)
{
    // Four digits at most keep the result at 9999 or below, so the sum cannot overflow.
    if (text.isEmpty() || text.size() > 4)
        return false;
    int result = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        result = result * 10 + (c.unicode() - '0');
    }
    *value = result;
    return true;
}

// Takes h:m or h:m:s with one to four digits per part, so "7:5" is five past seven; "24:00" fails
// the range test. The outputs may already be changed when it returns false, so they count only
// after true.
bool readTime(QStringView text, int *hour, int *minute, int *second)
{
    const QList<QStringView> parts = text.split(u':');
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    if (!readNumber(parts.at(0), hour) || !readNumber(parts.at(1), minute))
        return false;
    *second = 0;
    if (parts.size() == 3 && !readNumber(parts.at(2), second))
        return false;
    return *hour <= 23 && *minute <= 59 && *second <= 59;
}

} // namespace

// The path is kept in its canonical form because blocks() compares it with the canonical form of
// the path asked about; a relative and an absolute spelling of one file then match.
void WriteBlock::block(const QString &path, const QString &refusal)
{
    m_path = canonicalDataPath(path);
    m_refusal = refusal;
}

void WriteBlock::clear()
{
    m_path.clear();
    m_refusal.clear();
}

bool WriteBlock::blocks(const QString &path) const
{
    // An empty path stays empty in its canonical form and would equal the empty m_path left by
    // clear(), so isBlocked() is asked before the comparison.
    return isBlocked() && canonicalDataPath(path) == m_path;
}

// True means that the write must not take place and that the user has been told; false comes
// without a message. The block's own refusal text goes before the general one.
bool refuseBlockedWrite(const WriteBlock &block, const QString &path)
{
    if (!block.blocks(path))
        return false;
    ui::MsgBox(!block.refusal().isEmpty()
            ? block.refusal()
            : QStringLiteral("Die Datei wurde nicht vollständig gelesen und wird deshalb nicht "
                             "überschrieben: ")
                + path
                + QStringLiteral("\r\nBitte die Datei neu öffnen oder die Daten unter "
                                 "einem anderen Namen speichern."),
        ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("Datei speichern"));
    return true;
}

// False for a missing file, a folder and a file of zero bytes alike.
bool holdsSomething(const QString &path)
{
    const QFileInfo info(platform::programPath(path));
    return info.isFile() && info.size() > 0;
}

QString otherKindReadText(const QString &kindWords, const QString &path)
{
    return QStringLiteral("Keine gültige Corvessa ZT ") + kindWords + QStringLiteral(" Datei: ")
        + path + QStringLiteral("\r\nDie Datei bleibt unverändert und wird nicht überschrieben.");
}

// roleName is put in twice, after "ist keine" and after "öffnen Sie eine", so it has to be a
// wording that fits both places.
QString otherKindSaveRefusal(const QString &path, const QString &roleName)
{
    return QStringLiteral("Die Datei ") + path + QStringLiteral(" ist keine ") + roleName
        + QStringLiteral(" von Corvessa ZT und wird deshalb nicht überschrieben.\r\nBitte "
                         "speichern Sie die Daten unter einem anderen Namen (Datei > Speichern "
                         "unter) oder öffnen Sie eine ")
        + roleName + QLatin1Char('.');
}

QString canonicalDataPath(const QString &path)
{
    if (path.isEmpty())
        return path;
    // absoluteFilePath() also gives a path for a file that does not exist yet, which
    // canonicalFilePath() would not; cleanPath() then folds "." and ".." and doubled separators.
    return QDir::cleanPath(QFileInfo(platform::programPath(path)).absoluteFilePath());
}

namespace {

// One variable for the whole process, not one per thread. It is empty until a ReadingFile sets it.
QString &fileBeingRead()
{
    static QString path;
    return path;
}

// The tag stands alone on its line (blanks and tabs around it only).
bool aloneOnLine(QStringView text, qsizetype at, qsizetype length)
{
    // The beginning and the end of the text count as line ends too, and a carriage return counts
    // as a blank, so files with CR LF line ends pass the test.
    for (qsizetype i = at - 1; i >= 0 && text.at(i) != u'\n'; --i) {
        if (text.at(i) != u' ' && text.at(i) != u'\t' && text.at(i) != u'\r')
            return false;
    }
    for (qsizetype i = at + length; i < text.size() && text.at(i) != u'\n'; ++i) {
        if (text.at(i) != u' ' && text.at(i) != u'\t' && text.at(i) != u'\r')
            return false;
    }
    return true;
}

// The positions come in ascending order, which the single forward walk in cutBodies() relies on.
QList<qsizetype> tagPositions(QStringView text, const QString &tag, bool lineMode)
{
    QList<qsizetype> positions;
    for (qsizetype at = text.indexOf(tag); at >= 0; at = text.indexOf(tag, at + 1)) {
        if (!lineMode || aloneOnLine(text, at, tag.size()))
            positions.append(at);
    }
    return positions;
}

} // namespace

// Passes over hits that share their line with other text and gives the first one from the start
// position that stands alone, or -1.
qsizetype lineAloneTag(QStringView text, QStringView tag, qsizetype from)
{
    for (qsizetype at = text.indexOf(tag, from); at >= 0; at = text.indexOf(tag, at + 1)) {
        if (aloneOnLine(text, at, tag.size()))
            return at;
    }
    return -1;
}

QString elementOnItsLine(const QString &body, const QString &openTag, const QString &closeTag)
{
    const qsizetype open = body.indexOf(openTag);
    if (open < 0)
        return QString();
    const qsizetype contentStart = open + openTag.size();
    qsizetype lineEnd = body.indexOf(QLatin1Char('\n'), contentStart);
    if (lineEnd < 0)
        lineEnd = body.size();
    // The writers put such an element on one line: its end is the last close tag there, so
    // that a close tag inside the text of an older file does not cut it short.
    const qsizetype last = QStringView(body).left(lineEnd).lastIndexOf(closeTag);
    // last lies before contentStart when the line has no close tag, or has one only ahead of the
    // open tag. The first close tag after the content start is taken then, even on a later line.
    const qsizetype end = last >= contentStart ? last : body.indexOf(closeTag, contentStart);
    // Without a close tag end is -1 and the result is empty, so the caller cannot tell a missing
    // element from one without content.
    if (end < contentStart)
        return QString();
    return trimBlanks(body.mid(contentStart, end - contentStart));
}

// Works as a scope guard: the constructor keeps the path it replaces and the destructor puts it
// back. If file B is read while A is being read, path() gives B and then A again, provided that
// the guards end in reverse order, as local variables do.
ReadingFile::ReadingFile(const QString &path)
    : m_previous(fileBeingRead())
{
    fileBeingRead() = path;
}

ReadingFile::~ReadingFile()
{
    fileBeingRead() = m_previous;
}

QString ReadingFile::path()
{
    return fileBeingRead();
}

QString numberList(const QList<int> &numbers)
{
    QStringList texts;
    for (const int n : numbers)
        texts.append(QString::number(n));
    return texts.join(QStringLiteral(", "));
}

// Pairs each open tag with the next close tag behind it, provided that no other open tag comes
// first. With the tags open, close, open, open, close the bodies of the first and third record are
// cut and number 2 goes to skipped.
RecordBodies cutBodies(const QString &text, const QString &element)
{
    RecordBodies result;
    if (text.isEmpty())
        return result;
    const QString openTag = QLatin1Char('<') + element + QLatin1Char('>');
    const QString closeTag = QStringLiteral("</") + element + QLatin1Char('>');
    // Files written by the program put every record tag on a line of its own; a tag inside
    // a stored text (files of earlier versions did not neutralise them) never is. Where the
    // file shows that structure, only such tags count, and the texts read as texts.
    const QList<qsizetype> anyOpen = tagPositions(text, openTag, false);
    // A single open tag alone on its line settles the mode for the whole text. Where there is
    // none, as when everything stands on one line, every tag counts.
    bool lineMode = false;
    for (const qsizetype at : anyOpen) {
        if (aloneOnLine(text, at, openTag.size())) {
            lineMode = true;
            break;
        }
    }
    const QList<qsizetype> opens = lineMode ? tagPositions(text, openTag, true) : anyOpen;
    // Close tags are filtered in the same mode as the open ones; otherwise a close tag within a
    // stored text could end a record early.
    const QList<qsizetype> closes = tagPositions(text, closeTag, lineMode);

    qsizetype position = 0;
    qsizetype nextClose = 0;
    for (qsizetype k = 0; k < opens.size(); ++k) {
        const qsizetype start = opens.at(k);
        const qsizetype contentStart = start + openTag.size();
        // nextClose only moves forward. A close tag already used lies before the next record's
        // content and is passed over here, while one that a skipped record did not get is still
        // there for the record after it.
        while (nextClose < closes.size() && closes.at(nextClose) < contentStart)
            ++nextClose;
        const qsizetype end = nextClose < closes.size() ? closes.at(nextClose) : -1;
        const qsizetype following = k + 1 < opens.size() ? opens.at(k + 1) : -1;
        // A record without its end would take in the next one: it is left out, and the
        // reading goes on with the next record.
        if (end < 0 || (following >= 0 && following < end)) {
            // Numbers count from 1 over all the open tags found, skipped ones included, so they
            // tell the user the entry's place in the file.
            result.skipped.append(int(k + 1));
            continue;
        }
        QStringView body = QStringView(text).mid(contentStart, end - contentStart);
        while (!body.isEmpty() && body.front() == QLatin1Char(' '))
            body = body.mid(1);
        while (!body.isEmpty() && body.back() == QLatin1Char(' '))
            body.chop(1);
        result.bodies.append(body.toString());
        // Remembers the end of the last whole record, so that the search for the file's tail below
        // starts behind it and does not find the tail's wording inside an earlier record's text.
        position = end + closeTag.size();
        // Both positions count from 1 and stay at the last record cut; when no record is cut they
        // keep their earlier values.
        TagStartPos = qint32(start + 1);
        TagEndPos = qint32(end + 1);
    }
    // A file cut off between two records would otherwise lose its later records without a
    // word.
    result.tail = text.indexOf(QLatin1String(FileTail).trimmed(), position) >= 0;
    return result;
}

// The bodies are handed over even when the result is false: the whole records can be used, and
// false tells the caller that the file is damaged.
bool cutRecordBodies(
    const QString &text, const QString &element, const QString &procedure, QStringList *bodies)
{
    RecordBodies cut = cutBodies(text, element);
    *bodies = std::move(cut.bodies);
    return reportDamagedCut(cut.skipped, cut.tail, element, procedure);
}

bool reportDamagedCut(
    const QList<int> &skipped, bool tail, const QString &element, const QString &procedure)
{
    const QString closeTag = QStringLiteral("</") + element + QLatin1Char('>');
    // The path brings its own trailing blank, so the sentence reads correctly with and without a
    // path.
    const QString file
        = ReadingFile::path().isEmpty() ? QString() : ReadingFile::path() + QLatin1Char(' ');
    if (skipped.isEmpty() && tail)
        return true;
    QString description = QStringLiteral("Die Datei %1ist beschädigt.").arg(file);
    // arg() works on the new sentence alone, before it is appended. A percent sign in the path,
    // which is already part of the description, is therefore not taken for a placeholder.
    if (!skipped.isEmpty())
        description += (skipped.size() == 1
                ? QStringLiteral(" Der Eintrag Nr. %1 ist nicht mit %2 abgeschlossen und "
                                 "wurde nicht gelesen.")
                : QStringLiteral(" Die Einträge Nr. %1 sind nicht mit %2 abgeschlossen und "
                                 "wurden nicht gelesen."))
                           .arg(numberList(skipped), closeTag);
    if (!tail)
        description += QStringLiteral(" Die Datei ist unvollständig: ihr Ende </corvessa> fehlt.");
    description += QStringLiteral(" Alle anderen Einträge wurden gelesen; die Datei wird nicht "
                                  "überschrieben (Speichern unter ist möglich).");
    // Skipped records decide the error number; 62 is used only when nothing but the end is
    // missing.
    ui::ErrorMessage(
        procedure, skipped.isEmpty() ? ErrorPastEndOfFile : ErrorInvalidArgument, description);
    return false;
}

// Reads year-month-day or day.month.year, optionally followed by one blank and a time. The date is
// set only on success. A trailing blank makes the text invalid, because the time behind it is then
// empty.
bool readDateText(const QString &text, platform::OleDate *date)
{
    const QStringView all(text);
    const qsizetype blank = all.indexOf(u' ');
    const QStringView day = blank < 0 ? all : all.left(blank);
    int hour = 0, minute = 0, second = 0;
    if (blank >= 0 && !readTime(all.mid(blank + 1), &hour, &minute, &second))
        return false;
    int year = 0, month = 0, dayOfMonth = 0;
    const QList<QStringView> dashed = day.split(u'-');
    const QList<QStringView> dotted = day.split(u'.');
    if (dashed.size() == 3) {
        // The field widths keep the order of the parts certain: "05-01-2024" is refused rather
        // than read with 05 as the year.
        if (dashed.at(0).size() < 3 || dashed.at(1).size() != 2 || dashed.at(2).size() != 2
            || !readNumber(dashed.at(0), &year) || !readNumber(dashed.at(1), &month)
            || !readNumber(dashed.at(2), &dayOfMonth))
            return false;
    } else if (dotted.size() == 3) {
        // Day and month may have one digit here, but the year needs four, so a two-digit year is
        // refused and no century is assumed.
        if (dotted.at(0).size() > 2 || dotted.at(1).size() > 2 || dotted.at(2).size() != 4
            || !readNumber(dotted.at(0), &dayOfMonth) || !readNumber(dotted.at(1), &month)
            || !readNumber(dotted.at(2), &year))
            return false;
    } else {
        return false;
    }
    if (year < platform::MinYear || month < 1 || month > 12 || dayOfMonth < 1)
        return false;
    // Refuses days that the month does not have: for 2023-02-29 the month gives 28. The month was
    // checked above, so the QDate asked is a valid one.
    if (dayOfMonth > QDate(year, month, 1).daysInMonth())
        return false;
    bool ok = false;
    const platform::OleDate result = platform::DateSerial(year, month, dayOfMonth, &ok);
    if (!ok)
        return false;
    *date = result + platform::TimeSerial(hour, minute, second);
    return true;
}

// Year first and zeros in front make the texts of four-digit years sort by date, and
// readDateText() reads them back.
QString dayText(platform::OleDate date)
{
    QString out;
    out.reserve(10);
    appendPadded(out, platform::Year(date), 4);
    out += QLatin1Char('-');
    appendPadded(out, platform::Month(date), 2);
    out += QLatin1Char('-');
    appendPadded(out, platform::Day(date), 2);
    return out;
}

// Seconds are not written, so a date read back from this text lies on the full minute.
QString minuteText(platform::OleDate date)
{
    QString out = dayText(date);
    out += QLatin1Char(' ');
    appendPadded(out, platform::Hour(date), 2);
    out += QLatin1Char(':');
    appendPadded(out, platform::Minute(date), 2);
    return out;
}

namespace {

// The tag test of neutraliseTags: after "<" (and "/") one of the names and ">", or, in a
// text that a reader searches for tags, the start of a file's head, which an older reader
// took for the file's kind wherever it stood.
bool isSearchedTag(QStringView afterLt, const QStringList &names)
{
    // Without names nothing is a searched tag, not even the start of a head; protectReferences()
    // and restoreReferences() build on this.
    if (names.isEmpty())
        return false;
    if (afterLt.startsWith(u"!DOCTYPE") || afterLt.startsWith(u"?xml"))
        return true;
    qsizetype nameStart = 0;
    if (!afterLt.isEmpty() && afterLt.front() == u'/')
        nameStart = 1;
    for (const QString &name : names) {
        // The ">" has to follow the name at once, so the name "note" does not match a tag "notes",
        // nor a tag with attributes. The size is compared first because at() must not go past the
        // end.
        if (afterLt.mid(nameStart).startsWith(name) && nameStart + name.size() < afterLt.size()
            && afterLt.at(nameStart + name.size()) == u'>')
            return true;
    }
    return false;
}

} // namespace

QString neutraliseTags(const QString &text, const QStringList &names, const QString &replacement)
{
    if (!text.contains(QLatin1Char('<')))
        return text;
    QString result;
    result.reserve(text.size() + 8);
    qsizetype position = 0;
    while (position < text.size()) {
        const qsizetype lt = text.indexOf(QLatin1Char('<'), position);
        if (lt < 0) {
            result += QStringView(text).mid(position);
            break;
        }
        result += QStringView(text).mid(position, lt - position);
        result += isSearchedTag(QStringView(text).mid(lt + 1), names) ? replacement
                                                                      : QStringLiteral("<");
        // Goes on right behind the "<"; the rest of the tag is copied with the next piece, and the
        // replacement just written is not examined again.
        position = lt + 1;
    }
    return result;
}

// Returns the length of the decimal reference at the start of text, or 0 when there is none that
// the writer makes. character may be null when only the length is wanted.
qsizetype storedReference(QStringView text, QString *character)
{
    if (!text.startsWith(u"&#"))
        return 0;
    // Ten characters hold "&#", seven digits and the semicolon, enough for the highest code,
    // 1114111, and too few to overflow the sum below. An index under 3 means no semicolon or no
    // digit before it.
    const qsizetype semicolon = text.left(10).indexOf(u';');
    if (semicolon < 3)
        return 0;
    uint code = 0;
    for (const QChar c : text.mid(2, semicolon - 2)) {
        if (c < u'0' || c > u'9')
            return 0;
        code = code * 10 + (c.unicode() - u'0');
    }
    // Zero, the surrogate halves and numbers beyond Unicode are no characters and stay as plain
    // text.
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    const char32_t c = code;
    // A character above 0xFFFF becomes two QChars and so counts without a look at the code page.
    // Code 945, a Greek alpha, is accepted; code 65, the letter A, is not and stays as typed.
    const QString decoded = QString::fromUcs4(&c, 1);
    // Only what the writer makes: characters outside the code page, and the escaped "&".
    if (code != '&' && (decoded.size() == 1 && platform::fitsCp1252(decoded)))
        return 0;
    if (character)
        *character = decoded;
    return semicolon + 1;
}

// An "&" is escaped only where restoreText() would misread it, so "A & B" is stored unchanged.
// This comes before the tags are neutralised; in the other order the "&" of a replacement just
// written would be escaped as well.
QString protectText(const QString &text, const QStringList &names, const QString &replacement)
{
    const bool entity = replacement.startsWith(QLatin1Char('&'));
    QString escaped;
    if (text.contains(QLatin1Char('&'))) {
        escaped.reserve(text.size() + 8);
        // If the text itself contains a reference to code 945, its "&" becomes the reference to
        // code 38. On reading, that one turns back into "&", and the remaining "#945;" is copied
        // as plain characters.
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QStringView rest = QStringView(text).mid(i);
            // An "&" that the reader would take for something the writer made.
            const bool ambiguous = rest.front() == u'&'
                && (storedReference(rest, nullptr) > 0
                    || (entity && rest.startsWith(replacement)
                        && isSearchedTag(rest.mid(replacement.size()), names)));
            if (ambiguous)
                escaped += QLatin1String("&#38;");
            else
                escaped += rest.front();
        }
    } else {
        escaped = text;
    }
    return neutraliseTags(escaped, names, replacement);
}

// Undoes protectText() in one pass from left to right. Restored characters go straight to the
// result and are not looked at again, so an "&" that comes back cannot form a new reference with
// what follows.
QString restoreText(const QString &stored, const QStringList &names, const QString &replacement)
{
    if (!stored.contains(QLatin1Char('&')) && !stored.contains(replacement))
        return stored;
    QString result;
    result.reserve(stored.size());
    // The replacement must not be empty, since its first character is read here.
    const QChar lead = replacement.front();
    for (qsizetype i = 0; i < stored.size();) {
        const QStringView rest = QStringView(stored).mid(i);
        const QChar c = rest.front();
        if (c == u'&') {
            QString character;
            const qsizetype length = storedReference(rest, &character);
            if (length > 0) {
                result += character;
                i += length;
                continue;
            }
        }
        // The replacement turns back into "<" only in front of a searched tag; anywhere else it
        // was part of the text and is kept.
        if (c == lead && rest.startsWith(replacement)
            && isSearchedTag(rest.mid(replacement.size()), names)) {
            result += QLatin1Char('<');
            i += replacement.size();
            continue;
        }
        result += c;
        ++i;
    }
    return result;
}

namespace {

// No tag is searched for in these texts, so no "<" is neutralised and this replacement
// is never written.
const QString NoTagReplacement = QStringLiteral("&lt;");

} // namespace

// For texts in which no tags are searched: "<" stays as it is, and only an "&" that begins a
// reference is escaped. Such texts have to be read with restoreReferences().
QString protectReferences(const QString &text)
{
    return protectText(text, QStringList(), NoTagReplacement);
}

QString restoreReferences(const QString &stored)
{
    return restoreText(stored, QStringList(), NoTagReplacement);
}

// Counts every occurrence, also one within a stored text, so the number can be higher than that of
// the bodies from cutBodies().
qint32 countRecordElements(const QString &text, const QString &openTag)
{
    RecordCounter = 0;
    TagStartPos = 1;
    qsizetype hit = text.indexOf(openTag);
    while (hit >= 0) {
        ++RecordCounter;
        // Counted from 1, this is the place just behind the first character of the hit: with hits
        // at 0 and 40 the count is 2 and TagStartPos ends at 42. Without a hit it stays 1.
        TagStartPos = qint32(hit + 2);
        hit = text.indexOf(openTag, hit + 1);
    }
    return RecordCounter;
}

} // namespace records
