/*
 * Keeps the visited pages in one list with a current index, and steps through them by calling the
 * page writer that belongs to the stored key. AddHistoryEntry appends behind the current index;
 * back and forward move the index, redraw through HistoryJump and then set the button pictures.
 * Since a redraw may record itself like any other page, HistoryNavigating is -1 during the jump
 * and makes AddHistoryEntry skip that record. The button pictures are also state: back and forward
 * refuse to move while their picture is the unavailable one.
 */
#include "mainwindow/history.h"

#include "mainwindow/pagewriters.h"
#include "mainwindow/prompts.h"

#include <cmath>

namespace mainwindow {

QList<HistoryEntry> ViewHistory;
qint16 HistoryIndex = 0;
qint16 HistoryNavigating = 0;
qint16 BackButtonImage = BackUnavailableImage;
qint16 ForwardButtonImage = ForwardUnavailableImage;

namespace {

std::function<void()> &buttonsHandler()
{
    static std::function<void()> handler;
    return handler;
}

void buttonsChanged()
{
    if (buttonsHandler())
        buttonsHandler()();
}

// The result is -1 for the empty list and 0 when only the unused element exists, so it must stay
// signed; the comparisons with HistoryIndex rely on that.
int upperBound()
{
    return int(ViewHistory.size()) - 1;
}

// A writer that is not set is skipped, so the page stays as it is. Arguments are taken by
// non-const reference and must be named variables, which is why HistoryJump declares locals even
// for constants such as false or 0.
template <typename F, typename... Args> void call(const F &writer, Args &...args)
{
    if (writer)
        writer(args...);
}

// The end of a range page, recorded as "yyyy-mm-dd".
OleDate rangeEnd(const QString &text)
{
    OleDate date = 0;
    platform::parseIsoDate(text, &date);
    return date;
}

} // namespace

void setHistoryButtonsHandler(std::function<void()> handler)
{
    buttonsHandler() = std::move(handler);
}

// The key, the text and the whole day decide whether a page repeats the current one; the time of
// day is cut off by floor. When a page is recorded, the list is cut behind the current entry
// first: at entry 3 of 5, entries 4 and 5 go and the new page becomes entry 4.
void AddHistoryEntry(const QString &key, OleDate date, const QString &text)
{
    // The flag is used up by the first record of a jump. Index and buttons are left to the back or
    // forward step, which sets them after the redraw.
    if (HistoryNavigating == -1) {
        HistoryNavigating = 0;
        return;
    }
    if (HistoryIndex > 0 && HistoryIndex <= upperBound()) {
        const HistoryEntry &current = ViewHistory.at(HistoryIndex);
        if (current.Key == key && current.Text == text
            && std::floor(current.Date) == std::floor(date))
            return;
    }
    // Forward entries are dropped; element 0 stays unused.
    ViewHistory.resize(qMax(1, int(HistoryIndex) + 1));
    // For the first page the resize has just created the unused element 0, so this entry lands at
    // 1 and the back button stays unavailable.
    ViewHistory.append(HistoryEntry { key, date, text });
    HistoryIndex = qint16(upperBound());
    // Entry 1 is removed, not element 0, so the numbering from 1 holds. With 1001 entries the
    // bound falls back to 1000, and the index, which also moves down by one, still points at the
    // new page.
    if (upperBound() > MaxHistoryEntries) {
        ViewHistory.removeAt(1);
        HistoryIndex = qint16(upperBound());
    }
    ForwardButtonImage = ForwardUnavailableImage;
    BackButtonImage = HistoryIndex == 1 ? BackUnavailableImage : BackImage;
    buttonsChanged();
}

// From entry 2 of 3 the index becomes 1, page 1 is redrawn, back turns unavailable and forward
// available. The index has to move before HistoryJump, which reads the entry from it.
void BackInHistory()
{
    if (BackButtonImage == BackUnavailableImage || HistoryIndex <= 1)
        return;
    HistoryNavigating = -1;
    --HistoryIndex;
    HistoryJump();
    // A redraw that did not record (a refused diary password, a page not built) must not
    // keep the next page drawn out of the history.
    HistoryNavigating = 0;
    if (HistoryIndex == 1)
        BackButtonImage = BackUnavailableImage;
    else
        ForwardButtonImage = ForwardImage;
    if (upperBound() > 1)
        ForwardButtonImage = ForwardImage;
    buttonsChanged();
}

// Mirrors the step back: the bound is checked before the index moves, and reaching the last entry
// makes the forward button unavailable.
void ForwardInHistory()
{
    if (ForwardButtonImage == ForwardUnavailableImage || HistoryIndex >= upperBound())
        return;
    HistoryNavigating = -1;
    ++HistoryIndex;
    HistoryJump();
    HistoryNavigating = 0;
    if (HistoryIndex == upperBound())
        ForwardButtonImage = ForwardUnavailableImage;
    BackButtonImage = BackImage;
    buttonsChanged();
}

// An index outside 1 to the upper bound draws nothing, and so does a key that matches no branch.
void HistoryJump()
{
    if (HistoryIndex < 1 || HistoryIndex > upperBound())
        return;
    // A copy, not a reference: the writers called below may change ViewHistory, and key and text
    // must outlive that.
    const HistoryEntry entry = ViewHistory.at(HistoryIndex);
    const QString &key = entry.Key;
    OleDate date = entry.Date;
    PageWriters &w = pageWriters();

    if (key == QLatin1String("classic")) {
        call(w.Show_Classic);
    } else if (key == QLatin1String("list")) {
        OleDate none = 0;
        call(w.Show_List, none);
    } else if (key == QLatin1String("day")) {
        call(w.Show_Day, date);
    } else if (key == QLatin1String("week")) {
        call(w.Show_Week, date);
    } else if (key == QLatin1String("month")) {
        bool printForm = false;
        call(w.show_Month, date, printForm);
    } else if (key == QLatin1String("month-calendar")) {
        call(w.Show_Month_Calendar, date);
    } else if (key == QLatin1String("year")) {
        call(w.Show_Year, date);
    } else if (key == QLatin1String("eventlist")) {
        // Drawn with the sort column set now, not the one recorded.
        qint16 all = 0;
        call(w.Show_Event_List, all);
    } else if (key == QLatin1String("todolist")) {
        call(w.Show_Todo_List);
    } else if (key == QLatin1String("searchevents")) {
        // The search writers take no argument, so the recorded text has to be put into
        // SearchString before the call. The holiday and Sunday lists get their year through
        // YearInputValue in the same way.
        SearchString = entry.Text;
        call(w.SearchText);
    } else if (key == QLatin1String("searchaddress")) {
        SearchString = entry.Text;
        call(w.SearchAddress);
    } else if (key == QLatin1String("searchdiary")) {
        SearchString = entry.Text;
        call(w.SearchDiary);
    } else if (key == QLatin1String("searchglobal")) {
        SearchString = entry.Text;
        call(w.SearchGlobal);
    } else if (key == QLatin1String("searchnotes")) {
        SearchString = entry.Text;
        call(w.SearchNotes);
    } else if (key == QLatin1String("diary")) {
        call(w.Show_Diary, date);
    } else if (key == QLatin1String("diaryfromto")) {
        OleDate to = rangeEnd(entry.Text);
        call(w.Show_Diary_From_To, date, to);
    } else if (key == QLatin1String("notes")) {
        // The date field holds the note id here as a floating-point number; rounding instead of
        // cutting keeps 42 from becoming 41 if the stored value lies just below it.
        qint32 noteId = qint32(std::round(date));
        call(w.Show_Notes, noteId);
    } else if (key == QLatin1String("notesfromto")) {
        OleDate to = rangeEnd(entry.Text);
        call(w.Show_Notes_From_To, date, to);
    } else if (key == QLatin1String("holidays")) {
        YearInputValue = platform::Year(date);
        call(w.Show_Holidays);
    } else if (key == QLatin1String("sundays")) {
        YearInputValue = platform::Year(date);
        call(w.Show_Sundays);
    } else if (key == QLatin1String("astrolist")) {
        call(w.ShowAstroList, date);
    } else if (key == QLatin1String("configurableaddresslist")) {
        // Every address list records this key; going back shows the configurable one.
        if (w.ConfigurableAddressList_Click) {
            w.ConfigurableAddressList_Click();
        } else {
            QString kind = QStringLiteral("userlist");
            call(w.Show_Configurable_Address_List, kind);
        }
    } else if (key == QLatin1String("editeventcategory")) {
        call(w.Show_Edit_Event_Category);
    } else if (key == QLatin1String("editnotecategory")) {
        call(w.Show_Edit_Note_Category);
    } else if (key == QLatin1String("editspecialdays")) {
        call(w.Show_Edit_SpecialDays);
    } else if (key == QLatin1String("editaddresscolumns")) {
        call(w.Show_Edit_Address_Columns);
    }
}

// The flag and both pictures are reset with the list, because a leftover forward picture would
// offer a step with no entry behind it; the toolbar is told last, when all values agree.
void clearHistory()
{
    ViewHistory.clear();
    HistoryIndex = 0;
    HistoryNavigating = 0;
    BackButtonImage = BackUnavailableImage;
    ForwardButtonImage = ForwardUnavailableImage;
    buttonsChanged();
}

} // namespace mainwindow
