/*
 * Builds the standard page: the records due within their lead time, grouped by category, with
 * today's to-dos between the unfiled entries and the categories. A click leads to Show_Classic(),
 * which refreshes the global records for one moment in time (next occurrences, display texts,
 * holiday dates), sorts them in place and then lets a page object write the HTML. The steps share
 * the global record list and the time of the last update, so their order matters: the sort reads
 * the computed occurrences and texts, and the page relies on the sorted order and on that time.
 */
#include "views/standardview.h"

#include "compute/daylists.h"
#include "compute/displaytexts.h"
#include "compute/elementids.h"
#include "compute/holidays.h"
#include "compute/occurrences.h"
#include "mainwindow/pendingservices.h"
#include "platform/vbnum.h"
#include "records/appstate.h"
#include "records/calendarrecord.h"
#include "records/categorylists.h"
#include "records/holidayrecord.h"
#include "records/sorts.h"
#include "settings/categories.h"
#include "settings/languagetables.h"
#include "settings/settings.h"
#include "views/pageframe.h"
#include "views/stylesheets.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace views {

namespace {

using platform::OleDate;
using records::CalendarRecord;

// The fixed part of a sort key: 999 minus the priority ("000"), the minute of the next
// occurrence ("yyyymmddhhnn") and the start day ("yyyymmdd"), written digit by digit: this
// runs for every record of every standard view.
void appendNumericKey(QString &key, const CalendarRecord &r, const compute::DateParts &next,
    const compute::DateParts &start)
{
    // Nine numbers of at most ten digits and a sign make 99 characters, so the buffer holds them
    // without a check.
    char16_t text[128];
    int length = 0;
    const auto digits = [&text, &length](int value, int width) {
        // The sign uses up one place of the width: -5 in three places becomes "-05".
        if (value < 0) {
            text[length++] = u'-';
            value = -value;
            --width;
        }
        char16_t buffer[12];
        int at = 12;
        // The digits come out last first, so they fill the buffer from its end. The loop runs at
        // least once, which gives 0 its digit. For 7 in two places one zero is put before it,
        // "07"; a number longer than its width is written whole.
        do {
            buffer[--at] = char16_t(u'0' + value % 10);
            value /= 10;
        } while (value != 0 && at > 0);
        for (int pad = 12 - at; pad < width; ++pad)
            text[length++] = u'0';
        while (at < 12)
            text[length++] = buffer[at++];
    };
    // Priority 5, due 9 March 2024 at 14:05, started 1 March 2020, gives "994", "202403091405" and
    // "20200301". Subtracting from 999 puts the higher priority first in an ascending order.
    digits(999 - r.Priority, 3);
    digits(next.year, 4);
    digits(next.month, 2);
    digits(next.day, 2);
    digits(next.hour, 2);
    digits(next.minute, 2);
    digits(start.year, 4);
    digits(start.month, 2);
    digits(start.day, 2);
    key.append(reinterpret_cast<const QChar *>(text), length);
}

// Priority first (highest first), then the minute of the next occurrence, the start day and
// the text. The numbers are compared as numbers, so most comparisons never reach the texts;
// SortKey keeps the whole key as text, and the text part of the comparison is a view into it.
void sortForClassic()
{
    // What the comparisons read, kept apart from the records so that sorting moves plain indexes.
    // The text is a view into the strings in texts, which must therefore stay unchanged until the
    // sort is done.
    struct Key
    {
        qint64 priorityAndMinute;
        qint32 startDay;
        QStringView text;
    };
    auto &records = records::CalendarRecords;
    const int last = records::upperBound(records);
    // Records count from 1, so both vectors have an unused place 0 and can be indexed with the
    // record's own number.
    std::vector<Key> keys(size_t(last) + 1);
    std::vector<QString> texts(size_t(last) + 1);
    std::vector<qint32> order;
    order.reserve(size_t(last));
    for (int i = 1; i <= last; ++i) {
        CalendarRecord &r = records[i];
        const compute::DateParts next = compute::datePartsOf(r.NextOccurrence);
        const compute::DateParts start = compute::datePartsOf(r.StartDate);
        Key &key = keys[size_t(i)];
        // The minute takes the lower twelve digits, so the priority outweighs it: 994 and 9 March
        // 2024, 14:05 give 994202403091405. The 64-bit factors keep the large products from
        // overflowing an int.
        key.priorityAndMinute = qint64(999 - r.Priority) * 1000000000000LL
            + qint64(next.year) * 100000000LL + next.month * 1000000LL + next.day * 10000LL
            + next.hour * 100LL + next.minute;
        key.startDay = start.year * 10000 + start.month * 100 + start.day;
        QString &text = texts[size_t(i)];
        const QStringView shown = QStringView(r.DisplayText).trimmed();
        text.reserve(32 + 2 * shown.size());
        appendNumericKey(text, r, next, start);
        // Marks where the numbers end and the text begins, for the fallback below and for the view
        // into the key.
        const qsizetype numeric = text.size();
        // A lone surrogate turns into a replacement character when the whole text is lowered
        // after a letter that changes; such texts take the whole-text way.
        if (!compute::appendSortFolded(text, shown)) {
            // Drops whatever the failed attempt may have appended, so that the folded text follows
            // the numbers directly.
            text.truncate(numeric);
            text += records::SortKeyFold(shown.toString().toLower());
        }
        // Taken after the last append, since an append can move the string's buffer and leave an
        // earlier view dangling.
        key.text = QStringView(text).mid(numeric);
        r.SortKey = text;
        order.push_back(i);
    }
    // Being stable, the sort leaves records with equal priority, minute, start day and text in the
    // order they had before.
    std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) {
        const Key &ka = keys[size_t(a)];
        const Key &kb = keys[size_t(b)];
        if (ka.priorityAndMinute != kb.priorityAndMinute)
            return ka.priorityAndMinute < kb.priorityAndMinute;
        if (ka.startDay != kb.startDay)
            return ka.startDay < kb.startDay;
        return ka.text.compare(kb.text, Qt::CaseSensitive) < 0;
    });
    // From here on the records have new indexes; one taken before this call may name another
    // record.
    compute::placeRecords(records, order);
    records::AlarmsCurrent = 0;
}

// The section of a record: 0 for "Nicht abgelegt", k for category k (letter case aside, the
// last of equal names), -1 for a category that is not listed.
class Sections
{
public:
    // Names are stored in lower case, as of() looks them up; entry 0 of the category list is
    // skipped, which leaves 0 free for the unfiled section.
    Sections()
    {
        for (int k = 1; k < settings::EventCategories.size(); ++k)
            m_index.insert(settings::EventCategories.at(k).Name.toLower(), k);
    }
    int of(const CalendarRecord &record) const
    {
        const QString name = record.Category.toLower();
        // Tested before the lookup, so a listed category of this name gets no records through its
        // own number.
        if (name == QLatin1String("nicht abgelegt"))
            return 0;
        return m_index.value(name, -1);
    }

private:
    QHash<QString, int> m_index;
};

// Shared by the category headings and the to-do heading, so that they look alike; the selector
// decides which one the rule applies to.
QString categoryRule(const QString &selector)
{
    return selector
        + QStringLiteral(" {background-image: none; margin-left: -10px; padding-top: 10px; "
                         "padding-bottom: 10 px; font-weight: bold; text-decoration: underline; "
                         "font-size: ")
        + fontSizeText(1) + QStringLiteral("pt; }");
}

// Writes one page from the records as they stand. It neither computes nor sorts, and its count of
// written entries starts at 0 with the object, so each page needs a new one.
class ClassicPage
{
public:
    ClassicPage()
        : m_document(platform::mainDocument())
        , m_today(std::floor(records::LastOccurrenceUpdate))
    {
    }

    void write();

private:
    // A global lead of 0 or more overrides every record's own; a negative one leaves the choice to
    // the record.
    int leadDays(const CalendarRecord &record) const
    {
        return settings::SettingGlobalDaysBefore < 0 ? record.DaysBefore
                                                     : settings::SettingGlobalDaysBefore;
    }
    // Compares whole days, so the time of day has no influence. With a lead of 3 and today as day
    // 45000, an occurrence at 45003.6 qualifies and one at 45004.0 does not. To-dos are kept out
    // because writeToDos() lists them.
    bool qualifies(const CalendarRecord &record) const
    {
        const double day = std::floor(record.NextOccurrence);
        return day >= m_today && day - m_today <= leadDays(record)
            && record.RecurrenceKind != QLatin1String("todo");
    }
    void writeEntry(const CalendarRecord &record, int index);
    void writeHeadline();
    void writeToDos();

    platform::HtmlDocument &m_document;
    // The day of the last update, not of the clock: Show_Classic() has to set that time before it
    // creates the page.
    const double m_today;
    // Counts what writeEntry() writes, for the limit on entries; to-dos are not counted.
    int m_written = 0;
};

void ClassicPage::writeEntry(const CalendarRecord &record, int index)
{
    // The distance in days becomes the class, "day0" for today and "day3" for three days ahead, so
    // style rules can tell them apart; an "always" record gets plain "day".
    const double days = std::floor(record.NextOccurrence) - m_today;
    const QString dayClass = record.RecurrenceKind.trimmed() == QLatin1String("always")
        ? QStringLiteral("day")
        : QStringLiteral("day") + QString::number(qint64(days));
    // The style value has no quotes, so it ends at the first blank: the colour and its semicolon
    // must stay in one piece before the class.
    QString html = QStringLiteral("<div style=color:") + safeColor(record.Color)
        + QStringLiteral("; class='") + dayClass + QStringLiteral("' >") + compute::IconHtml(index)
        + record.DisplayText + QStringLiteral("</div>");
    compute::AddElementIds(
        html, QStringLiteral("edit"), record.Id, record.SourceIndex, record.NextOccurrence);
    m_document.writeln(html);
    ++m_written;
}

void ClassicPage::writeHeadline()
{
    const OleDate today = platform::Date();
    // The division stays open so that the holidays of the day join the same line; the last write
    // of this method closes it.
    m_document.writeln(QStringLiteral("<div class=\"headline\" id=\"new_")
        + platform::isoDate(today) + QStringLiteral("\">")
        + platform::Format(today, QStringLiteral("dddddd")));
    if (settings::SettingDisplayHolidays == 1) {
        const auto &holidays = records::HolidayRecords;
        for (int i = 1; i < holidays.size(); ++i) {
            if (std::floor(holidays.at(i).HolidayDate) == std::floor(today))
                m_document.writeln(QStringLiteral(" - ") + escapeHtml(holidays.at(i).Text));
        }
    }
    m_document.writeln(u"</div>");
}

void ClassicPage::writeToDos()
{
    const OleDate today = platform::Date();
    const auto &records = records::CalendarRecords;
    bool headed = false;
    for (int i = 1; i <= records::upperBound(records); ++i) {
        const CalendarRecord &record = records.at(i);
        // Only to-dos whose next occurrence falls on today are listed; a lead time has no effect
        // on them.
        if (record.RecurrenceKind != QLatin1String("todo")
            || std::floor(record.NextOccurrence) != std::floor(today))
            continue;
        // The heading waits for the first match, so a day without to-dos shows none.
        if (!headed) {
            m_document.writeln(u"<div class='todo-header'>Aufgaben<br></div>");
            headed = true;
        }
        const int k = records::EventCategoryIndex(i);
        QString prefix;
        // The index is checked against the list before it is used; outside it, the to-do simply
        // gets no category prefix.
        if (k >= 0 && k < settings::EventCategories.size()
            && settings::EventCategories.at(k).AddCategory == 1)
            prefix = escapeHtml(settings::EventCategories.at(k).Name) + QStringLiteral(": ");
        // A to-do counts as finished today when it ends by date and that date is today; it stays
        // listed, with a class of its own.
        const bool finishedToday = record.EndKind == QLatin1String("date")
            && std::floor(record.EndDate) == std::floor(today);
        QString html = QStringLiteral("<div style=color:") + safeColor(record.Color)
            + (finishedToday ? QStringLiteral("; class='todo-finished' >")
                             : QStringLiteral("; class='todo' >"))
            + compute::IconHtml(i) + prefix + record.DisplayText + QStringLiteral("</div>");
        compute::AddElementIds(
            html, QStringLiteral("todo-ed"), record.Id, record.SourceIndex, today);
        m_document.writeln(html);
    }
}

void ClassicPage::write()
{
    const auto &categories = settings::EventCategories;
    // As long as the category list, with place 0 left empty, so that k means the same category in
    // both.
    QStringList classNames(categories.size());
    QStringList styles;
    for (int k = 1; k < categories.size(); ++k) {
        classNames[k] = categoryClassName(categories.at(k).Name);
        styles << categoryRule(QStringLiteral("div.category_") + classNames.at(k));
    }
    // The settings' own CSS comes last, so that at equal specificity it wins over the built-in
    // rules.
    styles << ClassicStyleSheet << categoryRule(QStringLiteral("div.todo-header"))
           << settings::CSSClassicText;

    m_document.open();
    m_document.clear();
    writePageHead(m_document, styles);
    writeHeadline();

    // The section of every qualifying record, -1 for the others: the sections scan the
    // records once each.
    const auto &records = records::CalendarRecords;
    const int last = records::upperBound(records);
    const Sections sections;
    std::vector<int> section(size_t(last) + 1, -1);
    for (int i = 1; i <= last; ++i) {
        if (qualifies(records.at(i)))
            section[size_t(i)] = sections.of(records.at(i));
    }

    // Records are visited in sorted order, so once the limit is reached it is the lower-ranked
    // ones that are left out.
    for (int i = 1; i <= last && m_written < MaxClassicEntries; ++i) {
        if (section[size_t(i)] == 0)
            writeEntry(records.at(i), i);
    }

    // Runs even when the limit is already reached.
    writeToDos();

    for (int k = 1; k < categories.size() && m_written < MaxClassicEntries; ++k) {
        bool headed = false;
        for (int i = 1; i <= last && m_written < MaxClassicEntries; ++i) {
            // Records marked -1 match no section: those that do not qualify and those whose
            // category is not listed.
            if (section[size_t(i)] != k)
                continue;
            const CalendarRecord &record = records.at(i);
            if (!headed) {
                // Written with the first record of the category, so an empty one shows no heading.
                // The class must be the name used in the style rule above.
                m_document.writeln(QStringLiteral("<div class='category_") + classNames.at(k)
                    + QStringLiteral("'>") + escapeHtml(categories.at(k).Name)
                    + QStringLiteral("</div>"));
                headed = true;
            }
            writeEntry(record, i);
        }
    }

    if (m_written >= MaxClassicEntries)
        m_document.writeln(
            u"<font color=red>mehr als 200 Ereignisse werden nicht angezeigt</font>");
    writePageEnd(m_document);
    m_document.close();
}

} // namespace

// Replaces characters one for one, so "Arbeit & Sport" becomes "Arbeit___Sport". Different names
// can end up with the same class.
QString categoryClassName(const QString &name)
{
    QString out = name.trimmed();
    for (QChar &ch : out) {
        if (!(ch.isLetterOrNumber() || ch == QLatin1Char('-') || ch == QLatin1Char('_')))
            ch = QLatin1Char('_');
    }
    return out;
}

void Show_Classic()
{
    // Read once and passed to every computation below, so that they agree even if midnight passes
    // meanwhile.
    const OleDate now = platform::Now();
    PageFrame frame;
    frame.displayMode = 1;
    frame.calendarPage = true;
    frame.historyKey = QStringLiteral("classic");
    frame.historyDate = now;
    frame.setsNavigation = true;
    frame.navigationDate = now;
    frame.marksDays = true;
    frame.timer = PageFrame::Timer::On;
    beginPage(frame);

    // Today's sun and moon first, so that their placeholders in the texts show today.
    mainwindow::ComputeTodayAstro();
    auto &records = records::CalendarRecords;
    const int last = records::upperBound(records);
    compute::ComputeNextOccurrences(records, 1, last, now);
    compute::BuildDisplayTexts(records, 1, last, now, false);
    // The page takes its idea of today from this value, so it is set before the page object is
    // created.
    records::LastOccurrenceUpdate = now;
    // Gives the holidays their dates in the current year, which the headline compares with today;
    // the holiday page may have left another year's dates.
    compute::ComputeHolidayDates(platform::Year(now));
    // Needs the next occurrences and display texts from above, since both are part of the key.
    sortForClassic();

    ClassicPage page;
    page.write();
}

void Display_Standard_Click()
{
    PageWindow &window = pageWindow();
    if (!settings::SettingDisableTooltips)
        window.setPageTooltip(EventTooltip);
    // The page is built synchronously, so the busy pointer stays until Show_Classic() returns.
    window.setBusyPointer(true);
    Show_Classic();
    window.setBusyPointer(false);
}

} // namespace views
