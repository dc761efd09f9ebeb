/*
 * Shows, searches, edits and deletes diary entries and guards them with a password lock. The page
 * functions ask the gate first, then set DisplayMode, redraw the main document and note in
 * g_pageEntries which positions they showed; a later click brings such a position back and
 * shownEntry checks it. DiaryRecords is counted from 1 and kept in order of days, with element 0
 * as a scratch record; the entry lookup, the tree and the date ranges depend on that. An edit runs
 * from loadDiaryEdit through the editor to storeDiaryEdit, which writes the file before it
 * replaces the list in memory.
 */
#include "diary/diary.h"
#include "diary/entrypage.h"
#include "mainwindow/commands.h"

#include "compute/dateformats.h"
#include "compute/elementids.h"
#include "diary/notes.h"
#include "diary/rtfhtml.h"
#include "diary/rtfplaintext.h"
#include "diary/searchtexts.h"
#include "mainwindow/history.h"
#include "mainwindow/pagewriters.h"
#include "mainwindow/prompts.h"
#include "mainwindow/viewdispatcher.h"
#include "platform/folders.h"
#include "platform/htmldocument.h"
#include "platform/messages.h"
#include "platform/textutils.h"
#include "records/appstate.h"
#include "records/calendarrecord.h"
#include "records/diaryfile.h"
#include "records/md5.h"
#include "records/notesfile.h"
#include "records/passwordprompt.h"
#include "records/protection.h"
#include "settings/languagetables.h"
#include "settings/settings.h"
#include "views/inlinerules.h"
#include "views/inserts.h"
#include "views/pageframe.h"
#include "views/rowchunks.h"
#include "views/stylesheets.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <algorithm>

namespace diary {

// While this is true the password is not held in memory, unless a diary opened during the lock
// brought its own; passDiaryGate is what clears the flag.
bool DiaryLocked = false;
// Tells the editor what to edit, "diary" or "note", so it has to be set before each showEditor
// call.
QString EntryEditMode;
// Position counted from 1, set by a right click on a day in the tree and used by
// DiaryTree_Delete_Click; 0 means no entry.
qint32 CurrentDiaryEntry = 0;
QString DateRangeCaption;
// Starts as true so that only a dialog that was really confirmed counts; DiaryShowFromTo sets it
// back before each run.
bool DialogCancelled = true;

namespace {

using records::DiaryRecords;
using records::upperBound;

// The check value of the password of a locked diary: what a typed password is tried against
// while the password itself is not held.
QString g_lockedCheckValue;
// Set by TreeView_DblClick and used up by the mouse-up that follows, which then edits instead of
// showing.
bool g_doubleClickMark = false;
// The entries the last diary page showed, by position: a click is acted on only while the
// entry still stands there.
QHash<qint32, OleDate> g_pageEntries;

// Stands in while no tree is attached, so the page functions can call treeControl() without
// testing for null.
struct NullTree : TreeControl
{
    void fill(const QList<TreeNode> &) override { }
    void selectNode(const QString &) override { }
    void ensureVisible(const QString &) override { }
    void focusTree() override { }
    void popupDiaryMenu() override { }
};
NullTree g_nullTree;
TreeControl *g_tree = &g_nullTree;

const QString kPasswordCaption = QStringLiteral("Corvessa Tagebuch Passwort");

// The characters are overwritten before the string is released, because clear alone would only let
// go of them. QString detaches before it fills, so a string that was just assigned from this one
// keeps its value; passDiaryGate needs that when it copies the typed password and then wipes its
// own copy.
void wipe(QString &text)
{
    text.fill(QChar(0));
    text.clear();
    text.squeeze();
}

// Entries may carry a time of day, so dates are compared through this; otherwise an entry of 18:00
// would fall outside a range that ends on the same day at midnight.
OleDate dayOf(OleDate date)
{
    return platform::DatePartOnly(date);
}

// Only blanks count as empty: a text of line breaks is a text.
bool onlyBlanks(const QString &text)
{
    for (QChar c : text) {
        if (c != u' ')
            return false;
    }
    // An empty text gets here as well and counts as blank.
    return true;
}

// Here "mm" is the month, unlike in QDate patterns, where it would be minutes and the month is
// "MM" (see TreeView_MouseUp).
QString isoDay(OleDate date)
{
    return platform::Format(date, QStringLiteral("yyyy-mm-dd"));
}

QString userDate(OleDate date)
{
    return platform::Format(platform::DatePartOnly(date), compute::DateFormat);
}

void writeDiaryHead(platform::HtmlDocument &document)
{
    views::writePageHead(document, { views::DiaryStyleSheet, settings::CSSDiaryText });
}

// The entry's text as the pages show it.
QString entryHtml(const records::DiaryRecord &entry)
{
    QString html = RtfToHtml(entry.RTFText);
    return compute::ExpandWikiLinks(html);
}

// The dialog functions are optional: without an editor installed the call does nothing and the
// callers simply go on to redraw.
void showEditor()
{
    if (diaryDialogs().DiaryNoteInput)
        diaryDialogs().DiaryNoteInput();
}

// Empties the page only when the setting has the calendar follow the edit; otherwise the current
// page stays visible behind the editor.
void blankPageBeforeEditing()
{
    if (settings::SettingShowCalendarAfterDiaryEdit != 1)
        return;
    platform::HtmlDocument &document = platform::mainDocument();
    document.open();
    document.clear();
    document.close();
    views::pageWindow().refresh();
}

// Counterpart of blankPageBeforeEditing: with the setting at 1 the chosen calendar view follows,
// else the view that was active is drawn again, so that it shows the changed entry.
void redrawAfterEditing()
{
    if (settings::SettingShowCalendarAfterDiaryEdit == 1)
        mainwindow::showView(settings::SettingSelectedDisplay);
    else
        mainwindow::showView(mainwindow::DisplayMode);
}

// The entry Show_Diary shows for a date: the first on or after its day, else the last.
qint32 entryFor(OleDate date)
{
    // The loop stops at the last entry even if its day is too early. With entries on the 3rd, 7th
    // and 12th, the 5th gives position 2 and the 20th gives 3. It needs entries in order of days,
    // and callers must rule out an empty diary, for which the answer would still be 1.
    const qint32 last = upperBound(DiaryRecords);
    qint32 n = 1;
    while (n < last && dayOf(DiaryRecords.at(n).EntryDate) < dayOf(date))
        ++n;
    return n;
}

} // namespace

// One shared table for the whole program, created on first use; whoever provides the windows fills
// in its functions, and each is tested before it is called.
DiaryDialogs &diaryDialogs()
{
    static DiaryDialogs dialogs;
    return dialogs;
}

TreeControl &treeControl()
{
    return *g_tree;
}

// The control is not owned here: pass nullptr before it is destroyed, which brings back the
// do-nothing tree.
void setTreeControl(TreeControl *control)
{
    g_tree = control ? control : &g_nullTree;
}

// Replaces the held password by its MD5 value, against which passDiaryGate later tries the typed
// one. A diary without a password leaves an empty check value, and the gate reads that as
// unprotected.
void lockDiary()
{
    // Locked twice (a second stand-by), the check value of the first lock stays.
    if (!DiaryLocked || !records::DiaryPassword.isEmpty())
        g_lockedCheckValue = records::DiaryPassword.isEmpty()
            ? QString()
            : records::MD5Hex(records::DiaryPassword);
    wipe(records::DiaryPassword);
    DiaryLocked = true;
    // A diary page left on screen would show the entries past the lock.
    const qint16 mode = mainwindow::DisplayMode;
    // The modes set by Show_Diary, SearchDiary and Show_Diary_From_To; other pages stay as they
    // are.
    if (mode == 15 || mode == 16 || mode == 18) {
        platform::HtmlDocument &document = platform::mainDocument();
        document.open();
        document.clear();
        document.writeln(u"<html><head><title></title></head><body></body></html>");
        document.close();
    }
}

void LockDiaryIfForced()
{
    if (settings::SettingForceDiaryPassword == 1)
        lockDiary();
}

// Drops both forms in which the password can be held, the text and the check value; DiaryLocked is
// not touched.
void forgetDiaryPassword()
{
    wipe(records::DiaryPassword);
    wipe(g_lockedCheckValue);
}

// Asks for the password only when the diary is locked. With a check value set, a cancelled prompt
// gives Cancelled and a wrong text gives WrongPassword; in both cases the lock and the check value
// stay, so the next attempt is tried against the same value.
DiaryGate passDiaryGate()
{
    if (!DiaryLocked)
        return DiaryGate::Open;
    // A diary opened while locked brought its own password: that one is asked.
    if (!records::DiaryPassword.isEmpty())
        g_lockedCheckValue = records::MD5Hex(records::DiaryPassword);
    // Cleared first so that a text left over from an earlier prompt cannot pass for the one typed
    // now.
    records::EnteredPassword.clear();
    records::PasswordCaption = kPasswordCaption;
    const bool typed = records::showPasswordPrompt();
    QString entered = records::EnteredPassword;
    wipe(records::EnteredPassword);
    // A diary without a password opens when the prompt is cancelled; any typed one is wrong.
    const bool unprotected = g_lockedCheckValue.isEmpty();
    if (!typed && !unprotected)
        return DiaryGate::Cancelled;
    const bool right = unprotected ? !typed : records::MD5Hex(entered) == g_lockedCheckValue;
    if (!right) {
        wipe(entered);
        return DiaryGate::WrongPassword;
    }
    // The plain password goes back into memory because later writes of the diary and the password
    // change work with it.
    if (!unprotected)
        records::DiaryPassword = entered;
    wipe(entered);
    wipe(g_lockedCheckValue);
    DiaryLocked = false;
    return DiaryGate::Open;
}

// The gate for commands: a wrong password is reported in a message box and the page stays. A
// cancelled prompt only returns false, without a message.
bool passDiaryGateOfCommand()
{
    const DiaryGate gate = passDiaryGate();
    if (gate == DiaryGate::WrongPassword)
        ui::MsgBox(
            QStringLiteral("Falsches Tagebuchpasswort!"), ui::Buttons::Ok, ui::Icon::Critical);
    return gate == DiaryGate::Open;
}

// The gate for functions that draw a page: here the wrong password is reported on the page itself,
// in place of the one asked for.
bool passDiaryGateOfPage()
{
    const DiaryGate gate = passDiaryGate();
    if (gate == DiaryGate::WrongPassword)
        writeWrongPasswordPage();
    return gate == DiaryGate::Open;
}

void writeWrongPasswordPage()
{
    platform::HtmlDocument &document = platform::mainDocument();
    document.open();
    document.clear();
    document.writeln(u"<html><head>");
    document.writeln(u"<title></title>");
    document.writeln(u"</head><body>");
    document.writeln(u"<h3>Falsches Tagebuchpasswort</h3>");
    document.writeln(u"</body></html>");
    document.close();
}

// Precondition of the functions that edit or delete. The gate comes first, so a locked diary asks
// for its password before there is any word on whether a diary is loaded.
bool diaryOpenForEntry()
{
    if (!passDiaryGateOfCommand())
        return false;
    if (!records::DiaryLoaded) {
        showNoDiaryMessage();
        return false;
    }
    return true;
}

void showNoDiaryMessage()
{
    // The diary is there and unchanged, only not read: its password was not given.
    if (records::diaryPasswordRefused()) {
        ui::MsgBox(QStringLiteral("Das Tagebuch ") + records::CurrentDiaryFile
                + QStringLiteral(" wurde nicht gelesen, weil die Passworteingabe abgebrochen "
                                 "wurde; die Datei bleibt unverändert.\r\nBitte öffnen Sie es "
                                 "erneut (Datei > Öffnen > Tagebuchdatei öffnen) und geben Sie "
                                 "sein Passwort ein."),
            ui::Buttons::Ok, ui::Icon::Exclamation);
        return;
    }
    ui::MsgBox(QStringLiteral("Kein Tagebuch geöffnet!\r\nBitte Tagebuch öffnen oder neu anlegen."
                              "\r\nEvtl. Start-Tagebuch in 'Tools - Optionen' neu einstellen"),
        ui::Buttons::Ok, ui::Icon::Critical);
}

// The key that ties an entry to its tree node, such as Date2024-03-05. The zero padding matters,
// since TreeView_MouseUp parses the text after "Date" as a fixed yyyy-MM-dd and selectNode looks
// for exactly this key.
QString dayKey(OleDate date)
{
    const QDate d = platform::toQDate(date);
    return QStringLiteral("Date%1-%2-%3")
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'));
}

// Builds root, year, month and day nodes in one pass, each parent ahead of its children. An entry
// of 5 March 2024 yields Year2024, YearMonth2024-03 and Date2024-03-05; TreeView_MouseUp takes
// these keys apart by character position, so both places must change together.
QList<TreeNode> diaryTreeNodes()
{
    QList<TreeNode> nodes;
    nodes.append({ QStringLiteral("root"), QString(), QStringLiteral("Tagebuch"), false });
    QSet<QString> keys { QStringLiteral("root") };
    // Keys are unique: several entries of one day share one day node, and a year node is kept from
    // its first month on.
    auto add = [&](const TreeNode &node) {
        if (keys.contains(node.key))
            return;
        keys.insert(node.key);
        nodes.append(node);
    };
    int lastYear = -1;
    int lastMonth = -1;
    QString yearKey;
    QString monthKey;
    for (qint32 i = 1; i <= upperBound(DiaryRecords); ++i) {
        const OleDate date = DiaryRecords.at(i).EntryDate;
        const QDate d = platform::toQDate(date);
        // The year and month nodes are only built when the month changes; the days in between
        // reuse monthKey as their parent.
        if (d.year() != lastYear || d.month() != lastMonth) {
            const QString year = QString::number(d.year()).rightJustified(4, u'0');
            yearKey = QStringLiteral("Year") + year;
            monthKey = QStringLiteral("YearMonth") + year + u'-'
                + QString::number(d.month()).rightJustified(2, u'0');
            add({ yearKey, QStringLiteral("root"), year, false });
            add({ monthKey, yearKey, platform::Format(date, QStringLiteral("mmmm")), true });
            lastYear = d.year();
            lastMonth = d.month();
        }
        add({ dayKey(date), monthKey, userDate(date), false });
    }
    return nodes;
}

// Diary and notes share the one tree control, and any other source empties it. The grouping
// matters for notes only. The DiaryTreeFilled and NotesTreeFilled flags are left to the callers,
// which clear the flag of the tree that was replaced.
void FillTree(const QString &source, const QString &grouping)
{
    if (source == u"diary")
        treeControl().fill(diaryTreeNodes());
    else if (source == u"notes")
        treeControl().fill(notesTreeNodes(grouping));
    else
        treeControl().fill({});
}

// Changes the text in place and returns the same result, padding included. The eight blanks in
// front let the code look back from a match near the start, and the one at the end closes an
// address that ends the text.
QString ConvertMailHTTP(QString &text)
{
    QString t = QStringLiteral("        ") + text + QLatin1Char(' ');
    // Bare mail addresses become links.
    qsizetype s = t.indexOf(u"mailto:");
    while (s >= 0) {
        // In href='mailto: the word href starts six characters before mailto, so these four
        // characters tell an existing link from a bare address.
        const bool inLink = s >= 6 && t.mid(s - 6, 4).toLower() == u"href";
        if (!inLink) {
            qsizetype e = t.indexOf(u' ', s);
            if (e < 0)
                e = t.size();
            const qsizetype lt = t.indexOf(u'<', s);
            if (lt >= 0 && lt < e)
                e = lt;
            const QString target = t.mid(s, e - s);
            const QString link = QStringLiteral(" <a href='") + target + QStringLiteral("'>")
                + target.mid(7) + QStringLiteral("</a> ");
            t.replace(s, target.size(), link);
        }
        // The next match is the address inside the link just made; the href test above skips it,
        // so the loop does not wrap it again.
        s = t.indexOf(u"mailto:", s + 1);
    }
    // Every link gets the id of its target.
    qsizetype p = t.indexOf(u"<a href=");
    while (p >= 0) {
        const qsizetype g = t.indexOf(u'>', p);
        if (g < 0)
            break; // a link tag without its end stays as it is
        // An id found behind the closing bracket belongs to a later tag, so this link still needs
        // its own.
        const qsizetype id = t.indexOf(u" id=", p);
        if (id < 0 || id > g) {
            // The target starts 9 characters after p, past <a href= and the quote, and ends before
            // the closing quote. For <a href='x.htm'> with p at 0, g is 15 and mid(9, 5) gives
            // x.htm.
            const QString target = g - 1 > p + 9 ? t.mid(p + 9, g - 1 - (p + 9)) : QString();
            const QString attribute = QStringLiteral(" id='") + target + QStringLiteral("'>");
            t.replace(g, 1, attribute);
            p = t.indexOf(u"<a href=", g + attribute.size());
        } else {
            p = t.indexOf(u"<a href=", g);
        }
    }
    text = t;
    return t;
}

// Turns a clicked position into a usable one, or 0. Positions shift when entries are added or
// deleted, so the day noted when the page was drawn must still match the entry standing there now.
qint32 shownEntry(qint32 position)
{
    if (position < 1 || position > upperBound(DiaryRecords))
        return 0;
    const auto it = g_pageEntries.constFind(position);
    if (it == g_pageEntries.cend() || dayOf(*it) != dayOf(DiaryRecords.at(position).EntryDate))
        return 0;
    return position;
}

void clearShownEntries()
{
    g_pageEntries.clear();
}

void addShownEntry(qint32 position, OleDate date)
{
    g_pageEntries.insert(position, date);
}

void Show_Diary(OleDate &date)
{
    views::PageWindow &window = views::pageWindow();
    window.setReminderTimer(true);
    // Asked before anything about the view changes: a refused gate leaves DisplayMode and the
    // history as they were.
    if (!passDiaryGateOfPage())
        return;
    mainwindow::DisplayMode = 15;
    // The tree control now belongs to the diary, so the notes pages must fill it again when they
    // return.
    records::NotesTreeFilled = false;
    window.formResize();
    mainwindow::AddHistoryEntry(QStringLiteral("diary"), date, QString());
    if (!records::DiaryLoaded) {
        showNoDiaryMessage();
        return;
    }
    window.setPageTooltip(QString());
    views::SetMonthViewBold();
    platform::HtmlDocument &document = platform::mainDocument();
    document.open();
    document.clear();
    writeDiaryHead(document);
    // Filled only when needed, and before selectNode below, which looks for a node of this tree.
    if (!records::DiaryTreeFilled) {
        records::DiaryTreeFilled = true;
        FillTree(QStringLiteral("diary"), QStringLiteral("month"));
    }
    g_pageEntries.clear();
    if (upperBound(DiaryRecords) < 1) {
        document.writeln(u"<h3>Kein Eintrag im Tagebuch vorhanden</h3>");
        document.writeln(u"</body></html>");
        document.close();
        return;
    }
    // The empty diary was dealt with above, so entryFor gives a valid position here.
    const qint32 n = entryFor(date);
    const records::DiaryRecord &entry = DiaryRecords.at(n);
    g_pageEntries.insert(n, entry.EntryDate);
    treeControl().selectNode(dayKey(entry.EntryDate));
    QString html = entryHtml(entry);
    ConvertMailHTTP(html);
    const QString number = QString::number(n);
    EntryPage page;
    page.headline = views::escapeHtml(settings::SettingDiaryTitle);
    page.newId = QStringLiteral("diary_input");
    page.searchId = QStringLiteral("diary_search");
    // The ids carry the position just noted in g_pageEntries, so a click on them can be checked by
    // shownEntry.
    page.editId = QStringLiteral("diary_ed_") + number;
    page.deleteId = QStringLiteral("diary_del_") + number;
    page.dateText = platform::Format(entry.EntryDate, QStringLiteral("dddddd"));
    page.title = entry.Title;
    page.html = html;
    page.leftWidth = 62;
    page.rightWidth = 76;
    writeEntryPage(document, page);
    treeControl().focusTree();
}

// Lists the entries from the first to the last day, both included; times of day do not count. A
// range whose start lies after its end matches nothing and ends in the message that there are no
// entries.
void Show_Diary_From_To(OleDate &from, OleDate &to)
{
    views::PageWindow &window = views::pageWindow();
    if (!passDiaryGateOfPage())
        return;
    mainwindow::DisplayMode = 18;
    window.formResize();
    window.setReminderTimer(true);
    mainwindow::AddHistoryEntry(QStringLiteral("diaryfromto"), from, isoDay(to));
    records::NotesTreeFilled = false;
    if (!records::DiaryTreeFilled) {
        records::DiaryTreeFilled = true;
        FillTree(QStringLiteral("diary"), QStringLiteral("month"));
    }
    window.setPageTooltip(QString());
    platform::HtmlDocument &document = platform::mainDocument();
    document.open();
    document.clear();
    writeDiaryHead(document);
    g_pageEntries.clear();
    if (upperBound(DiaryRecords) < 1) {
        document.writeln(u"<h3>Kein Eintrag im Tagebuch vorhanden</h3>");
    } else {
        document.writeln(QStringLiteral("<div class='list_title'>")
            + views::escapeHtml(settings::SettingDiaryTitle) + QStringLiteral("</div>"));
        document.writeln(QStringLiteral("<div class='list_description'>vom ") + userDate(from)
            + QStringLiteral(" bis ") + userDate(to) + QStringLiteral("</div>"));
        bool any = false;
        for (qint32 n = 1; n <= upperBound(DiaryRecords); ++n) {
            const records::DiaryRecord &entry = DiaryRecords.at(n);
            if (dayOf(entry.EntryDate) < dayOf(from) || dayOf(entry.EntryDate) > dayOf(to))
                continue;
            any = true;
            // Each listed entry is noted under its position in DiaryRecords, the number its id
            // carries, not under its rank in the list.
            g_pageEntries.insert(n, entry.EntryDate);
            document.writeln(QStringLiteral("<div class='list_date' id='diary_ed_")
                + QString::number(n) + QStringLiteral("'>") + userDate(entry.EntryDate));
            if (!entry.Title.trimmed().isEmpty())
                document.writeln(QStringLiteral(" - ") + views::escapeHtml(entry.Title)
                    + QStringLiteral("</div>"));
            else
                document.writeln(u"</div>");
            document.writeln(QStringLiteral("<div class='list_entry'>") + entryHtml(entry)
                + QStringLiteral("</div>"));
        }
        if (!any)
            document.writeln(u"<div>Keine Einträge für den gewählten Zeitraum vorhanden</div>");
    }
    document.writeln(u"</body></html>");
    document.close();
}

// Searches for the text already in mainwindow::SearchString; both ways out switch the busy pointer
// off.
void SearchDiary()
{
    views::PageWindow &window = views::pageWindow();
    if (!passDiaryGateOfPage()) {
        window.setBusyPointer(false);
        return;
    }
    const QString search = mainwindow::SearchString;
    mainwindow::DisplayMode = 16;
    window.formResize();
    mainwindow::AddHistoryEntry(QStringLiteral("searchdiary"), platform::Now(), search);
    FillTree(QStringLiteral("diary"), QStringLiteral("month"));
    records::DiaryTreeFilled = true;
    records::NotesTreeFilled = false;
    if (!settings::SettingDisableTooltips)
        window.setPageTooltip(views::RecordTooltip);
    platform::HtmlDocument &document = platform::mainDocument();
    document.open();
    document.clear();
    views::writePageHead(document,
        { views::DiaryStyleSheet, settings::CSSDiaryText, QStringLiteral("div { cursor: pointer;}"),
            views::SearchHitRule });
    document.writeln(QStringLiteral("<h1>Suchergebnis für '") + views::escapeHtml(search)
        + QStringLiteral("' im Tagebuch</h1>"));
    // The trimmed lower-case form decides whether an entry is a hit, while the marking below gets
    // the text as it was typed.
    const QString match = search.trimmed().toLower();
    g_pageEntries.clear();
    views::ChunkedList list(document, views::HitsPerChunk);
    int hits = 0;
    for (qint32 i = 1; i <= upperBound(DiaryRecords); ++i) {
        const records::DiaryRecord &entry = DiaryRecords.at(i);
        if (!entryHolds(SearchBook::Diary, entry.RTFText, entry.Title, match))
            continue;
        // Counts entries, not places: an entry with the word three times is one hit.
        ++hits;
        g_pageEntries.insert(i, entry.EntryDate);
        // Escaped first and marked afterwards; the other way round the marking's own tags would be
        // shown as text.
        QString title = platform::HighlightSearchText(
            views::escapeHtml(entry.Title), search, views::SearchHitOpening);
        compute::AddElementIds(title, QStringLiteral("diary_ed"), i, 0, 0);
        QString body = platform::HighlightSearchText(
            searchHtml(SearchBook::Diary, entry.RTFText), search, views::SearchHitOpening);
        compute::AddElementIds(body, QStringLiteral("diary_ed"), i, 0, 0);
        const QString hit = diaryHit(entry.EntryDate, title, body);
        list.addBlock(hit, list.metrics().paragraphHeight(hit));
        treeControl().ensureVisible(dayKey(entry.EntryDate));
    }
    // The list is closed before the total is written, so the count stands below the hits and
    // outside the list's blocks.
    list.close();
    document.writeln(QStringLiteral("<h1>") + QString::number(hits)
        + QStringLiteral(" Datensätze gefunden</h1>"));
    document.writeln(u"</body></html>");
    document.close();
    dropUnaskedSearchTexts(SearchBook::Diary);
    window.setBusyPointer(false);
}

// The password comes first, then the date, then the editor, which takes its day from DiaryDate.
void Diary_new_entry_Click()
{
    if (!diaryOpenForEntry())
        return;
    mainwindow::DateInputValue = platform::Now();
    mainwindow::showDate_input();
    if (mainwindow::DateInputCancelled)
        return;
    mainwindow::DiaryDate = mainwindow::DateInputValue;
    EntryEditMode = QStringLiteral("diary");
    blankPageBeforeEditing();
    showEditor();
    if (settings::SettingShowCalendarAfterDiaryEdit == 1) {
        mainwindow::showView(settings::SettingSelectedDisplay);
    } else {
        // Unlike redrawAfterEditing this opens the page of the chosen date, whatever view was
        // active before, so the new entry can be seen.
        OleDate date = mainwindow::DiaryDate;
        Show_Diary(date);
    }
}

void Diary_show_Click()
{
    if (!records::DiaryLoaded) {
        showNoDiaryMessage();
        return;
    }
    views::PageWindow &window = views::pageWindow();
    window.setBusyPointer(true);
    // With today as the date, the first entry from today on is shown, or the last one if all are
    // older.
    OleDate now = platform::Now();
    Show_Diary(now);
    window.setBusyPointer(false);
}

void Diary_show_from_to_Click()
{
    DateRangeCaption = QStringLiteral("Tagebuch: Bereich anzeigen");
    DiaryShowFromTo();
}

void export_diary_html_Click()
{
    DateRangeCaption = QStringLiteral("Tagebuch nach HTML exportieren");
    DiaryShowFromTo();
    // Only a confirmed range of an open diary is exported; the page now shows it. A diary
    // left locked at its password prompt has left another page on screen.
    if (!DialogCancelled && !DiaryLocked)
        mainwindow::runCommand(QStringLiteral("File_Export_HTML"));
}

void DiaryShowFromTo()
{
    // Set before the first test, so each early return, and a missing dialog too, counts as
    // cancelled; export_diary_html_Click relies on this afterwards.
    DialogCancelled = true;
    if (!records::DiaryLoaded) {
        showNoDiaryMessage();
        return;
    }
    if (upperBound(DiaryRecords) < 1) {
        ui::MsgBox(QStringLiteral("Keine Einträge im Tagebuch vorhanden!"));
        return;
    }
    if (diaryDialogs().Diary_Date_Dialog)
        diaryDialogs().Diary_Date_Dialog();
    if (!DialogCancelled)
        Show_Diary_From_To(mainwindow::DateRangeFrom, mainwindow::DateRangeTo);
}

void Diary_search_Click()
{
    if (!records::DiaryLoaded) {
        showNoDiaryMessage();
        return;
    }
    mainwindow::SearchFormCaption = QStringLiteral("Suchen im Tagebuch");
    mainwindow::showSearchForm();
    // An empty search text ends the command and leaves the current page.
    if (mainwindow::SearchString.isEmpty())
        return;
    mainwindow::DisplayMode = 16;
    SearchDiary();
}

void diary_change_password_Click()
{
    if (records::DiaryEncrypted == records::False) {
        ui::MsgBox(QStringLiteral("Tagebuch ist nicht verschlüsselt!\r\nVerschlüsselung ist nur "
                                  "für neue Tagebücher möglich!"));
        return;
    }
    // The change asks for the current password, which a locked diary does not hold.
    if (!passDiaryGateOfCommand())
        return;
    // EnteredPassword works both ways: it takes the current password to the dialog and brings the
    // new one back. PasswordCancelled is preset to true so that nothing changes when no dialog is
    // installed.
    records::EnteredPassword = records::DiaryPassword;
    records::PasswordCaption = QStringLiteral("Tagebuchpasswort ändern");
    records::PasswordCancelled = records::True;
    if (diaryDialogs().PasswordChange)
        diaryDialogs().PasswordChange();
    if (records::PasswordCancelled != records::False) {
        wipe(records::EnteredPassword);
        ui::MsgBox(QStringLiteral("Passwort wurde nicht geändert"));
        return;
    }
    // The whole diary is enciphered anew into a new file, which replaces the old one only
    // when it was written whole; until then the old password stays the diary's.
    QString previous = records::DiaryPassword;
    // The write gets no password as an argument, so the new one must be in DiaryPassword before
    // the call; on failure the previous one is put back to match the file on disk.
    records::DiaryPassword = records::EnteredPassword;
    wipe(records::EnteredPassword);
    if (!records::Write_diaryXMLData(records::CurrentDiaryFile, DiaryRecords)) {
        records::DiaryPassword = previous;
        wipe(previous);
        ui::MsgBox(QStringLiteral("Passwort wurde nicht geändert"));
        return;
    }
    wipe(previous);
    ui::MsgBox(QStringLiteral("Passwort wurde geändert"));
}

// Edits the entry of mainwindow::DiaryDate, which the click on the tree node has set.
void DiaryTree_Edit_Click()
{
    if (!diaryOpenForEntry())
        return;
    EntryEditMode = QStringLiteral("diary");
    blankPageBeforeEditing();
    showEditor();
    redrawAfterEditing();
}

void DiaryTree_Delete_Click()
{
    if (!diaryOpenForEntry())
        return;
    EntryEditMode = QStringLiteral("diary");
    // The entry must still be the one of the node the menu was opened on.
    const qint32 n = CurrentDiaryEntry;
    if (n < 1 || n > upperBound(DiaryRecords)
        || dayOf(DiaryRecords.at(n).EntryDate) != dayOf(mainwindow::DiaryDate))
        return;
    if (ui::MsgBox(QStringLiteral("Tagebucheintrag wirklich löschen?"), ui::Buttons::OkCancel,
            ui::Icon::Question, QStringLiteral("Löschen"))
        == ui::Answer::Cancel)
        return;
    // Copied before the deletion, because position n holds another entry, or none, afterwards.
    OleDate date = DiaryRecords.at(n).EntryDate;
    records::DeleteDiaryRecord(n);
    // The page shows the entry that follows the deleted one (or the last).
    Show_Diary(date);
}

// A click on an outdated position is dropped silently before the password is asked for; DiaryDate
// then tells the editor which day to load.
void editDiaryEntryAt(qint32 position)
{
    const qint32 n = shownEntry(position);
    if (n < 1 || !diaryOpenForEntry())
        return;
    mainwindow::DiaryDate = DiaryRecords.at(n).EntryDate;
    EntryEditMode = QStringLiteral("diary");
    blankPageBeforeEditing();
    showEditor();
    redrawAfterEditing();
}

void deleteDiaryEntryAt(qint32 position)
{
    const qint32 n = shownEntry(position);
    if (n < 1 || !diaryOpenForEntry())
        return;
    if (ui::MsgBox(QStringLiteral("Eintrag wirklich löschen?"), ui::Buttons::OkCancel,
            ui::Icon::Question, QStringLiteral("Löschen"))
        == ui::Answer::Cancel)
        return;
    OleDate date = DiaryRecords.at(n).EntryDate;
    // The outcome is read from the number of entries: an unchanged count means nothing was
    // deleted, and the page stays as it is.
    const qint32 before = upperBound(DiaryRecords);
    records::DeleteDiaryRecord(n);
    if (upperBound(DiaryRecords) == before)
        return; // not deleted (the write failed and said so)
    Show_Diary(date);
}

// Needs no gate of its own, since Show_Diary asks for the password.
void showDiaryEntryAt(qint32 position)
{
    const qint32 n = shownEntry(position);
    if (n < 1)
        return;
    OleDate date = DiaryRecords.at(n).EntryDate;
    Show_Diary(date);
}

void TreeView_DblClick()
{
    g_doubleClickMark = true;
}

// Acts on the key's prefix: the root, a year or a month shows a range, a day or a note shows or
// edits one entry. The current DisplayMode decides whether the keys refer to the diary or to the
// notes.
void TreeView_MouseUp(const QString &key, int button)
{
    if (key.isEmpty())
        return;
    const qint16 mode = mainwindow::DisplayMode;
    const bool diaryMode = mode == 15 || mode == 16 || mode == 18;
    const bool notesMode = mode == 20 || mode == 21 || mode == 22;
    const bool right = button == 2;
    // The dates are taken by value because Show_Diary_From_To wants modifiable variables, and the
    // results of DateSerial could not be passed to it directly.
    auto showRange = [&](OleDate from, OleDate to) {
        if (diaryMode)
            Show_Diary_From_To(from, to);
        else if (notesMode)
            Show_Notes_From_To(from, to);
    };
    if (key == u"root") {
        if (diaryMode && upperBound(DiaryRecords) >= 1) {
            // Entries are in order of days, so the first and the last one span the diary. The
            // notes below are not assumed to be in order and are searched for their earliest and
            // latest date.
            OleDate from = DiaryRecords.at(1).EntryDate;
            OleDate to = DiaryRecords.at(upperBound(DiaryRecords)).EntryDate;
            showRange(from, to);
        } else if (notesMode && upperBound(records::NoteRecords) >= 1) {
            OleDate from = records::NoteRecords.at(1).EntryDate;
            OleDate to = from;
            for (const records::NoteRecord &note : records::NoteRecords.mid(1)) {
                from = std::min(from, note.EntryDate);
                to = std::max(to, note.EntryDate);
            }
            showRange(from, to);
        }
    } else if (key.startsWith(u"YearMonth")) {
        // "YearMonth" must be tested before "Year", which it also starts with. In YearMonth2024-03
        // the year begins at character 9 and the month at 14.
        bool okYear = false, okMonth = false;
        const int year = key.mid(9, 4).toInt(&okYear);
        const int month = key.mid(14, 2).toInt(&okMonth);
        if (okYear && okMonth && month >= 1 && month <= 12)
            showRange(
                platform::DateSerial(year, month, 1), platform::DateSerial(year, month + 1, 0));
    } else if (key.startsWith(u"Year")) {
        bool ok = false;
        const int year = key.mid(4, 4).toInt(&ok);
        if (ok)
            showRange(platform::DateSerial(year, 1, 1), platform::DateSerial(year, 12, 31));
    } else if (key.startsWith(u"Date") && diaryMode) {
        const QString iso = key.mid(4);
        const QDate d = QDate::fromString(iso, QStringLiteral("yyyy-MM-dd"));
        if (d.isValid()) {
            mainwindow::DiaryDate = platform::DateSerial(d.year(), d.month(), d.day());
            // A right click shows the entry even with the double-click mark set; only a double
            // click without the right button goes on to the editor.
            if (right || !g_doubleClickMark) {
                OleDate date = mainwindow::DiaryDate;
                Show_Diary(date);
                // After a cancelled or wrong password Show_Diary returns with the diary still
                // locked; then no menu may offer editing or deleting.
                if (right && upperBound(DiaryRecords) >= 1 && !DiaryLocked) {
                    CurrentDiaryEntry = entryFor(mainwindow::DiaryDate);
                    treeControl().popupDiaryMenu();
                }
            } else if (diaryOpenForEntry()) {
                EntryEditMode = QStringLiteral("diary");
                blankPageBeforeEditing();
                showEditor();
                redrawAfterEditing();
            }
        }
    } else if (key.startsWith(u"ID_") && notesMode) {
        bool ok = false;
        const qint32 id = key.mid(3).toInt(&ok);
        if (ok) {
            // Set ahead of both branches, because the editor in "note" mode takes its note from
            // here.
            records::CurrentNoteId = id;
            if (right || !g_doubleClickMark) {
                qint32 shown = id;
                Show_Notes(shown);
                if (right)
                    treeControl().popupNotesMenu();
            } else {
                EntryEditMode = QStringLiteral("note");
                showEditor();
                mainwindow::showView(mainwindow::DisplayMode);
            }
        }
    }
    // Reset whatever was done, so the next single click shows instead of editing.
    g_doubleClickMark = false;
}

// Hands the editor the entry of a day, with a copy in the scratch record at element 0. Without a
// match, title and text are empty and isNew and index keep their defaults, which storeDiaryEdit
// takes as a new entry.
DiaryEdit loadDiaryEdit(OleDate date)
{
    // Element 0 must exist before the reference below is taken, as an append could move the
    // elements and leave it dangling.
    if (DiaryRecords.isEmpty())
        DiaryRecords.append(records::DiaryRecord());
    DiaryEdit edit;
    edit.date = dayOf(date);
    records::DiaryRecord &scratch = DiaryRecords[0];
    scratch.EntryDate = edit.date;
    scratch.RTFText.clear();
    scratch.Title.clear();
    const QString day = isoDay(date);
    for (qint32 i = 1; i <= upperBound(DiaryRecords); ++i) {
        if (isoDay(DiaryRecords.at(i).EntryDate) != day)
            continue;
        // The last entry of the day wins.
        edit.isNew = false;
        // The search goes on after a match: with entries of the same day at positions 4 and 5,
        // index ends up as 5.
        edit.index = i;
        scratch.RTFText = DiaryRecords.at(i).RTFText;
        scratch.Title = DiaryRecords.at(i).Title;
    }
    edit.rtf = scratch.RTFText;
    edit.title = scratch.Title;
    return edit;
}

// Returns false only when the file could not be written. A new entry with blank text and title is
// not added, yet the diary is still written and the answer is true.
bool storeDiaryEdit(
    const DiaryEdit &edit, const QString &rtf, const QString &plainText, const QString &title)
{
    // The edit goes into a copy, which becomes the diary only when it was written: a diary
    // that was not stored is left as it was, and the editor keeps the text.
    QList<records::DiaryRecord> entries = DiaryRecords;
    if (entries.isEmpty())
        entries.append(records::DiaryRecord());
    const OleDate now = platform::Now();
    bool added = false;
    if (edit.isNew) {
        // Blankness matters for new entries only; an existing entry emptied in the editor stays,
        // with empty text.
        if (!onlyBlanks(plainText) || !onlyBlanks(title)) {
            records::DiaryRecord entry;
            entry.EntryDate = edit.date;
            entry.RTFText = rtf;
            entry.LastUpdate = now;
            entry.Title = title;
            entries.append(entry);
            added = true;
        }
    } else if (edit.index >= 1 && edit.index <= upperBound(entries)
        && isoDay(entries.at(edit.index).EntryDate) == isoDay(edit.date)) {
        records::DiaryRecord &entry = entries[edit.index];
        entry.RTFText = rtf;
        entry.LastUpdate = now;
        entry.Title = title;
    }
    for (records::DiaryRecord &entry : entries)
        entry.SortKey = entry.EntryDate;
    // By date; entries of one day keep their order. Element 0 is the scratch record.
    std::stable_sort(entries.begin() + 1, entries.end(),
        [](const records::DiaryRecord &a, const records::DiaryRecord &b) {
            return dayOf(a.EntryDate) < dayOf(b.EntryDate);
        });
    if (!records::Write_diaryXMLData(records::CurrentDiaryFile, entries))
        return false;
    DiaryRecords = std::move(entries);
    // The tree shows only days, so a changed text or title leaves it correct; just an added entry
    // calls for a refill on the next page.
    if (added)
        records::DiaryTreeFilled = false;
    return true;
}

} // namespace diary
