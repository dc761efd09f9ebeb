#include "records/holidayrecord.h"

#include "platform/messages.h"
#include "platform/vbnum.h"
#include "records/datafilesupport.h"
#include "records/scanner.h"
#include "records/sorts.h"

#include <algorithm>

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

// A broken element: its number in the file (from 1) and what is wrong with it.
struct Fault
{
    int entry;
    int number;
    QString description;
};

// The number at the start of an attribute value, rounded half to even; false (with the
// fault) when it does not fit into 16 bits.
bool attributeNumber(const QString &rule, const QString &name, qint16 *number, Fault *fault)
{
    bool ok = false;
    *number = platform::CInt(platform::Val(GetAttributeValue(rule, name)), &ok);
    if (!ok) {
        fault->number = ErrorOverflow;
        fault->description = QStringLiteral("die Zahl im Attribut %1 liegt außerhalb von "
                                            "-32768 bis 32767 (Überlauf)")
                                 .arg(name);
    }
    return ok;
}

// Reads one holiday element's content into a record; false (with the fault) when a number
// does not fit.
bool readHoliday(const QString &part, HolidayRecord *record, Fault *fault)
{
    record->Text = decodeReferences(
        GetTagContent(part, QStringLiteral("<text>"), QStringLiteral("</text>")));
    // The rules are tested one after the other: an element with several keeps the fields
    // of each and the kind of the last.
    if (part.contains(QLatin1String("<date"))) {
        record->Kind = QStringLiteral("date");
        const QString rule = GetTagContent(part, QStringLiteral("<date"), QStringLiteral("/>"));
        if (!attributeNumber(rule, QStringLiteral("day"), &record->Day, fault)
            || !attributeNumber(rule, QStringLiteral("month"), &record->Month, fault))
            return false;
    }
    if (part.contains(QLatin1String("<eastersunday"))) {
        record->Kind = QStringLiteral("eastersunday");
        const QString rule
            = GetTagContent(part, QStringLiteral("<eastersunday"), QStringLiteral("/>"));
        if (!attributeNumber(rule, QStringLiteral("bias"), &record->Bias, fault))
            return false;
    }
    if (part.contains(QLatin1String("<advent1"))) {
        record->Kind = QStringLiteral("advent1");
        const QString rule = GetTagContent(part, QStringLiteral("<advent1"), QStringLiteral("/>"));
        if (!attributeNumber(rule, QStringLiteral("bias"), &record->Bias, fault))
            return false;
    }
    return true;
}

// One message for the whole file, naming it, with every element left out; its error
// number is that of the first fault.
void reportFaults(const QString &file, const QList<Fault> &faults, bool tail)
{
    const QString name = file.isEmpty() ? QString() : file + QLatin1Char(' ');
    QString description = QStringLiteral("Die Feiertagsdatei %1ist beschädigt.").arg(name);
    // A file broken throughout would give a message longer than any screen.
    constexpr qsizetype Listed = 10;
    for (qsizetype i = 0; i < std::min(faults.size(), Listed); ++i)
        description += QStringLiteral(" Eintrag Nr. %1: %2.")
                           .arg(faults.at(i).entry)
                           .arg(faults.at(i).description);
    if (faults.size() > Listed)
        description
            += QStringLiteral(" Dazu %1 weitere fehlerhafte Einträge.").arg(faults.size() - Listed);
    if (!faults.isEmpty())
        description += faults.size() == 1
            ? QStringLiteral(" Dieser Eintrag wurde nicht gelesen, alle anderen wurden gelesen.")
            : QStringLiteral(" Diese Einträge wurden nicht gelesen, alle anderen wurden gelesen.");
    if (!tail)
        description += QStringLiteral(" Die Datei ist unvollständig: ihr Ende </corvessa> fehlt.");
    ui::ErrorMessage(
        ProcedureName, faults.isEmpty() ? ErrorPastEndOfFile : faults.first().number, description);
}

} // namespace

void Get_Holiday_Data(const QString &text)
{
    HolidayRecords = QList<HolidayRecord>(1);
    HolidayFileTitle = decodeReferences(
        GetTagContent(text, QStringLiteral("<title>"), QStringLiteral("</title>")));
    if (text.isEmpty())
        return;

    // A hand-written file may put its elements anywhere on a line. An element without its
    // end, or whose end belongs to a later element, would merge two special days: it is
    // left out, as is one with a number that does not fit, and the reading goes on.
    const RecordBodies cut = cutBodies(text, QStringLiteral("holiday"), RecordTags::Anywhere);
    QList<Fault> faults;
    for (const int entry : cut.skipped)
        faults.append(
            { entry, ErrorInvalidArgument, QStringLiteral("nicht mit </holiday> abgeschlossen") });
    // The bodies are the elements in file order without the skipped ones (both ascending).
    int entry = 0;
    qsizetype nextSkipped = 0;
    for (const QString &part : cut.bodies) {
        ++entry;
        while (nextSkipped < cut.skipped.size() && cut.skipped.at(nextSkipped) == entry) {
            ++entry;
            ++nextSkipped;
        }
        HolidayRecord record;
        Fault fault { entry, 0, QString() };
        if (readHoliday(part, &record, &fault))
            HolidayRecords.append(record);
        else
            faults.append(fault);
    }
    std::sort(faults.begin(), faults.end(),
        [](const Fault &a, const Fault &b) { return a.entry < b.entry; });
    // A file cut off between two elements would otherwise lose its later special days
    // without a word.
    if (!faults.isEmpty() || !cut.tail)
        reportFaults(xmlFileOf(text), faults, cut.tail);
}

void SortHolidayRecords(QList<HolidayRecord> &records, bool ascending)
{
    sortByValue(records, ascending,
        [](const HolidayRecord &record) -> const QVariant & { return record.HolidaySortKey; });
}

} // namespace records
