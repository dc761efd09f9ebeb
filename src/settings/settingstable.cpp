#include "settings/ranges.h"
#include "settings/settings.h"
#include "settings/settingsinternal.h"
#include "settings/settingsstore.h"

#include "platform/folders.h"
#include "platform/oledate.h"
#include "platform/safefile.h"
#include "platform/vbnum.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <limits>
#include <variant>
#include <vector>

namespace settings {

qint32 SettingMainFormHeight = 0;
qint32 SettingMainFormWidth = 0;
qint32 SettingMainFormLeft = 0;
qint32 SettingMainFormTop = 0;
bool SettingMainFormMaximized = false;
qint32 SettingTreeviewWidth = 0;
qint32 SettingNoteInputHeight = 0;
qint32 SettingNoteInputWidth = 0;
qint32 SettingNoteInputLeft = 0;
qint32 SettingNoteInputTop = 0;

qint16 SettingSelectedDisplay = 0;
qint16 SettingNoSplashScreen = 0;
QString SettingStartAtStartUp;
QString SettingStartMinimize;
QString SettingEventMinimize;
bool SettingEndCorvessa = false;
qint16 SettingStandByOnSystemClose = 0;
qint16 SettingStandByOnMinimize = 0;
qint16 SettingShowDayInTaskbar = 0;
qint16 SettingShowEventsInTaskbar = 0;
qint16 SettingShowWholeDayInTaskbar = 0;
qint16 SettingShowOldEvents = 0;
QString SettingLastLoadedDate;

qint16 SettingGlobalDaysBefore = 0;
qint32 SettingListViewBefore = 0;
qint32 SettingListViewAfter = 0;
qint32 SettingShowShortInWeek = 0;
qint16 SettingDayStart = 0;
qint16 SettingDayEnd = 0;
qint16 SettingHTMLYearShowWeeks = 0;
qint16 SettingHTMLYearShowDaystrings = 0;
double SettingHTMLYearFontSize = 0;
qint16 SettingDisplayHolidays = 0;
bool SettingDisableTooltips = false;
QString SettingSelectedMonthDisplay;
QString SettingNotesTreeviewGrouping;
qint16 SettingGroupByCompany = 0;
bool SettingUsePrimaryNumber = false;
bool SettingUseInternationalDate = false;
QString SettingDiaryTitle;
qint16 SettingShowCalendarAfterDiaryEdit = 0;
qint16 SettingForceDiaryPassword = 0;

QString SettingHTMLFontName;
double SettingHTMLFontSize = 0;
QString SettingHTMLBackgroundGraphic;
qint16 SettingNavigationFontSize = 0;
qint32 SettingNavigationColor = 0;
qint16 SettingShowWeekNumbers = 0;
qint32 SettingColorWeekdayBack = 0;
qint32 SettingColorWeekenddayBack = 0;
qint32 SettingColorSelecteddayBack = 0;
qint32 SettingColorSpecialEvent = 0;
qint32 SettingColorWeekdayText = 0;
qint32 SettingColorWeekenddayText = 0;
qint32 SettingColorSelecteddayText = 0;
qint32 SettingColorSpecialEventText = 0;
qint32 SettingDefaultRecordColor = 0;
qint16 SettingMoonGraphics = 0;
QString SettingClockFilename;
qint16 SettingToolbarIconSet = 0;

QString SettingCSSClassicFile;
QString SettingCSSListFile;
QString SettingCSSWeekFile;
QString SettingCSSMonthFile;
QString SettingCSSCalendarMonthFile;
QString SettingCSSYearFile;
QString SettingCSSDayFile;
QString SettingCSSDiaryFile;
QString SettingCSSAddressFile;
QString SettingLanguage;

QString SettingAlarmBehaviour;
qint16 SettingPlaySound = 0;
QString SettingSoundFile;
QString SettingTimerSound;
qint16 SettingTimerSoundRepeat = 0;
QString SettingTimerFont;
qint16 SettingTimerFontSize = 0;
qint32 SettingTimerColor = 0;
QString SettingTimerText;
qint32 SettingLastTimerValue = 0;
qint16 SettingShowTimer = 0;

qint16 SettingToolbarEvent = 0;
qint16 SettingToolbarAddress = 0;
qint16 SettingToolbarSearch = 0;
qint16 SettingToolbarList = 0;

qint16 SettingDefaultDuration = 0;
qint16 SettingDefaultDaysBefore = 0;
qint16 SettingEventInputAlarm = 0;
qint16 SettingEventInputShowStartTime = 0;
qint16 SettingEventInputShowEndTime = 0;
qint16 SettingEventInputStandardView = 0;
qint16 SettingEventEntrySelect = 0;
qint16 SettingLinkWizardSelection = 0;
QString SettingEventRecentTexts;
qint16 SettingBirthdayAsAddress = 0;

QString SettingDefaultAddressCategory;
QString SettingAddressBirthdayCategory;
QString SettingBirthdayColor;
qint16 SettingBirthdayDaysBefore = 0;
qint16 SettingBirthdayLong = 0;
qint16 SettingBirthdayShort = 0;
QString SettingEmailSubject;
QString SettingEmailText;
QString SettingPicturePath;

QString SettingDefaultFilename;
QString SettingDefaultAddressFilename;
QString SettingDefaultDiaryFilename;
QString SettingDefaultNotesFilename;
QString SettingChangeDefaultFilenameOnOpen;
QString SettingHolidayFilename;
QString SettingDataFileLocation;
QString SettingExportLocation;

qint16 SettingDoAutoBackup = 0;
qint32 SettingBackupDays = 0;
QString SettingBackupPath;
QString SettingBackupFile;
QString SettingBackupLast;

namespace {

std::function<ScreenMetrics()> screenMetricsProvider;

ScreenMetrics screenMetrics()
{
    return screenMetricsProvider ? screenMetricsProvider() : ScreenMetrics {};
}

QString programFile(const char *relative)
{
    return QDir(platform::programFolder()).filePath(QString::fromLatin1(relative));
}

constexpr qint32 rgb(int red, int green, int blue)
{
    return red + 256 * green + 65536 * blue;
}

enum Flags : unsigned {
    NoFlags = 0,
    TestedPath = 1, // replaced by its default when no file of that name can be opened
    NotSaved = 2, // read, never written
    PositiveOnly = 4, // written only when greater than 0
    Late = 8, // its default is computed from other settings, so it is read after them
    IsoDate = 16, // a "yyyy-mm-dd" date; anything else takes the default
    CheckBox = 32, // a check box that is on or off: read as 0 or 1
    PageFontSize = 64, // a size in points as pageFontSize() takes it; no size takes the default
    // Names a file or folder: one in the user's data folder is stored relative to it.
    FilePath = 128,
    // Names a file or folder shipped with the program: stored relative to the program folder
    // when it lies there, and a relative one is read against that folder.
    Shipped = 256,
    // An empty or relative path takes the default: it would be read against whatever folder
    // the program was started from.
    FullPathOnly = 512,
    // A font family, read as fontFamilyName() gives it.
    FontFamily = 1024,
    // A start file: one that is there but may not be read now is set aside for the run only
    // (startFilesSetAside), and the settings keep it.
    StartFile = 2048,
};

using Variable = std::variant<qint16 *, qint32 *, bool *, double *, QString *>;
using GroupLoad = void (*)(const SettingsStore &);
using GroupSave = void (*)(SettingsStore &);

// One stored value, or one numbered group in its place of the write order.
struct Entry
{
    const char *name = nullptr;
    Variable variable;
    QVariant defaultValue;
    QVariant (*rule)() = nullptr; // a default computed at each load
    unsigned flags = NoFlags;
    double minimum = -std::numeric_limits<double>::infinity();
    double maximum = std::numeric_limits<double>::infinity();
    GroupLoad loadGroup = nullptr;
    GroupSave saveGroup = nullptr;
};

template <typename T>
Entry value(const char *name, T &variable, const QVariant &defaultValue, unsigned flags = NoFlags)
{
    Entry entry;
    entry.name = name;
    entry.variable = &variable;
    entry.defaultValue = defaultValue;
    entry.flags = flags;
    return entry;
}

Entry checkBox(const char *name, qint16 &variable, int defaultValue)
{
    return value(name, variable, defaultValue, CheckBox);
}

template <typename T>
Entry ranged(
    const char *name, T &variable, const QVariant &defaultValue, double minimum, double maximum)
{
    Entry entry = value(name, variable, defaultValue);
    entry.minimum = minimum;
    entry.maximum = maximum;
    return entry;
}

template <typename T>
Entry ranged(const char *name, T &variable, const QVariant &defaultValue, const NumberRange &range)
{
    return ranged(name, variable, defaultValue, range.minimum, range.maximum);
}

template <typename T>
Entry computed(const char *name, T &variable, QVariant (*rule)(), unsigned flags = NoFlags)
{
    Entry entry = value(name, variable, QVariant(), flags);
    entry.rule = rule;
    return entry;
}

Entry group(GroupLoad load, GroupSave save)
{
    Entry entry;
    entry.loadGroup = load;
    entry.saveGroup = save;
    return entry;
}

QVariant today()
{
    return platform::isoDate(platform::Date());
}

QVariant programFolderDefault()
{
    return platform::programFolder();
}

// The window defaults centre the window on the screen: the main window by its size at this
// moment, the editor window by the size just read.
QVariant mainFormLeft()
{
    const ScreenMetrics m = screenMetrics();
    return qint32(std::floor((m.screenWidth - m.windowWidth) / 2.0));
}

QVariant mainFormTop()
{
    const ScreenMetrics m = screenMetrics();
    return qint32(std::floor((m.screenHeight - m.windowHeight) / 2.0));
}

QVariant noteInputLeft()
{
    return platform::CLng((screenMetrics().screenWidth - SettingNoteInputWidth) / 2.0);
}

QVariant noteInputTop()
{
    return platform::CLng((screenMetrics().screenHeight - SettingNoteInputHeight) / 2.0);
}

QVariant defaultFilenameValue()
{
    return SettingDefaultFilename;
}

// The one table of the scalar settings and the numbered groups. Its order is the write
// order of a save and of a settings file written anew; a load reads in the same order,
// except that the Late values follow all others.
const std::vector<Entry> &table()
{
    using namespace internal;
    static const std::vector<Entry> entries = {
        // The appointment entry's alarm box shows it and takes only minutes of the range.
        ranged("EventInputAlarm", SettingEventInputAlarm, 5, AlarmMinutes),
        value("EventInputShowStartTime", SettingEventInputShowStartTime, 1),
        value("EventInputShowEndTime", SettingEventInputShowEndTime, 0),
        value("EventInputStandardView", SettingEventInputStandardView, 2),
        group(loadSpecialDays, saveSpecialDays),
        value("EventRecentTexts", SettingEventRecentTexts, QString()),
        value("SelectedMonthDisplay", SettingSelectedMonthDisplay, QStringLiteral("list")),
        checkBox("StandByOnSystemClose", SettingStandByOnSystemClose, 1),
        checkBox("StandByOnMinimize", SettingStandByOnMinimize, 1),
        group(loadAddressColumns, saveAddressColumns),
        value("LinkWizardSelection", SettingLinkWizardSelection, 0),
        computed("NoteInputLeft", SettingNoteInputLeft, noteInputLeft, Late),
        computed("NoteInputTop", SettingNoteInputTop, noteInputTop, Late),
        value("NoteInputWidth", SettingNoteInputWidth, 7800),
        value("NoteInputHeight", SettingNoteInputHeight, 7095),
        value(
            "EmailSubject", SettingEmailSubject, QStringLiteral("Alles%20Gute%20zum%20Geburtstag")),
        value("EmailText", SettingEmailText,
            QStringLiteral("Hallo%20<vorname>%0D%0A%0D%0AAlles%20Gute%20zum%20Geburtstag"
                           "%0D%0A%0D%0Awünscht")),
        checkBox("ForceDiaryPassword", SettingForceDiaryPassword, 0),
        checkBox("ShowCalendarAfterDiaryEdit", SettingShowCalendarAfterDiaryEdit, 0),
        value("AddressBirthdayCategory", SettingAddressBirthdayCategory,
            QStringLiteral("Geburtstag (Adresse)")),
        value("TreeviewWidth", SettingTreeviewWidth, 2100),
        value("NotesTreeviewGrouping", SettingNotesTreeviewGrouping, QStringLiteral("month")),
        group(loadNoteCategories, saveNoteCategories),
        group(loadEventCategories, saveEventCategories),
        group(loadAddressCategories, saveAddressCategories),
        group(loadCustomLabels, saveCustomLabels),
        value("EventEntrySelect", SettingEventEntrySelect, 1),
        checkBox("HTMLYearShowDaystrings", SettingHTMLYearShowDaystrings, 1),
        checkBox("HTMLYearShowWeeks", SettingHTMLYearShowWeeks, 1),
        value("HTMLYearFontSize", SettingHTMLYearFontSize, 8.0, PageFontSize),
        ranged("MoonGraphics", SettingMoonGraphics, 1, 1, 2),
        ranged(
            "NavigationFontSize", SettingNavigationFontSize, 9, MinNavigationFontSize, MaxFontSize),
        ranged("ToolbarIconSet", SettingToolbarIconSet, 0, 0, 1),
        checkBox("ShowEventsInTaskbar", SettingShowEventsInTaskbar, 1),
        checkBox("ShowWholeDayInTaskbar", SettingShowWholeDayInTaskbar, 0),
        checkBox("GroupByCompany", SettingGroupByCompany, 0),
        ranged("DayStart", SettingDayStart, 8, 0, 23),
        ranged("DayEnd", SettingDayEnd, 18, 0, 23),
        value("AlarmBehaviour", SettingAlarmBehaviour, QStringLiteral("window")),
        value("NavigationColor", SettingNavigationColor, rgb(148, 183, 214)),
        computed(
            "HolidayFilename", SettingHolidayFilename,
            [] { return QVariant(programFile("feiertage-deutschland.cvh")); },
            TestedPath | FilePath),
        value("TimerSound", SettingTimerSound, QStringLiteral("standard.wav"), FilePath),
        value("TimerSoundRepeat", SettingTimerSoundRepeat, 0),
        value("TimerFont", SettingTimerFont, QStringLiteral("Arial")),
        // The sizes the countdown's font chooser keeps to.
        ranged("TimerFontSize", SettingTimerFontSize, 24, 1, 999),
        value("TimerText", SettingTimerText, QStringLiteral("Zeit ist abgelaufen!")),
        value("TimerColor", SettingTimerColor, rgb(185, 0, 0)),
        checkBox("ShowTimer", SettingShowTimer, 1),
        ranged("LastTimerValue", SettingLastTimerValue, 300, 0, 2147483647),
        checkBox("ShowWeekNumbers", SettingShowWeekNumbers, 0),
        ranged("DefaultDuration", SettingDefaultDuration, 60, AppointmentMinutes),
        group(loadToolbarFlags, saveToolbarFlags),
        computed(
            "ClockFilename", SettingClockFilename,
            [] { return QVariant(programFile("graphics/uhr-glas-blau.gif")); },
            TestedPath | FilePath),
        ranged("DefaultDaysBefore", SettingDefaultDaysBefore, 3, LeadDays),
        computed("PicturePath", SettingPicturePath, programFolderDefault, FilePath | Shipped),
        value("DiaryTitle", SettingDiaryTitle, QStringLiteral("Mein Tagebuch")),
        value("UsePrimaryNumber", SettingUsePrimaryNumber, false),
        value("EndCorvessa", SettingEndCorvessa, false),
        value("UseInternationalDate", SettingUseInternationalDate, false),
        value("DefaultAddressCategory", SettingDefaultAddressCategory,
            QStringLiteral("Nicht abgelegt")),
        value("ToolbarEvent", SettingToolbarEvent, 1),
        value("ToolbarAddress", SettingToolbarAddress, 1),
        value("ToolbarSearch", SettingToolbarSearch, 1),
        value("ToolbarList", SettingToolbarList, 1),
        checkBox("ShowOldEvents", SettingShowOldEvents, 1),
        checkBox("ShowDayInTaskbar", SettingShowDayInTaskbar, 1),
        checkBox("BirthdayAsAddress", SettingBirthdayAsAddress, 0),
        value("BirthdayColor", SettingBirthdayColor, QStringLiteral("#000000")),
        ranged("BirthdayDaysBefore", SettingBirthdayDaysBefore, 3, LeadDays),
        ranged("BirthdayLong", SettingBirthdayLong, 0, 0, 20),
        ranged("BirthdayShort", SettingBirthdayShort, 0, 0, 20),
        // Backups go to the user's data folder: the program's folder is not the user's.
        computed(
            "BackupPath", SettingBackupPath, [] { return QVariant(platform::userDataFolder()); },
            FilePath | FullPathOnly),
        value("BackupFile", SettingBackupFile, QStringLiteral("CorvessaZT-backup")),
        ranged("BackupDays", SettingBackupDays, 7, BackupDays),
        computed("BackupLast", SettingBackupLast, today, IsoDate),
        value("DoAutoBackup", SettingDoAutoBackup, 1),
        checkBox("NoSplashScreen", SettingNoSplashScreen, 0),
        computed(
            "CSSAddressFile", SettingCSSAddressFile,
            [] { return QVariant(programFile("css/address-user.css")); }, TestedPath | FilePath),
        computed(
            "CSSYearFile", SettingCSSYearFile,
            [] { return QVariant(programFile("css/year-user.css")); }, TestedPath | FilePath),
        computed(
            "CSSClassicFile", SettingCSSClassicFile,
            [] { return QVariant(programFile("css/classic-user.css")); }, TestedPath | FilePath),
        computed(
            "CSSWeekFile", SettingCSSWeekFile,
            [] { return QVariant(programFile("css/week-user.css")); }, TestedPath | FilePath),
        computed(
            "CSSMonthFile", SettingCSSMonthFile,
            [] { return QVariant(programFile("css/month-user.css")); }, TestedPath | FilePath),
        computed(
            "CSSCalendarMonthFile", SettingCSSCalendarMonthFile,
            [] { return QVariant(programFile("css/calendar-month-user.css")); },
            TestedPath | FilePath),
        computed(
            "CSSListFile", SettingCSSListFile,
            [] { return QVariant(programFile("css/list-user.css")); }, TestedPath | FilePath),
        computed(
            "CSSDiaryFile", SettingCSSDiaryFile,
            [] { return QVariant(programFile("css/tagebuch-papier.css")); }, TestedPath | FilePath),
        computed(
            "CSSDayFile", SettingCSSDayFile,
            [] { return QVariant(programFile("css/day-user.css")); }, TestedPath | FilePath),
        group(loadHomeLocation, saveHomeLocation),
        // The start files live in the user's data folder, where the samples are copied.
        computed(
            "DefaultFilename", SettingDefaultFilename,
            [] { return QVariant(platform::dataPath("kalender-beispiel.cvk")); },
            TestedPath | FilePath | StartFile),
        computed(
            "DefaultAddressFilename", SettingDefaultAddressFilename,
            [] { return QVariant(platform::dataPath("adressen-beispiel.cva")); },
            TestedPath | FilePath | StartFile),
        computed(
            "DefaultDiaryFilename", SettingDefaultDiaryFilename,
            [] { return QVariant(platform::dataPath("tagebuch-beispiel.cvt")); },
            TestedPath | FilePath | StartFile),
        computed(
            "DefaultNotesFilename", SettingDefaultNotesFilename,
            [] { return QVariant(platform::dataPath("notizen-beispiel.cvn")); },
            TestedPath | FilePath | StartFile),
        value("ChangeDefaultFilenameOnOpen", SettingChangeDefaultFilenameOnOpen,
            QStringLiteral("true")),
        value("StartAtStartUp", SettingStartAtStartUp, QStringLiteral("true")),
        value("StartMinimize", SettingStartMinimize, QStringLiteral("false")),
        value("EventMinimize", SettingEventMinimize, QStringLiteral("false")),
        value("HTMLFontName", SettingHTMLFontName, QStringLiteral("Arial"), FontFamily),
        value("HTMLFontSize", SettingHTMLFontSize, 10.0, PageFontSize),
        computed(
            "HTMLBackgroundGraphic", SettingHTMLBackgroundGraphic,
            [] { return QVariant(programFile("graphics/corvessazt.gif")); }, FilePath | Shipped),
        ranged("GlobalDaysBefore", SettingGlobalDaysBefore, -1, GlobalLeadDays),
        value("SelectedDisplay", SettingSelectedDisplay, 4),
        value("Language", SettingLanguage, QStringLiteral("german")),
        value("MainFormHeight", SettingMainFormHeight, 8235, PositiveOnly),
        value("MainFormWidth", SettingMainFormWidth, 11265, PositiveOnly),
        computed("MainFormTop", SettingMainFormTop, mainFormTop),
        computed("MainFormLeft", SettingMainFormLeft, mainFormLeft),
        value("MainFormMaximized", SettingMainFormMaximized, false),
        value("ShowShortInWeek", SettingShowShortInWeek, 1),
        value("SoundFile", SettingSoundFile, QStringLiteral("standard.wav"), FilePath),
        checkBox("PlaySound", SettingPlaySound, 1),
        checkBox("DisplayHolidays", SettingDisplayHolidays, 1),
        value("ColorWeekdayBack", SettingColorWeekdayBack, rgb(255, 208, 153)),
        value("ColorWeekenddayBack", SettingColorWeekenddayBack, rgb(15, 98, 159)),
        value("ColorSelecteddayBack", SettingColorSelecteddayBack, rgb(255, 255, 128)),
        value("ColorSpecialEvent", SettingColorSpecialEvent, rgb(199, 243, 65)),
        value("ColorWeekdayText", SettingColorWeekdayText, rgb(0, 0, 0)),
        value("ColorWeekenddayText", SettingColorWeekenddayText, rgb(255, 255, 255)),
        value("ColorSelecteddayText", SettingColorSelecteddayText, rgb(0, 0, 128)),
        value("ColorSpecialEventText", SettingColorSpecialEventText, rgb(0, 0, 0)),
        value("DefaultRecordColor", SettingDefaultRecordColor, 0),
        ranged("ListViewAfter", SettingListViewAfter, 7, ListViewDays),
        ranged("ListViewBefore", SettingListViewBefore, 3, ListViewDays),
        value("DisableTooltips", SettingDisableTooltips, false),
        // The text around a password that makes the cipher's key; the defaults open every
        // file written so far.
        value("CipherKeyPrefix", SettingCipherKeyPrefix, QStringLiteral("KX4")),
        value("CipherKeySuffix", SettingCipherKeySuffix, QStringLiteral("mirolanth")),
        computed("LastLoadedDate", SettingLastLoadedDate, today, NotSaved | IsoDate),
        computed("DataFileLocation", SettingDataFileLocation, defaultFilenameValue,
            NotSaved | Late | FilePath),
        computed("ExportLocation", SettingExportLocation, defaultFilenameValue,
            NotSaved | Late | FilePath),
    };
    return entries;
}

// A stored path that begins with this mark is relative to the user's data folder: so the
// start files, the backups and whatever else the user keeps there follow the home when it is
// copied, restored under another name or moved to another computer, and settings exported in
// one home name the files of the home they are imported into. Any other stored path is read
// as it stands, as it always was.
const QString DataFolderMark = QStringLiteral("[DataFolder]");

QString storedPath(const QString &path, unsigned flags, const QString &dataFolder)
{
    if (const auto inside = platform::pathInsideFolder(path, dataFolder))
        return inside->isEmpty() ? DataFolderMark : DataFolderMark + u'/' + *inside;
    // A file shipped with the program is stored relative to its folder, so that a moved or
    // updated program still finds it.
    return (flags & (TestedPath | Shipped)) ? platform::programRelativePath(path) : path;
}

// The full path of a stored one; nullopt for a marked path that would lead out of the data
// folder or is no path at all.
std::optional<QString> pathFromStore(const QString &text, const QString &dataFolder)
{
    if (!text.startsWith(DataFolderMark))
        return text;
    const QString rest = text.mid(DataFolderMark.size());
    if (rest.isEmpty())
        return platform::pathFromInsideFolder(QString(), dataFolder);
    if (!rest.startsWith(u'/'))
        return std::nullopt;
    return platform::pathFromInsideFolder(rest.mid(1), dataFolder);
}

QList<StartFileSetAside> &setAsideFiles()
{
    static QList<StartFileSetAside> files;
    return files;
}

// A start file that is there but that the program may not read now (no right to read it or to
// enter its folder) may be read again once its rights are mended: the run takes the default,
// and the settings keep the file. A missing file is replaced for good, the settings following.
void setAsideWhenDenied(const QString &name, const QString &text, const QString &defaultPath)
{
    QList<StartFileSetAside> &files = setAsideFiles();
    files.removeIf([&name](const StartFileSetAside &file) { return file.setting == name; });
    const QString path = platform::programPath(text);
    if (!text.isEmpty() && platform::isReadDenied(path))
        files.append(
            { name, path, platform::programPath(defaultPath), platform::readProblem(path) });
}

// The file the settings keep for the setting: the start file set aside while the run still
// uses what it took instead; the value itself once the user has named another file.
QString keptStartFile(const QString &name, const QString &value)
{
    QList<StartFileSetAside> &files = setAsideFiles();
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (files.at(i).setting != name)
            continue;
        if (files.at(i).substitute == value)
            return files.at(i).path;
        files.removeAt(i);
        break;
    }
    return value;
}

template <typename T>
T readInteger(
    const SettingsStore &store, const QString &name, T defaultValue, double minimum, double maximum)
{
    const std::optional<QString> text = store.value(name);
    if (!text)
        return defaultValue;
    std::optional<double> number = settingNumber(*text);
    if (!number)
        return defaultValue;
    // A number beyond the setting's type is out of range, not unreadable: a setting with a
    // range takes its nearest end. One without a range has no end that would serve, and takes
    // its default.
    if (std::isfinite(minimum) && std::isfinite(maximum))
        number = std::clamp(*number, minimum, maximum);
    bool ok = false;
    const qint32 whole
        = sizeof(T) == 2 ? platform::CInt(*number, &ok) : platform::CLng(*number, &ok);
    if (!ok)
        return defaultValue;
    return T(std::clamp<double>(whole, minimum, maximum));
}

void loadEntry(const Entry &entry, const SettingsStore &store, const QString &dataFolder)
{
    if (entry.loadGroup) {
        entry.loadGroup(store);
        return;
    }
    const QString name = QString::fromLatin1(entry.name);
    const QVariant defaultValue = entry.rule ? entry.rule() : entry.defaultValue;
    if (auto *v = std::get_if<qint16 *>(&entry.variable)) {
        **v = (entry.flags & CheckBox)
            ? internal::readCheckBox(store, name, qint16(defaultValue.toInt()))
            : readInteger<qint16>(
                store, name, qint16(defaultValue.toInt()), entry.minimum, entry.maximum);
    } else if (auto *v = std::get_if<qint32 *>(&entry.variable)) {
        **v = readInteger<qint32>(
            store, name, qint32(defaultValue.toInt()), entry.minimum, entry.maximum);
    } else if (auto *v = std::get_if<bool *>(&entry.variable)) {
        const std::optional<QString> text = store.value(name);
        const std::optional<double> number = text ? settingNumber(*text) : std::nullopt;
        **v = number ? *number != 0 : defaultValue.toBool();
    } else if (auto *v = std::get_if<double *>(&entry.variable)) {
        const std::optional<QString> text = store.value(name);
        std::optional<double> number = text ? settingNumber(*text) : std::nullopt;
        if (number && (entry.flags & PageFontSize))
            number = pageFontSize(*number);
        **v = number ? std::clamp(*number, entry.minimum, entry.maximum) : defaultValue.toDouble();
    } else if (auto *v = std::get_if<QString *>(&entry.variable)) {
        QString text = internal::readText(store, name, defaultValue.toString());
        if (entry.flags & FilePath)
            text = pathFromStore(text, dataFolder).value_or(defaultValue.toString());
        platform::OleDate date = 0;
        if ((entry.flags & IsoDate) && !platform::parseIsoDate(text, &date))
            text = defaultValue.toString();
        if (entry.flags & StartFile)
            setAsideWhenDenied(name, text, defaultValue.toString());
        if (entry.flags & TestedPath) {
            DefaultIfMissing(text, defaultValue.toString());
            // Stored relative to the program folder when shipped with the program.
            text = platform::programPath(text);
        }
        // Nothing named (the background picture's one blank) stays nothing.
        if ((entry.flags & Shipped) && !text.trimmed().isEmpty() && !QDir::isAbsolutePath(text))
            text = QDir::cleanPath(platform::programPath(text));
        if ((entry.flags & FullPathOnly) && !QDir::isAbsolutePath(text))
            text = defaultValue.toString();
        if (entry.flags & FontFamily)
            text = fontFamilyName(text);
        **v = text;
    }
}

// With unsaved set, the values a save leaves out are written as well: the whole set as it
// stands in memory.
void saveEntry(
    const Entry &entry, SettingsStore &store, const QString &dataFolder, bool unsaved = false)
{
    if (entry.saveGroup) {
        entry.saveGroup(store);
        return;
    }
    if ((entry.flags & NotSaved) && !unsaved)
        return;
    const QString name = QString::fromLatin1(entry.name);
    if (auto *v = std::get_if<qint16 *>(&entry.variable)) {
        store.setValue(name, QString::number(**v));
    } else if (auto *v = std::get_if<qint32 *>(&entry.variable)) {
        if (!(entry.flags & PositiveOnly) || **v > 0)
            store.setValue(name, QString::number(**v));
    } else if (auto *v = std::get_if<bool *>(&entry.variable)) {
        store.setValue(name, **v ? QStringLiteral("1") : QStringLiteral("0"));
    } else if (auto *v = std::get_if<double *>(&entry.variable)) {
        store.setValue(name, realText(**v));
    } else if (auto *v = std::get_if<QString *>(&entry.variable)) {
        const QString text = (entry.flags & StartFile) ? keptStartFile(name, **v) : **v;
        store.setValue(
            name, (entry.flags & FilePath) ? storedPath(text, entry.flags, dataFolder) : text);
    }
}

} // namespace

namespace internal {

QString readText(const SettingsStore &store, const QString &name, const QString &defaultValue)
{
    return store.value(name).value_or(defaultValue);
}

qint16 readInt16(const SettingsStore &store, const QString &name, qint16 defaultValue)
{
    return readInteger<qint16>(store, name, defaultValue, -32768, 32767);
}

qint32 readInt32(const SettingsStore &store, const QString &name, qint32 defaultValue)
{
    return readInteger<qint32>(store, name, defaultValue, -2147483648.0, 2147483647.0);
}

float readFloat(const SettingsStore &store, const QString &name, float defaultValue)
{
    const std::optional<QString> text = store.value(name);
    const std::optional<double> number = text ? settingNumber(*text) : std::nullopt;
    if (!number || std::abs(*number) > std::numeric_limits<float>::max())
        return defaultValue;
    return float(*number);
}

qint16 readCheckBox(const SettingsStore &store, const QString &name, qint16 defaultValue)
{
    const std::optional<QString> text = store.value(name);
    const std::optional<double> number = text ? settingNumber(*text) : std::nullopt;
    if (!number)
        return defaultValue;
    return std::nearbyint(*number) != 0 ? 1 : 0;
}

void writeNumber(SettingsStore &store, const QString &name, qint64 value)
{
    store.setValue(name, QString::number(value));
}

} // namespace internal

std::optional<double> pageFontSize(double points)
{
    if (!(points > 0))
        return std::nullopt;
    return std::min(points, MaxFontSize);
}

QString fontFamilyName(const QString &name)
{
    // Qt's form is "family [foundry]"; a family of its own never ends in a bracket.
    const QString trimmed = name.trimmed();
    const qsizetype open = trimmed.indexOf(u'[');
    if (open < 0 || !trimmed.endsWith(u']'))
        return name;
    const QString family = trimmed.left(open).trimmed();
    return family.isEmpty() ? name : family;
}

void setScreenMetricsProvider(std::function<ScreenMetrics()> provider)
{
    screenMetricsProvider = std::move(provider);
}

void LoadSettings(const SettingsStore &store)
{
    // The data folder of the home that runs, whichever home wrote the settings.
    const QString dataFolder = platform::userDataFolder();
    for (const Entry &entry : table()) {
        if (!(entry.flags & Late))
            loadEntry(entry, store, dataFolder);
    }
    for (const Entry &entry : table()) {
        if (entry.flags & Late)
            loadEntry(entry, store, dataFolder);
    }
}

void SaveSettings(SettingsStore &store)
{
    const QString dataFolder = platform::userDataFolder();
    for (const Entry &entry : table())
        saveEntry(entry, store, dataFolder);
}

void LoadSettingsHeldBy(const SettingsStore &store)
{
    const QString dataFolder = platform::userDataFolder();
    MemorySettingsStore settings;
    for (const Entry &entry : table())
        saveEntry(entry, settings, dataFolder, true);
    internal::takeHeldValues(store, settings);
    LoadSettings(settings);
}

bool holdsAnySetting(const SettingsStore &store)
{
    // Every save writes the scalar values, so a set of settings holds some of them.
    return std::any_of(table().begin(), table().end(), [&store](const Entry &entry) {
        return entry.name && store.value(QString::fromLatin1(entry.name)).has_value();
    });
}

QList<StartFileSetAside> startFilesSetAside()
{
    return setAsideFiles();
}

QString defaultSettingText(const QString &name)
{
    for (const Entry &entry : table()) {
        if (entry.name && name.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return (entry.rule ? entry.rule() : entry.defaultValue).toString();
    }
    return QString();
}

void LoadSettings()
{
    const UserSettingsStore store;
    LoadSettings(store);
}

void SaveSettings()
{
    UserSettingsStore store;
    SaveSettings(store);
    store.commit();
}

QVariant ReadSetting(const QString &name, const QVariant &defaultValue, bool numeric)
{
    const UserSettingsStore store;
    const std::optional<QString> text = store.value(name);
    if (!text)
        return defaultValue;
    if (!numeric)
        return *text;
    const std::optional<double> number = settingNumber(*text);
    return number ? QVariant(*number) : defaultValue;
}

void WriteSetting(const QString &name, const QString &value)
{
    UserSettingsStore store;
    store.setValue(name, value);
    store.commit();
}

void WriteSetting(const QString &name, qint64 value)
{
    WriteSetting(name, QString::number(value));
}

void DefaultIfMissing(QString &path, const QString &defaultPath)
{
    // A relative name is taken from the program's folder: the process never changes its
    // current folder.
    const QString resolved = platform::programPath(path);
    QFile file(resolved);
    if (path.isEmpty() || !QFileInfo(resolved).isFile() || !file.open(QIODevice::ReadOnly))
        path = defaultPath;
}

} // namespace settings
