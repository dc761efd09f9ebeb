/*
 * Loads and saves the user's settings and checks both directions. LoadSettings fills the global
 * setting variables from the store, SaveSettings writes them back, and ReadSetting and
 * WriteSetting handle one value at a time. A typical test puts raw texts into the store, loads,
 * compares the globals, saves, and looks at the raw texts again. Clock, program folder, screen
 * provider, store and globals are shared state, so the order of calls matters: a save writes
 * whatever the globals hold at that moment, and a load works with the clock and folders set just
 * before it.
 */
#include "settingstest.h"

#include "settings/settingsstore.h"

#include "platform/clock.h"
#include "platform/folders.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <functional>

#include <sys/stat.h>

using namespace settings;
using settingstest::SettingsTest;

namespace {

// Expected paths are built at run time from the program folder in force, because tests change that
// folder. The names are taken as UTF-8.
QString prog(const char *relative)
{
    return QDir(platform::programFolder()).filePath(QString::fromUtf8(relative));
}

// The counterpart of prog for the example files, which come from the data path and not from the
// program folder.
QString data(const char *relative)
{
    return platform::dataPath(QString::fromUtf8(relative));
}

// Red sits in the lowest byte and blue in the highest, the reverse of the usual #RRGGBB reading.
// rgb(15, 98, 159) is 15 + 25088 + 10420224 = 10445327. With parts from 0 to 255 the largest
// result is 16777215, which fits qint32.
constexpr qint32 rgb(int r, int g, int b)
{
    return r + 256 * g + 65536 * b;
}

} // namespace

TEST_F(SettingsTest, FirstStartGivesEveryDefault)
{
    // The store is still empty here, so the values below are what a load gives when it finds
    // nothing.
    LoadSettings();
    // The screen without a provider: 1920 x 1080 pixels of 15 twips.
    const struct
    {
        const char *name;
        // A QVariant lets one table hold numbers, bools, reals and texts side by side.
        QVariant actual;
        // Left and top follow from centring. For the main window integer division drops the half:
        // 17535 / 2 gives 8767 and 7965 / 2 gives 3982. The note window has (28800 - 7800) / 2 =
        // 10500, and for its top 4552.5, which is rounded to even.
        QVariant expected;
    } cases[] = {
        { "MainFormHeight", SettingMainFormHeight, 8235 },
        { "MainFormWidth", SettingMainFormWidth, 11265 },
        { "MainFormLeft", SettingMainFormLeft, (28800 - 11265) / 2 },
        { "MainFormTop", SettingMainFormTop, (16200 - 8235) / 2 },
        { "MainFormMaximized", SettingMainFormMaximized, false },
        { "TreeviewWidth", SettingTreeviewWidth, 2100 },
        { "NoteInputHeight", SettingNoteInputHeight, 7095 },
        { "NoteInputWidth", SettingNoteInputWidth, 7800 },
        { "NoteInputLeft", SettingNoteInputLeft, 10500 },
        { "NoteInputTop", SettingNoteInputTop, 4552 }, // 4552.5 rounds to the even neighbour
        { "SelectedDisplay", SettingSelectedDisplay, 4 },
        { "NoSplashScreen", SettingNoSplashScreen, 0 },
        { "StartAtStartUp", SettingStartAtStartUp, "true" },
        { "StartMinimize", SettingStartMinimize, "false" },
        { "EventMinimize", SettingEventMinimize, "false" },
        { "EndCorvessa", SettingEndCorvessa, false },
        { "StandByOnSystemClose", SettingStandByOnSystemClose, 1 },
        { "StandByOnMinimize", SettingStandByOnMinimize, 1 },
        { "ShowDayInTaskbar", SettingShowDayInTaskbar, 1 },
        { "ShowEventsInTaskbar", SettingShowEventsInTaskbar, 1 },
        { "ShowWholeDayInTaskbar", SettingShowWholeDayInTaskbar, 0 },
        { "ShowOldEvents", SettingShowOldEvents, 1 },
        { "LastLoadedDate", SettingLastLoadedDate, "2026-03-14" },
        { "GlobalDaysBefore", SettingGlobalDaysBefore, -1 },
        { "ListViewBefore", SettingListViewBefore, 3 },
        { "ListViewAfter", SettingListViewAfter, 7 },
        { "ShowShortInWeek", SettingShowShortInWeek, 1 },
        { "DayStart", SettingDayStart, 8 },
        { "DayEnd", SettingDayEnd, 18 },
        { "HTMLYearShowWeeks", SettingHTMLYearShowWeeks, 1 },
        { "HTMLYearShowDaystrings", SettingHTMLYearShowDaystrings, 1 },
        { "HTMLYearFontSize", SettingHTMLYearFontSize, 8.0 },
        { "DisplayHolidays", SettingDisplayHolidays, 1 },
        { "DisableTooltips", SettingDisableTooltips, false },
        { "SelectedMonthDisplay", SettingSelectedMonthDisplay, "list" },
        { "NotesTreeviewGrouping", SettingNotesTreeviewGrouping, "month" },
        { "GroupByCompany", SettingGroupByCompany, 0 },
        { "UsePrimaryNumber", SettingUsePrimaryNumber, false },
        { "UseInternationalDate", SettingUseInternationalDate, false },
        { "DiaryTitle", SettingDiaryTitle, "Mein Tagebuch" },
        { "ShowCalendarAfterDiaryEdit", SettingShowCalendarAfterDiaryEdit, 0 },
        { "ForceDiaryPassword", SettingForceDiaryPassword, 0 },
        { "HTMLFontName", SettingHTMLFontName, "Arial" },
        { "HTMLFontSize", SettingHTMLFontSize, 10.0 },
        { "HTMLBackgroundGraphic", SettingHTMLBackgroundGraphic, prog("graphics/corvessazt.gif") },
        { "NavigationFontSize", SettingNavigationFontSize, 9 },
        { "NavigationColor", SettingNavigationColor, rgb(148, 183, 214) },
        { "ShowWeekNumbers", SettingShowWeekNumbers, 0 },
        { "ColorWeekdayBack", SettingColorWeekdayBack, rgb(255, 208, 153) },
        { "ColorWeekenddayBack", SettingColorWeekenddayBack, rgb(15, 98, 159) },
        { "ColorSelecteddayBack", SettingColorSelecteddayBack, rgb(255, 255, 128) },
        { "ColorSpecialEvent", SettingColorSpecialEvent, rgb(199, 243, 65) },
        { "ColorWeekdayText", SettingColorWeekdayText, 0 },
        { "ColorWeekenddayText", SettingColorWeekenddayText, rgb(255, 255, 255) },
        { "ColorSelecteddayText", SettingColorSelecteddayText, rgb(0, 0, 128) },
        { "ColorSpecialEventText", SettingColorSpecialEventText, 0 },
        { "DefaultRecordColor", SettingDefaultRecordColor, 0 },
        { "MoonGraphics", SettingMoonGraphics, 1 },
        { "ToolbarIconSet", SettingToolbarIconSet, 0 },
        { "CSSClassicFile", SettingCSSClassicFile, prog("css/classic-user.css") },
        { "CSSListFile", SettingCSSListFile, prog("css/list-user.css") },
        { "CSSWeekFile", SettingCSSWeekFile, prog("css/week-user.css") },
        { "CSSMonthFile", SettingCSSMonthFile, prog("css/month-user.css") },
        { "CSSCalendarMonthFile", SettingCSSCalendarMonthFile,
            prog("css/calendar-month-user.css") },
        { "CSSYearFile", SettingCSSYearFile, prog("css/year-user.css") },
        { "CSSDayFile", SettingCSSDayFile, prog("css/day-user.css") },
        { "CSSDiaryFile", SettingCSSDiaryFile, prog("css/tagebuch-papier.css") },
        { "CSSAddressFile", SettingCSSAddressFile, prog("css/address-user.css") },
        { "Language", SettingLanguage, "german" },
        { "AlarmBehaviour", SettingAlarmBehaviour, "window" },
        { "PlaySound", SettingPlaySound, 1 },
        { "SoundFile", SettingSoundFile, "standard.wav" },
        { "TimerSound", SettingTimerSound, "standard.wav" },
        { "TimerSoundRepeat", SettingTimerSoundRepeat, 0 },
        { "TimerFont", SettingTimerFont, "Arial" },
        { "TimerFontSize", SettingTimerFontSize, 24 },
        { "TimerColor", SettingTimerColor, rgb(185, 0, 0) },
        { "TimerText", SettingTimerText, "Zeit ist abgelaufen!" },
        { "LastTimerValue", SettingLastTimerValue, 300 },
        { "ShowTimer", SettingShowTimer, 1 },
        { "ToolbarEvent", SettingToolbarEvent, 1 },
        { "ToolbarAddress", SettingToolbarAddress, 1 },
        { "ToolbarSearch", SettingToolbarSearch, 1 },
        { "ToolbarList", SettingToolbarList, 1 },
        { "DefaultDuration", SettingDefaultDuration, 60 },
        { "DefaultDaysBefore", SettingDefaultDaysBefore, 3 },
        { "EventInputAlarm", SettingEventInputAlarm, 5 },
        { "EventInputShowStartTime", SettingEventInputShowStartTime, 1 },
        { "EventInputShowEndTime", SettingEventInputShowEndTime, 0 },
        { "EventInputStandardView", SettingEventInputStandardView, 2 },
        { "EventEntrySelect", SettingEventEntrySelect, 1 },
        { "LinkWizardSelection", SettingLinkWizardSelection, 0 },
        { "EventRecentTexts", SettingEventRecentTexts, "" },
        { "BirthdayAsAddress", SettingBirthdayAsAddress, 0 },
        { "DefaultAddressCategory", SettingDefaultAddressCategory, "Nicht abgelegt" },
        { "AddressBirthdayCategory", SettingAddressBirthdayCategory, "Geburtstag (Adresse)" },
        { "BirthdayColor", SettingBirthdayColor, "#000000" },
        { "BirthdayDaysBefore", SettingBirthdayDaysBefore, 3 },
        { "BirthdayLong", SettingBirthdayLong, 0 },
        { "BirthdayShort", SettingBirthdayShort, 0 },
        { "EmailSubject", SettingEmailSubject, "Alles%20Gute%20zum%20Geburtstag" },
        { "EmailText", SettingEmailText,
            QString::fromUtf8("Hallo%20<vorname>%0D%0A%0D%0AAlles%20Gute%20zum%20Geburtstag"
                              "%0D%0A%0D%0Awünscht") },
        { "PicturePath", SettingPicturePath, platform::programFolder() },
        { "DefaultFilename", SettingDefaultFilename, data("kalender-beispiel.cvk") },
        { "DefaultAddressFilename", SettingDefaultAddressFilename, data("adressen-beispiel.cva") },
        { "DefaultDiaryFilename", SettingDefaultDiaryFilename, data("tagebuch-beispiel.cvt") },
        { "DefaultNotesFilename", SettingDefaultNotesFilename, data("notizen-beispiel.cvn") },
        { "ChangeDefaultFilenameOnOpen", SettingChangeDefaultFilenameOnOpen, "true" },
        { "HolidayFilename", SettingHolidayFilename, prog("feiertage-deutschland.cvh") },
        { "DataFileLocation", SettingDataFileLocation, data("kalender-beispiel.cvk") },
        { "ExportLocation", SettingExportLocation, data("kalender-beispiel.cvk") },
        { "DoAutoBackup", SettingDoAutoBackup, 1 },
        { "BackupDays", SettingBackupDays, 7 },
        { "BackupPath", SettingBackupPath, platform::userDataFolder() },
        { "BackupFile", SettingBackupFile, "CorvessaZT-backup" },
        { "BackupLast", SettingBackupLast, "2026-03-14" },
        { "CipherKeyPrefix", SettingCipherKeyPrefix, "KX4" },
        { "CipherKeySuffix", SettingCipherKeySuffix, "mirolanth" },
    };
    // Compared as text, so that the width of a number type does not matter: a 16-bit 8 equals an
    // int 8, and the real 10.0 reads as 10. A bool reads as true or false, which is why bool
    // settings are expected as false and numeric switches as 0 or 1.
    for (const auto &c : cases)
        EXPECT_EQ(c.actual.toString(), c.expected.toString()) << c.name;

    // The first location is the one the single longitude and latitude settings belong to.
    const LocationRecord &home = Locations.at(0);
    EXPECT_EQ(home.LongitudeDegrees, 8);
    EXPECT_EQ(home.LongitudeMinutes, 40);
    EXPECT_EQ(home.LongitudeSeconds, 55);
    // The direction is a German letter: O is Ost, east, which fits Frankfurt.
    EXPECT_EQ(home.LongitudeDirection, "O");
    EXPECT_EQ(home.LatitudeDegrees, 50);
    EXPECT_EQ(home.LatitudeMinutes, 6);
    EXPECT_EQ(home.LatitudeSeconds, 44);
    EXPECT_EQ(home.LatitudeDirection, "N");
    // Allows for the rounding of a float, which == would not.
    EXPECT_FLOAT_EQ(home.DifferenceToGMT, 1);
    EXPECT_FLOAT_EQ(home.HeightAboutSeaLevel, 27);
    EXPECT_EQ(home.LocationName, "Frankfurt (Main)");
    EXPECT_EQ(home.SummerTime, 0); // 14 March in Berlin is standard time

    // The store lives below the test's config folder, never in the user's home.
    EXPECT_TRUE(
        UserSettingsStore().fileName().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME") + "/"));
    // Nothing is stored until the first save.
    EXPECT_TRUE(settingstest::userStore().allKeys().isEmpty());
}

TEST_F(SettingsTest, SummerTimeFlagFollowsTheMomentOfLoading)
{
    // In July Berlin has summer time. The flag for it is -1 and not 1, so code that compares it
    // with 1 would miss it.
    platform::Clock::set(QDateTime(QDate(2026, 7, 1), QTime(12, 0)));
    LoadSettings();
    EXPECT_EQ(Locations.at(0).SummerTime, -1);
    // A second load with the clock back in March shows that the flag is worked out anew and not
    // kept from the load before.
    platform::Clock::set(QDateTime(QDate(2026, 3, 14), QTime(9, 30)));
    LoadSettings();
    EXPECT_EQ(Locations.at(0).SummerTime, 0);
}

// Every stored value is changed to another valid value of its kind; a load followed by a
// save must give back exactly the changed values.
TEST_F(SettingsTest, SaveAndLoadGiveBackEveryValue)
{
    LoadSettings();
    // Saving the defaults fills the store, and the list of keys to test is then taken from there.
    // A new stored setting is covered without an entry here, as long as the rules below find a
    // valid other value for it.
    SaveSettings();
    const QString folder = testsupport::freshFolder(QStringLiteral("roundtrip"));
    // These settings get the name of a file that really exists, since a load puts a start file it
    // cannot find back to its default.
    const QStringList testedPaths = {
        "HolidayFilename",
        "ClockFilename",
        "CSSAddressFile",
        "CSSYearFile",
        "CSSClassicFile",
        "CSSWeekFile",
        "CSSCalendarMonthFile",
        "CSSMonthFile",
        "CSSListFile",
        "CSSDiaryFile",
        "CSSDayFile",
        "DefaultFilename",
        "DefaultAddressFilename",
        "DefaultDiaryFilename",
        "DefaultNotesFilename",
    };
    // Check boxes are on or off: theirs is the other state.
    const QStringList checkBoxes = { "StandByOnSystemClose", "StandByOnMinimize",
        "ForceDiaryPassword", "ShowCalendarAfterDiaryEdit", "HTMLYearShowDaystrings",
        "HTMLYearShowWeeks", "ShowEventsInTaskbar", "ShowWholeDayInTaskbar", "GroupByCompany",
        "ShowTimer", "ShowWeekNumbers", "ShowOldEvents", "ShowDayInTaskbar", "BirthdayAsAddress",
        "NoSplashScreen", "PlaySound", "DisplayHolidays" };
    QMap<QString, QString> changed;
    {
        // The inner block ends the life of this QSettings object. Its destructor writes pending
        // changes to the file, which must have happened before LoadSettings reads it.
        QSettings store = settingstest::userStore();
        const QStringList keys = store.allKeys();
        // Guards against an empty or half-filled store, with which the loops below would pass
        // without testing much.
        ASSERT_GT(keys.size(), 150);
        for (const QString &key : keys) {
            const QString value = store.value(key).toString();
            QString next;
            // The order of the branches matters. Tested paths come first because their stored text
            // may also begin with [DataFolder], and the text branch comes last because it takes
            // whatever is left.
            if (testedPaths.contains(key)) {
                next = QDir(folder).filePath(key + ".dat");
                testsupport::writeBytes(next, "x");
            } else if (value.startsWith("[DataFolder]")) {
                // A folder in the data folder, stored relative to it: another one there.
                next = value + "/anders";
            } else if (checkBoxes.contains(key) || key.startsWith("ShowIconNew")) {
                // Must come before the number branch, which would turn a 1 into 2, no valid state
                // of a check box.
                next = value == "0" ? "1" : "0";
            } else if (value == "true" || value == "false") {
                next = value == "true" ? "false" : "true";
            } else if (QDate::fromString(value, Qt::ISODate).isValid()) {
                // Dates are caught before numbers, because a text that begins with digits may be
                // read as a number: 12abc loads as 12.
                next = "2001-02-03";
            } else if (const auto number = settingNumber(value)) {
                // Adding 1 stays within the ranges for the defaults, for example DayEnd 18 becomes
                // 19 and MoonGraphics 1 becomes 2. Fifteen digits keep colours whole: 10445328
                // would come out as 1.04453e+07 with the usual six.
                next = QString::number(*number + 1, 'g', 15);
            } else {
                next = value + "x";
            }
            // Changing values inside the loop is possible because it runs over a copy of the key
            // list.
            store.setValue(key, next);
            changed.insert(key, next);
        }
    }
    LoadSettings();
    // Emptied between load and save, so that what is found afterwards was written from the
    // variables. Otherwise a value that the save forgot would still be there from the block above
    // and pass.
    settingstest::clearUserStore();
    SaveSettings();
    QSettings store = settingstest::userStore();
    QMap<QString, QString> saved;
    for (const QString &key : store.allKeys())
        saved.insert(key, store.value(key).toString());
    // Comparing value by value names the key that went wrong, which a comparison of the two maps
    // would not.
    for (auto it = changed.cbegin(); it != changed.cend(); ++it)
        EXPECT_EQ(saved.value(it.key()), it.value()) << it.key().toStdString();
    // Catches keys the save writes in addition. QMap sorts its keys, so the order of writing plays
    // no part.
    EXPECT_EQ(saved.keys(), changed.keys());
}

TEST_F(SettingsTest, StoredTextsConvertLikeTheStore)
{
    const struct
    {
        // The table pins down the conversion: blanks are skipped even between digits (1 2 gives
        // 12), reading stops at the first character that does not fit (12abc, 3e), and halves go
        // to the even neighbour, so 10.5 gives 10 and 11.5 gives 12.
        const char *stored;
        qint32 expected;
    } widths[] = {
        { " 12 ", 12 }, { "12abc", 12 }, { "1 2", 12 }, { "-7", -7 }, { "10.5", 10 },
        { "11.5", 12 }, { "10,5", 10 }, { "abc", 2100 }, // default
        { "", 2100 }, { "1e3", 1000 }, { "3e", 3 },
        { "99999999999", 2100 }, // beyond 32 bits: the default
    };
    for (const auto &c : widths) {
        settingstest::storeValues({ { "TreeviewWidth", c.stored } });
        // -1 is none of the expected results, so a load that left the variable alone would be
        // noticed.
        SettingTreeviewWidth = -1;
        LoadSettings();
        EXPECT_EQ(SettingTreeviewWidth, c.expected) << c.stored;
    }

    const struct
    {
        const char *stored;
        // Point and comma both work as decimal separator and the zero before it may be left out. A
        // negative size is a number but no size, so -.25 gives the default of 10.
        double expected;
    } sizes[] = { { "10.5", 10.5 }, { "10,5", 10.5 }, { ".5", 0.5 }, { "-.25", 10 }, // no size
        { "x", 10 } };
    for (const auto &c : sizes) {
        settingstest::storeValues({ { "HTMLFontSize", c.stored } });
        LoadSettings();
        EXPECT_DOUBLE_EQ(SettingHTMLFontSize, c.expected) << c.stored;
    }
}

TEST_F(SettingsTest, FailedOrOutOfRangeValuesTakeDefaultsOrLimits)
{
    // Two outcomes are mixed here on purpose: a number outside its range is moved to the nearest
    // limit, while a text that cannot be read as the wanted kind gives the default.
    settingstest::storeValues({
        { "DayStart", "40000" }, // beyond 16 bits, a number all the same: the last hour
        { "DayEnd", "30" }, // clamped to 23
        { "NavigationFontSize", "5" }, // the options dialog's minimum is 8
        { "BackupDays", "0" }, // at least one day
        { "GlobalDaysBefore", "-5" }, // -1 is the least
        { "MoonGraphics", "7" }, // sets 1 and 2
        { "MainFormMaximized", "5" }, // any non-zero number is true
        { "UsePrimaryNumber", "-1" },
        { "EndCorvessa", "yes" }, // no number: default false
        { "BackupLast", "14.03.2026" }, // not a date: today
        { "LastLoadedDate", "2025-12-31" },
        { "DiaryTitle", "  Tagebuch  " },
    });
    LoadSettings();
    // 23 is the upper limit. Had 40000 been treated as unreadable, the default of 8 would appear
    // here.
    EXPECT_EQ(SettingDayStart, 23);
    EXPECT_EQ(SettingDayEnd, 23);
    EXPECT_EQ(SettingNavigationFontSize, 8);
    EXPECT_EQ(SettingBackupDays, 1);
    EXPECT_EQ(SettingGlobalDaysBefore, -1);
    EXPECT_EQ(SettingMoonGraphics, 2);
    EXPECT_TRUE(SettingMainFormMaximized);
    EXPECT_TRUE(SettingUsePrimaryNumber);
    EXPECT_FALSE(SettingEndCorvessa);
    // The fallback for an unreadable date is the day on the test clock.
    EXPECT_EQ(SettingBackupLast, "2026-03-14");
    EXPECT_EQ(SettingLastLoadedDate, "2025-12-31");
    // Blanks at both ends are cut off when a text is loaded.
    EXPECT_EQ(SettingDiaryTitle, "Tagebuch");

    SaveSettings();
    QSettings store = settingstest::userStore();
    // True is saved as 1, so the 5 and the -1 that were loaded do not come back.
    EXPECT_EQ(store.value("MainFormMaximized").toString(), "1");
    EXPECT_EQ(store.value("UsePrimaryNumber").toString(), "1");
}

// A stored number beyond what the pages and computations can serve takes the nearest end of
// its range, so that no settings file, hand-written or imported, stops a start: a list of
// 2147483647 days ran out of memory while the first page was drawn. A number beyond the
// setting's type is out of range all the same (it took the default: 40000 lead days of the
// standard view became each record's own, 99999999999 days between backups became 7); a
// negative lead-days preset was kept and given to every new record, a negative alarm preset
// shown in the appointment entry that then refused it. A text that is no number
// takes the default.
TEST_F(SettingsTest, StoredCountsAndPlacesBeyondTheirRangeTakeTheNearestEnd)
{
    // Holds functions and not values, because the globals have to be read after the load of each
    // case; values put in here would date from before the first load. Returning double lets whole
    // and real settings share one table.
    const QHash<QString, std::function<double()>> loadedValue = {
        { "ListViewAfter", [] { return SettingListViewAfter; } },
        { "ListViewBefore", [] { return SettingListViewBefore; } },
        { "GlobalDaysBefore", [] { return SettingGlobalDaysBefore; } },
        { "BackupDays", [] { return SettingBackupDays; } },
        { "DefaultDaysBefore", [] { return SettingDefaultDaysBefore; } },
        { "BirthdayDaysBefore", [] { return SettingBirthdayDaysBefore; } },
        { "DefaultDuration", [] { return SettingDefaultDuration; } },
        { "EventInputAlarm", [] { return SettingEventInputAlarm; } },
        { "DifferenceToGMT", [] { return Locations.at(0).DifferenceToGMT; } },
        { "HeightAboutSeaLevel", [] { return Locations.at(0).HeightAboutSeaLevel; } },
    };
    struct Case
    {
        const char *name;
        const char *stored;
        // Plain equality is enough for these doubles, as whole numbers of this size and 5.5 have
        // an exact binary form.
        double loaded;
    };
    // Settings differ in how they treat a number too large for their type. 99999999999 becomes
    // 3660 for ListViewAfter and 32767 for BackupDays, the ends of their ranges, but for
    // TreeviewWidth, tested further up, it gives the default. Lower ends differ too:
    // GlobalDaysBefore goes down to -1, where DefaultDaysBefore stops at 0. DefaultDuration ends
    // at 1440, the minutes of a day.
    const Case cases[] = {
        { "ListViewAfter", "2147483647", 3660 },
        { "ListViewBefore", "2000000", 3660 },
        { "ListViewAfter", "3660", 3660 },
        { "ListViewBefore", "-4", 0 },
        { "ListViewAfter", "99999999999", 3660 },
        { "ListViewBefore", "-99999999999", 0 },
        { "ListViewAfter", "viele", 7 }, // no number: the default
        { "GlobalDaysBefore", "32767", 32767 },
        { "GlobalDaysBefore", "40000", 32767 },
        { "GlobalDaysBefore", "2147483647", 32767 },
        { "GlobalDaysBefore", "-40000", -1 },
        { "BackupDays", "2147483647", 32767 },
        { "BackupDays", "99999999999", 32767 },
        { "BackupDays", "1e300", 32767 },
        { "DefaultDaysBefore", "-7", 0 },
        { "DefaultDaysBefore", "40000", 32767 },
        { "DefaultDaysBefore", "x", 3 },
        { "BirthdayDaysBefore", "40000", 32767 },
        { "BirthdayDaysBefore", "-1", 0 },
        { "DefaultDuration", "-30", 0 },
        { "DefaultDuration", "99999", 1440 },
        { "DefaultDuration", "90", 90 },
        // Shown as the appointment entry's alarm, which "OK" then refused as never typed.
        { "EventInputAlarm", "-10", 0 },
        { "EventInputAlarm", "40000", 32767 },
        { "EventInputAlarm", "15", 15 },
        { "DifferenceToGMT", "99999999999", 14 },
        { "DifferenceToGMT", "-13", -12 },
        { "DifferenceToGMT", "5.5", 5.5 },
        { "HeightAboutSeaLevel", "-99999999999", -500 },
        { "HeightAboutSeaLevel", "8848", 8848 },
    };
    for (const Case &c : cases) {
        // Several cases use different keys, so the value of the case before is removed and the
        // load sees one stored setting at a time.
        settingstest::clearUserStore();
        settingstest::storeValues({ { QLatin1String(c.name), QLatin1String(c.stored) } });
        LoadSettings();
        // For an unknown name QHash::value would answer an empty std::function, and calling that
        // throws. A typing error in the table is reported here by name.
        ASSERT_TRUE(loadedValue.contains(QLatin1String(c.name))) << c.name;
        // The second pair of parentheses calls the function that was looked up, so the global is
        // read at this point, after the load.
        EXPECT_EQ(loadedValue.value(QLatin1String(c.name))(), c.loaded)
            << c.name << "=" << c.stored;
    }
}

TEST_F(SettingsTest, ValueNamesMatchWithoutRegardToCase)
{
    // One name is all lower case and one all upper case; the settings table spells them DiaryTitle
    // and TreeviewWidth.
    settingstest::storeValues({ { "diarytitle", "Klein" }, { "TREEVIEWWIDTH", "3000" } });
    LoadSettings();
    EXPECT_EQ(SettingDiaryTitle, "Klein");
    EXPECT_EQ(SettingTreeviewWidth, 3000);
    SaveSettings();
    // The save keeps the table's spelling and leaves no second value behind.
    const QStringList keys = settingstest::userStore().allKeys();
    // contains() on a QStringList respects case, so these checks do tell the spellings apart.
    EXPECT_TRUE(keys.contains("DiaryTitle"));
    EXPECT_FALSE(keys.contains("diarytitle"));
    EXPECT_FALSE(keys.contains("TREEVIEWWIDTH"));
    // Counts the key in whatever spelling. Two hits would mean that the old value stayed beside
    // the new one, and a later load would have two candidates for one setting.
    EXPECT_EQ(keys.filter("treeviewwidth", Qt::CaseInsensitive).size(), 1);
}

TEST_F(SettingsTest, SaveWritesRealsAndSizesAsStored)
{
    LoadSettings();
    const struct
    {
        double size;
        // The zero before the decimal point is left out, so 0.5 is stored as .5, a form that the
        // load reads back. The save does not check the range: -0.25 is written as it stands, and
        // the next load replaces it by the default.
        const char *stored;
    } cases[] = { { 10.5, "10.5" }, { 0.5, ".5" }, { 12, "12" }, { -0.25, "-.25" } };
    for (const auto &c : cases) {
        SettingHTMLFontSize = c.size;
        SaveSettings();
        EXPECT_EQ(settingstest::userStore().value("HTMLFontSize").toString(), c.stored);
    }

    // A width of 0 is not written: the stored width stays.
    SettingMainFormWidth = 9000;
    // Puts 9000 into the store first, so that the second save has a value it could overwrite.
    SaveSettings();
    SettingMainFormWidth = 0;
    // For a place 0 is valid, the left edge of the screen, and is written. For a width it is not,
    // which is why the two are checked side by side.
    SettingMainFormLeft = 0;
    SaveSettings();
    QSettings store = settingstest::userStore();
    EXPECT_EQ(store.value("MainFormWidth").toString(), "9000");
    EXPECT_EQ(store.value("MainFormLeft").toString(), "0");
    // Values read but never written.
    for (const char *name : { "DataFileLocation", "ExportLocation", "LastLoadedDate" })
        EXPECT_FALSE(store.contains(name)) << name;
}

TEST_F(SettingsTest, MissingStartFilesFallBackToTheirDefaults)
{
    const QString folder = testsupport::freshFolder(QStringLiteral("startfiles"));
    const QString existing = QDir(folder).filePath("kalender.cvk");
    // The content does not matter here; the load looks at whether the file is there.
    testsupport::writeBytes(existing, "<x/>");
    // Covers the ways a stored path can fail: a file that is gone, a folder where a file is
    // wanted, and a sound and a backup folder that do not exist but are not tested at all.
    settingstest::storeValues({
        { "DefaultFilename", QDir(folder).filePath("weg.cvk") },
        { "DefaultAddressFilename", existing },
        { "DefaultDiaryFilename", folder }, // a folder is no file
        { "SoundFile", QDir(folder).filePath("weg.wav") },
        { "BackupPath", QDir(folder).filePath("nicht-da") },
    });
    LoadSettings();
    EXPECT_EQ(SettingDefaultFilename, data("kalender-beispiel.cvk"));
    // Both locations follow the start file after its fallback, so they do not point at the
    // calendar that is gone.
    EXPECT_EQ(SettingDataFileLocation, SettingDefaultFilename);
    EXPECT_EQ(SettingExportLocation, SettingDefaultFilename);
    EXPECT_EQ(SettingDefaultAddressFilename, existing);
    EXPECT_EQ(SettingDefaultDiaryFilename, data("tagebuch-beispiel.cvt"));
    // Untested paths stay as stored.
    EXPECT_EQ(SettingSoundFile, QDir(folder).filePath("weg.wav"));
    EXPECT_EQ(SettingBackupPath, QDir(folder).filePath("nicht-da"));
}

TEST_F(SettingsTest, WindowDefaultsCentreOnTheScreen)
{
    // A screen of 20000 by 12000 and a default main window of 10001 by 6000. The odd width is
    // chosen to bring out the rounding.
    setScreenMetricsProvider([] { return ScreenMetrics { 20000, 12000, 10001, 6000 }; });
    // Sizes are stored but no places, so the load has to work out left and top.
    settingstest::storeValues({ { "NoteInputWidth", "5001" }, { "NoteInputHeight", "4000" },
        { "MainFormWidth", "3000" } });
    LoadSettings();
    // The provider is global. It is taken back right after the load, so that later tests see the
    // built-in screen again.
    setScreenMetricsProvider(nullptr);
    // The default width of 10001 counts here and not the stored MainFormWidth of 3000, which would
    // give 8500.
    EXPECT_EQ(SettingMainFormLeft, 4999); // (20000 - 10001) / 2 rounded down
    EXPECT_EQ(SettingMainFormTop, 3000);
    // The note window, in contrast, is centred with its stored size: (20000 - 5001) / 2 is 7499.5
    // and (12000 - 4000) / 2 is 4000. A half goes to the even neighbour here, while the main
    // window rounds down.
    EXPECT_EQ(SettingNoteInputLeft, 7500); // 7499.5 to the even neighbour
    EXPECT_EQ(SettingNoteInputTop, 4000);
}

TEST_F(SettingsTest, SingleWritesReachTheStore)
{
    // A full save leaves LastLoadedDate out, as the test of the stored sizes shows, so a single
    // write is what brings it into the store.
    WriteSetting("LastLoadedDate", "2026-03-13");
    WriteSetting("BackupDays", 9);
    // The name is found without regard to case. The last argument is false for a text and true for
    // a number; the middle one is the answer when nothing is stored.
    EXPECT_EQ(ReadSetting("lastloadeddate", "x", false).toString(), "2026-03-13");
    EXPECT_DOUBLE_EQ(ReadSetting("BackupDays", 0, true).toDouble(), 9);
    EXPECT_EQ(ReadSetting("Missing", "dflt", false).toString(), "dflt");
    LoadSettings();
    EXPECT_EQ(SettingLastLoadedDate, "2026-03-13");
}

// Style sheets and the clock picture shipped with the program are stored relative to the
// program folder, so that a moved or updated program still finds them.
TEST_F(SettingsTest, ShippedFilesAreStoredRelativeToTheProgramFolder)
{
    LoadSettings();
    const QString shippedSheet = platform::programPath(QStringLiteral("css/week-user.css"));
    SettingCSSWeekFile = shippedSheet;
    // A style sheet outside the program folder, as the counterpart to the shipped one; the file is
    // really created.
    const QString ownSheet
        = testsupport::freshFolder(QStringLiteral("ownsheet")) + QStringLiteral("/mein.css");
    testsupport::writeBytes(ownSheet, "body {}");
    SettingCSSDayFile = ownSheet;
    SaveSettings();
    {
        const QSettings store = settingstest::userStore();
        // Stands for mode 0600. Qt reports the rights of the owner and those of the current user
        // separately, so a file of one's own shows both pairs of flags.
        EXPECT_EQ(QFile::permissions(store.fileName()),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                | QFileDevice::WriteUser);
        EXPECT_EQ(store.value(QStringLiteral("CSSWeekFile")).toString(),
            QStringLiteral("css/week-user.css"));
        // Not set in this test: the default clock picture is a shipped file as well and is stored
        // relative in the same way.
        EXPECT_EQ(store.value(QStringLiteral("ClockFilename")).toString(),
            QStringLiteral("graphics/uhr-glas-blau.gif"));
        // A file outside the program folder keeps its full path, since it does not move with the
        // program.
        EXPECT_EQ(store.value(QStringLiteral("CSSDayFile")).toString(), ownSheet);
    }
    // Read back as full paths in the program folder.
    SettingCSSWeekFile.clear();
    LoadSettings();
    EXPECT_EQ(SettingCSSWeekFile, shippedSheet);
    EXPECT_EQ(SettingCSSDayFile, ownSheet);
    EXPECT_EQ(
        SettingClockFilename, platform::programPath(QStringLiteral("graphics/uhr-glas-blau.gif")));
}

// The folder of the settings store, made when the settings are first saved, is the user's
// alone: it was made open to all (0755). One found there is the user's own, and its rights
// stay as they are.
TEST_F(SettingsTest, SettingsFolderMadeForTheStoreIsPrivate)
{
    // Taken from the store's own file name, which lies below the test's XDG_CONFIG_HOME. The
    // removal further down depends on that: it deletes the folder with everything in it.
    const QString folder = QFileInfo(userSettingsFileName()).absolutePath();
    // The first pass lets the save make the folder, the second has it made beforehand with wider
    // rights.
    for (const bool found : { false, true }) {
        SCOPED_TRACE(found ? "found" : "made anew");
        ASSERT_TRUE(QDir(folder).removeRecursively());
        if (found) {
            ASSERT_TRUE(QDir().mkpath(folder));
            // The rights are set explicitly to 0755, because the mode mkpath gives depends on the
            // umask of whoever runs the test.
            ASSERT_TRUE(QFile::setPermissions(folder,
                QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                    | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                    | QFileDevice::ExeOther));
        }
        LoadSettings();
        SaveSettings();
        // Confirms that the save has written its file, so the folder looked at next is the one in
        // use.
        ASSERT_TRUE(QFileInfo::exists(userSettingsFileName()));
        // The word struct is needed, because stat is also the name of the function called below.
        struct stat info
        {
        };
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
        // The mask cuts off the file type, which st_mode holds as well, and leaves the nine
        // permission bits.
        EXPECT_EQ(info.st_mode & 0777, found ? 0755u : 0700u);
    }
}

// The background picture and the picture folder are shipped with the program like the style
// sheets: stored relative to its folder, so that a moved program finds its own, and one
// elsewhere stays as the user chose it.
TEST_F(SettingsTest, ShippedPicturesAndThePictureFolderFollowAMovedProgram)
{
    const QString program = platform::programFolder();
    // Puts the program folder back when the test ends, even by a failed ASSERT or an exception.
    // Without it later tests would run with the moved folder, which the last case leaves in force.
    const struct Restore
    {
        QString folder;
        ~Restore() { platform::setProgramFolder(folder); }
    } restore { program };
    const QString own = testsupport::freshFolder(QStringLiteral("ownpictures"));
    const struct
    {
        const char *name;
        // Points at the global itself, so one loop body can set and read different settings.
        QString *variable;
        QString path;
        // The text expected in the store: relative below the program folder, a single dot for the
        // folder itself, and the full path elsewhere.
        QString stored;
        QString moved; // relative to the moved program's folder; "" when it stays as it is
    } cases[] = {
        { "HTMLBackgroundGraphic", &SettingHTMLBackgroundGraphic,
            program + QStringLiteral("/graphics/corvessazt.gif"),
            QStringLiteral("graphics/corvessazt.gif"), QStringLiteral("graphics/corvessazt.gif") },
        { "PicturePath", &SettingPicturePath, program, QStringLiteral("."), QStringLiteral(".") },
        { "PicturePath", &SettingPicturePath, program + QStringLiteral("/graphics"),
            QStringLiteral("graphics"), QStringLiteral("graphics") },
        { "PicturePath", &SettingPicturePath, own, own, QString() },
        { "HTMLBackgroundGraphic", &SettingHTMLBackgroundGraphic,
            own + QStringLiteral("/hintergrund.gif"), own + QStringLiteral("/hintergrund.gif"),
            QString() },
    };
    // No pictures are put into this folder. The load therefore has to form the new path without
    // testing whether the file is there.
    const QString movedProgram = testsupport::freshFolder(QStringLiteral("movedprogram"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name + (" " + c.path.toStdString()));
        // The case before ended with the moved folder in force; the shipped paths have to be saved
        // from the first one.
        platform::setProgramFolder(program);
        LoadSettings();
        *c.variable = c.path;
        SaveSettings();
        EXPECT_EQ(settingstest::userStore().value(QLatin1String(c.name)).toString(), c.stored);
        // With the folder unmoved the relative text must lead back to the full path that was set.
        LoadSettings();
        EXPECT_EQ(*c.variable, c.path);
        // The store is left as it is while the program folder changes, which is how a moved
        // program finds its settings.
        platform::setProgramFolder(movedProgram);
        LoadSettings();
        // cleanPath removes the dot, so the stored . gives the moved folder itself and not a path
        // that ends in /. as plain joining would.
        EXPECT_EQ(*c.variable,
            c.moved.isEmpty() ? c.path : QDir::cleanPath(movedProgram + u'/' + c.moved));
    }
}
