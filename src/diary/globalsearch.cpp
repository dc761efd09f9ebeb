/*
 * Searches calendar, addresses, diary and notes for one text and writes all hits to a single page.
 * SearchGlobal passes the password gate, brings the calendar's computed fields up to date and then
 * runs the four section functions in a fixed order, each under its own heading. A section writes
 * its hits through a chunked list and returns their number, or NotSearched when it has already
 * explained why there is none. Every section gets the text twice: trimmed and in lower case for
 * comparing, and as typed for highlighting.
 */
#include "diary/globalsearch.h"

#include "compute/dateformats.h"
#include "compute/displaytexts.h"
#include "compute/elementids.h"
#include "compute/occurrences.h"
#include "diary/diary.h"
#include "diary/notes.h"
#include "diary/rtfhtml.h"
#include "diary/rtfplaintext.h"
#include "diary/searchtexts.h"
#include "mainwindow/history.h"
#include "mainwindow/prompts.h"
#include "mainwindow/viewdispatcher.h"
#include "platform/htmldocument.h"
#include "platform/textutils.h"
#include "records/addressname.h"
#include "records/addressrecord.h"
#include "records/calendarrecord.h"
#include "records/diaryfile.h"
#include "records/notesfile.h"
#include "settings/settings.h"
#include "views/inlinerules.h"
#include "views/pageframe.h"
#include "views/recordsearch.h"
#include "views/rowchunks.h"

namespace diary {

namespace {

using records::upperBound;

// What a section's writer returns when it could not search its part.
constexpr int NotSearched = -1;

// A plain field as page text; the line breaks a note holds as "<br/>" stay line breaks.
QString fieldHtml(const QString &text)
{
    // Everything is escaped first, then just the two spellings of the line break are turned back,
    // so any other tag in a field shows as text.
    QString html = views::escapeHtml(text);
    html.replace(QStringLiteral("&lt;br/&gt;"), QStringLiteral("<br/>"));
    html.replace(QStringLiteral("&lt;br&gt;"), QStringLiteral("<br>"));
    return html;
}

QString userDate(platform::OleDate date)
{
    return platform::Format(date, compute::DateFormat);
}

// Reads DisplayText, DisplaySummary and NextOccurrence, which SearchGlobal has to compute
// beforehand.
int calendarSection(platform::HtmlDocument &document, const QString &search, const QString &match)
{
    views::ChunkedList list(document, views::HitsPerChunk);
    int hits = 0;
    auto &records = records::CalendarRecords;
    for (qint32 i = 1; i <= upperBound(records); ++i) {
        const records::CalendarRecord &r = records.at(i);
        // The two texts are compared one by one, so a hit cannot reach from one into the other.
        // The checks for empty text matter when only blanks were typed: the comparison text is
        // then empty and contained in everything, and a record without any text would count as a
        // hit.
        const bool hit = (!r.DisplayText.isEmpty() && r.DisplayText.toLower().contains(match))
            || (!r.DisplaySummary.isEmpty() && r.DisplaySummary.toLower().contains(match));
        if (!hit)
            continue;
        ++hits;
        auto element = [&](const QString &text) {
            QString html = QStringLiteral("<span class='always' style='color:")
                + views::safeColor(r.Color) + QStringLiteral(";'>")
                + platform::HighlightSearchText(text, search, views::SearchHitOpening)
                + QStringLiteral("</span>");
            // The ids carry both the record's Id and its SourceIndex, which tell a click what to
            // edit.
            return compute::AddElementIds(html, QStringLiteral("edit"), r.Id, r.SourceIndex, 0);
        };
        const QString category = views::escapeHtml(r.Category);
        const QString summary = element(r.DisplaySummary);
        const QString text = element(r.DisplayText);
        const QString lines[] = { QStringLiteral("<p><table cellpadding='4' cellspacing='0' "
                                                 "border='0' style='width: 100%; text-align: "
                                                 "left; '>"),
            QStringLiteral("<tbody>"), QStringLiteral("<tr>"),
            QStringLiteral("<td width='20%'>Start:</td>"),
            QStringLiteral("<td>") + compute::FormatDateUser(r.StartDate) + QStringLiteral("</td>"),
            QStringLiteral("<tr>"), QStringLiteral("<td width='20%'>Nächste Fälligkeit:</td>"),
            QStringLiteral("<td>") + userDate(r.NextOccurrence) + QStringLiteral("</td>"),
            QStringLiteral("<tr>"), QStringLiteral("<td width='20%'>Kategorie:</td>"),
            QStringLiteral("<td>") + category + QStringLiteral("</td>"), QStringLiteral("<tr>"),
            QStringLiteral("<td>Kurzfassung:</td>"), QStringLiteral("<td >") + summary,
            QStringLiteral("</td></tr>"), QStringLiteral("<tr>"),
            QStringLiteral("<td>Langfassung:</td>"), QStringLiteral("<td >") + text,
            QStringLiteral("</td></tr>"), QStringLiteral("</tbody></table></p>") };
        // The pieces become one block with line breaks only between them, because the list takes
        // each hit as a whole together with its height.
        QString block;
        for (const QString &line : lines) {
            if (!block.isEmpty())
                block += u'\n';
            block += line;
        }
        list.addBlock(block, views::recordHitHeight(list.metrics(), category, summary, text));
    }
    list.close();
    return hits;
}

// The search text of an address, into a text kept from one address to the next.
void addressSearchText(QString &text, const records::AddressRecord &a)
{
    // Truncating keeps the memory already reserved, so a long address book does not need a new
    // buffer for each address.
    text.truncate(0);
    // A birthday of 0.5 stays out of the search text, just as the hit below leaves it out.
    if (a.Birthday != 0.5)
        text += compute::FormatDateUser(a.Birthday);
    // The blanks keep neighbouring fields from forming words that nobody entered. They also let a
    // search cross fields in this order: "eva muster" finds the first name "Eva" with the last
    // name "Muster".
    for (const QString *piece : { &a.Street, &a.City, &a.Company, &a.Country, &a.FirstName,
             &a.LastName, &a.Nickname, &a.Note, &a.State, &a.Title, &a.ZipCode }) {
        text += u' ';
        text += *piece;
    }
    for (int k = 1; k <= 5; ++k) {
        // A label counts only with its number, so searching for "Fax" does not find addresses
        // whose fax number is empty.
        if (!a.Number[k].isEmpty()) {
            text += u' ';
            text += a.Label[k];
            text += u' ';
            text += a.Number[k];
        }
    }
    for (int k = 1; k <= 4; ++k) {
        text += u' ';
        text += a.Custom[k];
    }
    // The whole text is lowered once here, to fit the lower-case comparison text.
    text = std::move(text).toLower();
}

int addressSection(platform::HtmlDocument &document, const QString &search, const QString &match)
{
    views::ChunkedList list(document, views::HitsPerChunk);
    int hits = 0;
    QString text;
    for (qint32 i = 1; i <= upperBound(records::AddressRecords); ++i) {
        const records::AddressRecord &a = records::AddressRecords.at(i);
        addressSearchText(text, a);
        if (!text.contains(match))
            continue;
        ++hits;
        QString block = QStringLiteral("<b>")
            + records::FormatNameHTML(i, true, true, true, true, false) + QStringLiteral("</b>");
        if (!a.Street.isEmpty())
            block += QStringLiteral("<br>") + fieldHtml(a.Street);
        if (!a.ZipCode.isEmpty() || !a.City.isEmpty())
            block += QStringLiteral("<br>") + fieldHtml(a.ZipCode) + u' ' + fieldHtml(a.City);
        if (!a.State.isEmpty())
            block += QStringLiteral("<br>") + fieldHtml(a.State);
        if (!a.Country.isEmpty())
            block += QStringLiteral("<br>") + fieldHtml(a.Country);
        if (a.Birthday != 0.5)
            block += QStringLiteral("<br>Geburtstag: ") + compute::FormatDateUser(a.Birthday);
        for (int k = 1; k <= 5; ++k) {
            if (!a.Number[k].isEmpty())
                block += QStringLiteral("<br>") + fieldHtml(a.Label[k]) + QStringLiteral(": ")
                    + fieldHtml(a.Number[k]);
        }
        // Custom counts from 1 but CustomLabels from 0, so the first field takes label 0.
        for (int k = 1; k <= 4; ++k) {
            if (!a.Custom[k].isEmpty())
                block += QStringLiteral("<br>") + fieldHtml(settings::CustomLabels[k - 1])
                    + QStringLiteral(": ") + fieldHtml(a.Custom[k]);
        }
        block += QStringLiteral("<br>") + fieldHtml(a.Note);
        // The number is the address's position in AddressRecords: the seventh gives "address_7".
        const QString id = QStringLiteral("address_") + QString::number(i);
        // Highlighting comes before the ids, so that the tags of the marks get the id as well and
        // a click on a marked word still names the address. The height is measured without the
        // ids, which do not change the layout.
        QString shown = platform::HighlightSearchText(block, search, views::SearchHitOpening);
        const double height = list.metrics().paragraphHeight(shown);
        list.addBlock(QStringLiteral("<p>\n<span id='") + id + QStringLiteral("'>\n")
                + compute::addIdToTags(shown, id) + QStringLiteral("\n</span></p>"),
            height);
    }
    list.close();
    return hits;
}

int diarySection(platform::HtmlDocument &document, const QString &search, const QString &match)
{
    // A click on a hit opens its entry while the entry still stands where the page saw it.
    clearShownEntries();
    // A diary whose password was refused at its opening holds none of its entries, and one
    // whose lock was kept is not to be shown: "0 found" would be untrue.
    if (DiaryLocked || (!records::DiaryLoaded && records::diaryPasswordRefused())) {
        document.writeln(u"<h1>Das Tagebuch ist gesperrt und wurde nicht durchsucht.</h1>");
        return NotSearched;
    }
    views::ChunkedList list(document, views::HitsPerChunk);
    int hits = 0;
    for (qint32 i = 1; i <= upperBound(records::DiaryRecords); ++i) {
        const records::DiaryRecord &entry = records::DiaryRecords.at(i);
        if (!entryHolds(SearchBook::Diary, entry.RTFText, entry.Title, match))
            continue;
        ++hits;
        // Recorded with the same position that goes into the ids below. When the hit is clicked,
        // shownEntry can compare the date and notice that another entry has moved to this
        // position.
        addShownEntry(i, entry.EntryDate);
        // Escaped before highlighting; the other way round, the tags of the marks would show as
        // text.
        QString title = platform::HighlightSearchText(
            views::escapeHtml(entry.Title), search, views::SearchHitOpening);
        compute::AddElementIds(title, QStringLiteral("diary_ed"), i, 0, 0);
        QString body = platform::HighlightSearchText(
            searchHtml(SearchBook::Diary, entry.RTFText), search, views::SearchHitOpening);
        compute::AddElementIds(body, QStringLiteral("diary_ed"), i, 0, 0);
        const QString hit = diaryHit(entry.EntryDate, title, body);
        list.addBlock(hit, list.metrics().paragraphHeight(hit));
    }
    list.close();
    return hits;
}

// Works like the diary section but needs no list of shown entries, because the ids hold the note's
// own Id and not its position. Only the body gets ids here, not the title.
int notesSection(platform::HtmlDocument &document, const QString &search, const QString &match)
{
    views::ChunkedList list(document, views::HitsPerChunk);
    int hits = 0;
    for (qint32 i = 1; i <= upperBound(records::NoteRecords); ++i) {
        const records::NoteRecord &note = records::NoteRecords.at(i);
        if (!entryHolds(SearchBook::Notes, note.RTFText, note.Title, match))
            continue;
        ++hits;
        QString body = platform::HighlightSearchText(
            searchHtml(SearchBook::Notes, note.RTFText), search, views::SearchHitOpening);
        compute::AddElementIds(body, QStringLiteral("notes_edit"), note.Id, 0, 0);
        const QString hit = noteHit(note.EntryDate,
            platform::HighlightSearchText(
                views::escapeHtml(note.Title), search, views::SearchHitOpening),
            body);
        list.addBlock(hit, list.metrics().paragraphHeight(hit));
    }
    list.close();
    return hits;
}

} // namespace

// Expects SearchString to be set. The gate comes first, so a wrong password changes neither the
// display mode nor the history.
void SearchGlobal()
{
    views::PageWindow &window = views::pageWindow();
    // A wrong password shows nothing but its answer; a cancelled prompt searches everything
    // but the diary, which stays locked.
    if (passDiaryGate() == DiaryGate::WrongPassword) {
        writeWrongPasswordPage();
        // The menu command switched the busy pointer on, so every way out of this function has to
        // switch it off.
        window.setBusyPointer(false);
        return;
    }
    const QString search = mainwindow::SearchString;
    mainwindow::DisplayMode = 99;
    window.formResize();
    mainwindow::AddHistoryEntry(QStringLiteral("searchglobal"), platform::Now(), search);
    const platform::OleDate now = platform::Now();
    auto &calendar = records::CalendarRecords;
    // Both steps use the same moment, so the due dates and the texts of one page agree. They have
    // to be finished before the calendar section reads them.
    compute::ComputeNextOccurrences(calendar, 1, upperBound(calendar), now);
    compute::BuildDisplayTexts(calendar, 1, upperBound(calendar), now, true);
    if (!settings::SettingDisableTooltips)
        window.setPageTooltip(views::RecordTooltip);
    platform::HtmlDocument &document = platform::mainDocument();
    document.open();
    document.clear();
    views::writePageHead(document, views::searchRules() << views::SearchHitRule);
    // The quote and the heading stay open here, and each section's own text closes them: for
    // "arzt" the first heading reads "Suchergebnis für 'arzt' im Kalender".
    const QString heading = QStringLiteral("<h1>Suchergebnis für '") + views::escapeHtml(search);
    // " Arzt " becomes "arzt". Typing only blanks gives an empty text here, although the menu
    // command lets it through.
    const QString match = search.trimmed().toLower();
    struct Section
    {
        const char *where;
        int (*write)(platform::HtmlDocument &, const QString &, const QString &);
        const char *found;
    };
    // The order of this table is the order on the page. A new section needs a function that writes
    // its hits and returns their number or NotSearched.
    const Section sections[] = {
        { "' im Kalender</h1>", calendarSection, " Einträge im Kalender gefunden</h1>" },
        { "' in Adressen</h1>", addressSection, " Einträge im Adressbuch gefunden</h1>" },
        { "' im Tagebuch</h1>", diarySection, " Einträge im Tagebuch gefunden</h1>" },
        { "' in den Notizen</h1>", notesSection, " Einträge in den Notizen gefunden</h1>" },
    };
    for (const Section &section : sections) {
        document.writeln(heading + QString::fromUtf8(section.where));
        const int hits = section.write(document, search, match);
        // A section that could not search has said so in place of its count.
        if (hits != NotSearched)
            document.writeln(
                QStringLiteral("<h1>") + QString::number(hits) + QString::fromUtf8(section.found));
        document.writeln(u"<hr>");
    }
    document.writeln(u"</body></html>");
    document.close();
    // Comes after the loop, because the diary and notes sections ask for these texts while they
    // search.
    dropUnaskedSearchTexts(SearchBook::Diary);
    dropUnaskedSearchTexts(SearchBook::Notes);
    window.setBusyPointer(false);
}

void tools_global_search_Click()
{
    mainwindow::SearchFormCaption = QStringLiteral("Globale Suche");
    mainwindow::showSearchForm();
    // Without a search text the current page stays, and the busy pointer has not been switched on
    // yet.
    if (mainwindow::SearchString.isEmpty())
        return;
    mainwindow::DisplayMode = 19;
    views::pageWindow().setBusyPointer(true);
    SearchGlobal();
}

} // namespace diary
