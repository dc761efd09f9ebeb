/*
 * Checks how event and note categories are added, gathered from the records and looked up by name.
 * The lists and the records are globals, and the settings are stored as well, so the fixture
 * copies the globals, stores a known start of two event categories, and afterwards puts back and
 * stores the old lists. Tests call LoadSettings to replace the lists in memory with the stored
 * ones, which shows whether an earlier call saved.
 */
#include "records/categorylists.h"

#include "platform/messages.h"
#include "records/calendarrecord.h"
#include "settings/categories.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

using namespace records;
using settings::EventCategories;
using settings::NoteCategories;

namespace {

QStringList eventNames()
{
    QStringList names;
    for (const settings::CategoryEntry &entry : EventCategories)
        names.append(entry.Name);
    return names;
}

void setEventNames(const QStringList &names)
{
    EventCategories.clear();
    for (const QString &name : names) {
        settings::CategoryEntry entry;
        entry.Name = name;
        EventCategories.append(entry);
    }
}

// Puts the categories into records 1 to n in the given order; element 0 stays a fresh record
// without one.
void setRecordCategories(const QStringList &categories)
{
    resizeFresh(CalendarRecords, int(categories.size()));
    for (int i = 0; i < categories.size(); ++i)
        CalendarRecords[i + 1].Category = categories.at(i);
}

class CategoryLists : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_events = EventCategories;
        m_notes = NoteCategories;
        m_records = CalendarRecords;
        // The order matters: "Nicht abgelegt" is element 0, the index that the lookups also give
        // when nothing matches.
        setEventNames({ QStringLiteral("Nicht abgelegt"), QStringLiteral("Termin") });
        // The stored lists are these, whatever an earlier test stored.
        settings::SaveSettings();
    }
    void TearDown() override
    {
        // The lists must be back before SaveSettings, or the test's categories would stay in the
        // stored settings.
        EventCategories = m_events;
        NoteCategories = m_notes;
        CalendarRecords = m_records;
        settings::SaveSettings();
    }
    ui::ScopedScriptedDialogs dialogs;

private:
    QList<settings::CategoryEntry> m_events;
    QList<settings::NoteCategoryEntry> m_notes;
    QList<CalendarRecord> m_records;
};

} // namespace

TEST_F(CategoryLists, AddMergesNamesThatDifferInBlanksOrCase)
{
    struct Case
    {
        const char *name;
        // Suppresses the message about an existing category; the name is merged either way.
        bool silent;
        const char *appended; // nullptr: nothing appended
        bool message;
    };
    const Case cases[] = {
        { " termin ", false, nullptr, true },
        { " termin ", true, nullptr, false },
        { "NICHT abgelegt ", false, nullptr, true },
        { "  Reise  ", false, "Reise", false },
        { "   ", true, "", false },
        { "", false, nullptr, true }, // the entry of blanks only is there now
        { "Geburtstag von Jürgen", true, "Geburtstag von Jürgen", false },
    };
    // The list is not reset between cases, so they build on each other: the empty name is a
    // duplicate just because the case of blanks before it added an entry with an empty name.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.clear();
        const qsizetype before = EventCategories.size();
        AddEventCategory(QString::fromUtf8(c.name), c.silent, true);
        if (c.appended) {
            ASSERT_EQ(EventCategories.size(), before + 1);
            EXPECT_EQ(EventCategories.last().Name, QString::fromUtf8(c.appended));
            EXPECT_EQ(EventCategories.last().ShowEverywhere, 1);
            EXPECT_EQ(EventCategories.last().AddCategory, 0);
            EXPECT_EQ(EventCategories.last().Icon, QString());
        } else {
            EXPECT_EQ(EventCategories.size(), before);
        }
        EXPECT_EQ(dialogs.texts(),
            c.message ? QStringList { "Kategorie schon vorhanden" } : QStringList());
    }
}

TEST_F(CategoryLists, AddSavesTheSettingsUnlessTold)
{
    AddEventCategory(QStringLiteral("Reise"), true, true);
    // Loading replaces the list in memory, so the entry added without saving is lost, and the next
    // call adds the same name again instead of finding a duplicate.
    settings::LoadSettings();
    EXPECT_FALSE(eventNames().contains(QStringLiteral("Reise")));

    AddEventCategory(QStringLiteral("Reise"), true, false);
    AddNoteCategory(QStringLiteral(" Rezepte "), true, false);
    settings::LoadSettings();
    EXPECT_TRUE(eventNames().contains(QStringLiteral("Reise")));
    ASSERT_FALSE(NoteCategories.isEmpty());
    EXPECT_EQ(NoteCategories.last().Name, QStringLiteral("Rezepte"));
}

TEST_F(CategoryLists, NoteCategoriesMergeLikeEventCategories)
{
    NoteCategories = { settings::NoteCategoryEntry { QStringLiteral("Nicht abgelegt") } };
    AddNoteCategory(QStringLiteral("  Ideen "), true, true);
    // Differs from the stored "Ideen" in case alone, so the list stays at two entries; silent is
    // false here, hence the one message.
    AddNoteCategory(QStringLiteral("IDEEN"), false, true);
    ASSERT_EQ(NoteCategories.size(), 2);
    EXPECT_EQ(NoteCategories.at(1).Name, QStringLiteral("Ideen"));
    EXPECT_EQ(dialogs.texts(), QStringList { "Kategorie schon vorhanden" });
}

TEST_F(CategoryLists, CollectAddsOnlyNewFiledCategoriesAndSaves)
{
    setRecordCategories(
        { QString(), QStringLiteral("Nicht abgelegt"), QStringLiteral("nICHT aBGELEGT"),
            QStringLiteral("Sport"), QStringLiteral("termin"), QStringLiteral("SPORT") });
    // Of the six records just "Sport" adds an entry: the empty category and both forms of "Nicht
    // abgelegt" add none, "termin" matches "Termin", and "SPORT" matches the "Sport" added before
    // it, whose spelling stays.
    CollectEventCategories();
    EXPECT_EQ(eventNames(), (QStringList { "Nicht abgelegt", "Termin", "Sport" }));
    EXPECT_TRUE(dialogs.texts().isEmpty());
    settings::LoadSettings();
    EXPECT_EQ(eventNames(), (QStringList { "Nicht abgelegt", "Termin", "Sport" }));
}

TEST_F(CategoryLists, LookupsIgnoreCaseAndTheLastMatchWins)
{
    // Set directly because AddEventCategory would trim " Reise" and merge the second "sport", and
    // the lookups need both to be there.
    setEventNames({ "Nicht abgelegt", "Termin", "Geburtstag", "Sport", "Urlaub", " Reise", "Feier",
        "sport" });
    struct Case
    {
        const char *name;
        // 0 has two meanings: "nicht abgelegt" is found at element 0, while "Kino" is not found at
        // all.
        qint16 found; // FindEventCategory
        qint16 recordIndex; // EventCategoryIndex of a record with that category
    };
    const Case cases[] = {
        { "termin", 1, 1 }, // in any letter case (also for a record's category)
        { " Termin", 0, 0 }, // blanks are kept
        { "SPORT", 7, 7 }, // the last of two matches
        { "nicht abgelegt", 0, 0 }, // element 0 is never a record's entry
        { "Reise", 0, 0 },
        { " reise", 5, 5 },
        { "Kino", 0, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindEventCategory(QString::fromUtf8(c.name)), c.found);
        setRecordCategories({ QString::fromUtf8(c.name) });
        EXPECT_EQ(EventCategoryIndex(1), c.recordIndex);
    }
    // One record is left from the last case, so 0 is the scratch record and 2 lies past the end;
    // both give 0.
    EXPECT_EQ(EventCategoryIndex(0), 0);
    EXPECT_EQ(EventCategoryIndex(2), 0);
}
