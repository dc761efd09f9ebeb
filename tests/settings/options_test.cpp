/*
 * Drives the options form the way the program does and checks what ends up in the global settings
 * and in the settings file. Two routes lead in: filling an OptionsValues, handing it over with
 * setValues() and calling accept(), or typing and clicking with simulated keys and mouse. The
 * routes differ, since text that setValues() puts in a font size box is brought into range at OK,
 * while similar text typed there is refused. The globals and the store outlive a form, so the
 * loops set a known state before opening one, and many checks run twice, before and after
 * LoadSettings(), to tell a value held in memory from a value written. File choosers and messages
 * are replaced by scripted ones, so that their answers and texts can be checked.
 */
#include "modalanswers.h"
#include "optionsformtesting.h"
#include "settingstest.h"

#include "settings/options.h"
#include "settings/optionsform_ui.h"
#include "settings/settingsfile.h"

#include "records/filekind.h"

#include "platform/folders.h"
#include "platform/messages.h"
#include "testsupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <functional>

using namespace settings;

namespace {

// Gives the tests two places to work with: index 0 is the home place that OK writes to, index 1 a
// city to pick from. The city has distinctive numbers (25 minutes, 1.5 hours, 2962.7 metres), so a
// value copied from it is easily told from the home place's own.
class OptionsTest : public settingstest::SettingsTest
{
protected:
    void SetUp() override
    {
        // The base class goes first and the settings are loaded before the places are built,
        // because LoadSettings() fills Locations[0] from the store and would overwrite a home
        // place set up earlier.
        SettingsTest::SetUp();
        LoadSettings();
        Locations = { LocationRecord() };
        Locations[0].LocationName = QStringLiteral("Heimat");
        Locations[0].LongitudeDegrees = 13;
        Locations[0].DifferenceToGMT = 1;
        Locations[0].HeightAboutSeaLevel = 34;
        LocationRecord city;
        city.LocationName = QStringLiteral("Zugspitze");
        city.LongitudeDegrees = 10;
        city.LatitudeDegrees = 47;
        city.LatitudeMinutes = 25;
        city.DifferenceToGMT = 1.5f;
        city.HeightAboutSeaLevel = 2962.7f;
        Locations.append(city);
        // Counts the cities behind the home place, so it is one less than the size of Locations
        // here.
        CityCount = 1;
        // Starts from effects without handlers; a test that wants to watch one sets it itself. The
        // one set here lets the choosers tell a calendar from a diary by looking at the real file.
        optionsEffects() = OptionsEffects();
        optionsEffects().fileKind
            = [](const QString &path) { return records::checkFileKind(path).kind; };
    }
    void TearDown() override
    {
        // Handlers set by a test may hold references to its local variables, which are gone by the
        // time this runs. Dropping them here keeps a later call from reaching into a dead stack
        // frame.
        optionsEffects() = OptionsEffects();
        // One test switches the default locale to German, which changes how decimals are written.
        // The locale is global to the process, so it has to be put back for the tests that follow.
        QLocale::setDefault(m_locale);
        SettingsTest::TearDown();
    }

    // Initialised when the fixture is constructed, which is before SetUp() and the test body, so
    // it holds the default locale as it was before a test could change it.
    const QLocale m_locale;
};

// One control changed, and what OK must have stored.
struct OkCase
{
    const char *what;
    // Gets the values as the form loaded them and alters what the case is about; the rest goes
    // back unchanged through setValues().
    std::function<void(OptionsValues &)> change;
    // Runs right after OK and, if checkReload is set, once more after the settings were read back.
    // It must therefore read the globals when it is called and have no side effects of its own.
    std::function<void()> expect;
    // The store trims values when it reads them, so blanks are only seen before a reload.
    bool checkReload = true;
};

} // namespace

TEST_F(OptionsTest, OkStoresEveryTabWithItsConversions)
{
    // The sound file has to exist, since OK clears the name of one that does not. Its four bytes
    // are enough for that; the case shows that the file's presence decides, not whether it could
    // be played.
    const QString sound
        = testsupport::freshFolder(QStringLiteral("sound")) + QStringLiteral("/ton.wav");
    testsupport::writeBytes(sound, "RIFF");
    // Shared by the two font size cases that expect no change: their change function writes it and
    // their expect function reads it. It is captured by reference, so it has to outlive the table.
    double sizeBefore = 0;
    const QString calendar = testsupport::dataPath(QStringLiteral("calendar/every-kind.cvk"));
    // The conversions differ from box to box. The navigation font is cut and held between 8 and
    // 512: 12.7 gives 12, 5 and letters give 8, 30000 gives 512. Lead days round, with a half
    // going to the even number: 2.5 gives 2, 3.5 gives 4, -0.4 gives 0. The duration is cut, so
    // 90.9 gives 90. The HTML font sizes keep their fraction, take a point or a comma, and stop at
    // 512.
    const std::vector<OkCase> cases = {
        // Allgemein
        { "start file trimmed",
            [calendar](OptionsValues &v) {
                // Blanks on both sides of a real calendar's path: the name is stored without them.
                v.TextDefaultFilename = QStringLiteral("  ") + calendar + QStringLiteral(" ");
            },
            [calendar] { EXPECT_EQ(SettingDefaultFilename, calendar); } },
        { "autostart as text", [](OptionsValues &v) { v.CheckAutomaticStartup = true; },
            [] { EXPECT_EQ(SettingStartAtStartUp, QStringLiteral("true")); } },
        { "end button inverted", [](OptionsValues &v) { v.CheckEndCorvessa = true; },
            [] { EXPECT_FALSE(SettingEndCorvessa); } },
        { "stand-by check value", [](OptionsValues &v) { v.CheckMinimize = 0; },
            [] { EXPECT_EQ(SettingStandByOnMinimize, 0); } },
        // Anzeige
        { "start view button", [](OptionsValues &v) { v.OptionDisplay = 5; },
            [] { EXPECT_EQ(SettingSelectedDisplay, 24); } },
        { "end at the start's hour",
            [](OptionsValues &v) {
                // An end equal to the start is allowed; the refusal begins one hour lower, as the
                // case with 10 and 9 in the next test shows.
                v.ComboDayStart = 10;
                v.ComboDayEnd = 10;
            },
            [] {
                EXPECT_EQ(SettingDayStart, 10);
                EXPECT_EQ(SettingDayEnd, 10);
            } },
        { "start and end 23",
            [](OptionsValues &v) {
                // At 23 there is no later hour left to move the end to, so the pair has to be
                // stored as it stands.
                v.ComboDayStart = 23;
                v.ComboDayEnd = 23;
            },
            [] {
                EXPECT_EQ(SettingDayStart, 23);
                EXPECT_EQ(SettingDayEnd, 23);
            } },
        { "alarm window", [](OptionsValues &v) { v.CheckAlarmbehaviour = true; },
            [] { EXPECT_EQ(SettingAlarmBehaviour, QStringLiteral("window")); } },
        // Astronomisches
        { "city renamed, height cut",
            [](OptionsValues &v) {
                // Picking entry 1 copies the city's numbers into the boxes, and the name is then
                // typed over. OK stores the boxes in Locations[0], so the home place gets the new
                // name together with the city's 25 minutes and its difference of 1.5 hours.
                ComboLocation_Click(v, 1);
                v.ComboLocation = QStringLiteral("Gipfel");
            },
            [] {
                EXPECT_EQ(Locations[0].LocationName, QStringLiteral("Gipfel"));
                EXPECT_EQ(Locations[0].LatitudeMinutes, 25);
                // Heights go down to the whole metre, not towards zero: 2962.7 becomes 2962, and
                // -430,5 in the case of the lowest place becomes -431.
                EXPECT_EQ(Locations[0].HeightAboutSeaLevel, 2962.0f);
                EXPECT_EQ(Locations[0].DifferenceToGMT, 1.5f);
            } },
        { "the pole and the date line",
            [](OptionsValues &v) {
                // Both limits belong to the range, provided that minutes and seconds are 0. One
                // more second or minute is refused in the next test.
                v.TextLongDeg = QStringLiteral("180");
                v.TextLongMin = v.TextLongSec = QStringLiteral("0");
                v.TextLatDeg = QStringLiteral("90");
                v.TextLatMin = v.TextLatSec = QStringLiteral("0");
            },
            [] {
                EXPECT_EQ(Locations[0].LongitudeDegrees, 180);
                EXPECT_EQ(Locations[0].LatitudeDegrees, 90);
                EXPECT_EQ(Locations[0].LatitudeMinutes, 0);
            } },
        { "a second short of the pole",
            [](OptionsValues &v) {
                // The largest latitude below the limit. Minutes and seconds each go up to 59, and
                // the three parts have to come back as typed, without being rounded up to 90
                // degrees.
                v.TextLatDeg = QStringLiteral("89");
                v.TextLatMin = v.TextLatSec = QStringLiteral("59");
            },
            [] {
                EXPECT_EQ(Locations[0].LatitudeDegrees, 89);
                EXPECT_EQ(Locations[0].LatitudeMinutes, 59);
                EXPECT_EQ(Locations[0].LatitudeSeconds, 59);
            } },
        { "difference with a comma",
            [](OptionsValues &v) { v.TextDiffGMT = QStringLiteral("5,5"); },
            [] { EXPECT_EQ(Locations[0].DifferenceToGMT, 5.5f); } },
        { "difference of a whole day ahead",
            [](OptionsValues &v) { v.TextDiffGMT = QStringLiteral("14"); },
            [] { EXPECT_EQ(Locations[0].DifferenceToGMT, 14.0f); } },
        { "lowest place", [](OptionsValues &v) { v.TextNN = QStringLiteral("-430,5"); },
            [] { EXPECT_EQ(Locations[0].HeightAboutSeaLevel, -431.0f); } },
        { "moon set 2", [](OptionsValues &v) { v.MoonOption = 1; },
            [] { EXPECT_EQ(SettingMoonGraphics, 2); } },
        // Diverses
        { "nav font 5", [](OptionsValues &v) { v.TextNavigationFontSize = QStringLiteral("5"); },
            [] { EXPECT_EQ(SettingNavigationFontSize, 8); } },
        { "nav font 12.7",
            [](OptionsValues &v) { v.TextNavigationFontSize = QStringLiteral("12.7"); },
            [] { EXPECT_EQ(SettingNavigationFontSize, 12); } },
        { "nav font letters",
            [](OptionsValues &v) { v.TextNavigationFontSize = QStringLiteral("gross"); },
            [] { EXPECT_EQ(SettingNavigationFontSize, 8); } },
        { "nav font beyond the sizes offered",
            [](OptionsValues &v) { v.TextNavigationFontSize = QStringLiteral("30000"); },
            [] { EXPECT_EQ(SettingNavigationFontSize, 512); } },
        { "lead 2.5", [](OptionsValues &v) { v.TextDefaultDaysBefore = QStringLiteral("2.5"); },
            [] { EXPECT_EQ(SettingDefaultDaysBefore, 2); } },
        { "lead 3.5", [](OptionsValues &v) { v.TextDefaultDaysBefore = QStringLiteral("3.5"); },
            [] { EXPECT_EQ(SettingDefaultDaysBefore, 4); } },
        { "lead -0.4 rounds to none",
            [](OptionsValues &v) { v.TextDefaultDaysBefore = QStringLiteral("-0.4"); },
            [] { EXPECT_EQ(SettingDefaultDaysBefore, 0); } },
        { "duration 90.9", [](OptionsValues &v) { v.TextDefaultDuration = QStringLiteral("90.9"); },
            [] { EXPECT_EQ(SettingDefaultDuration, 90); } },
        { "duration of a whole day",
            [](OptionsValues &v) { v.TextDefaultDuration = QStringLiteral("1440"); },
            [] { EXPECT_EQ(SettingDefaultDuration, 1440); } },
        { "empty background", [](OptionsValues &v) { v.TextBackgroundGraphic.clear(); },
            [] { EXPECT_EQ(SettingHTMLBackgroundGraphic, QStringLiteral(" ")); }, false },
        { "blank background kept",
            [](OptionsValues &v) { v.TextBackgroundGraphic = QStringLiteral("  "); },
            [] { EXPECT_EQ(SettingHTMLBackgroundGraphic, QStringLiteral("  ")); }, false },
        { "missing sound switches it off",
            [](OptionsValues &v) {
                // The folder does not exist, so the file cannot either. OK still goes through: the
                // name is emptied and the switch is turned off with it, because a sound that is
                // switched on needs a file.
                v.TextSoundFile = QStringLiteral("/nirgends/ton.wav");
                v.CheckPlaySound = 1;
            },
            [] {
                EXPECT_EQ(SettingSoundFile, QString());
                EXPECT_EQ(SettingPlaySound, 0);
            } },
        { "existing sound",
            [sound](OptionsValues &v) {
                // The counterpart of the case before: with a file that is there, both the name and
                // the switch are kept.
                v.TextSoundFile = sound;
                v.CheckPlaySound = 1;
            },
            [sound] {
                EXPECT_EQ(SettingSoundFile, sound);
                EXPECT_EQ(SettingPlaySound, 1);
            } },
        // Adressen
        { "mail text encoded",
            [](OptionsValues &v) {
                // Blanks become %20 and each line end becomes %0D%0A, so the empty line in the
                // text shows up as two of them in a row. The placeholder's angle brackets and the
                // umlaut are left as they are.
                v.TextEmailSubject = QStringLiteral("Alles Gute");
                v.TextEmailText = QStringLiteral("Hallo <vorname>\r\n\r\nwünscht");
            },
            [] {
                EXPECT_EQ(SettingEmailSubject, QStringLiteral("Alles%20Gute"));
                EXPECT_EQ(SettingEmailText, QStringLiteral("Hallo%20<vorname>%0D%0A%0D%0Awünscht"));
            } },
        { "user field", [](OptionsValues &v) { v.TextCustomLabel[2] = QStringLiteral("Hobby"); },
            [] { EXPECT_EQ(CustomLabels[2], QStringLiteral("Hobby")); } },
        // Formatierung
        { "font size with a point keeps its half",
            [](OptionsValues &v) { v.TextFontSize = QStringLiteral("10.5"); },
            [] { EXPECT_EQ(SettingHTMLFontSize, 10.5); } },
        { "font size with a comma keeps its half",
            [](OptionsValues &v) { v.TextFontSize = QStringLiteral("10,5"); },
            [] { EXPECT_EQ(SettingHTMLFontSize, 10.5); } },
        { "font size beyond the sizes offered",
            [](OptionsValues &v) { v.TextFontSize = QStringLiteral("1e17"); },
            [] { EXPECT_EQ(SettingHTMLFontSize, 512); } },
        { "font size below zero left as it was",
            [&sizeBefore](OptionsValues &v) {
                // Read here because this runs after the loop's LoadSettings() and before OK. The
                // case before stored 512, so 512 is what has to survive the -5, and not a default.
                sizeBefore = SettingHTMLFontSize;
                v.TextFontSize = QStringLiteral("-5");
            },
            [&sizeBefore] { EXPECT_EQ(SettingHTMLFontSize, sizeBefore); } },
        { "font size letters left as it was",
            [&sizeBefore](OptionsValues &v) {
                sizeBefore = SettingHTMLFontSize;
                v.TextFontSize = QStringLiteral("gross");
            },
            [&sizeBefore] { EXPECT_EQ(SettingHTMLFontSize, sizeBefore); } },
        { "font name trimmed", [](OptionsValues &v) { v.TextFont = QStringLiteral(" Arial "); },
            [] { EXPECT_EQ(SettingHTMLFontName, QStringLiteral("Arial")); } },
        { "cell colour", [](OptionsValues &v) { v.ColorWeekdayText = 0x0000FF; },
            [] { EXPECT_EQ(SettingColorWeekdayText, 0x0000FF); } },
        { "year font", [](OptionsValues &v) { v.TextHTMLYearFontSize = QStringLiteral("7,5"); },
            [] { EXPECT_EQ(SettingHTMLYearFontSize, 7.5); } },
        { "year font beyond the sizes offered",
            [](OptionsValues &v) { v.TextHTMLYearFontSize = QStringLiteral("600"); },
            [] { EXPECT_EQ(SettingHTMLYearFontSize, 512); } },
        // Tagebuch
        { "diary title", [](OptionsValues &v) { v.TextDiaryTitle = QStringLiteral("Mein Jahr"); },
            [] { EXPECT_EQ(SettingDiaryTitle, QStringLiteral("Mein Jahr")); } },
        { "diary lock", [](OptionsValues &v) { v.CheckForceDiaryPassword = 1; },
            [] { EXPECT_EQ(SettingForceDiaryPassword, 1); } },
        // Icons
        { "icon set and a button",
            [](OptionsValues &v) {
                // The position in the list is stored as the number of the icon set, and the box at
                // index 20 goes to the flag at the same index.
                v.ComboIconSet = 1;
                v.CheckIcon[20] = 0;
            },
            [] {
                EXPECT_EQ(SettingToolbarIconSet, 1);
                EXPECT_EQ(ToolbarIconFlags[20], 0);
            } },
    };
    // Each case saves through OK, so the next one starts from what it left in the store. That is
    // why the loop resets some values by hand and why a case should not count on defaults.
    for (const OkCase &c : cases) {
        SCOPED_TRACE(c.what);
        LoadSettings();
        // Ensures that index 1 exists, which the case picking the city needs. The name, the
        // difference to GMT and the duration are then reset, as earlier cases may have left other
        // values in the store.
        Locations.resize(2);
        Locations[0].LocationName = QStringLiteral("Heimat");
        Locations[0].DifferenceToGMT = 1;
        SettingDefaultDuration = 60;
        OptionsForm form;
        // A copy of what the form shows. Changing one field and handing the whole set back leaves
        // the other boxes as loaded, so the case tests its own box and OK still handles the full
        // form.
        OptionsValues v = form.values();
        c.change(v);
        form.setValues(v);
        form.accept();
        c.expect();
        // And it is what the store holds.
        if (c.checkReload) {
            // Loading replaces the globals with the file's contents. If OK had set the globals
            // without saving, the second expect() would see the old values and fail.
            LoadSettings();
            c.expect();
        }
    }
}

// OK stores nothing while a box holds what it cannot store as typed: it says why, with the
// range where there is one, and shows the box on its tab with its text chosen. Before, "abc"
// in a degrees box became 0 degrees, a difference to GMT of 99999999999 was stored as
// 99999997952 hours, a height of -99999999999 as -1E+11 metres, an end hour that matched
// no entry or lay before the start became the start's next hour, lead days of -7 were stored
// for every new record, and a length of -30 minutes ended new appointments before they began.
TEST_F(OptionsTest, OkRefusesABoxItCannotStoreAsTypedAndSaysWhy)
{
    struct Case
    {
        const char *what;
        std::function<void(OptionsValues &)> change;
        // The object name of the box that must have the focus after the refusal. Where several
        // boxes are wrong it names the one reported.
        const char *box;
        const char *tab;
        const char *message;
        // Empty for the longitude and latitude messages, which carry no title; the hour and range
        // messages name the setting in theirs.
        const char *title;
    };
    // An index of -1 in the end hour's box means that its text matches no hour. The number cases
    // try both ends of a range, for instance -12,5 and 99999999999 for a difference from -12 to
    // 14. A length of -0,5 is refused, while lead days of -0.4 count as 0 in the test before.
    const Case cases[] = {
        { "end hour that is none", [](OptionsValues &v) { v.ComboDayEnd = -1; }, "ComboDayEnd",
            "Anzeige", "Bitte eine volle Stunde von 0 bis 23 eingeben, zum Beispiel 20 oder 20:00.",
            "Tagesansicht" },
        { "end before start",
            [](OptionsValues &v) {
                // The start is the fixed point: the end box is blamed, and the range in the
                // message begins at the start hour, here 10:00.
                v.ComboDayStart = 10;
                v.ComboDayEnd = 9;
            },
            "ComboDayEnd", "Anzeige",
            "Das Ende der Tagesansicht liegt vor ihrem Start. Bitte eine volle Stunde von 10:00 "
            "bis 23:00 eingeben.",
            "Tagesansicht" },
        { "end before a start of 23",
            [](OptionsValues &v) {
                // With the start at 23 the range shrinks to a single hour, and the message gives
                // it as 23:00 to 23:00.
                v.ComboDayStart = 23;
                v.ComboDayEnd = 5;
            },
            "ComboDayEnd", "Anzeige",
            "Das Ende der Tagesansicht liegt vor ihrem Start. Bitte eine volle Stunde von 23:00 "
            "bis 23:00 eingeben.",
            "Tagesansicht" },
        { "longitude letters", [](OptionsValues &v) { v.TextLongDeg = QStringLiteral("abc"); },
            "TextLongDeg", "Astronomisches", "Falscher Längengrad", "" },
        { "longitude minutes empty", [](OptionsValues &v) { v.TextLongMin.clear(); }, "TextLongMin",
            "Astronomisches", "Falscher Längengrad", "" },
        { "latitude beyond the pole", [](OptionsValues &v) { v.TextLatDeg = QStringLiteral("91"); },
            "TextLatDeg", "Astronomisches", "Falscher Breitengrad", "" },
        { "latitude seconds below 0", [](OptionsValues &v) { v.TextLatSec = QStringLiteral("-1"); },
            "TextLatSec", "Astronomisches", "Falscher Breitengrad", "" },
        // Sixty minutes are the next degree; 90 degrees and 60 minutes and seconds were 91.
        { "latitude minutes of 60",
            [](OptionsValues &v) {
                // Minutes and seconds are both out of range, yet one message is expected, for the
                // first wrong box from the left.
                v.TextLatDeg = QStringLiteral("90");
                v.TextLatMin = QStringLiteral("60");
                v.TextLatSec = QStringLiteral("60");
            },
            "TextLatMin", "Astronomisches", "Falscher Breitengrad", "" },
        { "latitude a second past the pole",
            [](OptionsValues &v) {
                // Each box is within its own range here; 90 degrees with 1 second is too much as a
                // sum. The degrees are allowed by themselves, so the blame goes to the box that
                // carries the sum over the limit.
                v.TextLatDeg = QStringLiteral("90");
                v.TextLatMin = QStringLiteral("0");
                v.TextLatSec = QStringLiteral("1");
            },
            "TextLatSec", "Astronomisches", "Falscher Breitengrad", "" },
        { "longitude seconds of 60", [](OptionsValues &v) { v.TextLongSec = QStringLiteral("60"); },
            "TextLongSec", "Astronomisches", "Falscher Längengrad", "" },
        { "longitude a minute past the date line",
            [](OptionsValues &v) {
                // The same for the longitude: 180 degrees are allowed, and the one minute on top
                // is what the user has to change.
                v.TextLongDeg = QStringLiteral("180");
                v.TextLongMin = QStringLiteral("1");
                v.TextLongSec = QStringLiteral("0");
            },
            "TextLongMin", "Astronomisches", "Falscher Längengrad", "" },
        { "difference beyond any zone",
            [](OptionsValues &v) { v.TextDiffGMT = QStringLiteral("99999999999"); }, "TextDiffGMT",
            "Astronomisches", "Bitte eine Zahl von -12 bis 14 eingeben.", "Unterschied zur GMT" },
        { "difference behind any zone",
            [](OptionsValues &v) { v.TextDiffGMT = QStringLiteral("-12,5"); }, "TextDiffGMT",
            "Astronomisches", "Bitte eine Zahl von -12 bis 14 eingeben.", "Unterschied zur GMT" },
        { "difference not a number", [](OptionsValues &v) { v.TextDiffGMT = QStringLiteral("x"); },
            "TextDiffGMT", "Astronomisches", "Bitte eine Zahl von -12 bis 14 eingeben.",
            "Unterschied zur GMT" },
        { "height below any place",
            [](OptionsValues &v) { v.TextNN = QStringLiteral("-99999999999"); }, "TextNN",
            "Astronomisches", "Bitte eine Zahl von -500 bis 9000 eingeben.", "Höhe über NN" },
        { "height above any place", [](OptionsValues &v) { v.TextNN = QStringLiteral("9001"); },
            "TextNN", "Astronomisches", "Bitte eine Zahl von -500 bis 9000 eingeben.",
            "Höhe über NN" },
        { "lead days beyond a record's",
            [](OptionsValues &v) { v.TextDefaultDaysBefore = QStringLiteral("99999999999"); },
            "TextDefaultDaysBefore", "Diverses", "Bitte eine Zahl von 0 bis 32767 eingeben.",
            "Standard Vorlauf (Tage)" },
        { "lead days below none",
            [](OptionsValues &v) { v.TextDefaultDaysBefore = QStringLiteral("-1"); },
            "TextDefaultDaysBefore", "Diverses", "Bitte eine Zahl von 0 bis 32767 eingeben.",
            "Standard Vorlauf (Tage)" },
        { "length below none",
            [](OptionsValues &v) { v.TextDefaultDuration = QStringLiteral("-0,5"); },
            "TextDefaultDuration", "Diverses", "Bitte eine Zahl von 0 bis 1440 eingeben.",
            "Standard Termin Dauer" },
        { "length beyond a day",
            [](OptionsValues &v) { v.TextDefaultDuration = QStringLiteral("70000"); },
            "TextDefaultDuration", "Diverses", "Bitte eine Zahl von 0 bis 1440 eingeben.",
            "Standard Termin Dauer" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Loading and saving straight away puts the file into the state SaveSettings() writes for
        // the current values. The bytes read next are then a fair base for the comparison at the
        // end.
        LoadSettings();
        SaveSettings();
        const QByteArray stored = testsupport::readBytes(settingstest::userStore().fileName());
        // Copies, not references: after the refused OK they are compared with the globals, which
        // would be pointless if they followed them.
        const LocationRecord home = Locations[0];
        const qint16 dayStart = SettingDayStart;
        const qint16 dayEnd = SettingDayEnd;
        const qint16 leadDays = SettingDefaultDaysBefore;
        const qint16 duration = SettingDefaultDuration;
        // Collects the messages with text and title. It is created before the form, so it is in
        // place for the form's whole life.
        ui::ScopedScriptedDialogs messages;
        OptionsForm form;
        form.show();
        form.activateWindow();
        // The focus is checked below, and a box takes the keyboard focus properly in an active
        // window. Without the wait the result would depend on the speed of the window system.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        OptionsValues v = form.values();
        c.change(v);
        form.setValues(v);
        form.accept();
        // accept() has returned, but the dialog must still be open so that the user can correct
        // the entry.
        EXPECT_TRUE(form.isVisible());
        // Stops the test if there is no message, since the next lines read the first one. Exactly
        // one is expected, even where two boxes are wrong.
        ASSERT_EQ(messages.messages.size(), 1);
        EXPECT_EQ(messages.messages[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(messages.messages[0].title, QString::fromUtf8(c.title));
        auto *tabs = form.findChild<QTabWidget *>();
        // Compared by caption, because the form opens on some tab of its own and has to change to
        // the one with the refused box.
        EXPECT_EQ(tabs->tabText(tabs->currentIndex()), QString::fromUtf8(c.tab));
        ASSERT_NE(form.focusWidget(), nullptr);
        EXPECT_EQ(form.focusWidget()->objectName(), QLatin1String(c.box));
        // Settings from other tabs are checked as well as the refused one. A form that stored box
        // after box until it met the bad one would fail here.
        EXPECT_EQ(SettingDayStart, dayStart);
        EXPECT_EQ(SettingDayEnd, dayEnd);
        EXPECT_EQ(SettingDefaultDaysBefore, leadDays);
        EXPECT_EQ(SettingDefaultDuration, duration);
        EXPECT_EQ(Locations[0].LongitudeDegrees, home.LongitudeDegrees);
        EXPECT_EQ(Locations[0].LatitudeDegrees, home.LatitudeDegrees);
        EXPECT_EQ(Locations[0].DifferenceToGMT, home.DifferenceToGMT);
        EXPECT_EQ(Locations[0].HeightAboutSeaLevel, home.HeightAboutSeaLevel);
        // The bytes of the whole file show a save that the globals checked above would miss, such
        // as a change to some other setting.
        EXPECT_EQ(testsupport::readBytes(settingstest::userStore().fileName()), stored);
        form.reject();
    }
}

// The end hour of the day view, typed as a user types it: "20" was stored as 09:00 when the
// box was left with Tab and OK clicked, and as 23:00 with Return, which added "20" to the
// list; "abc" with Return became 23:00 as well; "7" with the start at 08:00 became 09:00. A
// typed hour is that hour whichever way OK is reached, and a text that is no hour, or an hour
// before the start, is said.
TEST_F(OptionsTest, TypedEndHourIsThatHourWithTabAndOkAsWithReturn)
{
    const char *const noHour
        = "Bitte eine volle Stunde von 0 bis 23 eingeben, zum Beispiel 20 oder 20:00.";
    // The lower bound in the text is the start hour that the loop sets, so this text and the 8
    // given to SettingDayStart have to be changed together.
    const char *const beforeStart = "Das Ende der Tagesansicht liegt vor ihrem Start. Bitte eine "
                                    "volle Stunde von 08:00 bis 23:00 eingeben.";
    struct Case
    {
        const char *typed;
        bool withReturn;
        int stored; // -1: refused
        const char *message = nullptr; // of a refusal
    };
    // A bare hour and a full hour with minutes mean the same: "20" and "20:00" both give 20. "8"
    // equals the start and is accepted. "24" and "20:30" are no full hours from 0 to 23. "00:00"
    // is one, but lies before 08:00, so it gets the message about the start and not the one about
    // the hour.
    const Case cases[] = {
        { "20", false, 20 },
        { "20", true, 20 },
        { "20:00", true, 20 },
        { "9", false, 9 },
        { "8", true, 8 },
        { "abc", true, -1, noHour },
        { "24", false, -1, noHour },
        { "20:30", true, -1, noHour },
        { "7", true, -1, beforeStart },
        { "7", false, -1, beforeStart },
        { "00:00", true, -1, beforeStart },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.withReturn ? " Return" : " Tab OK"));
        // Sets and saves the same start for each case, since an accepted case before it has stored
        // another end. 18 is not among the hours the cases store, so an end left unchanged cannot
        // pass for a stored one.
        SettingDayStart = 8;
        SettingDayEnd = 18;
        SaveSettings();
        ui::ScopedScriptedDialogs messages;
        OptionsForm form;
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        auto *tabs = form.findChild<QTabWidget *>();
        // Simulated clicks need a visible target, and the box is on the second page. If the tabs
        // are reordered, this index has to follow.
        tabs->setCurrentIndex(1);
        auto *end = form.findChild<QComboBox *>(QStringLiteral("ComboDayEnd"));
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(end->currentText(), QStringLiteral("18:00"));
        // The combo box hands its line edit's focus on to itself, so the keys below go to
        // whichever widget really has the focus, as real keys would.
        QTest::mouseClick(end->lineEdit(), Qt::LeftButton);
        // Selects the "18:00" that is there, so that the typed text replaces it. Without this,
        // "20" would be inserted into the old text.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.typed));
        if (c.withReturn) {
            // Return is pressed while the box still has the focus, so the typed text has to be
            // taken over without the box being left first. The form is expected to act as if OK
            // had been clicked.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        } else {
            // Here the box is left before OK is clicked, which gives the combo box a chance to
            // change its text on losing the focus. The typed hour has to survive that.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QPushButton *ok = nullptr;
            for (QPushButton *button : form.findChildren<QPushButton *>())
                if (button->text() == QLatin1String("OK"))
                    ok = button;
            ASSERT_NE(ok, nullptr);
            QTest::mouseClick(ok, Qt::LeftButton);
        }
        if (c.stored < 0) {
            EXPECT_TRUE(form.isVisible());
            // One message in total, however OK was reached: leaving the box with Tab and then
            // clicking OK must not say the same slip twice.
            ASSERT_EQ(messages.messages.size(), 1);
            EXPECT_EQ(messages.messages[0].text, QString::fromUtf8(c.message));
            EXPECT_EQ(messages.messages[0].title, QStringLiteral("Tagesansicht"));
            // The combo box itself has the focus, and its whole text is selected, so the user can
            // type the right hour at once.
            EXPECT_EQ(QApplication::focusWidget(), end);
            EXPECT_EQ(end->lineEdit()->selectedText(), end->currentText());
            EXPECT_EQ(SettingDayEnd, 18);
            form.reject();
            // First the memory, then the file: the reload shows that the refused OK saved nothing
            // that the next start of the program would find.
            LoadSettings();
            EXPECT_EQ(SettingDayEnd, 18);
        } else {
            EXPECT_FALSE(form.isVisible());
            EXPECT_TRUE(messages.messages.isEmpty());
            EXPECT_EQ(SettingDayEnd, c.stored);
            LoadSettings();
            EXPECT_EQ(SettingDayEnd, c.stored);
        }
    }
}

// The lead days and the length of new records, typed as a user types them: "-7" lead days
// were stored for every new record, and "-30" minutes ended every new appointment half an
// hour before it began. A number beyond what the box can mean is said, whether OK is reached
// with Return or with a click, and nothing is stored; one in range is stored as typed.
TEST_F(OptionsTest, TypedLeadDaysAndLengthBeyondTheirRangeAreSaidWithReturnAsWithOk)
{
    struct Case
    {
        // Object name of the line edit; it also decides which setting the case looks at.
        const char *box;
        const char *typed;
        bool withReturn;
        int stored; // -1: refused
        const char *message = nullptr;
        const char *title = nullptr;
    };
    const char *const leadDays = "Bitte eine Zahl von 0 bis 32767 eingeben.";
    const char *const length = "Bitte eine Zahl von 0 bis 1440 eingeben.";
    // The refused numbers include those one past the upper limit. 32768 is the first that a
    // qint16, the type of both settings, cannot hold, and 1441 is one minute more than a day. 0 is
    // allowed in both boxes.
    const Case cases[] = {
        { "TextDefaultDaysBefore", "-7", true, -1, leadDays, "Standard Vorlauf (Tage)" },
        { "TextDefaultDaysBefore", "-7", false, -1, leadDays, "Standard Vorlauf (Tage)" },
        { "TextDefaultDaysBefore", "32768", true, -1, leadDays, "Standard Vorlauf (Tage)" },
        { "TextDefaultDaysBefore", "0", true, 0 },
        { "TextDefaultDaysBefore", "14", false, 14 },
        { "TextDefaultDuration", "-30", true, -1, length, "Standard Termin Dauer" },
        { "TextDefaultDuration", "-30", false, -1, length, "Standard Termin Dauer" },
        { "TextDefaultDuration", "1441", true, -1, length, "Standard Termin Dauer" },
        { "TextDefaultDuration", "0", false, 0 },
        { "TextDefaultDuration", "45", true, 45 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.typed + (c.withReturn ? " Return" : " OK"));
        LoadSettings();
        // 3 and 60 are none of the numbers that the cases store, so a setting left alone and a
        // setting stored can be told apart.
        SettingDefaultDaysBefore = 3;
        SettingDefaultDuration = 60;
        SaveSettings();
        const QString box = QString::fromLatin1(c.box);
        // A reference to the global, so the same name shows the new value after OK and again after
        // LoadSettings().
        qint16 &setting = box == QLatin1String("TextDefaultDaysBefore") ? SettingDefaultDaysBefore
                                                                        : SettingDefaultDuration;
        // Has to be a copy, because the reference above follows the setting.
        const qint16 before = setting;
        ui::ScopedScriptedDialogs messages;
        OptionsForm form;
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        auto *line = form.findChild<QLineEdit *>(box);
        ASSERT_NE(line, nullptr);
        // Finds the page by the box it contains, not by an index, so the test does not depend on
        // the order of the tabs. The box has to be visible before it can be clicked.
        for (int i = 0; i < form.tabs()->count(); ++i) {
            if (form.tabs()->widget(i)->isAncestorOf(line))
                form.tabs()->setCurrentIndex(i);
        }
        ASSERT_TRUE(line->isVisible());
        QTest::mouseClick(line, Qt::LeftButton);
        // If the click had not given the box the focus, the check after the refusal would not show
        // that the focus was brought back there.
        ASSERT_EQ(QApplication::focusWidget(), line);
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(line, QString::fromLatin1(c.typed));
        if (c.withReturn) {
            QTest::keyClick(line, Qt::Key_Return);
        } else {
            QPushButton *ok = nullptr;
            for (QPushButton *button : form.findChildren<QPushButton *>())
                if (button->text() == QLatin1String("OK"))
                    ok = button;
            ASSERT_NE(ok, nullptr);
            QTest::mouseClick(ok, Qt::LeftButton);
        }
        if (c.stored < 0) {
            EXPECT_TRUE(form.isVisible());
            ASSERT_EQ(messages.messages.size(), 1);
            EXPECT_EQ(messages.messages[0].text, QString::fromUtf8(c.message));
            EXPECT_EQ(messages.messages[0].title, QString::fromUtf8(c.title));
            EXPECT_EQ(QApplication::focusWidget(), line);
            // The refused text stays in the box as typed and is selected, so the user sees what
            // was wrong and can type over it.
            EXPECT_EQ(line->selectedText(), QString::fromLatin1(c.typed));
            EXPECT_EQ(setting, before);
            form.reject();
            LoadSettings();
            EXPECT_EQ(setting, before);
        } else {
            EXPECT_FALSE(form.isVisible());
            EXPECT_TRUE(messages.messages.isEmpty());
            EXPECT_EQ(setting, c.stored);
            LoadSettings();
            EXPECT_EQ(setting, c.stored);
        }
    }
}

// Records the calls into the main window in the order they come. The comparison at the end is with
// the full list, so a call that is missing, doubled or in another place fails the test.
TEST_F(OptionsTest, OkAppliesToTheMainWindowAtOnce)
{
    QStringList applied;
    OptionsEffects &fx = optionsEffects();
    // The handlers write to the local list by reference. They stay installed when the test ends,
    // and TearDown() removes them.
    fx.setNavigationFontSize = [&](int size) { applied << QStringLiteral("font %1").arg(size); };
    fx.setUnloadCaption = [&](const QString &caption) { applied << caption; };
    fx.clearBrowserTooltip = [&] { applied << QStringLiteral("tooltip"); };
    fx.setDateFormats = [&] { applied << QStringLiteral("dates"); };
    fx.reloadHolidays = [&] { applied << QStringLiteral("holidays"); };
    // The box is the reverse of the setting: a stored true shows an unchecked box. Checking it
    // makes the setting false, and the caption handed over is then "Stand By".
    SettingEndCorvessa = true;
    // Starts with tooltips on, so that checking the box is a real change; the expected list ends
    // with the tooltip being cleared.
    SettingDisableTooltips = false;
    OptionsForm form;
    OptionsValues v = form.values();
    EXPECT_FALSE(v.CheckEndCorvessa);
    v.CheckEndCorvessa = true;
    v.CheckDisableTooltips = true;
    v.TextNavigationFontSize = QStringLiteral("11");
    form.setValues(v);
    form.accept();
    EXPECT_EQ(applied,
        (QStringList { QStringLiteral("font 11"), QStringLiteral("holidays"),
            QStringLiteral("Stand By"), QStringLiteral("dates"), QStringLiteral("tooltip") }));
}

// Loads values that the boxes cannot show one to one, then clicks through without a change to see
// which of them survive an OK.
TEST_F(OptionsTest, LoadingShowsTheStoredValues)
{
    // German writes decimals with a comma, so the size 10.5 has to appear as "10,5" and be read
    // back as 10.5.
    QLocale::setDefault(QLocale(QLocale::German));
    // No start view button stands for the value 5, so the form shows none as chosen (-1). The
    // numbering of the buttons is a different one: button 5 stores 24 in the first test.
    SettingSelectedDisplay = 5;
    // The comparison minds the case: "True" is not "true", so the box stays unchecked and OK
    // writes "false".
    SettingStartAtStartUp = QStringLiteral("True");
    SettingHTMLFontSize = 10.5;
    SettingEmailSubject = QStringLiteral("Alles%20Gute%20zum%20Geburtstag");
    SettingEmailText = QStringLiteral(
        "Hallo%20<vorname>%0D%0A%0D%0AAlles%20Gute%20zum%20Geburtstag%0D%0A%0D%0Awünscht");
    const OptionsValues v = loadOptionsValues();
    EXPECT_EQ(v.OptionDisplay, -1);
    EXPECT_FALSE(v.CheckAutomaticStartup);
    EXPECT_EQ(v.TextFontSize, QStringLiteral("10,5"));
    EXPECT_EQ(v.TextEmailSubject, QStringLiteral("Alles Gute zum Geburtstag"));
    // The text has four line ends, two after the placeholder and two before the last word.
    // Splitting there gives five parts, of which the second and the fourth are empty.
    EXPECT_EQ(v.TextEmailText.split(QStringLiteral("\r\n")).size(), 5);
    EXPECT_EQ(v.ComboLocationEntries,
        (QStringList { QStringLiteral("Heimat"), QStringLiteral("Zugspitze") }));

    // OK without a change keeps them: the half of the font size survives the comma, the
    // year view stays the start view and the mail texts come back as they were.
    OptionsForm form;
    form.accept();
    EXPECT_EQ(SettingHTMLFontSize, 10.5);
    // With no button chosen OK has nothing to store for the start view and must leave the 5 alone;
    // writing the -1 would lose it.
    EXPECT_EQ(SettingSelectedDisplay, 5);
    EXPECT_EQ(SettingStartAtStartUp, QStringLiteral("false"));
    EXPECT_EQ(SettingEmailSubject, QStringLiteral("Alles%20Gute%20zum%20Geburtstag"));
    EXPECT_EQ(SettingEmailText,
        QStringLiteral(
            "Hallo%20<vorname>%0D%0A%0D%0AAlles%20Gute%20zum%20Geburtstag%0D%0A%0D%0Awünscht"));
}

TEST_F(OptionsTest, CancelChangesNothingButTheCategories)
{
    // Writes the starting state, so that the reload after the cancel has the old values to bring
    // back.
    SaveSettings();
    const QStringList categoriesBefore = AddressCategories;
    // Stands in for the category editor, which saves by itself. SaveSettings() writes the globals
    // while the form is open with changed boxes, so values that the form put into the globals too
    // early would reach the file here.
    optionsEffects().editAddressCategories = [] {
        AddressCategories.insert(1, QStringLiteral("Verein"));
        SaveSettings();
    };
    const double fontBefore = SettingHTMLFontSize;
    const QString titleBefore = SettingDiaryTitle;
    {
        // The form lives in a block of its own, so it has been destroyed before the checks run,
        // and nothing it might do while closing is missed.
        OptionsForm form;
        OptionsValues v = form.values();
        v.TextFontSize = QStringLiteral("99");
        v.TextDiaryTitle = QStringLiteral("anders");
        v.CheckEndCorvessa = !v.CheckEndCorvessa;
        form.setValues(v);
        // The boxes are changed before the editor is opened, so the save happens while there are
        // entries that the user later cancels.
        form.ButtonCategories_Click();
        form.reject();
    }
    EXPECT_EQ(SettingHTMLFontSize, fontBefore);
    EXPECT_EQ(SettingDiaryTitle, titleBefore);
    // Replaces the globals with the file's contents. The font size and the title must be the old
    // ones there too, while the new category must have been kept.
    LoadSettings();
    EXPECT_EQ(SettingHTMLFontSize, fontBefore);
    EXPECT_EQ(SettingDiaryTitle, titleBefore);
    EXPECT_TRUE(AddressCategories.contains(QStringLiteral("Verein")));
    // One more than before: the category is there once, and none of the old ones was lost.
    EXPECT_EQ(AddressCategories.size(), categoriesBefore.size() + 1);
}

TEST_F(OptionsTest, StartFileChoosersTestExistenceAndKind)
{
    ui::ScopedScriptedDialogs dialogs;
    OptionsValues v = loadOptionsValues();
    // Names that no answer contains, so an untouched field can be told from one that a chooser has
    // written.
    v.TextDefaultFilename = QStringLiteral("/alt/kalender.cvk");
    v.TextAddressFileName = QStringLiteral("/alt/adressen.cva");
    // Passed to each call, because it carries the filter from one chooser to the next.
    OptionsChooserState state;
    // Read through the reference when a chooser opens, so setting it before a call decides what
    // the user picks; empty means the dialog was cancelled.
    std::optional<QString> answer;
    QStringList titles, filters;
    const platform::OpenFileDialog dialog = [&](const platform::FileDialogRequest &request) {
        titles << request.title;
        filters << request.filter;
        return answer;
    };
    const QString diary = testsupport::dataPath(QStringLiteral("diary/plain.cvt"));
    const QString calendar = testsupport::dataPath(QStringLiteral("calendar/every-kind.cvk"));
    const QString missing = QStringLiteral("/nirgends/kalender.cvk");

    answer = std::nullopt; // cancelled
    // Cancelling says nothing: after four calls that return false, three messages are expected.
    EXPECT_FALSE(runOptionsFileChooser(OptionsFileChooser::StartupFile, v, state, dialog));
    // This file exists, so it passes the first test and fails on its kind: a diary cannot be the
    // start calendar.
    answer = diary;
    EXPECT_FALSE(runOptionsFileChooser(OptionsFileChooser::StartupFile, v, state, dialog));
    answer = missing;
    EXPECT_FALSE(runOptionsFileChooser(OptionsFileChooser::StartupFile, v, state, dialog));
    EXPECT_FALSE(runOptionsFileChooser(OptionsFileChooser::AddressFile, v, state, dialog));
    EXPECT_EQ(v.TextDefaultFilename, QStringLiteral("/alt/kalender.cvk"));
    EXPECT_EQ(v.TextAddressFileName, QStringLiteral("/alt/adressen.cva"));
    // The order follows the calls: the wrong kind, then the missing file for the start file and
    // for the address file. The last two differ in their title, which is empty for the start file
    // and "Open File" for the addresses.
    ASSERT_EQ(dialogs.messages.size(), 3);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Keine Corvessa Kalender-Datei"));
    EXPECT_EQ(dialogs.messages[1].text, QStringLiteral("Datei existiert nicht: ") + missing);
    EXPECT_EQ(dialogs.messages[1].title, QString());
    EXPECT_EQ(dialogs.messages[2].title, QStringLiteral("Open File"));

    answer = calendar;
    EXPECT_TRUE(runOptionsFileChooser(OptionsFileChooser::StartupFile, v, state, dialog));
    EXPECT_EQ(v.TextDefaultFilename, calendar);

    // A style file may be typed without existing; the background chooser keeps the filter
    // of the chooser used before it.
    answer = QStringLiteral("/nirgends/eigen.css");
    EXPECT_TRUE(runOptionsFileChooser(OptionsFileChooser::ListCSS, v, state, dialog));
    EXPECT_EQ(v.TextListCSS, QStringLiteral("/nirgends/eigen.css"));
    // Cancelled on purpose: what matters is the request that the dialog got, and it is recorded
    // before the answer is given.
    answer = std::nullopt;
    runOptionsFileChooser(OptionsFileChooser::BackgroundGraphic, v, state, dialog);
    EXPECT_EQ(filters.last(), QStringLiteral("CSS-Dateien (*.css)|*.css|"));
    EXPECT_EQ(titles.last(), QStringLiteral("Hintergrundbild auswählen"));
}

// A file that is there but cannot be read (no read rights, a pipe, a folder) is said so, with
// the reason, by the choosers that test their file: not "Datei existiert nicht", nor a file of
// another kind.
TEST_F(OptionsTest, ChoosersSayThatAFileCannotBeReadAndWhy)
{
    ui::ScopedScriptedDialogs dialogs;
    OptionsValues v = loadOptionsValues();
    v.TextDefaultFilename = QStringLiteral("/alt/kalender.cvk");
    v.TextHolidays = QStringLiteral("/alt/feiertage.cvh");
    OptionsChooserState state;
    const QString folder = testsupport::freshFolder(QStringLiteral("options-unreadable"));
    const QString calendar = folder + QStringLiteral("/kalender.cvk");
    const QString holidays = folder + QStringLiteral("/feiertage.cvh");
    // A copy of a real calendar, so its kind is right and the missing right to read is the one
    // thing that can stop it.
    ASSERT_TRUE(
        QFile::copy(testsupport::dataPath(QStringLiteral("calendar/every-kind.cvk")), calendar));
    testsupport::writeBytes(holidays, "Neujahr\r\n");
    // A plain string, as nothing is cancelled in this test; the dialog reads its current content
    // on each call.
    QString answer;
    const platform::OpenFileDialog dialog
        = [&](const platform::FileDialogRequest &) { return std::optional<QString>(answer); };
    // The same fault is reported with different titles, because each chooser has its own: none for
    // the start file, "Open File" for the holidays.
    const struct
    {
        OptionsFileChooser chooser;
        QString path;
        const char *title;
    } cases[] = {
        { OptionsFileChooser::StartupFile, calendar, "" },
        { OptionsFileChooser::Holidays, holidays, "Open File" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        testsupport::UnreadableFile unreadable(c.path);
        // The rest makes sense if the file really cannot be read. Some users, such as root, can
        // read a file despite its rights, so the test stops here instead of failing further down
        // with a misleading message.
        ASSERT_TRUE(unreadable.holds());
        // Without this the messages of earlier cases would still be counted, and the first one
        // would belong to another file.
        dialogs.clear();
        answer = c.path;
        EXPECT_FALSE(runOptionsFileChooser(c.chooser, v, state, dialog));
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].text,
            QStringLiteral("Die Datei ") + c.path
                + QStringLiteral(" konnte nicht gelesen werden: keine Berechtigung zum Lesen."));
        EXPECT_EQ(dialogs.messages[0].title, QLatin1String(c.title));
    }
    // A pipe or a folder under the name picked is there too, but no file to read.
    for (const testsupport::NoFile kind : testsupport::EveryNoFile) {
        for (const auto &c : cases) {
            // Puts the kind's name in front of the file's own, which keeps the ending and gives a
            // path that no other case uses, for instance apart from the real calendar in the same
            // folder.
            const QString path = folder + QLatin1Char('/')
                + QLatin1String(testsupport::nameOf(kind)) + QLatin1Char('-')
                + QFileInfo(c.path).fileName();
            SCOPED_TRACE(path.toStdString());
            ASSERT_TRUE(testsupport::makeNoFile(kind, path));
            dialogs.clear();
            answer = path;
            EXPECT_FALSE(runOptionsFileChooser(c.chooser, v, state, dialog));
            ASSERT_EQ(dialogs.messages.size(), 1);
            EXPECT_EQ(dialogs.messages[0].text, testsupport::cannotBeReadText(kind, path));
            EXPECT_EQ(dialogs.messages[0].title, QLatin1String(c.title));
        }
    }
    // Checked after all the refused files: none of them may have replaced the old name, not even
    // for a moment that a later case would cover up.
    EXPECT_EQ(v.TextDefaultFilename, QStringLiteral("/alt/kalender.cvk"));
    EXPECT_EQ(v.TextHolidays, QStringLiteral("/alt/feiertage.cvh"));
}

TEST_F(OptionsTest, SettingsExportAndImportKeepCharactersOutsideTheCodePage)
{
    const QString path
        = testsupport::freshFolder(QStringLiteral("export")) + QStringLiteral("/e.ini");
    // The name mixes both sorts of letters. The ó is in Windows-1252 and is written as the single
    // byte F3; Ł and ź are not, and become references with their Unicode numbers, 321 and 378.
    const QString city = QStringLiteral("Łódź");
    // The name goes into a plain setting, a place and an event category, so that each of the three
    // is seen to pass through the export and the import.
    SettingDiaryTitle = city;
    Locations[0].LocationName = city;
    ASSERT_FALSE(EventCategories.isEmpty());
    EventCategories[0].Name = city;
    ASSERT_TRUE(ExportSettingsFile(path));
    // The file itself is Windows-1252 with references for what it cannot hold.
    EXPECT_TRUE(testsupport::readBytes(path).contains("&#321;\xF3"
                                                      "d&#378;"));

    // Overwritten between export and import. Otherwise the old values would still be in memory,
    // and an import that did nothing would pass.
    SettingDiaryTitle = QStringLiteral("anders");
    Locations[0].LocationName = QStringLiteral("anders");
    EventCategories[0].Name = QStringLiteral("anders");
    ASSERT_TRUE(ImportSettingsFile(path));
    EXPECT_EQ(SettingDiaryTitle, city);
    EXPECT_EQ(Locations[0].LocationName, city);
    EXPECT_EQ(EventCategories[0].Name, city);
}

// The "Text" colour buttons stand beside the "Hintergrund" ones as buttons of the same
// width, not stretched over the column of the year box below them.
TEST_F(OptionsTest, ColourButtonsOfTheTableCellsAreAlike)
{
    OptionsForm form;
    // Looked up by its caption, so the test goes on working if the tabs change places.
    QWidget *page = nullptr;
    for (int i = 0; i < form.tabs()->count(); ++i) {
        if (form.tabs()->tabText(i) == QLatin1String("Formatierung"))
            page = form.tabs()->widget(i);
    }
    ASSERT_NE(page, nullptr);
    // The page is made current and the form shown before measuring, because the layout gives the
    // buttons their final places and sizes once they are visible.
    form.tabs()->setCurrentWidget(page);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QList<QPushButton *> back;
    QList<QPushButton *> text;
    for (QPushButton *button : page->findChildren<QPushButton *>()) {
        if (button->text() == QLatin1String("Hintergrund"))
            back << button;
        else if (button->text() == QLatin1String("Text"))
            text << button;
    }
    // Four of each sort are needed, as the loop pairs them by index. The pairing relies on
    // findChildren() returning both sorts row by row in the same order.
    ASSERT_EQ(back.size(), 4);
    ASSERT_EQ(text.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(text[i]->width(), back[i]->width()) << i;
        // Equal widths would also hold if both were squeezed; a button at least as wide as its
        // size hint has room for its caption.
        EXPECT_GE(back[i]->width(), back[i]->sizeHint().width()) << i;
        // Side by side in the row, the text button right of the background one.
        EXPECT_EQ(text[i]->y(), back[i]->y()) << i;
        // The right side is the last pixel column of the background button. With x 10 and width 80
        // that is 89, so the text button has to start at 90 or later, and the two cannot overlap.
        EXPECT_GT(text[i]->x(), back[i]->x() + back[i]->width() - 1) << i;
    }
    form.reject();
}

namespace {

// What opens between a slip typed and OK.
enum class Chooser { None, NavigationColour, CellColour, Font, File, City };

struct Slip
{
    const char *box;
    const char *typed;
    const char *message;
    const char *title;
    // Reads the setting at the moment of the call and returns a double, so that whole numbers and
    // font sizes with a fraction can share one table.
    std::function<double()> stored;
};

// Clicks the button of the Qt dialog's button box: OK, or "Abbrechen".
void answerQtDialog(QWidget *dialog, bool cancelled)
{
    // An ASSERT leaves this function and not the test that called it; the failure is recorded all
    // the same.
    auto *buttons = dialog->findChild<QDialogButtonBox *>();
    ASSERT_NE(buttons, nullptr);
    QPushButton *button
        = buttons->button(cancelled ? QDialogButtonBox::Cancel : QDialogButtonBox::Ok);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

// A slip typed into a number box, then a chooser: a colour ("..." of the navigation calendar,
// "Hintergrund" of a table cell), the pages' font, a file, a city in "Ort". The click opened
// the chooser without a word, and the slip was said at OK, some choosers later, if at all (a
// chooser that wrote every box back as it read it made OK store "abc" as 8 points, "2,5" as 2
// lead days, "0,5" as half a point and "99999" as 512 points). The click on the chooser says
// the slip first, as every click in every window does, and opens nothing; OK says it too and
// stores nothing. Once the slip is put right the chooser opens, what it chose stays in its own
// box, and OK stores both. A chooser cancelled changes nothing.
TEST_F(OptionsTest, ASlipTypedBeforeAChooserIsSaidBeforeTheChooserOpens)
{
    // One box for each kind of slip: letters, a fraction where whole days are needed, a size below
    // the smallest and one above the largest. They are typed with keys, because the first test
    // shows that a font size set through setValues() is adjusted and not refused.
    const Slip slips[] = {
        { "TextNavigationFontSize", "abc", "Bitte eine Zahl von 8 bis 512 eingeben.",
            "Navigationskalender", [] { return double(SettingNavigationFontSize); } },
        { "TextDefaultDaysBefore", "2,5", "Bitte eine Zahl von 0 bis 32767 eingeben.",
            "Standard Vorlauf (Tage)", [] { return double(SettingDefaultDaysBefore); } },
        { "TextFontSize", "0,5", "Bitte eine Zahl von 1 bis 512 eingeben.", "Schriftart",
            [] { return SettingHTMLFontSize; } },
        { "TextHTMLYearFontSize", "99999", "Bitte eine Zahl von 1 bis 512 eingeben.",
            "Jahresansicht", [] { return SettingHTMLYearFontSize; } },
    };
    // Each chooser is combined with each slip, 9 by 4, less the one pair skipped below. The
    // cancelled ones check that a choice made in the dialog and then dropped has no effect.
    const struct
    {
        const char *what;
        Chooser chooser;
        bool cancelled;
    } choosers[] = {
        { "no chooser", Chooser::None, false },
        { "navigation colour", Chooser::NavigationColour, false },
        { "cell colour", Chooser::CellColour, false },
        { "font", Chooser::Font, false },
        { "file", Chooser::File, false },
        { "city", Chooser::City, false },
        { "navigation colour cancelled", Chooser::NavigationColour, true },
        { "font cancelled", Chooser::Font, true },
        { "file cancelled", Chooser::File, true },
    };
    // Three different bytes, so a swapped order would show. Settings keep red in the lowest byte,
    // which turns 12 34 56 into 0x563412.
    const QColor colour(0x12, 0x34, 0x56);
    const qint32 colourStored = 0x563412;
    // The file need not exist: the chooser for the background takes the name without testing it.
    const QString picture = QStringLiteral("/nirgends/hintergrund.png");
    for (const auto &chooser : choosers) {
        for (const Slip &slip : slips) {
            // The font chooser fills the size box itself.
            if (chooser.chooser == Chooser::Font && !chooser.cancelled
                && QLatin1String(slip.box) == QLatin1String("TextFontSize"))
                continue;
            SCOPED_TRACE(std::string(chooser.what) + ", " + slip.typed + " in " + slip.box);
            LoadSettings();
            // Known values for what the choosers can change, none of them equal to what a chooser
            // picks. They are saved, so that the file can be compared byte by byte after the
            // refused OK.
            SettingNavigationColor = 0x00FF00;
            SettingColorWeekdayBack = 0x0000FF;
            SettingHTMLBackgroundGraphic = QStringLiteral("alt.png");
            SettingHTMLFontName = QStringLiteral("Alte Schrift");
            SaveSettings();
            const QString settingsFile = settingstest::userStore().fileName();
            const QByteArray storedBefore = testsupport::readBytes(settingsFile);
            const double valueBefore = slip.stored();
            // Taken after loading, because an earlier round that picked the city has left that
            // city as the home place in the store.
            const LocationRecord homeBefore = Locations[0];
            // Takes the first installed family that differs from the stored name, so that choosing
            // it is a change on whatever machine runs the test.
            QString family;
            for (const QString &candidate : QFontDatabase::families()) {
                if (candidate != SettingHTMLFontName && family.isEmpty())
                    family = candidate;
            }
            // Counts the file dialog and the Qt dialogs together, so a single number tells whether
            // a chooser was opened at all.
            int opened = 0;
            OptionsForm::setOpenFileDialog([&](const platform::FileDialogRequest &) {
                ++opened;
                return chooser.cancelled ? std::nullopt : std::optional<QString>(picture);
            });

            ui::ScopedScriptedDialogs messages;
            OptionsForm form;
            form.show();
            form.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
            const settingstest::ChooserRow graphic
                = settingstest::rowOf(form, QStringLiteral("Hintergrundbild für Standardansicht:"));
            ASSERT_NE(graphic.field, nullptr);
            const QString graphicBefore = graphic.field->text();
            QComboBox *place = nullptr;
            for (int i = 0; i < form.tabs()->count(); ++i) {
                if (form.tabs()->tabText(i) == QLatin1String("Astronomisches"))
                    place = form.tabs()->widget(i)->findChild<QComboBox *>();
            }
            ASSERT_NE(place, nullptr);
            auto *box = form.findChild<QLineEdit *>(QLatin1String(slip.box));
            ASSERT_NE(box, nullptr);
            // The box may be on another tab than the one the form opens with, and a click needs it
            // visible.
            settingstest::showTabOf(form, box);
            QTest::mouseClick(box, Qt::LeftButton);
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(box, QString::fromLatin1(slip.typed));

            QString chosenFamily;
            // Called for a dialog that opens while the test waits inside a click; without an
            // answer, that click would not return.
            testsupport::ModalAnswers answers([&](QWidget *window) {
                ++opened;
                if (auto *colours = qobject_cast<QColorDialog *>(window)) {
                    // The choice is made in the dialog even when it is cancelled afterwards, so a
                    // form that took it over without asking for the result would be caught.
                    colours->setCurrentColor(colour);
                } else if (auto *fonts = qobject_cast<QFontDialog *>(window)) {
                    fonts->setCurrentFont(QFont(family, 14));
                    // Read back from the dialog, because the family it reports may be spelled
                    // differently from the one it was given.
                    chosenFamily = fonts->currentFont().family();
                }
                answerQtDialog(window, chooser.cancelled);
            });
            // The chooser's button, on its tab.
            QPushButton *button = nullptr;
            switch (chooser.chooser) {
            case Chooser::None:
            case Chooser::City:
                break;
            case Chooser::NavigationColour:
                button = settingstest::buttonBeside(
                    form.findChild<QLineEdit *>(QStringLiteral("TextNavigationFontSize")));
                break;
            // Several buttons have this caption. The checks at the end expect the one found to
            // belong to the weekday background.
            case Chooser::CellColour:
                button = testsupport::buttonCaptioned(&form, "Hintergrund");
                break;
            case Chooser::Font:
                button = settingstest::buttonBeside(
                    form.findChild<QLineEdit *>(QStringLiteral("TextFontSize")));
                break;
            case Chooser::File:
                button = graphic.button;
                break;
            }
            // The rounds without a chooser and with the city have no button; in the others a
            // missing one would make the test pass without clicking anything.
            ASSERT_TRUE(
                button || chooser.chooser == Chooser::None || chooser.chooser == Chooser::City);
            // The chooser, reached as a user reaches it: its tab, then its button or the arrow
            // of the place's list.
            const auto choose = [&] {
                if (button)
                    settingstest::clickAsUser(form, button);
                if (chooser.chooser == Chooser::City) {
                    // Six pixels from the right edge is on the arrow, which opens the list; a
                    // click into the text would not. The point is given as a function, so the
                    // width is read when it is called.
                    settingstest::clickAsUser(form, place,
                        [place] { return QPoint(place->width() - 6, place->height() / 2); });
                }
            };
            // The focus and the selection may come back some time after the message, so this waits
            // for up to five seconds. Both have to be right at the same moment.
            const auto backInBox = [box] {
                return QTest::qWaitFor(
                    [box] {
                        return QApplication::focusWidget() == box
                            && box->selectedText() == box->text();
                    },
                    5000);
            };

            // The click on the chooser (or on its tab) says the slip, and the chooser stays
            // shut.
            if (chooser.chooser != Chooser::None) {
                // With the slip still in the box, this click must end in the message and nothing
                // else.
                choose();
                EXPECT_EQ(messages.texts(), QStringList { QString::fromUtf8(slip.message) });
                if (!messages.messages.isEmpty()) {
                    EXPECT_EQ(messages.messages[0].title, QString::fromUtf8(slip.title));
                }
                // Neither a dialog nor the list of places may have opened; the list is no dialog,
                // so it is checked separately.
                EXPECT_EQ(opened, 0);
                EXPECT_FALSE(place->view()->isVisible());
                EXPECT_TRUE(backInBox());
                EXPECT_EQ(box->text(), QString::fromLatin1(slip.typed));
                EXPECT_EQ(graphic.field->text(), graphicBefore);
                // Lets events left over from the click run before the messages are cleared, so
                // that a late one is not counted as coming from OK.
                QCoreApplication::processEvents();
                messages.clear();
            }

            QPushButton *ok = testsupport::buttonCaptioned(&form, QStringLiteral("OK"));
            ASSERT_NE(ok, nullptr);
            QTest::mouseClick(ok, Qt::LeftButton);
            // The slip was not corrected, so OK has to say it again, even though the click on the
            // chooser already did.
            EXPECT_EQ(messages.texts(), QStringList { QString::fromUtf8(slip.message) });
            if (!messages.messages.isEmpty()) {
                EXPECT_EQ(messages.messages[0].title, QString::fromUtf8(slip.title));
            }
            EXPECT_EQ(testsupport::readBytes(settingsFile), storedBefore);
            EXPECT_EQ(slip.stored(), valueBefore);
            EXPECT_TRUE(form.isVisible());
            // If OK did close the form, the failure is already recorded, and typing into a closed
            // form would add failures that explain nothing.
            if (!form.isVisible())
                continue;
            EXPECT_TRUE(backInBox());

            // Put right, the chooser opens, and the number is stored with what it chose;
            // typed once the window is done with the click that said the slip.
            QCoreApplication::processEvents();
            messages.clear();
            QTest::mouseClick(box, Qt::LeftButton);
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            // 12 is within the range of each of the four boxes, so one number serves them all and
            // can be checked the same way at the end.
            QTest::keyClicks(box, QStringLiteral("12"));
            choose();
            if (chooser.chooser == Chooser::City) {
                // Down moves from the home place to the city and Return picks it. The list opens
                // and closes with some delay, so both are waited for.
                QAbstractItemView *list = place->view();
                ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }, 5000));
                QTest::keyClick(list, Qt::Key_Down);
                QTest::keyClick(list, Qt::Key_Return);
                ASSERT_TRUE(QTest::qWaitFor([list] { return !list->isVisible(); }, 5000));
            }
            // Back in the options, as a user clicks into them after the chooser.
            ASSERT_TRUE(testsupport::waitForKeys(&form));
            // A cancelled chooser counts too, since it did open. Picking a city opens no dialog,
            // so the count stays 0 there.
            EXPECT_EQ(opened, button ? 1 : 0);
            if (chooser.chooser == Chooser::File) {
                EXPECT_EQ(graphic.field->text(), chooser.cancelled ? graphicBefore : picture);
            }
            if (chooser.chooser == Chooser::City) {
                EXPECT_EQ(place->currentText(), QStringLiteral("Zugspitze"));
                // Picking the city fills the coordinate boxes at once, before OK; 25 is the city's
                // number of minutes.
                EXPECT_EQ(form.findChild<QLineEdit *>(QStringLiteral("TextLatMin"))->text(),
                    QStringLiteral("25"));
            }
            QTest::mouseClick(ok, Qt::LeftButton);
            // The texts are added to the output, so a failure shows what was said.
            EXPECT_TRUE(messages.messages.isEmpty()) << messages.texts().join(u'|').toStdString();
            EXPECT_FALSE(form.isVisible());
            EXPECT_EQ(slip.stored(), 12);
            const bool chosen = !chooser.cancelled;
            // The settings of the choosers not used in this round must still be the ones set at
            // its start. This catches a chooser, or an OK after it, that writes more than its own
            // value.
            EXPECT_EQ(SettingNavigationColor,
                chooser.chooser == Chooser::NavigationColour && chosen ? colourStored : 0x00FF00);
            EXPECT_EQ(SettingColorWeekdayBack,
                chooser.chooser == Chooser::CellColour && chosen ? colourStored : 0x0000FF);
            EXPECT_EQ(SettingHTMLBackgroundGraphic,
                chooser.chooser == Chooser::File && chosen ? picture : QStringLiteral("alt.png"));
            if (chooser.chooser == Chooser::Font && chosen) {
                EXPECT_FALSE(chosenFamily.isEmpty());
                // The family alone, also of a font the chooser names with its foundry.
                EXPECT_EQ(SettingHTMLFontName, fontFamilyName(chosenFamily));
                // 14 is the size picked in the font dialog. It replaces what was typed into that
                // box, which is why this pair of slip and chooser is left out above.
                EXPECT_EQ(SettingHTMLFontSize, 14);
            } else {
                EXPECT_EQ(SettingHTMLFontName, QStringLiteral("Alte Schrift"));
            }
            if (chooser.chooser == Chooser::City) {
                EXPECT_EQ(Locations[0].LocationName, QStringLiteral("Zugspitze"));
                EXPECT_EQ(Locations[0].LatitudeDegrees, 47);
                EXPECT_EQ(Locations[0].LatitudeMinutes, 25);
            } else {
                EXPECT_EQ(Locations[0].LocationName, homeBefore.LocationName);
                EXPECT_EQ(Locations[0].LatitudeMinutes, homeBefore.LatitudeMinutes);
            }
        }
    }
    // The dialog is set for the class and not for one form, and the last one set refers to
    // variables of the loop, so it is taken out before other tests open the form.
    OptionsForm::setOpenFileDialog(nullptr);
}
