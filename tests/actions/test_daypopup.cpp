/*
 * Sends mouse-over events with element ids and checks whether the day box appears, and with what
 * text and height. The fixture loads records and holidays around 1 May 2026, builds the style
 * sheets and draws the year; hover() then passes an id to the page handler, and the recording
 * window keeps what it was told to show. Box texts are kept for the page as drawn, so a test that
 * changes records or settings must call Show_Year again to see the effect. The navigation
 * calendar's text is checked by a direct call.
 */
#include "../views/viewsupport.h"
#include "actions/daypopup.h"
#include "records/holidayrecord.h"
#include "views/stylesheets.h"
#include "views/yearview.h"

#include <gtest/gtest.h>

using namespace textsupport;
using platform::OleDate;
using records::CalendarRecord;

namespace {

class DayPopup : public testing::Test
{
protected:
    void SetUp() override
    {
        viewsupport::exampleSettings();
        defaultCategories();
        dayDiffTexts();
        settings::EventCategories[1].AddCategory = 1; // Geburtstag
        settings::EventCategories[5].ShowEverywhere = 0; // Sonstiges: standard view only
        QList<CalendarRecord> list;
        // The tags in the text and the start at 19:00 are both under test: the box must show
        // "19:00 Fest".
        CalendarRecord party
            = record(QStringLiteral("none"), at(2026, 5, 1, 19, 0), QStringLiteral("<b>Fest</b>"));
        party.Category = QStringLiteral("Termin");
        party.AddTime = records::True;
        list << party;
        // This record starts in 1980 and returns each year on 1 May. Its category is in lower
        // case, yet the box prints "Geburtstag", so the match ignores case and the name comes from
        // the settings.
        CalendarRecord anna
            = record(QStringLiteral("yearly_exact"), day(1980, 5, 1), QStringLiteral("Anna"));
        anna.Category = QStringLiteral("geburtstag");
        list << anna;
        // This entry keeps the category that record() gives it. It must be missing from the year
        // view's box but present in the navigation calendar's.
        CalendarRecord hidden
            = record(QStringLiteral("none"), day(2026, 5, 1), QStringLiteral("Versteckt"));
        list << hidden;
        list << record(QStringLiteral("todo"), day(2026, 5, 2), QStringLiteral("Aufgabe"));
        list << record(QStringLiteral("always"), day(2026, 1, 1), QStringLiteral("Immer"));
        for (int i = 0; i < list.size(); ++i)
            list[i].Id = i + 1;
        records::CalendarRecords = calendar(list);
        records::HolidayRecords = QList<records::HolidayRecord>(1);
        // Two holidays fall on the same day, so the box has to list both, in this order.
        for (const char *name : { "Tag der Arbeit", "Maifeier" }) {
            records::HolidayRecord h;
            h.Text = QString::fromLatin1(name);
            h.Kind = QStringLiteral("date");
            h.Day = 1;
            h.Month = 5;
            records::HolidayRecords << h;
        }
        views::BuildStyleSheets();
        OleDate date = day(2026, 1, 1);
        views::Show_Year(date);
    }
    void TearDown() override
    {
        records::CalendarRecords = QList<CalendarRecord>(1);
        records::HolidayRecords = QList<records::HolidayRecord>(1);
        viewsupport::exampleSettings();
        defaultCategories();
    }
    void hover(const QString &id)
    {
        platform::PageEvent event;
        event.kind = platform::PageEvent::Kind::MouseOver;
        event.id = id;
        actions::mWbrDoc_onmouseover(event);
    }

    viewsupport::ScopedRecordingWindow m_window;
};

TEST_F(DayPopup, ListsHolidaysAndEntriesUnderTheDate)
{
    // The box needs occurrences for a day that may lie far from today. The snapshot of summaries
    // and next occurrences shows that working them out neither reorders the shared records nor
    // leaves other dates in them.
    QStringList orderBefore;
    for (const CalendarRecord &r : records::CalendarRecords)
        orderBefore << r.Summary + platform::isoDate(r.NextOccurrence);

    hover(QStringLiteral("jump_to_day_2026-05-01"));
    ASSERT_TRUE(m_window.popupShown);
    // Two holidays and two entries: 200 x 4 + 290 twips. The category name stands before
    // the entry of a category that asks for it; tags are removed.
    EXPECT_EQ(m_window.popupHeight, 1090);
    EXPECT_EQ(m_window.popupText,
        QStringLiteral("Freitag, 1. Mai 2026\r\nTag der Arbeit\r\nMaifeier\r\n"
                       "Geburtstag: Anna\r\n19:00 Fest"));

    // The records stay as they were: same order, computed for the present.
    QStringList orderAfter;
    for (const CalendarRecord &r : records::CalendarRecords)
        orderAfter << r.Summary + platform::isoDate(r.NextOccurrence);
    EXPECT_EQ(orderAfter, orderBefore);

    // A to-do, an always-record or nothing at all: no box.
    hover(QStringLiteral("jump_to_day_2026-05-02"));
    EXPECT_FALSE(m_window.popupShown);
    hover(QStringLiteral("jump_to_day_2026-05-01"));
    EXPECT_TRUE(m_window.popupShown);
    // The page is drawn again after this change because the box text is kept per page. Without the
    // two holidays two entries remain: 200 x 2 + 290 = 690.
    settings::SettingDisplayHolidays = 0;
    OleDate date = day(2026, 1, 1);
    views::Show_Year(date);
    hover(QStringLiteral("jump_to_day_2026-05-01"));
    EXPECT_EQ(m_window.popupHeight, 690);
}

TEST_F(DayPopup, OtherElementsHideTheBox)
{
    // The ids cover an empty one, other tokens, text before the token, month 13 and extra text
    // after a valid date. The last shows that the whole id has to fit, not just its beginning.
    for (const char *id :
        { "", "new_2026-05-01", "jump_to_week_2026-04-27", "xjump_to_day_2026-05-01",
            "jump_to_day_2026-13-01", "jump_to_day_2026-05-01' id='file:/x" }) {
        // The box is opened again before each id, so the check below proves that it was hidden and
        // not merely never shown.
        hover(QStringLiteral("jump_to_day_2026-05-01"));
        ASSERT_TRUE(m_window.popupShown);
        hover(QString::fromLatin1(id));
        EXPECT_FALSE(m_window.popupShown) << id;
    }
}

TEST_F(DayPopup, EachDayIsComputedOncePerPage)
{
    hover(QStringLiteral("jump_to_day_2026-05-01"));
    const QString first = m_window.popupText;
    // A change of the records shows with the next drawing of the page, not before.
    records::CalendarRecords[1].Summary = QStringLiteral("Geändert");
    records::CalendarRecords[2].Summary = QStringLiteral("Geändert");
    hover(QStringLiteral("jump_to_day_2026-05-01"));
    EXPECT_EQ(m_window.popupText, first);
    OleDate date = day(2026, 1, 1);
    views::Show_Year(date);
    hover(QStringLiteral("jump_to_day_2026-05-01"));
    EXPECT_NE(m_window.popupText, first);
}

// The navigation calendar's pop-up lists every entry by its text, no holidays.
TEST_F(DayPopup, NavigationCalendarDay)
{
    // Three lines stand for the three entries; the date heading is not counted. Versteckt is
    // listed although the year view leaves it out, and Anna appears without her category name.
    const views::DayPopup popup = views::navigationDayPopup(day(2026, 5, 1));
    EXPECT_EQ(popup.lines, 3);
    EXPECT_EQ(
        popup.text, QStringLiteral("Freitag, 1. Mai 2026\r\nAnna\r\nVersteckt\r\n19:00 Fest"));
    // The only entry on this day is a to-do, which gives no text here either.
    EXPECT_TRUE(views::navigationDayPopup(day(2026, 5, 2)).text.isEmpty());
}

} // namespace
