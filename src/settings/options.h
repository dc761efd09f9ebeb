#pragma once

// The options dialog's contents apart from its window: the values of its controls, loaded
// from the settings and stored back by OK with their checks and conversions, and the file
// choosers behind its "..." buttons. The window (optionsform_ui.h) only shows these values.

#include "platform/textutils.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

namespace settings {

// The state of every control of the dialog. Check values are 0 or 1; a list position of
// -1 means no entry is selected.
struct OptionsValues
{
    // "Allgemein"
    QString TextDefaultFilename;
    QString TextAddressFileName;
    QString TextDiaryFilename;
    QString TextNotesFilename;
    QString TextHolidays;
    bool CheckChangeDefaultFilenameOnOpen = false;
    bool CheckAutomaticStartup = false;
    bool CheckStartMinimize = false;
    bool CheckEventMinimize = false;
    int CheckBirthdayAsAddress = 0;
    int CheckNoSplash = 0;
    bool CheckEndCorvessa = false;
    int CheckMinimize = 0;
    int CheckSystemClose = 0;

    // "Anzeige"
    int OptionDisplay = -1; // 0..7, see displayModeOfButton
    int OptionWeekDisplay = 0;
    int ComboDayStart = -1;
    int ComboDayEnd = -1; // a typed end that matches no entry is -1
    int CheckShowOldEvents = 0;
    bool CheckDisableTooltips = false;
    int CheckShowDayInTaskbar = 0;
    int CheckShowEventsInTaskbar = 0;
    int CheckShowWholeDayInTaskbar = 0;
    bool CheckAlarmbehaviour = false;

    // "Astronomisches"
    QStringList ComboLocationEntries;
    QString ComboLocation;
    QString TextLongDeg, TextLongMin, TextLongSec, TextLongDir;
    QString TextLatDeg, TextLatMin, TextLatSec, TextLatDir;
    QString TextDiffGMT;
    QString TextNN;
    int MoonOption = 0;

    // "Diverses"
    bool CheckUseInternationalDateFormat = false;
    QString TextSoundFile;
    int CheckPlaySound = 0;
    int CheckHolidays = 0;
    QString TextDefaultDaysBefore;
    QString TextWatch;
    QString TextDefaultDuration;
    int CheckShowWeekNumbers = 0;
    qint32 TextNavigationColor = 0;
    QString TextNavigationFontSize;
    QString TextBackgroundGraphic;

    // "Adressen"
    std::array<QString, 4> TextCustomLabel;
    QString Dir1; // the picture folder
    QString TextAddressToEventCategory;
    QString TextAddressCSS;
    int CheckGroupByCompany = 0;
    bool CheckUsePrimaryNumber = false;
    QString TextEmailSubject;
    QString TextEmailText; // lines end with CR LF

    // "Formatierung"
    QString TextFont;
    QString TextFontSize;
    qint32 ColorWeekdayBack = 0, ColorWeekdayText = 0;
    qint32 ColorWeekenddayBack = 0, ColorWeekenddayText = 0;
    qint32 ColorSelecteddayBack = 0, ColorSelecteddayText = 0;
    qint32 ColorSpecialEvent = 0, ColorSpecialEventText = 0;
    QString TextClassicCSS, TextListCSS, TextDayCSS, TextWeekCSS, TextMonthCSS, TextYearCSS;
    QString TextHTMLYearFontSize;
    int CheckYearDaystrings = 0;
    int CheckYearWeeks = 0;

    // "Tagebuch"
    QString TextDiaryTitle;
    QString TextDiaryCSS;
    int CheckForceDiaryPassword = 0;
    int CheckShowCalendarAfterEdit = 0;

    // "Icons"
    int ComboIconSet = -1;
    int CheckShowTimer = 0;
    std::array<int, 21> CheckIcon {};
};

// The display mode that start-view button i (0..7) stands for, and back (-1: no button).
qint16 displayModeOfButton(int button);
int buttonOfDisplayMode(qint16 mode);

// The hour entries of the two day-view lists: "00:00" to "23:00".
QStringList hourEntries();
// The hour a text typed into the end list means: "20", "08" and "20:00" are 20 and 8 o'clock;
// nullopt for any other text, and for an hour the lists do not hold.
std::optional<int> typedHour(const QString &text);

// A number as the dialog shows it: the locale's decimal separator, no group separators.
QString optionNumberText(double value, int significantDigits = 15);
// The leading number of a typed text; "," and "." both read as the decimal point, blanks
// are skipped; nullopt when the text does not begin with a number.
std::optional<double> optionNumber(const QString &text);

// The birthday mail texts as stored ("%20" for blanks, "%0D%0A" for line breaks) and as
// shown.
QString mailTextShown(const QString &stored);
QString mailTextStored(const QString &shown);

// Fills the location fields and the list's text from element p of Locations.
void ComboLocation_Click(OptionsValues &values, int p);

// The controls as the settings stand.
OptionsValues loadOptionsValues();

// What OK changes in the main window at once. The window registers them; an empty slot
// does nothing.
struct OptionsEffects
{
    std::function<void(int size)> setNavigationFontSize;
    std::function<void(qint32 color)> setNavigationColor;
    std::function<void(bool shown)> setNavigationWeekNumbers;
    std::function<void(const QString &path)> loadClockFace;
    std::function<void(const QString &caption)> setUnloadCaption;
    std::function<void()> clearBrowserTooltip;
    std::function<void()> reloadHolidays;
    std::function<void()> setToolbarImages;
    std::function<void()> setDateFormats;
    std::function<void()> buildStyleSheets;
    // The address book's category dialog behind "bearbeiten".
    std::function<void()> editAddressCategories;
    // The kind of a chosen start file ("calendar", "address", "diary", "notes", "none",
    // "wrongpassword"), asking for the password of a protected one without touching the
    // open files.
    std::function<QString(const QString &path)> fileKind;
    // Why the start file box (0 calendar, 1 addresses, 2 diary, 3 notes) must not name its
    // file, given the four boxes: the program keeps the file for itself (a ".bak" copy, the
    // settings file), or another box names the same file, which the next start would then
    // open in two roles. Empty when it may. Asked by the choosers and by OK.
    std::function<QString(int box, const QStringList &startFiles)> startFileRefusal;
};
OptionsEffects &optionsEffects();

// A box whose text OK would not store as typed: its control's name, what to say and the
// title of the message (empty: the program's).
struct OptionsRefusal
{
    QString box;
    QString message;
    QString title;
};
// OK's checks before anything is stored: the first box, in the order of the tabs, that holds
// no hour of the day view or an end before its start, a coordinate, a difference to GMT or a
// height no place on earth has, lead days below none or beyond what a record keeps, an
// appointment length below none or beyond a day, a style sheet typed in that is one of the
// program's own files, or a start file changed to one that another start file box names;
// nullopt when OK can store every box.
std::optional<OptionsRefusal> checkOptionsValues(const OptionsValues &values);

// OK: stores every control into its setting with the conversions, applies the changes to
// the main window, saves the settings, renews the autostart entry and reads the style
// texts and language tables again.
void storeOptionsValues(const OptionsValues &values);

// The file choosers of the dialog.
enum class OptionsFileChooser {
    StartupFile,
    AddressFile,
    Diary,
    Notes,
    Holidays,
    Sound,
    Clock,
    BackgroundGraphic,
    ClassicCSS,
    ListCSS,
    DayCSS,
    WeekCSS,
    MonthCSS,
    YearCSS,
    AddressCSS,
    DiaryCSS,
};

// The dialog's one file dialog keeps its filter from one chooser to the next.
struct OptionsChooserState
{
    QString filter;
};

// Runs one chooser: shows the open dialog, tests the chosen file as the chooser asks and
// puts its path into the field. False when nothing changed (cancelled or refused).
bool runOptionsFileChooser(OptionsFileChooser chooser, OptionsValues &values,
    OptionsChooserState &state, const platform::OpenFileDialog &openDialog);

// "Test": plays the sound file once, or says "Keine gültige Sound-Datei".
void soundTest(const QString &soundFile, const std::function<void(const QString &path)> &play);
// The sound file as a readable file (a name without a folder is looked up in the program
// folder), "" when none.
QString readableSoundFile(const QString &text);

} // namespace settings
