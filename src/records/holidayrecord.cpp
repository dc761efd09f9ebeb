#include "records/holidayrecord.h"

#include "platform/messages.h"
#include "platform/vbnum.h"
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

// Reads one holiday element into a record: the name as text, the rules from the rest of its
// content. False (with the fault) when the name shows nothing or a number does not fit.
bool readHoliday(const QString &name, const QString &rules, HolidayRecord *record, Fault *fault)
{
    record->Text = decodeReferences(trimBlanks(name));
    // A day without a name would stand in the lists as a date followed by nothing.
    if (record->Text.trimmed().isEmpty()) {
        fault->number = ErrorInvalidArgument;
        fault->description = QStringLiteral("der Name ist leer");
        return false;
    }
    // The rules are tested one after the other: an element with several keeps the fields
    // of each and the kind of the last.
    if (rules.contains(QLatin1String("<date"))) {
        record->Kind = QStringLiteral("date");
        const QString rule = GetTagContent(rules, QStringLiteral("<date"), QStringLiteral("/>"));
        if (!attributeNumber(rule, QStringLiteral("day"), &record->Day, fault)
            || !attributeNumber(rule, QStringLiteral("month"), &record->Month, fault))
            return false;
    }
    if (rules.contains(QLatin1String("<eastersunday"))) {
        record->Kind = QStringLiteral("eastersunday");
        const QString rule
            = GetTagContent(rules, QStringLiteral("<eastersunday"), QStringLiteral("/>"));
        if (!attributeNumber(rule, QStringLiteral("bias"), &record->Bias, fault))
            return false;
    }
    if (rules.contains(QLatin1String("<advent1"))) {
        record->Kind = QStringLiteral("advent1");
        const QString rule = GetTagContent(rules, QStringLiteral("<advent1"), QStringLiteral("/>"));
        if (!attributeNumber(rule, QStringLiteral("bias"), &record->Bias, fault))
            return false;
    }
    return true;
}

// One holiday element of the file, cut out of the text.
struct Element
{
    QString name; // between <text> and </text>, as written
    QString rules; // the rest of the content
    QString fault; // what keeps the element from being read; empty when it is whole
    qsizetype next = 0; // where the search for the next element goes on
    bool ended = false; // next lies behind the element's </holiday>
};

// Cuts the element whose content starts at contentStart. A name is text, whatever it holds:
// markup in it, even the file's own tags, stays part of the name and is never taken for the
// file's structure, so that no element is read in halves. A name that shows that its own end
// is missing (the end of its element, or a new element with a name of its own, comes before
// its </text>) leaves the element unread, and the reading goes on where the file goes on.
Element cutElement(const QString &text, qsizetype contentStart)
{
    static const QString NameOpen = QStringLiteral("<text>");
    static const QString NameClose = QStringLiteral("</text>");
    Element element;
    // The element ends at the first </holiday> from `from` on, unless a new element starts
    // before it; the position of that end, or -1. Inside a name whose end is missing, a
    // <holiday> starts a new element only when a name of its own follows it: else it is
    // taken for part of the name, not for a second element without a name.
    const auto findEnd = [&](qsizetype from, bool inName) -> qsizetype {
        const qsizetype close = text.indexOf(HolidayClose, from);
        qsizetype open = text.indexOf(HolidayOpen, from);
        if (inName && open >= 0 && close > open) {
            const qsizetype ownName = text.indexOf(NameOpen, open);
            open = ownName >= 0 && ownName < close ? text.lastIndexOf(HolidayOpen, ownName) : -1;
        }
        if (close >= 0 && (open < 0 || close < open)) {
            element.next = close + HolidayClose.size();
            element.ended = true;
            return close;
        }
        element.next = open >= 0 ? open : text.size();
        element.fault = QStringLiteral("nicht mit </holiday> abgeschlossen");
        return -1;
    };

    qsizetype nameAt = text.indexOf(NameOpen, contentStart);
    if (nameAt >= 0) {
        const qsizetype close = text.indexOf(HolidayClose, contentStart);
        const qsizetype open = text.indexOf(HolidayOpen, contentStart);
        // A <text> behind the element's end, or behind the start of the next element,
        // belongs to a later element.
        if ((close >= 0 && close < nameAt) || (open >= 0 && open < nameAt))
            nameAt = -1;
    }
    qsizetype rulesFrom = contentStart;
    if (nameAt >= 0) {
        const qsizetype nameStart = nameAt + NameOpen.size();
        const qsizetype nameEnd = text.indexOf(NameClose, nameStart);
        const QStringView name
            = QStringView(text).mid(nameStart, (nameEnd < 0 ? text.size() : nameEnd) - nameStart);
        const qsizetype innerOpen = name.indexOf(HolidayOpen);
        if (nameEnd < 0 || name.contains(HolidayClose)
            || (innerOpen >= 0 && name.indexOf(NameOpen, innerOpen) >= 0)) {
            element.fault = findEnd(contentStart, true) >= 0
                ? QStringLiteral("<text> nicht mit </text> abgeschlossen")
                : QStringLiteral("weder <text> mit </text> noch der Eintrag mit </holiday> "
                                 "abgeschlossen");
            return element;
        }
        element.name = name.toString();
        rulesFrom = nameEnd + NameClose.size();
    }
    const qsizetype close = findEnd(rulesFrom, false);
    if (close < 0)
        return element;
    if (nameAt < 0) {
        element.fault = QStringLiteral("der Name fehlt (kein <text>)");
        return element;
    }
    const QStringView rest = QStringView(text).mid(rulesFrom, close - rulesFrom);
    // A second end of the name after it: the name held "</text>", and where it really ends
    // cannot be told.
    if (rest.contains(NameClose)) {
        element.fault = QStringLiteral(
            "der Name enthält </text> (in einem Namen als &lt;/text&gt; zu schreiben)");
        return element;
    }
    element.rules = rest.toString();
    element.rules.prepend(QStringView(text).mid(contentStart, nameAt - contentStart));
    return element;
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

    // A hand-written file may put its elements anywhere on a line. A broken element is left
    // out whole, as is one with a number that does not fit, and the reading goes on.
    QList<Fault> faults;
    qsizetype position = 0; // where the search for the next element goes on
    qsizetype ended = 0; // behind the last </holiday>
    int entry = 0;
    for (qsizetype start = text.indexOf(HolidayOpen); start >= 0;
         start = text.indexOf(HolidayOpen, position)) {
        ++entry;
        const Element element = cutElement(text, start + HolidayOpen.size());
        position = element.next;
        if (element.ended)
            ended = element.next;
        if (!element.fault.isEmpty()) {
            faults.append({ entry, ErrorInvalidArgument, element.fault });
            continue;
        }
        HolidayRecord record;
        Fault fault { entry, 0, QString() };
        if (readHoliday(element.name, element.rules, &record, &fault))
            HolidayRecords.append(record);
        else
            faults.append(fault);
    }
    // A file cut off between two elements would otherwise lose its later special days
    // without a word.
    const bool tail = text.indexOf(QLatin1String(FileTail).trimmed(), ended) >= 0;
    if (!faults.isEmpty() || !tail)
        reportFaults(xmlFileOf(text), faults, tail);
}

void SortHolidayRecords(QList<HolidayRecord> &records, bool ascending)
{
    sortByValue(records, ascending,
        [](const HolidayRecord &record) -> const QVariant & { return record.HolidaySortKey; });
}

} // namespace records
