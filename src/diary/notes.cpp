/*
 * Displays, searches, edits and deletes the notes held in the shared list NoteRecords, where slot
 * 0 is a scratch record and the real notes stand at 1 to upperBound. Building the tree sorts that
 * same list in place, so a position holds good just until the next fill, and the code passes notes
 * around by id. CurrentNoteId carries the chosen note between tree, page and editor.
 * NotesTreeFilled tells the page functions whether the tree must be rebuilt; storing a changed
 * title, date or category clears it. An edit runs from loadNoteEdit, which hands out a copy, to
 * storeNoteEdit, which changes the list and writes the file.
 */
#include "diary/notes.h"
#include "diary/entrypage.h"

#include "compute/dateformats.h"
#include "compute/elementids.h"
#include "diary/rtfhtml.h"
#include "diary/rtfplaintext.h"
#include "diary/searchtexts.h"
#include "mainwindow/history.h"
#include "mainwindow/prompts.h"
#include "mainwindow/viewdispatcher.h"
#include "platform/folders.h"
#include "platform/htmldocument.h"
#include "platform/textutils.h"
#include "records/appstate.h"
#include "records/calendarrecord.h"
#include "records/categorylists.h"
#include "records/notesfile.h"
#include "settings/categories.h"
#include "settings/languagetables.h"
#include "settings/settings.h"
#include "views/inlinerules.h"
#include "views/pageframe.h"
#include "views/rowchunks.h"
#include "views/stylesheets.h"

#include <QDate>
#include <QFile>
#include <QSet>
#include <algorithm>

namespace diary {

namespace {

using records::NoteRecords;
using records::upperBound;

// Serves both as a stored value, given to new notes, and as the tree heading for notes whose
// category is blank, so the two end up in one group.
const QString kNotFiled = QStringLiteral("Nicht abgelegt");

// Drops the time of day, so that range checks compare whole days.
OleDate dayOf(OleDate date)
{
    return platform::DatePartOnly(date);
}

QString userDate(OleDate date)
{
    return platform::Format(platform::DatePartOnly(date), compute::DateFormat);
}

// Linear search by id. The result 0 means "not found" and is also the scratch slot, so callers
// must test for < 1 before they index the list. The scan starts at 1, which keeps the id of the
// scratch record from being found.
qint32 positionOf(qint32 id)
{
    for (qint32 i = 1; i <= upperBound(NoteRecords); ++i) {
        if (NoteRecords.at(i).Id == id)
            return i;
    }
    return 0;
}

// A stable sort of notes 1..n by a key.
template <typename Key> void sortNotes(Key key)
{
    // On an empty list begin() + 1 would point past the end; with one element there is just the
    // scratch slot and nothing to sort.
    if (NoteRecords.size() < 2)
        return;
    // Slot 0 stays out of the sort because positions from 1 up must hold real notes. Notes with
    // equal keys keep the order the previous sort gave them.
    std::stable_sort(NoteRecords.begin() + 1, NoteRecords.end(),
        [&](const records::NoteRecord &a, const records::NoteRecord &b) {
            return key(a) < key(b);
        });
}

QString fontSizeText(double size)
{
    return QString::number(size, 'g', 6);
}

// Derives the page's font rules from the settings: with a base size of 10, headlines, dates and
// titles get 12pt and the list title 14pt. The style sheet from the program folder is passed last,
// after these rules.
void writeNotesHead(platform::HtmlDocument &document)
{
    const QString f = settings::SettingHTMLFontName.trimmed();
    const double b = settings::SettingHTMLFontSize;
    QString css;
    QFile file(platform::programFolder() + QStringLiteral("/css/notes-system.css"));
    // If the file can't be opened, css stays empty and the page gets just the rules built from the
    // settings. The placeholder is replaced because the folder is known only at run time.
    if (file.open(QIODevice::ReadOnly))
        css = QString::fromUtf8(file.readAll())
                  .replace(QStringLiteral("%app.path%"), platform::programFolder());
    views::writePageHead(document,
        { QStringLiteral("body { font-family: '%1',arial,helvetica,sans-serif; }").arg(f),
            QStringLiteral("div {font-family: '%1',arial,helvetica,sans-serif; font-size: %2pt;}")
                .arg(f, fontSizeText(b)),
            QStringLiteral("div.entry-headline {font-size: %1pt; font-weight:bold; }")
                .arg(fontSizeText(b + 2)),
            QStringLiteral("div.list_title {font-size: %1pt; font-weight:bold; }")
                .arg(fontSizeText(b + 4)),
            QStringLiteral("div.list_date {cursor: pointer; font-size: %1pt; font-weight:bold; }")
                .arg(fontSizeText(b + 2)),
            QStringLiteral("div.title {font-size: %1pt; text-decoration: underline; "
                           "margin-bottom:10px;}")
                .arg(fontSizeText(b + 2)),
            css });
}

// Callers set CurrentNoteId first: 0 for a new note, otherwise the note to edit. They go on to
// redraw the page as soon as this returns, so the dialog hook has to block until the editor is
// closed. Without a hook nothing opens.
void showEditorForNote()
{
    EntryEditMode = QStringLiteral("note");
    if (diaryDialogs().DiaryNoteInput)
        diaryDialogs().DiaryNoteInput();
}

// Besides filling the control this reorders NoteRecords and rewrites the sort keys, so positions
// found earlier must be looked up again.
void fillNotesTree(const QString &grouping)
{
    treeControl().fill(notesTreeNodes(grouping));
}

} // namespace

// Turns the place of a category in the settings into three digits, so that text order equals list
// order: index 7 gives "007" and sorts before "012". An unlisted category gives an empty string,
// which leaves its notes sorted by title alone. If a name is listed twice, the last place counts.
QString NotesCategoryNumberString(const QString &category)
{
    QString result;
    for (qsizetype i = 0; i < settings::NoteCategories.size(); ++i) {
        if (settings::NoteCategories.at(i).Name == category)
            result = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
    }
    return result;
}

// Stands in for a missing title. The text is trimmed before the cut, so leading blanks don't use
// up the 30 characters.
QString noteShortText(const QString &rtf)
{
    return platform::StripTags(RtfToHtml(rtf)).trimmed().left(30);
}

// Returns the nodes with parents before their children. As a side effect NoteRecords is sorted for
// the grouping and SortKey is left filled; Show_Notes reads that key again under the title
// grouping.
QList<TreeNode> notesTreeNodes(const QString &grouping)
{
    QList<TreeNode> nodes;
    QSet<QString> keys;
    // Drops a node whose key exists already or whose parent hasn't been added. The loops below can
    // therefore offer the same year, month or letter once per note without checking first, but
    // must add from the top down.
    auto add = [&](const TreeNode &node) {
        if (keys.contains(node.key))
            return;
        if (!node.parent.isEmpty() && !keys.contains(node.parent))
            return;
        keys.insert(node.key);
        nodes.append(node);
    };
    add({ QStringLiteral("root"), QString(), QStringLiteral("Notizen"), false });
    // Show_Notes and SearchNotes build the same "ID_" key to find a note in the tree, so the
    // spelling must stay alike in all three places.
    auto noteKey = [](const records::NoteRecord &note) {
        return QStringLiteral("ID_") + QString::number(note.Id);
    };
    auto titleOrShort = [](const records::NoteRecord &note) {
        return note.Title.isEmpty() ? noteShortText(note.RTFText) : note.Title;
    };
    if (grouping == u"category") {
        // Notes without a category are filed under "Nicht abgelegt".
        auto categoryOf = [](const records::NoteRecord &note) {
            return note.Category.trimmed().isEmpty() ? kNotFiled : note.Category;
        };
        // The category number comes first and the lower-cased title second: "Milk" in the third
        // listed category gets "002milk". Slot 0 gets a key too, which does no harm because
        // sortNotes leaves it in place.
        for (records::NoteRecord &note : NoteRecords)
            note.SortKey = NotesCategoryNumberString(categoryOf(note)) + note.Title.toLower();
        sortNotes([](const records::NoteRecord &n) { return n.SortKey.toString(); });
        QString category;
        QString letter;
        bool first = true;
        for (qint32 i = 1; i <= upperBound(NoteRecords); ++i) {
            const records::NoteRecord &note = NoteRecords.at(i);
            const QString cat = categoryOf(note);
            // Category keys carry a prefix of their own: a category may be named like any key.
            const QString catKey = QStringLiteral("Cat_") + cat;
            // A category can come up again later, since unlisted ones share the empty number and
            // mix by title: x in A, y in B, z in A offers A twice. The second offer is dropped by
            // add, and z still lands under the first node.
            if (first || cat != category) {
                add({ catKey, QStringLiteral("root"), cat, false });
                category = cat;
                // Without this, a category starting with the same letter as the previous one ended
                // with would get no letter node, and its notes would be dropped for want of a
                // parent.
                letter.clear();
                first = false;
            }
            // The text follows the title, so an untitled note is filed under the first letter of
            // its text.
            const QString text
                = (note.Title + platform::StripTags(RtfToHtml(note.RTFText))).trimmed();
            const QString l = text.left(1).toUpper();
            // The category is part of the key because each category has its own letters. The
            // separator keeps the two parts apart: without it, category "AB" with no letter and
            // category "A" with letter "B" would both give "Char_AB".
            const QString letterKey = QStringLiteral("Char_") + cat + QChar(0x1F) + l;
            if (l != letter) {
                add({ letterKey, catKey, l, true });
                letter = l;
            }
            add({ noteKey(note), letterKey, titleOrShort(note), false });
        }
    } else if (grouping == u"month") {
        for (records::NoteRecord &note : NoteRecords)
            note.SortKey = note.EntryDate;
        sortNotes([](const records::NoteRecord &n) { return n.EntryDate; });
        for (qint32 i = 1; i <= upperBound(NoteRecords); ++i) {
            const records::NoteRecord &note = NoteRecords.at(i);
            const QDate d = platform::toQDate(note.EntryDate);
            // Padding keeps the keys uniform: March 2024 gives "Year2024" and "YearMonth2024-03".
            // The year in the month key keeps the same month of two years apart.
            const QString year = QString::number(d.year()).rightJustified(4, u'0');
            const QString yearKey = QStringLiteral("Year") + year;
            const QString monthKey = QStringLiteral("YearMonth") + year + u'-'
                + QString::number(d.month()).rightJustified(2, u'0');
            // Offered for each note; add keeps the first. As the notes are sorted by date, years
            // and months appear in time order.
            add({ yearKey, QStringLiteral("root"), year, false });
            add({ monthKey, yearKey, platform::Format(note.EntryDate, QStringLiteral("mmmm")),
                true });
            add({ noteKey(note), monthKey,
                userDate(note.EntryDate)
                    + platform::Format(note.EntryDate, QStringLiteral(" hh:nn")),
                false });
        }
    } else if (grouping == u"title") {
        // Upper case makes "apple" and "Avocado" share the letter A. Untitled notes are sorted by
        // the start of their text, the same words the tree shows for them.
        for (records::NoteRecord &note : NoteRecords)
            note.SortKey = titleOrShort(note).toUpper();
        sortNotes([](const records::NoteRecord &n) { return n.SortKey.toString(); });
        for (qint32 i = 1; i <= upperBound(NoteRecords); ++i) {
            const records::NoteRecord &note = NoteRecords.at(i);
            const QString l = note.SortKey.toString().left(1);
            const QString letterKey = QStringLiteral("Char_") + l;
            add({ letterKey, QStringLiteral("root"), l, true });
            add({ noteKey(note), letterKey, titleOrShort(note), false });
        }
    } else {
        // An unknown grouping gives an empty list, without even the root node.
        return {};
    }
    return nodes;
}

// The id goes in and out: an id below 1 or one that no note has is replaced by that of the last
// note in the current order, and the caller gets the id really shown. With no notes at all it is
// left as it was.
void Show_Notes(qint32 &id)
{
    views::PageWindow &window = views::pageWindow();
    records::DiaryTreeFilled = false;
    // The mode outlives this call: editNote and deleteNote hand it to showView to redraw the same
    // kind of page.
    mainwindow::DisplayMode = 20;
    window.formResize();
    window.setReminderTimer(true);
    mainwindow::AddHistoryEntry(QStringLiteral("notes"), OleDate(id), QString());
    // Must run before the position is looked up, because filling the tree re-sorts the list.
    if (!records::NotesTreeFilled) {
        records::NotesTreeFilled = true;
        fillNotesTree(settings::SettingNotesTreeviewGrouping);
    }
    treeControl().setNotesIcons(settings::SettingNotesTreeviewGrouping);
    platform::HtmlDocument &document = platform::mainDocument();
    // Leaves before CurrentNoteId and the tree selection are touched, as there is no note they
    // could point to.
    if (upperBound(NoteRecords) < 1) {
        document.open();
        document.clear();
        document.writeln(u"<html><head>");
        document.writeln(u"<h3>Kein Eintrag in den Notizen vorhanden</h3>");
        document.writeln(u"</body></html>");
        document.close();
        return;
    }
    window.setPageTooltip(QString());
    document.open();
    document.clear();
    writeNotesHead(document);
    qint32 position = id >= 1 ? positionOf(id) : 0;
    if (position < 1)
        position = upperBound(NoteRecords);
    const records::NoteRecord &note = NoteRecords.at(position);
    id = note.Id;
    records::CurrentNoteId = id;
    treeControl().selectNode(QStringLiteral("ID_") + QString::number(id));
    if (settings::SettingNotesTreeviewGrouping == u"title") {
        treeControl().ensureVisible(QStringLiteral("root"));
        // The letter key has to be spelled as notesTreeNodes spells it for the title grouping.
        treeControl().ensureVisible(
            QStringLiteral("Char_") + note.SortKey.toString().left(1).toUpper());
    }
    QString html = RtfToHtml(note.RTFText);
    compute::ExpandWikiLinks(html);
    ConvertMailHTTP(html);
    const QString number = QString::number(id);
    EntryPage page;
    page.headline = QStringLiteral("Notizen");
    page.newId = QStringLiteral("notes_input");
    page.searchId = QStringLiteral("notes_search");
    // The note's id ends the element id, as in "notes_edit_12", so that an element on the page
    // names its note.
    page.editId = QStringLiteral("notes_edit_") + number;
    page.deleteId = QStringLiteral("notes_delete_") + number;
    page.dateText = platform::Format(note.EntryDate, QStringLiteral("dddddd - hh:nn"));
    page.title = note.Title;
    page.html = html;
    page.leftWidth = 59;
    page.rightWidth = 56;
    writeEntryPage(document, page);
}

// Refills the tree whether or not it is marked as filled. This sorts the list by the current
// grouping, so the hits appear on the page in tree order, and it puts the nodes in place that are
// opened for the hits below.
void SearchNotes()
{
    views::PageWindow &window = views::pageWindow();
    const QString search = mainwindow::SearchString;
    mainwindow::DisplayMode = 21;
    window.formResize();
    mainwindow::AddHistoryEntry(QStringLiteral("searchnotes"), platform::Now(), search);
    fillNotesTree(settings::SettingNotesTreeviewGrouping);
    treeControl().setNotesIcons(settings::SettingNotesTreeviewGrouping);
    records::DiaryTreeFilled = false;
    if (!settings::SettingDisableTooltips)
        window.setPageTooltip(views::RecordTooltip);
    platform::HtmlDocument &document = platform::mainDocument();
    document.open();
    document.clear();
    views::writePageHead(document, views::searchRules(true) << views::SearchHitRule);
    document.writeln(QStringLiteral("<h1>Suchergebnis für '") + views::escapeHtml(search)
        + QStringLiteral("' in den Notizen</h1>"));
    // Prepared once for the comparison, trimmed and in lower case; the heading shows the text as
    // it was typed.
    const QString match = search.trimmed().toLower();
    views::ChunkedList list(document, views::HitsPerChunk);
    int hits = 0;
    for (qint32 i = 1; i <= upperBound(NoteRecords); ++i) {
        const records::NoteRecord &note = NoteRecords.at(i);
        if (!entryHolds(SearchBook::Notes, note.RTFText, note.Title, match))
            continue;
        ++hits;
        QString body = platform::HighlightSearchText(
            searchHtml(SearchBook::Notes, note.RTFText), search, views::SearchHitOpening);
        compute::AddElementIds(body, QStringLiteral("notes_edit"), note.Id, 0, 0);
        // The title is plain text and must be escaped before the highlighting adds its markup; the
        // other way round the markup itself would be escaped and show up as text.
        const QString hit = noteHit(note.EntryDate,
            platform::HighlightSearchText(
                views::escapeHtml(note.Title), search, views::SearchHitOpening),
            body);
        list.addBlock(hit, list.metrics().paragraphHeight(hit));
        treeControl().ensureVisible(QStringLiteral("ID_") + QString::number(note.Id));
    }
    list.close();
    // The count stands below the hits because it is known only after the loop.
    document.writeln(QStringLiteral("<h1>") + QString::number(hits)
        + QStringLiteral(" Datensätze gefunden</h1>"));
    document.writeln(u"</body></html>");
    document.close();
    dropUnaskedSearchTexts(SearchBook::Notes);
    window.setBusyPointer(false);
}

// Lists the notes from one day to another, both days included, in order of date. If from lies
// after to, no note fits and the page says so.
void Show_Notes_From_To(OleDate &from, OleDate &to)
{
    views::PageWindow &window = views::pageWindow();
    mainwindow::DisplayMode = 22;
    window.formResize();
    window.setReminderTimer(true);
    // The history entry has one date field, which takes the start; the end travels as text in the
    // search field.
    mainwindow::AddHistoryEntry(
        QStringLiteral("notesfromto"), from, platform::Format(to, QStringLiteral("yyyy-mm-dd")));
    records::DiaryTreeFilled = false;
    if (!records::NotesTreeFilled) {
        records::NotesTreeFilled = true;
        fillNotesTree(QStringLiteral("month"));
    }
    // Sorted here even if the tree was filled already, since that may have left the list in title
    // or category order, and the page follows list order.
    for (records::NoteRecord &note : NoteRecords)
        note.SortKey = note.EntryDate;
    sortNotes([](const records::NoteRecord &n) { return n.EntryDate; });
    window.setPageTooltip(QString());
    platform::HtmlDocument &document = platform::mainDocument();
    document.open();
    document.clear();
    views::writePageHead(document, { views::DiaryStyleSheet, settings::CSSDiaryText });
    if (upperBound(NoteRecords) < 1) {
        document.writeln(u"<h3>Kein Eintrag in den Notizen vorhanden</h3>");
    } else {
        document.writeln(u"<div class='list_title'>Notizen</div>");
        document.writeln(QStringLiteral("<div class='list_description'>vom ") + userDate(from)
            + QStringLiteral(" bis ") + userDate(to) + QStringLiteral("</div>"));
        bool any = false;
        for (qint32 i = 1; i <= upperBound(NoteRecords); ++i) {
            const records::NoteRecord &note = NoteRecords.at(i);
            // Both sides are cut to the day. A note written at 18:30 on the last day would
            // otherwise count as later than an end date at midnight.
            if (dayOf(note.EntryDate) < dayOf(from) || dayOf(note.EntryDate) > dayOf(to))
                continue;
            any = true;
            QString html = RtfToHtml(note.RTFText);
            compute::ExpandWikiLinks(html);
            document.writeln(QStringLiteral("<div class='list_date' id='notes_edit_")
                + QString::number(note.Id) + QStringLiteral("'>") + userDate(note.EntryDate)
                + platform::Format(note.EntryDate, QStringLiteral(" - hh:nn")));
            // The list_date div opened above is still open, so both branches have to close it.
            if (!note.Title.trimmed().isEmpty())
                document.writeln(QStringLiteral(" - ") + views::escapeHtml(note.Title)
                    + QStringLiteral("</div>"));
            else
                document.writeln(u"</div>");
            document.writeln(
                QStringLiteral("<div class='list_entry'>") + html + QStringLiteral("</div>"));
        }
        if (!any)
            document.writeln(u"<div>Keine Einträge für den gewählten Zeitraum vorhanden</div>");
    }
    document.writeln(u"</body></html>");
    document.close();
}

void NotesShowFromTo()
{
    // Set before the dialog opens, so the range counts as cancelled unless the dialog clears the
    // flag; a missing dialog hook therefore shows nothing.
    DialogCancelled = true;
    if (upperBound(NoteRecords) < 1) {
        ui::MsgBox(QStringLiteral("Keine Einträge in den Notizen vorhanden!"));
        return;
    }
    if (diaryDialogs().Diary_Date_Dialog)
        diaryDialogs().Diary_Date_Dialog();
    if (!DialogCancelled)
        Show_Notes_From_To(mainwindow::DateRangeFrom, mainwindow::DateRangeTo);
}

void notes_new_Click()
{
    // 0 asks for a new note. Storing one puts its id here; if nothing was stored the 0 remains,
    // and Show_Notes falls back to the last note.
    records::CurrentNoteId = 0;
    showEditorForNote();
    qint32 id = records::CurrentNoteId;
    Show_Notes(id);
}

void notes_display_Click()
{
    // Show_Notes may re-sort the list before it looks the note up, so the id is passed and not the
    // position. The check is needed because last() must not be called on an empty list.
    qint32 id = NoteRecords.isEmpty() ? 0 : NoteRecords.last().Id;
    Show_Notes(id);
}

void notes_from_to_Click()
{
    DateRangeCaption = QStringLiteral("Notizen: Bereich anzeigen");
    NotesShowFromTo();
}

void notes_search_Click()
{
    mainwindow::SearchFormCaption = QStringLiteral("Suchen in den Notizen");
    mainwindow::showSearchForm();
    if (!mainwindow::SearchString.isEmpty())
        SearchNotes();
}

void editNote(qint32 id)
{
    // An id without a note stops here, because loadNoteEdit would otherwise start a new note for
    // it.
    if (id < 1 || positionOf(id) < 1)
        return;
    records::CurrentNoteId = id;
    showEditorForNote();
    // Redraws whichever page was showing, so an edit begun from a search result or a date range
    // returns there.
    mainwindow::showView(mainwindow::DisplayMode);
}

void NotesTree_edit_Click()
{
    // The menu edits the note it was opened on, as a double-click does.
    editNote(records::CurrentNoteId);
}

namespace {

void deleteNote(qint32 id, const QString &question)
{
    // Looked up before the deletion, as the id can't be found afterwards, and the position then
    // picks the neighbour: deleting at 4 makes 3 the current note.
    const qint32 position = positionOf(id);
    if (id < 1 || position < 1)
        return;
    if (ui::MsgBox(question, ui::Buttons::OkCancel, ui::Icon::Question, QStringLiteral("Löschen"))
        == ui::Answer::Cancel)
        return;
    // The count before and after is the one sign used here of whether the deletion went through.
    const qint32 before = upperBound(NoteRecords);
    records::DeleteNoteRecord(id);
    if (upperBound(NoteRecords) == before)
        return; // the file could not be written: the note stays, and the writer said so
    // The note that stood before the deleted one (the new first when it stood first).
    if (upperBound(NoteRecords) >= 1)
        records::CurrentNoteId = NoteRecords.at(std::max<qint32>(1, position - 1)).Id;
    mainwindow::showView(mainwindow::DisplayMode);
}

} // namespace

void NotesTree_delete_Click()
{
    deleteNote(records::CurrentNoteId, QStringLiteral("Notiz wirklich löschen?"));
}

void deleteNoteFromPage(qint32 id)
{
    deleteNote(id, QStringLiteral("Eintrag wirklich löschen?"));
}

void sortNotesTree(const QString &grouping)
{
    fillNotesTree(grouping);
    // Stored before Show_Notes runs, which reads the grouping for the letter nodes and for a
    // refill if the tree is marked as not filled.
    settings::SettingNotesTreeviewGrouping = grouping;
    treeControl().setNotesIcons(grouping);
    settings::SaveSettings();
    qint32 id = records::CurrentNoteId;
    Show_Notes(id);
}

// Hands the editor a copy, so an existing note stays unchanged until storeNoteEdit is called. For
// a new note it resets slot 0 and reserves an id there, without adding to the real notes.
NoteEdit loadNoteEdit(qint32 id)
{
    // Slot 0 must exist before a note is appended; otherwise the first note would land there,
    // where the loops starting at 1 don't look.
    if (NoteRecords.isEmpty())
        NoteRecords.append(records::NoteRecord());
    NoteEdit edit;
    const qint32 position = id > 0 ? positionOf(id) : 0;
    if (position >= 1) {
        const records::NoteRecord &note = NoteRecords.at(position);
        edit.isNew = false;
        edit.id = note.Id;
        edit.date = note.EntryDate;
        edit.title = note.Title;
        edit.rtf = note.RTFText;
        edit.category = note.Category;
        return edit;
    }
    // A new note (also for an id that no note has: nothing else is overwritten).
    const OleDate now = platform::Now();
    records::NoteRecord &scratch = NoteRecords[0];
    scratch = records::NoteRecord();
    scratch.EntryDate = now;
    scratch.LastUpdate = now;
    scratch.Category = kNotFiled;
    scratch.Id = records::NewNoteId();
    edit.id = scratch.Id;
    edit.date = now;
    edit.category = kNotFiled;
    return edit;
}

// Updates the note if its id is still in the list, and otherwise appends a new one, provided the
// text or the title isn't blank. StayOpen is returned before a note has been changed; WriteFailed
// means the file wasn't written, while the list in memory keeps the change.
NoteStore storeNoteEdit(const NoteEdit &edit, const QString &rtf, const QString &plainText,
    const QString &title, OleDate date, const QString &category,
    const std::function<ui::Answer()> &askDateChange)
{
    if (NoteRecords.isEmpty())
        NoteRecords.append(records::NoteRecord());
    const OleDate now = platform::Now();
    const qint32 position = edit.isNew ? 0 : positionOf(edit.id);
    if (position >= 1) {
        records::NoteRecord note = NoteRecords.at(position);
        bool takeDate = false;
        // Dates count in days, so this is half a second: rounding in the date field raises no
        // question, while a change of one second does. With no callback the answer is No, which
        // keeps the old date but still stores the text.
        if (qAbs(date - note.EntryDate) > 0.5 / 86400.0) {
            // Asked first: nothing is taken until the question is answered.
            const ui::Answer answer = askDateChange ? askDateChange() : ui::Answer::No;
            if (answer == ui::Answer::Cancel)
                return NoteStore::StayOpen;
            takeDate = answer == ui::Answer::Yes;
        }
        note.RTFText = rtf;
        note.LastUpdate = now;
        // Title, date and category decide where a note stands in the tree, so a change to one of
        // them makes the next Show_Notes refill it.
        if (note.Title != title) {
            note.Title = title;
            records::NotesTreeFilled = false;
        }
        if (takeDate) {
            note.EntryDate = date;
            records::NotesTreeFilled = false;
        }
        if (note.Category != category) {
            note.Category = category;
            records::NotesTreeFilled = false;
        }
        NoteRecords[position] = note;
    } else if (!plainText.trimmed().isEmpty() || !title.trimmed().isEmpty()) {
        records::NoteRecord note;
        // Uses the id reserved by loadNoteEdit unless a note has taken it meanwhile.
        note.Id = edit.id > 0 && positionOf(edit.id) < 1 ? edit.id : records::NewNoteId();
        note.EntryDate = date;
        note.RTFText = rtf;
        note.LastUpdate = now;
        note.Title = title;
        note.Category = category;
        note.SortKey = date;
        note.Uid = records::NewNoteUid(
            title + rtf + platform::Format(date, QStringLiteral("yyyy-mm-dd hh:nn:ss")));
        // Appended at the end regardless of the sort order; clearing the flag below lets the next
        // fill put the note in its place. CurrentNoteId tells notes_new_Click which note to show.
        NoteRecords.append(note);
        records::CurrentNoteId = note.Id;
        records::NotesTreeFilled = false;
    }
    // Runs even when a blank new note was skipped, and the category is added whether or not the
    // write succeeded.
    const bool written = records::Write_notesXMLData(records::CurrentNotesFile, NoteRecords);
    records::AddNoteCategory(category, true, false);
    return written ? NoteStore::Stored : NoteStore::WriteFailed;
}

} // namespace diary
