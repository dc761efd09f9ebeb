/*
 * Builds the markup of a link from what the user entered, and the lists of persons, days and notes
 * to choose from. linkMarkup picks the form by the kind of link: a web site becomes an HTML
 * anchor, the others a "[[target|label]]" wiki link. Input that cannot be used is reported in a
 * message box here, and the caller just gets nullopt. The record lists are read from entry 1 to
 * their upper bound.
 */
#include "editing/linkwizard.h"

#include "compute/dateformats.h"
#include "compute/elementids.h"
#include "mainwindow/prompts.h"
#include "platform/messages.h"
#include "platform/timereading.h"
#include "records/addressname.h"
#include "records/addressrecord.h"
#include "records/calendarrecord.h"
#include "records/diaryfile.h"
#include "records/notesfile.h"
#include "settings/settings.h"

#include <QRegularExpression>
#include <algorithm>

namespace editing {

using namespace platform;

QString LinkWizardText;
bool LinkWizardCancelled = true;

namespace {

// What would end a wiki link early or split its target from its label.
QString wikiPart(QString text)
{
    text.remove(QLatin1String("]]"));
    text.remove(u'|');
    return text;
}

// A description of blanks counts as none, so the link falls back to its own label.
bool present(const QString &description)
{
    return !description.trimmed().isEmpty();
}

void warn(const QString &text)
{
    ui::MsgBox(text, ui::Buttons::Ok, ui::Icon::Exclamation);
}

// A web address as a link target: "http://" in front unless it names http or https already
// (in any letter case; the scheme is then written in lower case, as the page actions read
// it). Characters that would end the attribute or the tag are percent-encoded.
QString webTarget(const QString &address, bool *prefixed)
{
    QString target = address;
    *prefixed = false;
    for (const QLatin1String scheme : { QLatin1String("http://"), QLatin1String("https://") }) {
        if (target.startsWith(scheme, Qt::CaseInsensitive)) {
            target.replace(0, scheme.size(), scheme);
            return target;
        }
    }
    *prefixed = true;
    target.prepend(QLatin1String("http://"));
    return target;
}

// Both kinds of quotes are encoded because linkMarkup puts the same target into a double-quoted
// href and a single-quoted id. A "%" stays as it is, so an address that is already percent-encoded
// is not encoded twice.
QString attributeSafe(const QString &url)
{
    QString out;
    for (const QChar ch : url) {
        switch (ch.unicode()) {
        case '"':
            out += QLatin1String("%22");
            break;
        case '\'':
            out += QLatin1String("%27");
            break;
        case '<':
            out += QLatin1String("%3C");
            break;
        case '>':
            out += QLatin1String("%3E");
            break;
        case ' ':
            out += QLatin1String("%20");
            break;
        default:
            out += ch;
        }
    }
    return out;
}

} // namespace

// Reads a typed day, with a time after the first white space when withTime is set. Each failure
// shows its own message before nullopt is returned, so callers must not warn again. Without a time
// the result is the bare day, that is midnight.
std::optional<OleDate> typedLinkDay(const QString &typed, bool withTime)
{
    const QString text = typed.trimmed();
    if (text.isEmpty()) {
        warn(QStringLiteral("Kein Datum!"));
        return std::nullopt;
    }
    QString dateText = text;
    QString timeText;
    if (withTime) {
        // The text is trimmed, so a blank can't stand at position 0. "1.5.2024 14:30" is cut into
        // "1.5.2024" and "14:30"; further blanks before the time are trimmed off.
        const qsizetype blank = text.indexOf(QRegularExpression(QStringLiteral("\\s")));
        if (blank > 0) {
            dateText = text.left(blank);
            timeText = text.mid(blank + 1).trimmed();
        }
    }
    const std::optional<QDate> date = mainwindow::dateInputTextDate(dateText);
    if (!date) {
        warn(QStringLiteral("Kein Datum!\r\n") + mainwindow::dateInputError(dateText));
        return std::nullopt;
    }
    OleDate day = fromQDate(*date);
    if (!timeText.isEmpty()) {
        const TimeReading time = readTime(timeText);
        if (!time.isTime()) {
            warn(time.message);
            return std::nullopt;
        }
        // A date's time is the fraction of its day, so 18:00 adds 0.75.
        day += time.dayFraction();
    }
    return day;
}

// Returns the finished markup, or nullopt when there is nothing to insert. The user has then been
// told why, except for an unknown kind, which is passed over silently.
std::optional<QString> linkMarkup(const LinkInput &input)
{
    const QString &description = input.description;
    switch (input.kind) {
    case LinkPerson: {
        if (input.name.isEmpty()) {
            warn(QStringLiteral("Kein Name!"));
            return std::nullopt;
        }
        QString markup = QStringLiteral("[[") + wikiPart(input.name.trimmed());
        // Without a description the link has no "|" part and consists of the name alone.
        if (present(description))
            markup += u'|' + wikiPart(description);
        return markup + QStringLiteral("]]");
    }
    case LinkDiary:
    case LinkNote: {
        const bool diary = input.kind == LinkDiary;
        // Only a note's link carries a time; for a diary link the whole typed text has to be a
        // date.
        const std::optional<OleDate> day = typedLinkDay(input.dayText, !diary);
        if (!day)
            return std::nullopt;
        const QString target = diary ? Format(*day, QStringLiteral("yyyy-mm-dd"))
                                     : Format(*day, QStringLiteral("yyyy-mm-dd hh:nn"));
        // The fallback label is the day as the user typed it, while the target always has the
        // fixed format.
        const QString label = present(description) ? description : input.dayText.trimmed();
        return (diary ? QStringLiteral("[[tagebuch:") : QStringLiteral("[[notiz:")) + target + u'|'
            + wikiPart(label) + QStringLiteral("]]");
    }
    case LinkDate: {
        const OleDate day = DatePartOnly(input.day);
        const QString label
            = present(description) ? description.trimmed() : compute::FormatDateUser(day).trimmed();
        return QStringLiteral("[[datum:") + Format(day, QStringLiteral("yyyy-mm-dd")) + u'|'
            + wikiPart(label) + QStringLiteral("]]");
    }
    case LinkWebSite: {
        const QString address = input.webSite.trimmed();
        bool prefixed = false;
        const QString target = attributeSafe(webTarget(address, &prefixed));
        const QString label = present(description) ? description.trimmed() : address;
        // The label is text inside an HTML element, so it is escaped for HTML instead of going
        // through wikiPart like the wiki labels.
        return QStringLiteral("<a href=\"") + target + QStringLiteral("\" id='") + target
            + QStringLiteral("'>") + label.toHtmlEscaped() + QStringLiteral("</a>");
    }
    case LinkFile: {
        const QString path = input.file.trimmed();
        // A file's name is no markup: the label is its text.
        const QString label = present(description) ? description.trimmed() : path;
        return QStringLiteral("[[datei:") + compute::fileLinkTarget(path) + u'|'
            + compute::linkSafeText(label) + QStringLiteral("]]");
    }
    default:
        return std::nullopt;
    }
}

int linkWizardPreselection()
{
    const int kind = settings::SettingLinkWizardSelection;
    // The setting may hold a number that is no kind of link; the first kind is then preselected.
    return kind >= LinkPerson && kind <= LinkFile ? kind : LinkPerson;
}

QStringList linkPersonNames()
{
    QStringList names;
    for (qint32 i = 1; i <= records::upperBound(records::AddressRecords); ++i)
        names << records::FormatNameHTML(i, false, true, true, false, false);
    // Sorting has to come before the unique below, which only drops equal names standing next to
    // each other.
    std::stable_sort(names.begin(), names.end(),
        [](const QString &a, const QString &b) { return QString::localeAwareCompare(a, b) < 0; });
    // The addresses of one person, and persons of the same name, are one entry.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

QStringList linkDiaryDays()
{
    QStringList days;
    // One text per record, in record order and with duplicates kept: position 0 of the list
    // belongs to record 1.
    for (qint32 i = 1; i <= records::upperBound(records::DiaryRecords); ++i)
        days << compute::FormatDateUser(DatePartOnly(records::DiaryRecords.at(i).EntryDate));
    return days;
}

QString linkNoteDateText(qint32 noteIndex)
{
    // Any index outside the records, such as 0 for no note, gives an empty text.
    if (noteIndex < 1 || noteIndex > records::upperBound(records::NoteRecords))
        return QString();
    const OleDate date = records::NoteRecords.at(noteIndex).EntryDate;
    return compute::FormatDateUser(DatePartOnly(date)) + u' '
        + Format(date, QStringLiteral("hh:nn"));
}

QStringList linkNoteItems()
{
    QStringList items;
    // The items are neither sorted nor merged, so the item at position p belongs to note p + 1,
    // the index linkNoteDateText takes.
    for (qint32 i = 1; i <= records::upperBound(records::NoteRecords); ++i)
        items << records::NoteRecords.at(i).Title + QStringLiteral(" - ") + linkNoteDateText(i);
    return items;
}

} // namespace editing
