/*
 * Feeds mouse-up and key events with element ids into the click dispatcher and checks which action
 * slot runs and with which fields. The fixture saves the shared action table, empties it and fills
 * many of its slots with lambdas that log one line each; click() sends one event and returns that
 * log for comparison. The record lists and settings loaded in SetUp decide which numbers inside an
 * id are accepted, so the expected texts depend on them. Two further tests check the token table
 * and the number reader directly.
 */
#include "../compute/textsupport.h"
#include "actions/clickdispatcher.h"
#include "records/addressrecord.h"
#include "records/diaryfile.h"
#include "records/notesfile.h"
#include "settings/settings.h"
#include "views/pageframe.h"

#include <gtest/gtest.h>

using namespace textsupport;
using actions::ClickActions;
using actions::ClickEvent;
using records::CalendarRecord;

namespace {

class HidingWindow : public views::PageWindow
{
public:
    void formResize() override { }
    void setReminderTimer(bool) override { }
    platform::OleDate navigationDate() const override { return 0; }
    void setNavigationDate(platform::OleDate) override { }
    void setDayBold(platform::OleDate, bool) override { }
    void setPageTooltip(const QString &) override { }
    void setBusyPointer(bool) override { }
    void refresh() override { }
    void hideDayPopup() override { ++hidden; }
    void showDayPopup(const QString &, int) override { }
    int hidden = 0;
};

// What a slot received, as one line: its name, then the fields it is given.
QString describe(const char *name, const ClickEvent &c)
{
    // Fields that are zero or unset leave no trace, so an expected line also proves that the other
    // fields stayed empty. The id edit_5_0_2026-03-14 gives "edit r5 2026-03-14", with no "s0",
    // and a zero cannot be told from an unset number.
    QString line = QLatin1String(name);
    if (c.record != 0)
        line += QStringLiteral(" r%1").arg(c.record);
    if (c.source != 0)
        line += QStringLiteral(" s%1").arg(c.source);
    if (c.number != 0)
        line += QStringLiteral(" n%1").arg(c.number);
    if (c.hasDay)
        line += QLatin1Char(' ') + platform::isoDate(c.day);
    if (c.hasTime)
        line += QLatin1Char(' ') + platform::Format(c.time, QStringLiteral("hh:nn"));
    if (!c.text.isEmpty())
        line += QLatin1Char(' ') + c.text;
    return line;
}

class ClickDispatcher : public testing::Test
{
protected:
    void SetUp() override
    {
        // The action table is shared state, so the copy must be taken before the next line empties
        // it.
        m_saved = actions::clickActions();
        actions::clickActions() = ClickActions();
        // The window is a member of the fixture, so the pointer set here must be taken back before
        // the fixture is destroyed.
        views::setPageWindow(&m_window);
        ClickActions &a = actions::clickActions();
// The slot's own name is turned into the logged text, so the two cannot drift apart. The lambda
// holds the fixture's address and must not stay in the table after the test.
#define REC(slot) a.slot = [this](const ClickEvent &c) { m_log << describe(#slot, c); }
        REC(SD_new_entry);
        REC(SD_change_backgroundcolor);
        REC(change_address_column);
        REC(delete_address_column);
        REC(openWebLink);
        REC(openMailLink);
        REC(note_category_new);
        REC(notes_search);
        REC(notes_edit);
        REC(shift_up);
        REC(category_new);
        REC(birthdayMail);
        REC(diary_del);
        REC(diary_ed);
        REC(date_jump);
        REC(diary_jump);
        REC(file_link);
        REC(select_todo_all);
        REC(display_event_selected);
        REC(todo_ed);
        REC(edit);
        REC(list);
        REC(address);
        REC(addrnav);
        REC(select_all);
        REC(back);
        REC(prevmonth);
        REC(jump_to_month);
#undef REC
        // This slot and new_entry return a bool, so the macro, whose lambda returns nothing, does
        // not fit them. The log does not show the returned value.
        a.notes_jump = [this](const ClickEvent &c) {
            m_log << describe("notes_jump", c);
            return false;
        };
        a.new_entry = [this](const ClickEvent &c) {
            m_log << describe("new_entry", c);
            return true;
        };

        CalendarRecord own
            = record(QStringLiteral("none"), at(2026, 3, 14, 9, 0), QStringLiteral("A"));
        // The ids 5 and -2 are the ones the cases may name: edit_5_3 and edit_-2_1 act, while
        // edit_99_0 and edit_-3_1 find no record. A negative id is therefore valid when a record
        // carries it.
        own.Id = 5;
        CalendarRecord added = own;
        added.Id = -2;
        records::CalendarRecords = calendar({ own, added });
        // Index 0 is a placeholder, so three entries make 1 and 2 the valid numbers. That is why
        // edit_0_2 acts and edit_0_9 does not, and why address_2 acts and address_3 does not.
        records::AddFiles = { QString(), QStringLiteral("/a.cvk"), QStringLiteral("/b.cvk") };
        records::AddressRecords = QList<records::AddressRecord>(3);
        records::DiaryRecords = QList<records::DiaryRecord>(3);
        records::NoteRecords = QList<records::NoteRecord>(2);
        // With two entries in the list, 7 cannot be a position. notes_edit_7_0 acts because a note
        // has this Id, and notes_edit_8 does nothing.
        records::NoteRecords[1].Id = 7;
        // Two entries mean that set 1 is the last one, so a background colour click for set 2 is
        // refused.
        settings::SpecialDaysBackColors = { 0, 1 };
        settings::AddressColumns = { QString(), QStringLiteral("Name"), QStringLiteral("Adresse") };
        defaultCategories();
    }
    void TearDown() override
    {
        // Putting the table back also drops the lambdas that point into this fixture.
        actions::clickActions() = m_saved;
        views::setPageWindow(nullptr);
        records::CalendarRecords = QList<CalendarRecord>(1);
        records::AddFiles = { QString() };
        records::AddressRecords = QList<records::AddressRecord>(1);
        records::DiaryRecords = QList<records::DiaryRecord>(1);
        records::NoteRecords = QList<records::NoteRecord>(1);
    }
    // Clearing the log first makes the result belong to one event. Tests compare the whole list,
    // so an id that set off two actions would fail as well.
    QStringList click(const QString &id)
    {
        m_log.clear();
        platform::PageEvent event;
        event.id = id;
        actions::mWbrDoc_onmouseup(event);
        return m_log;
    }

    ClickActions m_saved;
    HidingWindow m_window;
    QStringList m_log;
};

struct IdCase
{
    const char *id;
    const char *expected; // "" when nothing acts
};

TEST_F(ClickDispatcher, EachIdReachesItsAction)
{
    // The first number selects a record and the second its source, as in edit_5_3, which gives r5
    // and s3. When the first is 0, the second arrives as the plain number: edit_0_2 gives n2, and
    // a date behind it is not passed on.
    const IdCase cases[] = {
        // Records, with the numbers and dates read from the id and checked against the data.
        { "edit_5_0_2026-03-14", "edit r5 2026-03-14" },
        { "edit_5_3", "edit r5 s3" },
        { "edit_99_0_2026-03-14", "" },
        { "edit_0_2", "edit n2" },
        { "edit_0_2_2026-03-16", "edit n2" },
        { "edit_0_9", "" },
        { "edit_-2_1", "edit r-2 s1" },
        { "edit_-3_1", "" },
        { "todo-ed_5_0_2026-03-14", "todo_ed r5 2026-03-14" },
        { "todo-ed_0_0", "" },
        { "list_5", "list r5" },
        { "new_2026-03-20", "new_entry 2026-03-20" },
        { "new_2026-03-20 14:30", "new_entry 2026-03-20 14:30" },
        { "new_2026-02-30", "" },
        // Ids that carry mail addresses, web addresses and paths with token-like text act
        // once, by the token they begin with.
        { "mail_0_2_back@example.org", "birthdayMail n2 back@example.org" },
        { "mail_0_2_edit_5_0@example.org", "birthdayMail n2 edit_5_0@example.org" },
        { "mail_5_2_x@example.org", "" },
        { "mail_0_7_x@example.org", "" },
        { "mailto:edit@example.org", "openMailLink mailto:edit@example.org" },
        { "http://example.org/new_2026-01-01/back",
            "openWebLink http://example.org/new_2026-01-01/back" },
        { "https://example.org/edit_5_0", "openWebLink https://example.org/edit_5_0" },
        { "file:/tmp/back/edit_5_0.txt", "file_link /tmp/back/edit_5_0.txt" },
        // Earlier rows win over later tokens inside the id.
        { "SD-change-backgroundcolor_1", "SD_change_backgroundcolor n1" },
        { "SD-change-backgroundcolor_2", "" },
        { "change-address-column_2", "change_address_column n2" },
        { "delete-address-column", "delete_address_column" },
        { "note-category-new", "note_category_new" },
        { "category-new", "category_new" },
        { "notes_search", "notes_search" },
        { "notes_edit_7_0", "notes_edit n7" },
        { "notes_edit_8", "" },
        { "shift-up_5", "shift_up n5" },
        { "shift-up_6", "" },
        { "diary_del_2", "diary_del n2" },
        { "diary_ed_2_0", "diary_ed n2" },
        { "diary_ed_3", "" },
        { "date_jump_2026-03-01", "date_jump 2026-03-01" },
        { "date_jump_2026-13-01", "" },
        { "diary_jump_2026-03-02", "diary_jump 2026-03-02" },
        { "notes_jump_2026-03-01_14:05", "notes_jump 2026-03-01 14:05" },
        { "select_todo_all", "select_todo_all" },
        { "display_event_selected", "display_event_selected" },
        { "select_all", "select_all" },
        { "address_2", "address n2" },
        { "address_2x", "" },
        { "address_3", "" },
        { "addrnav_c", "addrnav c" },
        { "back", "back" },
        { "prevmonth", "prevmonth" },
        { "jump_to_month_2026-05-01", "jump_to_month 2026-05-01" },
        // No token: letter case counts, and a token must begin the id.
        { "checkAddress_3", "" },
        { "Edit_5_0", "" },
        { "xedit_5_0", "" },
        { "check_4", "" },
        { "", "" },
    };
    for (const IdCase &c : cases) {
        // An empty expectation must become an empty list. A list holding one empty string would
        // not equal an empty log.
        const QStringList expected
            = *c.expected ? QStringList { QString::fromUtf8(c.expected) } : QStringList();
        EXPECT_EQ(click(QString::fromUtf8(c.id)), expected) << c.id;
    }
    // The day pop-up is hidden once for each click, including clicks on ids that set off no action
    // and on the empty id.
    EXPECT_EQ(m_window.hidden, int(std::size(cases)));
}

TEST_F(ClickDispatcher, TheTableKeepsItsOrder)
{
    const auto tokens = actions::clickTokens();
    // This stops the test on a wrong size, because the fixed indexes below would read past a
    // shorter table. The loop at the end also guards the order: a token placed after a shorter
    // token that it begins with would match the earlier row instead of its own.
    ASSERT_EQ(tokens.size(), 91u);
    EXPECT_STREQ(tokens.front().token, "SD-new-entry");
    EXPECT_STREQ(tokens[11].token, "http:");
    EXPECT_STREQ(tokens[59].token, "edit");
    EXPECT_STREQ(tokens.back().token, "jump_to_month");
    // Every token is reached by an id that is the token itself, at its own row.
    for (std::size_t i = 0; i < tokens.size(); ++i)
        EXPECT_EQ(actions::matchToken(QString::fromLatin1(tokens[i].token)), int(i))
            << tokens[i].token;
}

TEST_F(ClickDispatcher, EnterOrSpaceOnSelectAll)
{
    struct KeyCase
    {
        const char *id;
        int key;
        bool acts;
    };
    const KeyCase cases[] = { { "select_all", 13, true }, { "select_all", 32, true },
        { "select_all", 65, false }, { "select_none", 13, false }, { "", 32, false } };
    // The key handler is called directly and not through click(), so the log has to be cleared
    // here for each case.
    for (const KeyCase &c : cases) {
        m_log.clear();
        platform::PageEvent event;
        event.kind = platform::PageEvent::Kind::KeyDown;
        event.id = QString::fromLatin1(c.id);
        event.keyCode = c.key;
        actions::mWbrDoc_onkeydown(event);
        EXPECT_EQ(m_log.size(), c.acts ? 1 : 0) << c.id << " " << c.key;
    }
}

TEST_F(ClickDispatcher, NumbersReadFromAPosition)
{
    struct NumberCase
    {
        const char *id;
        int pos;
        double value;
    };
    // Positions count from 1: in edit_12_0_2026-03-14 the sixth character is the 1, and reading
    // stops at the next underscore with 12. A sign and a decimal point belong to the number. Text
    // without digits, a position past the end (edit_ has five characters) and position 0 all give
    // 0.
    const NumberCase cases[] = { { "edit_12_0_2026-03-14", 6, 12 }, { "edit_-3_1", 6, -3 },
        { "edit_x", 6, 0 }, { "a1.5b", 2, 1.5 }, { "edit_", 6, 0 }, { "edit_7", 0, 0 } };
    for (const NumberCase &c : cases)
        EXPECT_EQ(actions::numberAt(QString::fromLatin1(c.id), c.pos), c.value) << c.id;
}

} // namespace
