#include "records/datafilesupport.h"

#include "platform/folders.h"
#include "platform/messages.h"
#include "records/scanner.h"

#include <QDir>
#include <QFileInfo>

#include <limits>

namespace records {

namespace {

// The error numbers of the platform's runtime, so that the messages read like those of the
// other readers.
constexpr int ErrorInvalidArgument = 5;
constexpr int ErrorPastEndOfFile = 62;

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

void WriteBlock::block(const QString &path)
{
    m_path = canonicalDataPath(path);
}

void WriteBlock::clear()
{
    m_path.clear();
}

bool WriteBlock::blocks(const QString &path) const
{
    return isBlocked() && canonicalDataPath(path) == m_path;
}

bool refuseBlockedWrite(const WriteBlock &block, const QString &path)
{
    if (!block.blocks(path))
        return false;
    ui::MsgBox(QStringLiteral("Die Datei wurde nicht vollständig gelesen und wird deshalb nicht "
                              "überschrieben: ")
            + path
            + QStringLiteral("\r\nBitte die Datei neu öffnen oder die Daten unter "
                             "einem anderen Namen speichern."),
        ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("Datei speichern"));
    return true;
}

QString canonicalDataPath(const QString &path)
{
    if (path.isEmpty())
        return path;
    return QDir::cleanPath(QFileInfo(platform::programPath(path)).absoluteFilePath());
}

bool cutRecordBodies(
    const QString &text, const QString &element, const QString &procedure, QStringList *bodies)
{
    bodies->clear();
    if (text.isEmpty())
        return true;
    const QString openTag = QLatin1Char('<') + element + QLatin1Char('>');
    const QString closeTag = QStringLiteral("</") + element + QLatin1Char('>');
    qsizetype position = 0;
    for (;;) {
        const qsizetype start = text.indexOf(openTag, position);
        if (start < 0)
            break;
        const qsizetype contentStart = start + openTag.size();
        const qsizetype end = text.indexOf(closeTag, contentStart);
        // An element without its end, or one whose end belongs to a later element, would
        // lose its text or merge two records into one.
        const qsizetype nextOpen = text.indexOf(openTag, contentStart);
        if (end < 0 || (nextOpen >= 0 && nextOpen < end)) {
            ui::ErrorMessage(procedure, ErrorInvalidArgument,
                QStringLiteral("Die Datei ist beschädigt: ein Eintrag %1 ist nicht "
                               "mit %2 abgeschlossen. Nur die Einträge davor wurden "
                               "gelesen; die Datei wird nicht überschrieben.")
                    .arg(openTag, closeTag));
            return false;
        }
        QStringView body = QStringView(text).mid(contentStart, end - contentStart);
        while (!body.isEmpty() && body.front() == QLatin1Char(' '))
            body = body.mid(1);
        while (!body.isEmpty() && body.back() == QLatin1Char(' '))
            body.chop(1);
        bodies->append(body.toString());
        position = end + closeTag.size();
        TagStartPos = qint32(start + 1);
        TagEndPos = qint32(end + 1);
    }
    // A file cut off between two records would otherwise lose its later records without a
    // word.
    if (text.indexOf(QLatin1String(FileTail).trimmed(), position) < 0) {
        ui::ErrorMessage(procedure, ErrorPastEndOfFile,
            QStringLiteral("Die Datei ist unvollständig: ihr Ende </corvessa> fehlt. "
                           "Die Datei wird nicht überschrieben."));
        return false;
    }
    return true;
}

qint32 nextFreeId(qint32 largest, const QSet<qint32> &used)
{
    constexpr qint64 greatest = std::numeric_limits<qint32>::max();
    qint64 id = qint64(std::max(largest, 0)) + 1;
    while (id <= greatest && used.contains(qint32(id)))
        ++id;
    if (id > greatest) {
        id = 1;
        while (used.contains(qint32(id)))
            ++id;
    }
    return qint32(id);
}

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
        if (dashed.at(0).size() < 3 || dashed.at(1).size() != 2 || dashed.at(2).size() != 2
            || !readNumber(dashed.at(0), &year) || !readNumber(dashed.at(1), &month)
            || !readNumber(dashed.at(2), &dayOfMonth))
            return false;
    } else if (dotted.size() == 3) {
        if (dotted.at(0).size() > 2 || dotted.at(1).size() > 2 || dotted.at(2).size() != 4
            || !readNumber(dotted.at(0), &dayOfMonth) || !readNumber(dotted.at(1), &month)
            || !readNumber(dotted.at(2), &year))
            return false;
    } else {
        return false;
    }
    if (year < platform::MinYear || month < 1 || month > 12 || dayOfMonth < 1)
        return false;
    if (dayOfMonth > QDate(year, month, 1).daysInMonth())
        return false;
    bool ok = false;
    const platform::OleDate result = platform::DateSerial(year, month, dayOfMonth, &ok);
    if (!ok)
        return false;
    *date = result + platform::TimeSerial(hour, minute, second);
    return true;
}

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

QString minuteText(platform::OleDate date)
{
    QString out = dayText(date);
    out += QLatin1Char(' ');
    appendPadded(out, platform::Hour(date), 2);
    out += QLatin1Char(':');
    appendPadded(out, platform::Minute(date), 2);
    return out;
}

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
        qsizetype nameStart = lt + 1;
        if (nameStart < text.size() && text.at(nameStart) == QLatin1Char('/'))
            ++nameStart;
        bool isTag = false;
        for (const QString &name : names) {
            if (QStringView(text).mid(nameStart).startsWith(name)
                && nameStart + name.size() < text.size()
                && text.at(nameStart + name.size()) == QLatin1Char('>')) {
                isTag = true;
                break;
            }
        }
        result += isTag ? replacement : QStringLiteral("<");
        position = lt + 1;
    }
    return result;
}

qint32 countRecordElements(const QString &text, const QString &openTag)
{
    RecordCounter = 0;
    TagStartPos = 1;
    qsizetype hit = text.indexOf(openTag);
    while (hit >= 0) {
        ++RecordCounter;
        TagStartPos = qint32(hit + 2);
        hit = text.indexOf(openTag, hit + 1);
    }
    return RecordCounter;
}

} // namespace records
