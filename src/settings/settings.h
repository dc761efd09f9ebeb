#pragma once

// The settings store: one variable per stored value, loaded once at start and written back
// as a whole after each change. The variables are named "Setting" followed by the stored
// value's name; the numbered groups are the arrays below, the event and note categories are
// in categories.h, the home location is element 0 of Locations (location.h) and the cipher's
// key phrase is in cipherkey.h.

#include "settings/categories.h"
#include "settings/cipherkey.h"
#include "settings/location.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>
#include <optional>

namespace settings {

class SettingsStore;

// Reads the whole settings set from the user's settings store.
void LoadSettings();
// Writes the whole settings set, every numbered group included, into the user's settings
// store and removes the stored group members behind each group's end. Reports no failure.
void SaveSettings();
// The same with another store (the settings file of an export or import).
void LoadSettings(const SettingsStore &store);
void SaveSettings(SettingsStore &store);
// Reads the settings the store holds over the settings as they stand, as a settings file that
// may hold only some of them is imported: a value it does not hold keeps its current value,
// one it holds empty takes its default. A numbered group that it holds replaces the group
// whole; one that it does not hold stays as it is.
void LoadSettingsHeldBy(const SettingsStore &store);
// Whether the store holds a value of any setting; a settings file without one holds no
// settings set (a load would give every default).
bool holdsAnySetting(const SettingsStore &store);

// One value of the user's settings store: the text stored (cut at a NUL and trimmed), or
// its numeric conversion when numeric is set; the default when the value is missing or
// does not read as a number.
QVariant ReadSetting(const QString &name, const QVariant &defaultValue, bool numeric);
// Writes one value singly (LastLoadedDate and BackupLast).
void WriteSetting(const QString &name, const QString &value);
void WriteSetting(const QString &name, qint64 value);

// Replaces the path by the default when no file of that name can be opened for reading.
void DefaultIfMissing(QString &path, const QString &defaultPath);
// A start file that is there but that the program may not read now (platform::isReadDenied):
// the load gives its setting the default for this run, and the settings keep the user's file,
// so that a later start takes it again once it can be read. Kept until the setting is given
// another file. A missing start file takes the default for good.
struct StartFileSetAside
{
    QString setting; // "DefaultFilename", ...
    QString path; // the user's file
    QString substitute; // the default the run takes
    QString reason; // why it cannot be read, as platform::readProblem says it
};
// Those of the last load.
QList<StartFileSetAside> startFilesSetAside();
// The default of the setting of that name as a load gives it now: for a start file
// ("DefaultFilename", "DefaultNotesFilename", ...) the sample's name in the user's data
// folder, which it takes when the file it names cannot be opened. Empty for an unknown name.
QString defaultSettingText(const QString &name);

// Writes or removes the autostart entry from StartAtStartUp, StartMinimize and
// EventMinimize.
void SetAutostart();
// Where the autostart entry lives: the XDG autostart folder of the user's config folder.
QString autostartFilePath();

// The screen and the main window's current size in twips, for the defaults that centre a
// window. The main window registers a provider at start; without one a screen of
// 1920 x 1080 pixels and the default window size are assumed.
struct ScreenMetrics
{
    int screenWidth = 1920 * 15;
    int screenHeight = 1080 * 15;
    int windowWidth = 11265;
    int windowHeight = 8235;
};
void setScreenMetricsProvider(std::function<ScreenMetrics()> provider);

// Window and layout (twips).
extern qint32 SettingMainFormHeight;
extern qint32 SettingMainFormWidth;
extern qint32 SettingMainFormLeft;
extern qint32 SettingMainFormTop;
extern bool SettingMainFormMaximized;
extern qint32 SettingTreeviewWidth;
extern qint32 SettingNoteInputHeight;
extern qint32 SettingNoteInputWidth;
extern qint32 SettingNoteInputLeft;
extern qint32 SettingNoteInputTop;

// Start-up, shut-down and notification area.
extern qint16 SettingSelectedDisplay;
extern qint16 SettingNoSplashScreen;
extern QString SettingStartAtStartUp; // "true" / "false"
extern QString SettingStartMinimize; // "true" / "false"
extern QString SettingEventMinimize; // "true" / "false"
extern bool SettingEndCorvessa;
extern qint16 SettingStandByOnSystemClose;
extern qint16 SettingStandByOnMinimize;
extern qint16 SettingShowDayInTaskbar;
extern qint16 SettingShowEventsInTaskbar;
extern qint16 SettingShowWholeDayInTaskbar;
extern qint16 SettingShowOldEvents;
extern QString SettingLastLoadedDate; // "yyyy-mm-dd"; written singly, never by SaveSettings

// Views and pages.
extern qint16 SettingGlobalDaysBefore;
extern qint32 SettingListViewBefore;
extern qint32 SettingListViewAfter;
extern qint32 SettingShowShortInWeek;
extern qint16 SettingDayStart;
extern qint16 SettingDayEnd;
extern qint16 SettingHTMLYearShowWeeks;
extern qint16 SettingHTMLYearShowDaystrings;
extern double SettingHTMLYearFontSize;
extern qint16 SettingDisplayHolidays;
extern bool SettingDisableTooltips;
extern QString SettingSelectedMonthDisplay;
extern QString SettingNotesTreeviewGrouping;
extern qint16 SettingGroupByCompany;
extern bool SettingUsePrimaryNumber;
extern bool SettingUseInternationalDate;
extern QString SettingDiaryTitle;
extern qint16 SettingShowCalendarAfterDiaryEdit;
extern qint16 SettingForceDiaryPassword;

// The font sizes, in points, that the pages and the navigation calendar take: up to the
// largest size the font chooser of the options dialog offers (the navigation calendar's whole
// sizes from 8 on). A size read from the settings or typed in the options dialog is kept
// within them, so that every writer can count with it in pixels.
inline constexpr double MaxFontSize = 512;
inline constexpr double MinNavigationFontSize = 8;
// A page font size as the pages take it: a larger one becomes the largest; none for a size
// of zero or less, or one that is no number.
std::optional<double> pageFontSize(double points);

// The family of a font as Qt's font lists and font chooser name it: a family that fonts of
// several foundries share is named with the foundry in brackets ("P052 [urw]"), a name that
// no page and no other program knows. The family alone ("P052"); any other name as it is.
QString fontFamilyName(const QString &name);

// Fonts, colours and pictures (colours: red + 256 x green + 65536 x blue).
// HTMLFontName is the family alone (see fontFamilyName), however it was stored.
extern QString SettingHTMLFontName;
extern double SettingHTMLFontSize;
extern QString SettingHTMLBackgroundGraphic;
extern qint16 SettingNavigationFontSize;
extern qint32 SettingNavigationColor;
extern qint16 SettingShowWeekNumbers;
extern qint32 SettingColorWeekdayBack;
extern qint32 SettingColorWeekenddayBack;
extern qint32 SettingColorSelecteddayBack;
extern qint32 SettingColorSpecialEvent;
extern qint32 SettingColorWeekdayText;
extern qint32 SettingColorWeekenddayText;
extern qint32 SettingColorSelecteddayText;
extern qint32 SettingColorSpecialEventText;
extern qint32 SettingDefaultRecordColor;
extern qint16 SettingMoonGraphics;
extern QString SettingClockFilename;
extern qint16 SettingToolbarIconSet;

// Style sheets and language.
extern QString SettingCSSClassicFile;
extern QString SettingCSSListFile;
extern QString SettingCSSWeekFile;
extern QString SettingCSSMonthFile;
extern QString SettingCSSCalendarMonthFile;
extern QString SettingCSSYearFile;
extern QString SettingCSSDayFile;
extern QString SettingCSSDiaryFile;
extern QString SettingCSSAddressFile;
extern QString SettingLanguage;

// Reminders, sound and countdown.
extern QString SettingAlarmBehaviour;
extern qint16 SettingPlaySound;
extern QString SettingSoundFile;
extern QString SettingTimerSound;
extern qint16 SettingTimerSoundRepeat;
extern QString SettingTimerFont;
extern qint16 SettingTimerFontSize;
extern qint32 SettingTimerColor;
extern QString SettingTimerText;
extern qint32 SettingLastTimerValue;
extern qint16 SettingShowTimer;

// Toolbar split buttons.
extern qint16 SettingToolbarEvent;
extern qint16 SettingToolbarAddress;
extern qint16 SettingToolbarSearch;
extern qint16 SettingToolbarList;

// New records and remembered choices of dialogs.
extern qint16 SettingDefaultDuration;
extern qint16 SettingDefaultDaysBefore;
extern qint16 SettingEventInputAlarm;
extern qint16 SettingEventInputShowStartTime;
extern qint16 SettingEventInputShowEndTime;
extern qint16 SettingEventInputStandardView;
extern qint16 SettingEventEntrySelect;
extern qint16 SettingLinkWizardSelection;
extern QString SettingEventRecentTexts; // newest first, each followed by "|"
extern qint16 SettingBirthdayAsAddress;

// Addresses and birthdays.
extern QString SettingDefaultAddressCategory;
extern QString SettingAddressBirthdayCategory;
extern QString SettingBirthdayColor;
extern qint16 SettingBirthdayDaysBefore;
extern qint16 SettingBirthdayLong;
extern qint16 SettingBirthdayShort;
extern QString SettingEmailSubject;
extern QString SettingEmailText;
extern QString SettingPicturePath;

// Files and folders.
extern QString SettingDefaultFilename;
extern QString SettingDefaultAddressFilename;
extern QString SettingDefaultDiaryFilename;
extern QString SettingDefaultNotesFilename;
extern QString SettingChangeDefaultFilenameOnOpen; // "true" / "false"
extern QString SettingHolidayFilename;
extern QString SettingDataFileLocation; // never saved
extern QString SettingExportLocation; // never saved

// Backup.
extern qint16 SettingDoAutoBackup;
extern qint32 SettingBackupDays;
extern QString SettingBackupPath;
extern QString SettingBackupFile;
extern QString SettingBackupLast; // "yyyy-mm-dd"; also written singly by the backup dialog

// Numbered groups. Special-day sets and address-list columns start at index 1 (element 0
// unused); AddressCategories holds "Nicht abgelegt" at 0, the stored categories 1 to n and
// "Kategorien bearbeiten..." after them.
extern QList<qint32> SpecialDaysBackColors;
extern QList<qint32> SpecialDaysTextColors;
extern QStringList SpecialDaysStrings; // days as "yyyymmdd", each followed by "|"
extern QStringList AddressColumns;
extern QStringList AddressCategories;
extern std::array<QString, 4> CustomLabels;
extern std::array<qint16, 21> ToolbarIconFlags;

} // namespace settings
