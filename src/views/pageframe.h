#pragma once

// What every page writer does around its own content: the main-window state it sets, the
// history entry, the navigation calendar, the tooltip and the reminder timer, the page
// skeleton with its style element, the head line with its three period buttons, and the
// class of a day on the calendar pages.
//
// The writers reach the main window's controls through PageWindow, which the window
// registers at start; tests register a fake and read what the writers did.

#include "platform/htmldocument.h"
#include "platform/oledate.h"

#include <QString>
#include <QStringList>

namespace views {

using platform::OleDate;

class PageWindow
{
public:
    virtual ~PageWindow() = default;
    // Lays the window out for the current DisplayMode and saves the settings (Form_Resize).
    virtual void formResize() = 0;
    // The reminder loop's timer.
    virtual void setReminderTimer(bool running) = 0;
    // The navigation calendar: its date, and the bold mark of one day of its month.
    virtual OleDate navigationDate() const = 0;
    virtual void setNavigationDate(OleDate date) = 0;
    virtual void setDayBold(OleDate day, bool bold) = 0;
    // A day of the month the calendar shows: its arrows, month menu and year box turn to
    // another month without choosing a day there.
    virtual OleDate shownMonth() const { return navigationDate(); }
    // The browser's tooltip.
    virtual void setPageTooltip(const QString &text) = 0;
    // The hourglass pointer while a page is computed.
    virtual void setBusyPointer(bool busy) = 0;
    // Repaints the main window at once.
    virtual void refresh() = 0;
    // Hides the day pop-up beside the page.
    virtual void hideDayPopup() = 0;
    // Shows the day pop-up over the page with the text, heightTwips high.
    virtual void showDayPopup(const QString &text, int heightTwips) = 0;
};

// The window in use: one that does nothing until the main window registers itself.
PageWindow &pageWindow();
void setPageWindow(PageWindow *window);

inline const QString EventTooltip = QStringLiteral(
    "Zum Bearbeiten auf entsprechendes Ereignis klicken, für neues Ereignis auf das Datum "
    "klicken");
inline const QString RecordTooltip
    = QStringLiteral("Zum Bearbeiten auf entsprechenden Datensatz klicken");

// The frame values of one page writer.
struct PageFrame
{
    enum class Tooltip { Kept, Event, Record, Cleared };
    enum class Timer { On, Off, Unchanged };

    qint16 displayMode = 0;
    bool calendarPage = false; // also sets CalendarDisplayMode
    QString historyKey;
    OleDate historyDate = 0;
    QString historyText;
    bool setsDisplayDate = false; // DisplayDate := displayDate
    OleDate displayDate = 0;
    bool setsNavigation = false; // the navigation calendar's Value := navigationDate
    OleDate navigationDate = 0;
    bool marksDays = false; // SetMonthViewBold
    Tooltip tooltip = Tooltip::Kept;
    Timer timer = Timer::Unchanged;
};

// Steps 1 to 6 of every writer: display mode, layout, timer, history, dates and the bold
// days of the navigation calendar, tooltip.
void beginPage(const PageFrame &frame);

// Writes the page skeleton up to the body: "<html><head>", the title, the style element
// with each text trimmed on its own line, and "</head><body>".
void writePageHead(platform::HtmlDocument &document, const QStringList &styleTexts,
    const QString &title = QString());
void writePageEnd(platform::HtmlDocument &document);

// The head line of the month list: title cell and, unless printed, the three buttons.
void writeMonthHeadLine(platform::HtmlDocument &document, const QString &title, bool withButtons);
// One period button: "<button name="id" id="id" type="button" value="value">caption</button>".
QString periodButton(const QString &id, const QString &value, const QString &caption);

// The head line of the week, day and year pages: the title cell as given, then the three
// buttons as given, each on its own line, and the closing line.
void writePeriodHeadLine(platform::HtmlDocument &document, const QString &titleCell,
    const QString &first, const QString &second, const QString &third);

// The ISO 8601 week of a day (weeks start on Monday; week 1 holds the year's first Thursday)
// and the year that week belongs to (30 December 2024 is week 1 of 2025).
int isoWeekNumber(OleDate day);
int isoWeekYear(OleDate day);
// The Monday of the day's week.
OleDate mondayOf(OleDate day);
// True for a day of the date range, 1 January 100 to 31 December 9999. The pages that lay
// days out by weeks reach beyond it at both ends (the week of 1 January 100 begins in the
// year 99, the last week of 9999 ends in 10000); such a day is left as an empty cell, since
// nothing can be entered on it, opened or computed for it.
bool isShownDay(OleDate day);

// The class of a day on the list, week and month list pages, by the rules in this order:
// base (weekday, weekendday), holiday (while holidays are shown), special-day sets, today.
// holidayText receives the text of the last holiday on the day, escaped ("" when none or
// holidays are not shown). The holiday table is dated for the day's year first.
QString periodDayClass(OleDate day, QString *holidayText);

// The text of the last holiday of HolidayRecords on the day (as dated for its year).
QString holidayOn(OleDate day);
// Dates HolidayRecords for the year unless they are dated for it already.
void ensureHolidayYear(int year);

// Plain text as HTML (names, categories, holiday titles): & < > " ' escaped.
QString escapeHtml(const QString &text);
// True when the text holds one of & < > " ', the characters that escaping changes.
bool holdsHtmlSpecials(QStringView text);
// A text without them is its own escaped form; false escapes every text (the tests compare
// both).
extern bool EscapeShortWays;
// A record's colour as it may stand in a style attribute: "#" and letters or digits, or a
// colour name; anything else gives "".
QString safeColor(const QString &color);

} // namespace views
