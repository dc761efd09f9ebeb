#include "records/holidayrecord.h"

#include "platform/messages.h"
#include "platform/vbnum.h"
#include "records/scanner.h"
#include "records/sorts.h"

namespace records {

QList<HolidayRecord> HolidayRecords(1);
QString HolidayFileTitle;

namespace {

const QString ProcedureName = QStringLiteral("Get_Holiday_Data");
const QString HolidayOpen = QStringLiteral("<holiday>");
const QString HolidayClose = QStringLiteral("</holiday>");

// The error numbers of the platform's runtime, so that the messages read like those of the
// other readers.
constexpr int ErrorInvalidArgument = 5;
constexpr int ErrorOverflow = 6;
constexpr int ErrorPastEndOfFile = 62;

// Names and titles are plain text that the pages escape when they show them, so the
// references a hand-written file uses for "<", "&" and for characters outside the code page
// become the characters themselves here. A reference that names no character stays as it
// is.
QString decodeReferences(const QString &text)
{
    if (!text.contains(QLatin1Char('&')))
        return text;
    QString result;
    result.reserve(text.size());
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype amp = text.indexOf(QLatin1Char('&'), pos);
        if (amp < 0) {
            result += QStringView(text).mid(pos);
            break;
        }
        result += QStringView(text).mid(pos, amp - pos);
        const qsizetype semicolon = text.indexOf(QLatin1Char(';'), amp + 1);
        const QStringView name = semicolon > amp && semicolon - amp <= 10
            ? QStringView(text).mid(amp + 1, semicolon - amp - 1)
            : QStringView();
        char32_t code = 0;
        if (name.startsWith(u'#')) {
            bool ok = false;
            const uint value = (name.size() > 1 && (name.at(1) == u'x' || name.at(1) == u'X'))
                ? name.mid(2).toUInt(&ok, 16)
                : name.mid(1).toUInt(&ok, 10);
            const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
            if (ok && value > 0 && value <= 0x10FFFF && !surrogate)
                code = value;
        } else if (name == u"lt") {
            code = '<';
        } else if (name == u"gt") {
            code = '>';
        } else if (name == u"amp") {
            code = '&';
        } else if (name == u"quot") {
            code = '"';
        } else if (name == u"apos") {
            code = '\'';
        }
        if (code == 0) {
            result += QLatin1Char('&');
            pos = amp + 1;
            continue;
        }
        result += QString::fromUcs4(&code, 1);
        pos = semicolon + 1;
    }
    return result;
}

// The number at the start of an attribute value, rounded half to even; false when it does
// not fit into 16 bits.
bool attributeNumber(const QString &rule, const QString &name, qint16 *number)
{
    bool ok = false;
    *number = platform::CInt(platform::Val(GetAttributeValue(rule, name)), &ok);
    if (!ok)
        ui::ErrorMessage(ProcedureName, ErrorOverflow,
            QStringLiteral("Überlauf: die Zahl im Attribut %1 liegt außerhalb "
                           "von -32768 bis 32767.")
                .arg(name));
    return ok;
}

// Reads one holiday element's content into a record; false after a reported failure.
bool readHoliday(const QString &part, HolidayRecord *record)
{
    record->Text = decodeReferences(
        GetTagContent(part, QStringLiteral("<text>"), QStringLiteral("</text>")));
    // The rules are tested one after the other: an element with several keeps the fields
    // of each and the kind of the last.
    if (part.contains(QLatin1String("<date"))) {
        record->Kind = QStringLiteral("date");
        const QString rule = GetTagContent(part, QStringLiteral("<date"), QStringLiteral("/>"));
        if (!attributeNumber(rule, QStringLiteral("day"), &record->Day)
            || !attributeNumber(rule, QStringLiteral("month"), &record->Month))
            return false;
    }
    if (part.contains(QLatin1String("<eastersunday"))) {
        record->Kind = QStringLiteral("eastersunday");
        const QString rule
            = GetTagContent(part, QStringLiteral("<eastersunday"), QStringLiteral("/>"));
        if (!attributeNumber(rule, QStringLiteral("bias"), &record->Bias))
            return false;
    }
    if (part.contains(QLatin1String("<advent1"))) {
        record->Kind = QStringLiteral("advent1");
        const QString rule = GetTagContent(part, QStringLiteral("<advent1"), QStringLiteral("/>"));
        if (!attributeNumber(rule, QStringLiteral("bias"), &record->Bias))
            return false;
    }
    return true;
}

} // namespace

void Get_Holiday_Data(const QString &text)
{
    HolidayRecords = QList<HolidayRecord>(1);
    HolidayFileTitle = decodeReferences(
        GetTagContent(text, QStringLiteral("<title>"), QStringLiteral("</title>")));
    if (text.isEmpty())
        return;

    qsizetype p = 0;
    for (;;) {
        const qsizetype s = text.indexOf(HolidayOpen, p);
        if (s < 0)
            break;
        const qsizetype contentStart = s + HolidayOpen.size();
        const qsizetype e = text.indexOf(HolidayClose, contentStart);
        // An element without its end, or one whose end belongs to a later element, would
        // merge two special days into one: it is reported and the reading ends there.
        const qsizetype nextOpen = text.indexOf(HolidayOpen, contentStart);
        if (e < 0 || (nextOpen >= 0 && nextOpen < e)) {
            ui::ErrorMessage(ProcedureName, ErrorInvalidArgument,
                QStringLiteral("Ein Eintrag <holiday> ist nicht mit </holiday> "
                               "abgeschlossen."));
            return;
        }
        p = e + HolidayClose.size();
        const QString part = trimBlanks(text.mid(contentStart, e - contentStart));
        HolidayRecord record;
        if (!readHoliday(part, &record))
            return;
        HolidayRecords.append(record);
    }
    // A file cut off between two elements would otherwise lose its later special days
    // without a word.
    if (text.indexOf(QLatin1String("</corvessa>"), p) < 0)
        ui::ErrorMessage(ProcedureName, ErrorPastEndOfFile,
            QStringLiteral("Die Datei ist unvollständig: ihr Ende </corvessa> "
                           "fehlt."));
}

void SortHolidayRecords(QList<HolidayRecord> &records, bool ascending)
{
    sortByValue(records, ascending,
        [](const HolidayRecord &record) -> const QVariant & { return record.HolidaySortKey; });
}

} // namespace records
