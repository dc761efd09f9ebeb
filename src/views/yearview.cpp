/*
 * Draws a year as twelve month tables and answers what a pop-up says about a day. Show_Year
 * settles one CSS class for each day of the year, in a list indexed by day of the year from 1, and
 * monthCalendar turns that list and the event marks into HTML. The pop-ups work later and on
 * demand: dayPopup and navigationDayPopup both go through cachedPopup, which drops its results
 * when the main document's serial has changed and calls computePopup for a day not yet held. Both
 * kinds share one copy of the records but keep separate results.
 */
#include "views/yearview.h"

#include "compute/daymarks.h"
#include "compute/displaytexts.h"
#include "compute/holidays.h"
#include "compute/occurrences.h"
#include "platform/htmldocument.h"
#include "platform/htmltextfilter.h"
#include "records/calendarrecord.h"
#include "records/holidayrecord.h"
#include "records/sorts.h"
#include "settings/categories.h"
#include "settings/languagetables.h"
#include "settings/settings.h"
#include "views/inserts.h"
#include "views/pageframe.h"
#include "views/stylesheets.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <vector>

namespace views {

namespace {

using platform::OleDate;

// The drawing the pop-ups belong to: every page drawn starts over, since the records may have
// changed with it.
struct PopupCache
{
    // Compared with pageSerial() at each request. Starting at 0 makes the first request count as a
    // new page.
    quint64 page = 0;
    // Stays behind page until a day is really computed, so drawing a page costs no copy of the
    // records unless a pop-up is asked for.
    quint64 copied = 0; // the page the copy was taken for
    // Working data: computing a day writes occurrences and display texts into it, so those values
    // belong to the day computed last and must not be read as facts about the page.
    QList<records::CalendarRecord> records;
    // Keyed by the whole day number, without a time.
    QHash<qint64, DayPopup> days[2]; // the year view's, the navigation calendar's
};

PopupCache &popupCache()
{
    static PopupCache cache;
    return cache;
}

// The serial of the page shown; 0 is never a page.
quint64 pageSerial()
{
    return platform::mainDocument().serial() + 1;
}

// Returns the table of month m as text. The classes must reach up to the year's last day, since
// they are read by day of the year and not by day of the month; today only decides which heading,
// weekday and week are highlighted.
QString monthCalendar(int year, int m, const QStringList &classes, OleDate today)
{
    QString out;
    const auto line = [&out](const QString &text) {
        out += text;
        out += u'\n';
    };
    const OleDate first = platform::DateSerial(year, m, 1);
    const bool currentYear = platform::Year(today) == year;
    const bool currentMonth = currentYear && platform::Month(today) == m;
    line(QStringLiteral("<table class='month' border='0' cellpadding='0' cellspacing='1'>"));
    line(QStringLiteral("<tbody>"));
    line(QStringLiteral("<tr>"));
    line((currentMonth ? QStringLiteral("<td class='month-selected' colspan='8' rowspan='1' "
                                        "id='jump_to_month_")
                       : QStringLiteral("<td class='month' colspan='8' rowspan='1' "
                                        "id='jump_to_month_"))
        + platform::isoDate(first) + QStringLiteral("'>"));
    line(platform::Format(first, QStringLiteral("mmmm")));
    line(QStringLiteral("</td>"));
    line(QStringLiteral("</tr>"));
    line(QStringLiteral("<tr class='daystrings'>"));
    line(QStringLiteral("<td class='day-string-empty'><br></td>"));
    const int todayWeekday = platform::Weekday(today, platform::vbMonday);
    for (int d = 1; d <= 7; ++d) {
        line((currentMonth && d == todayWeekday ? QStringLiteral("<td class='day-string-selected'>")
                                                : QStringLiteral("<td class='day-string'>"))
            + platform::WeekdayName(d, true, platform::vbMonday) + QStringLiteral("</td>"));
    }
    line(QStringLiteral("</tr>"));

    // From 0 for a month that starts on Monday down to -6 for one that starts on Sunday. It shifts
    // the cell numbers so that the 1st falls under its weekday.
    const int lead = 1 - platform::Weekday(first, platform::vbMonday);
    const OleDate todayMonday = mondayOf(today);
    // Day 0 of the following month is the last day of this one, which takes care of leap years.
    const int daysInMonth = platform::Day(platform::DateSerial(year, m + 1, 0));
    const OleDate newYear = platform::DateSerial(year, 1, 1);
    // Six rows in every month, so that all the tables are equally high. March 2026 needs them all:
    // it starts on a Sunday, so its 31 days end in the second cell of row six.
    for (int w = 1; w <= 6; ++w) {
        line(QStringLiteral("<tr>"));
        const OleDate monday = first + (w * 7 + lead - 6) - 1;
        const QString week = QString::number(isoWeekNumber(monday));
        // The week is opened by its first day the pages show: the first week of the year 100
        // begins in the year 99. A row after the last day of 9999 holds no day and no week.
        OleDate opened = monday;
        while (!isShownDay(opened) && opened < monday + 6)
            ++opened;
        if (!isShownDay(opened)) {
            line(QStringLiteral("<td class='week'><br></td>"));
        } else {
            // The row of today's week, by its Monday: a week that crosses New Year is the
            // same week in both years, and a December row that starts next year's week 1 is
            // not.
            line((monday == todayMonday ? QStringLiteral("<td class='week-selected' title='Woche: ")
                                        : QStringLiteral("<td class='week' title='Woche: "))
                + week + QStringLiteral("' id='jump_to_week_") + platform::isoDate(opened)
                + QStringLiteral("'>") + week + QStringLiteral("</td>"));
        }
        for (int k = 1; k <= 7; ++k) {
            // The day of the month this cell would hold. With the 1st on a Wednesday lead is -2,
            // so the first row runs from -1 to 5 and its first two cells stay empty; numbers past
            // the month's end are empty as well.
            const int t = w * 7 + k + lead - 7;
            if (t >= 1 && t <= daysInMonth) {
                const OleDate day = first + t - 1;
                const QString iso = platform::isoDate(day);
                // Day of the year, 1 for 1 January, the index shared by the classes and the event
                // marks.
                const int n = int(day - newYear) + 1;
                line(QStringLiteral("<td class='") + classes.at(n)
                    + QStringLiteral("' id='jump_to_day_") + iso + QStringLiteral("'>"));
                const QString number = u' ' + QString::number(t);
                // The bold element repeats the cell's id, so a click that hits the number itself
                // still names the day.
                if (n < compute::DayHasEvent.size() && compute::DayHasEvent.at(n))
                    line(QStringLiteral("<b id='jump_to_day_") + iso + QStringLiteral("'>") + number
                        + QStringLiteral("</b>"));
                else
                    line(number);
            } else {
                line(QStringLiteral("<td class='weekday-empty'><br>"));
            }
            line(QStringLiteral("</td>"));
        }
        line(QStringLiteral("</tr>"));
    }
    line(QStringLiteral("</tbody>"));
    line(QStringLiteral("</table>"));
    // Takes off the newline that line() put after the closing table tag.
    out.chop(1);
    return out;
}

// Compares without regard to case. With no early exit the last of several equal names wins, and a
// category that is not found gives 0, which callers can't tell from an index by itself.
int categoryIndexOf(const records::CalendarRecord &record)
{
    int found = 0;
    for (int k = 1; k < settings::EventCategories.size(); ++k) {
        if (settings::EventCategories.at(k).Name.compare(record.Category, Qt::CaseInsensitive) == 0)
            found = k;
    }
    return found;
}

} // namespace

void Show_Year(OleDate &date)
{
    PageFrame frame;
    frame.displayMode = 5;
    frame.calendarPage = true;
    frame.historyKey = QStringLiteral("year");
    frame.historyDate = date;
    frame.setsDisplayDate = true;
    frame.displayDate = date;
    frame.tooltip = PageFrame::Tooltip::Cleared;
    frame.timer = PageFrame::Timer::On;
    beginPage(frame);

    PageWindow &window = pageWindow();
    window.setBusyPointer(true);
    window.refresh();

    const int year = platform::Year(date);
    bool ok = false;
    const OleDate newYear = platform::DateSerial(year, 1, 1, &ok);
    const OleDate lastDay = platform::DateSerial(year, 12, 31, &ok);
    // Leaves before the document is opened. The pointer has to be reset here, as the reset at the
    // end is not reached.
    if (!ok) {
        window.setBusyPointer(false);
        return;
    }
    compute::MarkEventDays(newYear, lastDay);
    compute::ComputeHolidayDates(year);

    const int dayCount = int(lastDay - newYear) + 1;
    // Room for the 366 days of a leap year, with element 0 unused. The steps below overwrite one
    // another, so their order is the ranking: weekday or weekend, special event, holiday, the
    // special day sets, and today above them all.
    QStringList classes(367);
    for (int n = 1; n <= dayCount; ++n) {
        const OleDate day = newYear + n - 1;
        classes[n] = platform::Weekday(day, platform::vbMonday) >= 6 ? QStringLiteral("weekendday")
                                                                     : QStringLiteral("weekday");
        if (n < compute::DaySpecialEvent.size() && compute::DaySpecialEvent.at(n) > 0)
            classes[n] = QStringLiteral("specialday");
    }
    if (settings::SettingDisplayHolidays == 1) {
        for (int h = 1; h < records::HolidayRecords.size(); ++h) {
            const OleDate at = std::floor(records::HolidayRecords.at(h).HolidayDate);
            // A date of another year would give an index that belongs to no day of this one.
            if (platform::Year(at) == year)
                classes[int(at - newYear) + 1] = QStringLiteral("weekendday");
        }
    }
    // Each set is a text searched for the day written as yyyymmdd, such as 20260314. A day found
    // in several sets keeps the class of the highest number.
    for (int s = 1; s < settings::SpecialDaysStrings.size(); ++s) {
        const QString &set = settings::SpecialDaysStrings.at(s);
        if (set.isEmpty())
            continue;
        const QString cls = QStringLiteral("specialdays") + QString::number(s);
        for (int n = 1; n <= dayCount; ++n) {
            if (set.contains(platform::Format(newYear + n - 1, QStringLiteral("yyyymmdd"))))
                classes[n] = cls;
        }
    }
    // Without its time, so that the difference from New Year is a whole number of days.
    const OleDate today = platform::DatePartOnly(platform::Date());
    if (platform::Year(today) == year)
        classes[int(today - newYear) + 1] = QStringLiteral("selectedday");

    platform::HtmlDocument &document = platform::mainDocument();
    document.open();
    document.clear();
    writePageHead(document, { YearStyleSheet, settings::CSSYearText });
    writePeriodHeadLine(document,
        QStringLiteral("<tr><th><div class='headline' id='selyear'>&nbsp;&nbsp;")
            + platform::Format(date, QStringLiteral("yyyy"))
            + QStringLiteral("&nbsp;&nbsp;</div></th>"),
        periodButton(QStringLiteral("prevyear"), QStringLiteral("<<"), QStringLiteral("&lt;&lt;")),
        QStringLiteral("<button name='selyear' id='selyear' type='button' value='Jahr "
                       "wählen'>Jahr wählen</button>"),
        QStringLiteral(
            "<button name='nextyear' id='nextyear' type='button' value='>>'>&gt;&gt;</button>"));
    document.writeln(u"<table class='main' border='0' cellpadding='0' cellspacing='1'>");
    document.writeln(u"<tbody>");
    for (int r = 1; r <= 4; ++r) {
        document.writeln(u"<tr>");
        for (int c = 1; c <= 3; ++c) {
            document.writeln(u"<td style='width: 33%;'>");
            // Months run along the rows: row 2, column 1 is 3 * 1 + 1, April.
            document.writeln(monthCalendar(year, 3 * (r - 1) + c, classes, today));
            document.writeln(u"</td>");
        }
        document.writeln(u"</tr>");
    }
    document.writeln(u"</tbody>");
    document.writeln(u"</table>");
    writePageEnd(document);
    document.close();
    window.setBusyPointer(false);
    SetMonthViewBold();
}

namespace {

// The entries of a day for a pop-up. The year view's lists the day's holidays and only the
// categories shown everywhere (with their names where asked); the navigation calendar's lists
// every entry by its text alone.
DayPopup computePopup(OleDate whole, bool yearView)
{
    PopupCache &cache = popupCache();
    // Relies on cachedPopup having set the page's serial already; called on its own, this could go
    // on using an old copy.
    if (cache.copied != cache.page) {
        cache.records = records::CalendarRecords;
        cache.copied = cache.page;
    }
    auto &copy = cache.records;
    const qint32 last = records::upperBound(copy);
    // Repeated for each day computed, because the test in the loop below compares every record's
    // next occurrence with this very day.
    compute::ComputeNextOccurrences(copy, 1, last, whole);

    QString text;
    int lines = 0;
    if (yearView && settings::SettingDisplayHolidays == 1) {
        ensureHolidayYear(platform::Year(whole));
        for (int h = 1; h < records::HolidayRecords.size(); ++h) {
            if (std::floor(records::HolidayRecords.at(h).HolidayDate) == whole) {
                text += records::HolidayRecords.at(h).Text + QStringLiteral("\r\n");
                ++lines;
            }
        }
    }

    struct Listed
    {
        QString key;
        qint32 index;
        int category;
    };
    std::vector<Listed> listed;
    for (qint32 i = 1; i <= last; ++i) {
        const records::CalendarRecord &r = copy.at(i);
        if (std::floor(r.NextOccurrence) != whole || r.RecurrenceKind == QLatin1String("always")
            || r.RecurrenceKind == QLatin1String("todo"))
            continue;
        const int k = yearView ? categoryIndexOf(r) : 0;
        // The size test matters when there are no categories at all: the index is then 0 and must
        // not be used. Records with an unknown category follow the setting of element 0.
        if (yearView
            && (k >= settings::EventCategories.size()
                || settings::EventCategories.at(k).ShowEverywhere != 1))
            continue;
        // Has to come before the key, which reads the summary built here through r, a reference
        // into the same list.
        compute::BuildDisplayTexts(copy, i, i, whole, false);
        // Orders by time, then priority, start date and text. An entry at 08:30 on 14 March 2026
        // with priority 2, begun on 1 March and called "Chor", gives "202603140830" + "2" +
        // "20260301" + "chor". Fixed-width dates let a plain text comparison put them in order.
        const QString key = platform::Format(r.NextOccurrence, QStringLiteral("yyyymmddhhnn"))
            + QString::number(r.Priority)
            + platform::Format(r.StartDate, QStringLiteral("yyyymmdd"))
            + r.DisplaySummary.trimmed().toLower();
        listed.push_back({ records::SortKeyFold(key), i, k });
    }
    // Entries with equal keys stay in the order of the records.
    std::stable_sort(listed.begin(), listed.end(),
        [](const Listed &a, const Listed &b) { return a.key < b.key; });
    for (const Listed &l : listed) {
        const records::CalendarRecord &r = copy.at(l.index);
        const QString summary = platform::plainTextOf(r.DisplaySummary.trimmed());
        if (yearView && settings::EventCategories.at(l.category).AddCategory != 0)
            text += settings::EventCategories.at(l.category).Name + QStringLiteral(": ");
        text += summary + QStringLiteral("\r\n");
        ++lines;
    }

    DayPopup popup;
    popup.lines = lines;
    // Trimming removes the line break after the last entry. With nothing left the text stays
    // empty, without even the date, so an empty text means there is nothing to show; the date line
    // is not part of the count.
    const QString body = text.trimmed();
    if (!body.isEmpty())
        popup.text
            = platform::Format(whole, QStringLiteral("dddddd")) + QStringLiteral("\r\n") + body;
    return popup;
}

// Both maps are emptied together when the page has changed, and this must happen before the lookup
// or an entry of the previous page could be returned. Days without entries are stored too, so
// resting on them again costs no new computation.
DayPopup cachedPopup(OleDate day, bool yearView)
{
    PopupCache &cache = popupCache();
    if (cache.page != pageSerial()) {
        cache.page = pageSerial();
        cache.days[0].clear();
        cache.days[1].clear();
    }
    const OleDate whole = platform::DatePartOnly(day);
    QHash<qint64, DayPopup> &days = cache.days[yearView ? 0 : 1];
    if (const auto hit = days.constFind(qint64(whole)); hit != days.cend())
        return *hit;
    const DayPopup popup = computePopup(whole, yearView);
    days.insert(qint64(whole), popup);
    return popup;
}

} // namespace

DayPopup dayPopup(OleDate day)
{
    return cachedPopup(day, true);
}

DayPopup navigationDayPopup(OleDate day)
{
    return cachedPopup(day, false);
}

} // namespace views
