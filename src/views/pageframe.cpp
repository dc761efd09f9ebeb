/*
 * Supplies the steps that page writers have in common. A writer fills a frame and calls beginPage,
 * which sets the shared display state and drives the registered window; it then opens the document
 * itself and uses the head, head line and end writers around its own content. The day helpers work
 * on whole days and share the holiday table, which is dated for one year at a time, so asking
 * about a day may recompute it. The text helpers prepare plain text and colours for use in markup.
 */
#include "views/pageframe.h"

#include "compute/holidays.h"
#include "mainwindow/history.h"
#include "mainwindow/viewdispatcher.h"
#include "records/holidayrecord.h"
#include "settings/settings.h"
#include "views/inserts.h"

#include <QDate>
#include <cmath>

namespace views {

namespace {

// Stands in until a window is registered. It remembers the navigation date, because shownMonth
// falls back on it and SetMonthViewBold needs a month even without a real window.
class NoWindow : public PageWindow
{
public:
    void formResize() override { }
    void setReminderTimer(bool) override { }
    OleDate navigationDate() const override { return m_date; }
    void setNavigationDate(OleDate date) override { m_date = date; }
    void setDayBold(OleDate, bool) override { }
    void setPageTooltip(const QString &) override { }
    void setBusyPointer(bool) override { }
    void refresh() override { }
    void hideDayPopup() override { }
    void showDayPopup(const QString &, int) override { }

private:
    OleDate m_date = 0;
};

// Returns a reference to the pointer itself, so that setPageWindow can assign through it. As a
// local static it is initialised on the first call, whichever code makes it.
PageWindow *&currentWindow()
{
    static PageWindow *window = nullptr;
    return window;
}

} // namespace

PageWindow &pageWindow()
{
    static NoWindow none;
    PageWindow *window = currentWindow();
    return window ? *window : none;
}

void setPageWindow(PageWindow *window)
{
    currentWindow() = window;
}

void beginPage(const PageFrame &frame)
{
    PageWindow &window = pageWindow();
    // The layout depends on the mode, so the mode comes first.
    mainwindow::DisplayMode = frame.displayMode;
    // Other pages leave CalendarDisplayMode alone, so it keeps the mode of the calendar page shown
    // last.
    if (frame.calendarPage)
        mainwindow::CalendarDisplayMode = frame.displayMode;
    window.formResize();
    if (frame.timer != PageFrame::Timer::Unchanged)
        window.setReminderTimer(frame.timer == PageFrame::Timer::On);
    mainwindow::AddHistoryEntry(frame.historyKey, frame.historyDate, frame.historyText);
    if (frame.setsDisplayDate)
        mainwindow::DisplayDate = frame.displayDate;
    // Must come before the marking below, which reads the month from the window and DisplayMode
    // from the state set above.
    if (frame.setsNavigation)
        window.setNavigationDate(frame.navigationDate);
    // Recomputes and re-sorts every record: the writer computes its own values after it.
    if (frame.marksDays)
        SetMonthViewBold();
    switch (frame.tooltip) {
    case PageFrame::Tooltip::Kept:
        break;
    case PageFrame::Tooltip::Event:
        // With tooltips disabled the window keeps the text it had; only Cleared empties it
        // regardless of the setting.
        if (!settings::SettingDisableTooltips)
            window.setPageTooltip(EventTooltip);
        break;
    case PageFrame::Tooltip::Record:
        if (!settings::SettingDisableTooltips)
            window.setPageTooltip(RecordTooltip);
        break;
    case PageFrame::Tooltip::Cleared:
        window.setPageTooltip(QString());
        break;
    }
}

// Title and style texts are written without escaping, so a caller has to pass them ready for HTML.
void writePageHead(
    platform::HtmlDocument &document, const QStringList &styleTexts, const QString &title)
{
    document.writeln(u"<html><head>");
    document.writeln(QStringLiteral("<title>") + title + QStringLiteral("</title>"));
    document.writeln(u"<style type=\"text/css\">");
    document.writeln(u"<!--");
    for (const QString &text : styleTexts)
        document.writeln(text.trimmed());
    document.writeln(u"-->");
    document.writeln(u"</style>");
    document.writeln(u"</head><body>");
}

void writePageEnd(platform::HtmlDocument &document)
{
    document.writeln(u"</body></html>");
}

QString periodButton(const QString &id, const QString &value, const QString &caption)
{
    return QStringLiteral("<button name=\"") + id + QStringLiteral("\" id=\"") + id
        + QStringLiteral("\" type=\"button\" value=\"") + value + QStringLiteral("\">") + caption
        + QStringLiteral("</button>");
}

void writeMonthHeadLine(platform::HtmlDocument &document, const QString &title, bool withButtons)
{
    document.writeln(u"<table style='width=100%;' border='0'><tbody>");
    document.writeln(QStringLiteral("<tr><th><div class='title'>&nbsp;&nbsp;") + title
        + QStringLiteral("&nbsp;&nbsp;</div></th>"));
    if (withButtons) {
        // The value keeps its plain characters, which a quoted attribute allows, while the caption
        // is content and needs the entities. The cell stays open until after the third button.
        document.writeln(QStringLiteral("<th style='text-align:right;'>")
            + periodButton(
                QStringLiteral("prevmonth"), QStringLiteral("<<"), QStringLiteral("&lt;&lt;")));
        document.writeln(periodButton(QStringLiteral("selmonth"), QStringLiteral("Monat wählen"),
            QStringLiteral("Monat wählen")));
        document.writeln(periodButton(
            QStringLiteral("nextmonth"), QStringLiteral(">>"), QStringLiteral("&gt;&gt;")));
        document.writeln(u"</th>");
    }
    document.writeln(u"</tr></tbody></table>");
}

// The title cell must bring the opening row tag with it: the closing line ends a row that is not
// opened here.
void writePeriodHeadLine(platform::HtmlDocument &document, const QString &titleCell,
    const QString &first, const QString &second, const QString &third)
{
    document.writeln(u"<table style='width=100%;' border='0' class=\"title\"><tbody>");
    document.writeln(titleCell);
    document.writeln(QStringLiteral("<th style='text-align:right;'>") + first);
    document.writeln(second);
    document.writeln(third);
    document.writeln(u"</th></tr></tbody></table>");
}

int isoWeekNumber(OleDate day)
{
    return platform::toQDate(platform::DatePartOnly(day)).weekNumber();
}

// Qt hands back the week's year through the pointer: 1 January 2021 lies in week 53 of 2020, so
// the result is 2020.
int isoWeekYear(OleDate day)
{
    int year = 0;
    platform::toQDate(platform::DatePartOnly(day)).weekNumber(&year);
    return year;
}

// Monday counts as 1, so a Wednesday (3) goes back 2 days and a Sunday (7) goes back 6, to the
// Monday before it.
OleDate mondayOf(OleDate day)
{
    const OleDate whole = platform::DatePartOnly(day);
    return whole - platform::Weekday(whole, platform::vbMonday) + 1;
}

// The two limits are computed once, on the first call. Both belong to the range, and the time of
// day is dropped before comparing.
bool isShownDay(OleDate day)
{
    static const OleDate first = platform::DateSerial(platform::MinYear, 1, 1);
    static const OleDate last = platform::DateSerial(platform::MaxYear, 12, 31);
    const OleDate whole = platform::DatePartOnly(day);
    return whole >= first && whole <= last;
}

// Stops at the first entry dated for another year and recomputes the whole table once. A table
// without entries from element 1 on is left as it is.
void ensureHolidayYear(int year)
{
    // Every rule dates its day inside the year it is computed for, so a table dated for
    // another year shows it in any of its dates.
    const auto &holidays = records::HolidayRecords;
    for (int i = 1; i < holidays.size(); ++i) {
        if (platform::Year(holidays.at(i).HolidayDate) != year) {
            compute::ComputeHolidayDates(year);
            return;
        }
    }
}

// Reads the table as it stands; for a day of another year the caller runs ensureHolidayYear first,
// or the day finds no match.
QString holidayOn(OleDate day)
{
    const double whole = std::floor(day);
    QString text;
    const auto &holidays = records::HolidayRecords;
    for (int i = 1; i < holidays.size(); ++i) {
        if (std::floor(holidays.at(i).HolidayDate) == whole)
            text = holidays.at(i).Text;
    }
    return text;
}

// Later rules overwrite earlier ones, so today in special-day set 2 ends up as selectedday. A
// holiday has no class of its own here and looks like a weekend day; its text is returned even
// when a later rule replaces the class. The text pointer may be null.
QString periodDayClass(OleDate day, QString *holidayText)
{
    QString cls = platform::Weekday(day, platform::vbMonday) >= 6 ? QStringLiteral("weekendday")
                                                                  : QStringLiteral("weekday");
    if (holidayText)
        holidayText->clear();
    if (settings::SettingDisplayHolidays == 1) {
        ensureHolidayYear(platform::Year(day));
        bool found = false;
        const double whole = std::floor(day);
        for (int i = 1; i < records::HolidayRecords.size(); ++i) {
            if (std::floor(records::HolidayRecords.at(i).HolidayDate) == whole) {
                found = true;
                if (holidayText)
                    *holidayText = escapeHtml(records::HolidayRecords.at(i).Text);
            }
        }
        if (found)
            cls = QStringLiteral("weekendday");
    }
    // The key is eight digits, 20241224 for 24 December 2024, and is searched for anywhere in a
    // set's text. The highest matching set wins.
    const QString key = platform::Format(day, QStringLiteral("yyyymmdd"));
    for (int n = 1; n < settings::SpecialDaysStrings.size(); ++n) {
        if (settings::SpecialDaysStrings.at(n).contains(key))
            cls = QStringLiteral("specialdays") + QString::number(n);
    }
    if (std::floor(day) == std::floor(platform::Date()))
        cls = QStringLiteral("selectedday");
    return cls;
}

bool EscapeShortWays = true;

bool holdsHtmlSpecials(QStringView text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'&' || u == u'<' || u == u'>' || u == u'"' || u == u'\'')
            return true;
    }
    return false;
}

QString escapeHtml(const QString &text)
{
    // Most names and categories hold nothing to escape: they are written as they are.
    if (EscapeShortWays && !holdsHtmlSpecials(text))
        return text;
    // toHtmlEscaped leaves the single quote alone, but some attributes here are written in single
    // quotes. The replacement comes second, as otherwise the ampersand of its entity would be
    // escaped again.
    QString out = text.toHtmlEscaped();
    out.replace(QLatin1Char('\''), QLatin1String("&#39;"));
    return out;
}

// Lets through ASCII letters and digits, plus a # in first place: "#ff0000" and "red" pass,
// "rgb(1,2,3)" gives an empty string because of its bracket. Quotes and semicolons are refused
// too, so the value cannot end the style attribute or add a declaration.
QString safeColor(const QString &color)
{
    const QString c = color.trimmed();
    for (int i = 0; i < c.size(); ++i) {
        const QChar ch = c.at(i);
        if (!(ch.isLetterOrNumber() && ch.unicode() < 128) && !(i == 0 && ch == QLatin1Char('#')))
            return QString();
    }
    return c;
}

} // namespace views
