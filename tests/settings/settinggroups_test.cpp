/*
 * Checks how numbered settings such as EventCategory0, EventCategory1 become lists in memory and
 * go back to the store. The tests put text values into the store or change the global lists, run
 * LoadSettings or SaveSettings, then compare the globals or the stored keys. Those globals are
 * shared state: a load refills them from the store, so a change made in memory lasts only if it is
 * saved before the next load. Keys are read through a settings object opened after the save.
 */
#include "settingstest.h"

using namespace settings;
using settingstest::SettingsTest;

namespace {

// Reads the global list at the moment of the call, so it must run after the load whose result is
// to be compared.
QStringList categoryNames()
{
    QStringList names;
    for (const CategoryEntry &entry : EventCategories)
        names << entry.Name;
    return names;
}

} // namespace

TEST_F(SettingsTest, EmptyGroupsGetTheirBuiltInMembers)
{
    LoadSettings();
    // The sum is 199 + 62208 + 4259840 = 4322247, the text expected under SpecialDaysBackColor1
    // after the save below.
    EXPECT_EQ(SpecialDaysBackColors, (QList<qint32> { 0, 199 + 256 * 243 + 65536 * 65 }));
    EXPECT_EQ(SpecialDaysTextColors, (QList<qint32> { 0, 0 }));
    EXPECT_EQ(SpecialDaysStrings, (QStringList { "", "" }));
    EXPECT_EQ(AddressColumns, (QStringList { "", "Name", "Adresse", "Typ", "Telefon/Email/Url" }));
    ASSERT_EQ(NoteCategories.size(), 2);
    EXPECT_EQ(NoteCategories[0].Name, "Nicht abgelegt");
    EXPECT_EQ(NoteCategories[1].Name, "Privat");
    EXPECT_EQ(categoryNames(),
        (QStringList {
            "Nicht abgelegt", "Geburtstag", "Termin", "Namenstag", "Jahrestag", "Sonstiges" }));
    for (const CategoryEntry &entry : EventCategories) {
        EXPECT_EQ(entry.ShowEverywhere, 1);
        EXPECT_EQ(entry.AddCategory, 0);
        EXPECT_EQ(entry.Color, 0);
        EXPECT_TRUE(entry.Icon.isEmpty());
    }
    // The ninth entry, at index 8, exists only in memory: the save below ends with
    // AddressCategory7.
    EXPECT_EQ(AddressCategories,
        (QStringList { "Nicht abgelegt", "Allgemein", "Privat", "Firma", "Freunde", "Verwandte",
            "VIP", "Sonstiges", "Kategorien bearbeiten..." }));
    EXPECT_EQ(CustomLabels, (std::array<QString, 4> { "Feld1", "Feld2", "Feld3", "Feld4" }));
    for (qint16 flag : ToolbarIconFlags)
        EXPECT_EQ(flag, 1);

    // Saving writes the built-in special-day set with empty days.
    SaveSettings();
    QSettings store = settingstest::userStore();
    EXPECT_EQ(store.value("SpecialDaysBackColor1").toString(), "4322247");
    EXPECT_EQ(store.value("SpecialDaysTextColor1").toString(), "0");
    EXPECT_TRUE(store.contains("SpecialDaysString1"));
    EXPECT_FALSE(store.contains("SpecialDaysBackColor2"));
    EXPECT_EQ(store.value("AddressCategory7").toString(), "Sonstiges");
    EXPECT_FALSE(store.contains("AddressCategory8"));
}

TEST_F(SettingsTest, StoredGroupsEndAtTheirFirstGap)
{
    // Number 4 is left out of the address categories, so number 5 lies behind a gap. Neither
    // AddressCategory0 nor AddressListColumns0 is stored, yet both lists must still get their
    // element 0.
    settingstest::storeValues({
        { "AddressCategory1", "Kunden" },
        { "AddressCategory2", "Lieferanten" },
        { "AddressCategory3", "Verein" },
        { "AddressCategory5", "hinter der Lücke" },
        { "EventCategory0", "Nicht abgelegt" },
        { "EventCategory1", "Arzt" },
        { "EventCategoryIcon1", "none" },
        { "EventCategoryColor1", "255" },
        { "EventCategory2", "Sport" },
        { "EventCategoryIcon2", "/bilder/ball.png" },
        { "AddressListColumns1", "Name" },
        { "AddressListColumns2", "Ort" },
    });
    LoadSettings();
    EXPECT_EQ(AddressCategories,
        (QStringList {
            "Nicht abgelegt", "Kunden", "Lieferanten", "Verein", "Kategorien bearbeiten..." }));
    ASSERT_EQ(categoryNames(), (QStringList { "Nicht abgelegt", "Arzt", "Sport" }));
    // The stored word "none" stands for an empty icon. The save further down turns the empty icon
    // back into "none".
    EXPECT_TRUE(EventCategories[1].Icon.isEmpty());
    EXPECT_EQ(EventCategories[1].Color, 255);
    // Member defaults: shown everywhere, name added.
    EXPECT_EQ(EventCategories[2].ShowEverywhere, 1);
    // No EventCategoryAdd2 is stored, so this is the default of a member that was read. The
    // built-in categories carry 0 instead.
    EXPECT_EQ(EventCategories[2].AddCategory, 1);
    EXPECT_EQ(EventCategories[2].Icon, "/bilder/ball.png");
    EXPECT_EQ(AddressColumns, (QStringList { "", "Name", "Ort" }));

    SaveSettings();
    QSettings store = settingstest::userStore();
    EXPECT_EQ(store.value("EventCategoryIcon1").toString(), "none");
    // The member behind the gap was never read and is not deleted by the save either: the
    // stale removal stops at the first missing member.
    EXPECT_FALSE(store.contains("AddressCategory4"));
    EXPECT_EQ(store.value("AddressCategory5").toString(), "hinter der Lücke");
}

TEST_F(SettingsTest, SavingRemovesStaleMembersOfEveryValue)
{
    LoadSettings();
    ASSERT_EQ(EventCategories.size(), 6);
    EventCategories[5].Icon = "/bilder/x.png";
    // This save puts the full lists into the store. Without it the keys checked below might never
    // have existed, and their absence would prove nothing.
    SaveSettings();
    EventCategories.removeLast();
    // Index 7 rather than the last one, since index 8 holds "Kategorien bearbeiten...". That entry
    // moves down to 7 and must not be written there.
    AddressCategories.removeAt(7); // "Sonstiges"
    NoteCategories.removeLast();
    AddressColumns.removeLast();
    // The three special-day lists run in parallel and grow and shrink together. The second save
    // writes their member 2, so that the third has something to remove.
    SpecialDaysBackColors.append(255);
    SpecialDaysTextColors.append(0);
    SpecialDaysStrings.append("20260314|");
    SaveSettings();
    SpecialDaysBackColors.removeLast();
    SpecialDaysTextColors.removeLast();
    SpecialDaysStrings.removeLast();
    SaveSettings();

    QSettings store = settingstest::userStore();
    for (const char *name :
        { "EventCategory5", "EventCategoryColor5", "EventCategoryDisplay5", "EventCategoryIcon5",
            "EventCategoryAdd5", "AddressCategory7", "NoteCategory1", "AddressListColumns4",
            "SpecialDaysBackColor2", "SpecialDaysTextColor2", "SpecialDaysString2" })
        EXPECT_FALSE(store.contains(name)) << name;
    // Five categories remain, so member 4 is the last valid one and the removal must begin right
    // behind it.
    EXPECT_TRUE(store.contains("EventCategoryAdd4"));

    LoadSettings();
    EXPECT_EQ(EventCategories.size(), 5);
    EXPECT_EQ(AddressCategories.size(), 8); // 0, six stored, "Kategorien bearbeiten..."
    // Member 0 alone is no list: the built-in members come back.
    EXPECT_EQ(NoteCategories.size(), 2);
}

TEST_F(SettingsTest, LoneMemberZeroIsReplacedByTheBuiltInMembers)
{
    settingstest::storeValues({ { "NoteCategory0", "Allgemein" }, { "EventCategory0", "Allgemein" },
        { "EventCategoryColor0", "65280" }, { "EventCategoryAdd0", "1" } });
    LoadSettings();
    ASSERT_EQ(NoteCategories.size(), 2);
    EXPECT_EQ(NoteCategories[0].Name, "Nicht abgelegt");
    EXPECT_EQ(NoteCategories[1].Name, "Privat");
    ASSERT_EQ(EventCategories.size(), 6);
    EXPECT_EQ(EventCategories[0].Name, "Nicht abgelegt");
    // Element 0 keeps what it was read with.
    EXPECT_EQ(EventCategories[0].Color, 65280);
    EXPECT_EQ(EventCategories[0].AddCategory, 1);
    // The added built-in members have 0 here, so the 1 in element 0 can only come from the store.
    EXPECT_EQ(EventCategories[1].AddCategory, 0);
}

TEST_F(SettingsTest, ToolbarFlagsResetWhileFlag19IsUnset)
{
    // Flags 0 to 18 are stored as "0", but without number 19 these values are ignored and every
    // flag loads as 1.
    QList<std::pair<QString, QString>> values;
    for (int i = 0; i <= 18; ++i)
        values.append({ QStringLiteral("ShowIconNew%1").arg(i), "0" });
    settingstest::storeValues(values);
    LoadSettings();
    for (qint16 flag : ToolbarIconFlags)
        EXPECT_EQ(flag, 1);

    // The earlier zeros are still in the store, as the reset to 1 changed only memory. Once flag
    // 19 exists they count, so flag 0 now loads as 0.
    settingstest::storeValues({ { "ShowIconNew19", "1" }, { "ShowIconNew20", "0" } });
    LoadSettings();
    EXPECT_EQ(ToolbarIconFlags[0], 0);
    EXPECT_EQ(ToolbarIconFlags[19], 1);
    EXPECT_EQ(ToolbarIconFlags[20], 0);
}

TEST_F(SettingsTest, HomeLocationRoundTripsAndKeepsTheCities)
{
    LoadSettings();
    CityCount = 2;
    // Element 0 is the home location and the two cities follow it, hence three elements for a
    // CityCount of 2. The resize comes before the reference to element 0 is taken, because it may
    // move the elements.
    Locations.resize(3);
    Locations[2].LocationName = "Kassel";
    LocationRecord &home = Locations[0];
    home.LongitudeDirection = "W";
    home.LatitudeDegrees = -33;
    home.DifferenceToGMT = -3.5f;
    home.HeightAboutSeaLevel = 0.25f;
    home.LocationName = "Santiago";
    SaveSettings();
    EXPECT_EQ(settingstest::userStore().value("DifferenceToGMT").toString(), "-3.5");
    // A fraction below one is stored without its leading zero, and the load below must read that
    // form back as 0.25.
    EXPECT_EQ(settingstest::userStore().value("HeightAboutSeaLevel").toString(), ".25");
    // Clears only the home location, so the values checked below must come from the store. The
    // cities stay in place to show that a load leaves them alone.
    Locations[0] = LocationRecord {};
    LoadSettings();
    ASSERT_EQ(Locations.size(), 3);
    EXPECT_EQ(Locations[2].LocationName, "Kassel");
    EXPECT_EQ(Locations[0].LongitudeDirection, "W");
    EXPECT_EQ(Locations[0].LatitudeDegrees, -33);
    EXPECT_FLOAT_EQ(Locations[0].DifferenceToGMT, -3.5f);
    EXPECT_FLOAT_EQ(Locations[0].HeightAboutSeaLevel, 0.25f);
    EXPECT_EQ(Locations[0].LocationName, "Santiago");
}
