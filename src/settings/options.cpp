/*
 * Carries the program's settings into the boxes of the options and back, and picks files for those
 * boxes. loadOptionsValues copies the setting globals and the home location into an OptionsValues,
 * checkOptionsValues names the first box whose content cannot be taken, and storeOptionsValues
 * writes the globals, calls the hooks held by optionsEffects, saves, and reads the configuration
 * files again. The check has to run before the store: it compares boxes with the settings still in
 * force, and the store itself refuses nothing but skips, clamps or reads as 0 what it cannot use.
 * The file choosers change a path in the OptionsValues alone, so a picked file becomes a setting
 * with the next store.
 */
#include "settings/options.h"

#include "settings/languagetables.h"
#include "settings/location.h"
#include "settings/ranges.h"
#include "settings/settings.h"
#include "settings/settingsstore.h"

#include "platform/folders.h"
#include "platform/messages.h"
#include "platform/safefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>

namespace settings {

namespace {

// The index is the button and the element is the mode kept in SettingSelectedDisplay. The order
// has to match the buttons; no mode occurs twice, so the two lookups below undo each other.
constexpr std::array<qint16, 8> ButtonModes { 1, 2, 3, 4, 6, 24, 20, 15 };

// loadOptionsValues compares these settings with exactly "true", so the lower-case spelling has to
// stay.
QString checkedText(bool ticked)
{
    return ticked ? QStringLiteral("true") : QStringLiteral("false");
}

// The typed number rounded down into a 16-bit setting; a text without a number reads as 0,
// one too large for the setting leaves it unchanged.
void storeWhole(qint16 &setting, const QString &text)
{
    // floor goes down, not towards zero: 7.9 is stored as 7, but -0.5 as -1.
    const double number = std::floor(optionNumber(text).value_or(0));
    // Compared while still a double, because converting a double beyond the 16-bit range to qint16
    // is undefined.
    if (number < std::numeric_limits<qint16>::min() || number > std::numeric_limits<qint16>::max())
        return;
    setting = qint16(number);
}

// A page font size as typed; a text that gives no size leaves the setting as it was.
void storeFontSize(double &setting, const QString &text)
{
    // The old size stays in two cases: the text holds no number, or pageFontSize gives no size for
    // the number.
    if (const std::optional<double> number = optionNumber(text))
        setting = pageFontSize(*number).value_or(setting);
}

QString wholeText(qint64 value)
{
    return QString::number(value);
}

// Calling an empty std::function throws, so a hook that nobody has set is passed over here. Hooks
// that take an argument are tested where they are called.
void call(const std::function<void()> &f)
{
    if (f)
        f();
}

} // namespace

// Button 5 gives mode 24; -1 (no button chosen) and 8 (past the table) give -1.
qint16 displayModeOfButton(int button)
{
    return button >= 0 && button < int(ButtonModes.size()) ? ButtonModes[size_t(button)] : -1;
}

// Mode 24 gives button 5. A mode that has no button, such as 5, gives -1: no button is then
// chosen, and storeOptionsValues leaves the stored mode as it was.
int buttonOfDisplayMode(qint16 mode)
{
    for (size_t i = 0; i < ButtonModes.size(); ++i)
        if (ButtonModes[i] == mode)
            return int(i);
    return -1;
}

// The place in the list is the hour itself, "00:00" at 0 to "23:00" at 23. ComboDayStart and
// ComboDayEnd are kept as such hours, and checkOptionsValues looks up its message text by hour, so
// an entry added in front or left out would shift them.
QStringList hourEntries()
{
    QStringList hours;
    for (int h = 0; h < 24; ++h)
        hours.append(QStringLiteral("%1:00").arg(h, 2, 10, QLatin1Char('0')));
    return hours;
}

// Takes a full hour with or without ":00" and with blanks around it: "8", "08" and " 20:00 " are
// hours, while "8:30", "24" and "100" give none.
std::optional<int> typedHour(const QString &text)
{
    static const QRegularExpression hour(QStringLiteral("^\\s*(\\d{1,2})(?::00)?\\s*$"));
    const QRegularExpressionMatch match = hour.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // One or two digits cannot overflow and cannot be negative, so just the upper bound is left to
    // test.
    const int h = match.captured(1).toInt();
    return h <= 23 ? std::optional<int>(h) : std::nullopt;
}

// Writes the number with the decimal sign of the current locale but without group separators: a
// German "1.234" for 1234 could otherwise be read back as a fraction.
QString optionNumberText(double value, int significantDigits)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', significantDigits);
}

// Loading aside, the checks and the store both read their boxes through this, so they see the same
// number in the same text.
std::optional<double> optionNumber(const QString &text)
{
    return settingNumber(text);
}

// Turns just the blank and the line break back into plain text; any other percent sequence stays
// visible as it is stored.
QString mailTextShown(const QString &stored)
{
    QString text = stored;
    text.replace(QLatin1String("%20"), QLatin1String(" "));
    text.replace(QLatin1String("%0D%0A"), QLatin1String("\r\n"));
    return text;
}

// The reverse of mailTextShown: "a b", a line break and "c" become "a%20b%0D%0Ac". Line breaks
// have to come as "\r\n"; a lone "\n" is stored unchanged. A "%20" typed by hand comes back as a
// blank.
QString mailTextStored(const QString &shown)
{
    QString text = shown;
    text.replace(QLatin1String(" "), QLatin1String("%20"));
    text.replace(QLatin1String("\r\n"), QLatin1String("%0D%0A"));
    return text;
}

// Copies place p into the boxes. The table itself is not touched: the chosen city becomes the home
// location when storeOptionsValues writes the boxes into element 0.
void ComboLocation_Click(OptionsValues &values, int p)
{
    // With an index of -1 or an empty table the boxes keep what they hold.
    if (p < 0 || p >= Locations.size())
        return;
    const LocationRecord &place = Locations.at(p);
    values.TextLongDeg = wholeText(place.LongitudeDegrees);
    values.TextLongMin = wholeText(place.LongitudeMinutes);
    values.TextLongSec = wholeText(place.LongitudeSeconds);
    values.TextLongDir = place.LongitudeDirection;
    values.TextLatDeg = wholeText(place.LatitudeDegrees);
    values.TextLatMin = wholeText(place.LatitudeMinutes);
    values.TextLatSec = wholeText(place.LatitudeSeconds);
    values.TextLatDir = place.LatitudeDirection;
    // A float carries about seven decimal digits. More would show its rounding error: 5.3 held as
    // a float would appear as 5.300000190734863.
    values.TextDiffGMT = optionNumberText(place.DifferenceToGMT, 7);
    values.TextNN = optionNumberText(place.HeightAboutSeaLevel, 7);
    values.ComboLocation = place.LocationName;
}

// Where a setting holds something its control cannot show, the control gets -1 or a default, and
// the store is written to match; a change to one of these conversions needs the same change there.
OptionsValues loadOptionsValues()
{
    OptionsValues v;
    v.TextEmailSubject = mailTextShown(SettingEmailSubject);
    v.TextEmailText = mailTextShown(SettingEmailText);
    v.CheckForceDiaryPassword = SettingForceDiaryPassword;
    v.CheckShowCalendarAfterEdit = SettingShowCalendarAfterDiaryEdit;
    v.TextAddressToEventCategory = SettingAddressBirthdayCategory;
    v.CheckYearDaystrings = SettingHTMLYearShowDaystrings;
    v.CheckYearWeeks = SettingHTMLYearShowWeeks;
    v.TextHTMLYearFontSize = optionNumberText(SettingHTMLYearFontSize);
    // Mode 2 is option 1 and anything else is option 0. The store writes back 2 or 1, so some
    // other stored value turns into 1.
    v.MoonOption = SettingMoonGraphics == 2 ? 1 : 0;
    v.TextNavigationFontSize = wholeText(SettingNavigationFontSize);
    // Any set but 0 and 1 shows as no choice (-1), which the store takes as a reason to leave the
    // setting alone.
    v.ComboIconSet
        = SettingToolbarIconSet == 0 || SettingToolbarIconSet == 1 ? SettingToolbarIconSet : -1;
    v.CheckGroupByCompany = SettingGroupByCompany;
    v.CheckAlarmbehaviour = SettingAlarmBehaviour == QLatin1String("window");
    v.CheckMinimize = SettingStandByOnMinimize;
    v.CheckSystemClose = SettingStandByOnSystemClose;
    // An hour outside 0 to 23 shows as no choice. The two boxes differ from there on: without a
    // start the old setting is kept, without an end checkOptionsValues refuses.
    v.ComboDayStart = SettingDayStart >= 0 && SettingDayStart <= 23 ? SettingDayStart : -1;
    v.ComboDayEnd = SettingDayEnd >= 0 && SettingDayEnd <= 23 ? SettingDayEnd : -1;
    v.TextNavigationColor = SettingNavigationColor;
    v.TextHolidays = SettingHolidayFilename;
    v.CheckShowWeekNumbers = SettingShowWeekNumbers;
    v.TextDefaultDuration = wholeText(SettingDefaultDuration);
    // The loop is bounded by CheckIcon here and by ToolbarIconFlags in the store, so the two
    // arrays have to be of equal length.
    for (size_t i = 0; i < v.CheckIcon.size(); ++i)
        v.CheckIcon[i] = ToolbarIconFlags[i];
    v.CheckShowTimer = SettingShowTimer;
    v.TextWatch = SettingClockFilename;
    v.TextDefaultDaysBefore = wholeText(SettingDefaultDaysBefore);
    v.Dir1 = SettingPicturePath;
    v.TextDiaryTitle = SettingDiaryTitle;
    v.TextCustomLabel = CustomLabels;

    v.ComboLocationEntries.clear();
    // An entry's place in the list equals its index in Locations, which is what
    // ComboLocation_Click takes. Both bounds are needed because the count and the list are kept
    // separately.
    for (int i = 0; i < Locations.size() && i <= CityCount; ++i)
        v.ComboLocationEntries.append(Locations.at(i).LocationName);
    // Element 0 is the home location, so the boxes start out with it.
    ComboLocation_Click(v, 0);

    v.CheckUsePrimaryNumber = SettingUsePrimaryNumber;
    // The box says the opposite of the setting: it is ticked when SettingEndCorvessa is off. The
    // store turns it round again.
    v.CheckEndCorvessa = !SettingEndCorvessa;
    v.CheckUseInternationalDateFormat = SettingUseInternationalDate;
    v.CheckChangeDefaultFilenameOnOpen
        = SettingChangeDefaultFilenameOnOpen == QLatin1String("true");
    v.TextDefaultFilename = SettingDefaultFilename;
    v.TextAddressFileName = SettingDefaultAddressFilename;
    v.TextDiaryFilename = SettingDefaultDiaryFilename;
    v.TextNotesFilename = SettingDefaultNotesFilename;
    v.CheckAutomaticStartup = SettingStartAtStartUp == QLatin1String("true");
    v.CheckStartMinimize = SettingStartMinimize == QLatin1String("true");
    v.CheckEventMinimize = SettingEventMinimize == QLatin1String("true");
    v.TextAddressCSS = SettingCSSAddressFile;
    v.TextYearCSS = SettingCSSYearFile;
    v.TextClassicCSS = SettingCSSClassicFile;
    v.TextWeekCSS = SettingCSSWeekFile;
    v.TextMonthCSS = SettingCSSMonthFile;
    v.TextListCSS = SettingCSSListFile;
    v.TextDiaryCSS = SettingCSSDiaryFile;
    v.TextDayCSS = SettingCSSDayFile;
    v.ColorWeekdayBack = SettingColorWeekdayBack;
    v.ColorWeekenddayBack = SettingColorWeekenddayBack;
    v.ColorSelecteddayBack = SettingColorSelecteddayBack;
    v.ColorSpecialEvent = SettingColorSpecialEvent;
    v.ColorWeekdayText = SettingColorWeekdayText;
    v.ColorWeekenddayText = SettingColorWeekenddayText;
    v.ColorSelecteddayText = SettingColorSelecteddayText;
    v.ColorSpecialEventText = SettingColorSpecialEventText;
    v.TextFont = SettingHTMLFontName;
    v.TextFontSize = optionNumberText(SettingHTMLFontSize);
    v.TextBackgroundGraphic = SettingHTMLBackgroundGraphic;
    v.OptionDisplay = buttonOfDisplayMode(SettingSelectedDisplay);
    v.OptionWeekDisplay = SettingShowShortInWeek == 0 ? 0 : 1;
    v.TextSoundFile = SettingSoundFile;
    v.CheckPlaySound = SettingPlaySound;
    v.CheckHolidays = SettingDisplayHolidays;
    v.CheckDisableTooltips = SettingDisableTooltips;
    v.CheckNoSplash = SettingNoSplashScreen == 1 ? 1 : 0;
    v.CheckBirthdayAsAddress = SettingBirthdayAsAddress;
    v.CheckShowDayInTaskbar = SettingShowDayInTaskbar;
    v.CheckShowEventsInTaskbar = SettingShowEventsInTaskbar;
    v.CheckShowWholeDayInTaskbar = SettingShowWholeDayInTaskbar;
    v.CheckShowOldEvents = SettingShowOldEvents;
    return v;
}

// Returns the first slip it meets, with the name of the box, the message and its title, or nothing
// when the values may be stored. It changes neither the values nor the settings.
std::optional<OptionsRefusal> checkOptionsValues(const OptionsValues &v)
{
    if (v.ComboDayEnd < 0)
        return OptionsRefusal { QStringLiteral("ComboDayEnd"),
            QStringLiteral("Bitte eine volle Stunde von 0 bis 23 eingeben, zum Beispiel 20 oder "
                           "20:00."),
            QStringLiteral("Tagesansicht") };
    // The grid runs from the start's hour to the end's; an end before the start is refused
    // rather than moved behind the start without a word.
    const int dayStart = v.ComboDayStart >= 0 ? v.ComboDayStart : SettingDayStart;
    // With no start chosen the stored one counts, since the store will keep it. Start 8 with end 7
    // is refused with "08:00" in the message; end 8 passes. value() gives an empty text instead of
    // failing should the stored start lie outside 0 to 23.
    if (v.ComboDayEnd < dayStart)
        return OptionsRefusal { QStringLiteral("ComboDayEnd"),
            QStringLiteral("Das Ende der Tagesansicht liegt vor ihrem Start. Bitte eine volle "
                           "Stunde von %1 bis 23:00 eingeben.")
                .arg(hourEntries().value(dayStart)),
            QStringLiteral("Tagesansicht") };
    // A box that holds no number is said, not stored as 0 (0 degrees of latitude is the
    // equator).
    const struct
    {
        const char *box;
        // A reference into v, so the table is valid only as long as v is.
        const QString &text;
        NumberRange range;
        bool latitude;
    } coordinates[] = {
        { "TextLongDeg", v.TextLongDeg, LongitudeDegrees, false },
        { "TextLongMin", v.TextLongMin, ArcMinutes, false },
        { "TextLongSec", v.TextLongSec, ArcMinutes, false },
        { "TextLatDeg", v.TextLatDeg, LatitudeDegrees, true },
        { "TextLatMin", v.TextLatMin, ArcMinutes, true },
        { "TextLatSec", v.TextLatSec, ArcMinutes, true },
    };
    for (const auto &c : coordinates) {
        const std::optional<double> number = optionNumber(c.text);
        // The test for a missing number has to come first, as dereferencing an empty optional is
        // undefined.
        if (!number || !c.range.contains(*number))
            return OptionsRefusal { QString::fromLatin1(c.box), coordinateMessage(c.latitude),
                QString() };
    }
    // Each box in its range, the three together may still pass the pole or the date line;
    // said at the box that takes them past it. Read as OK stores them, rounded down.
    for (size_t first : { size_t(0), size_t(3) }) {
        // Reads degrees, minutes or seconds (i is 0, 1 or 2) of the group that begins at row
        // first: longitude at 0, latitude at 3. This rests on the order of the rows above; the
        // loop before has made sure that each text holds a number.
        const auto part = [&](size_t i) {
            return std::floor(optionNumber(coordinates[first + i].text).value_or(0));
        };
        const bool latitude = coordinates[first].latitude;
        // The result counts within the group, so it is added to the group's first row: 1 for the
        // latitude means row 3 + 1, TextLatMin.
        if (const std::optional<int> beyond
            = coordinatePartBeyond(part(0), part(1), part(2), latitude))
            return OptionsRefusal { QString::fromLatin1(coordinates[first + size_t(*beyond)].box),
                coordinateMessage(latitude), QString() };
    }
    // Tested unrounded, because the store keeps the fraction: places may lie 5.5 hours ahead.
    const std::optional<double> difference = optionNumber(v.TextDiffGMT);
    if (!difference || !GMTDifferenceHours.contains(*difference))
        return OptionsRefusal { QStringLiteral("TextDiffGMT"), rangeMessage(GMTDifferenceHours),
            QStringLiteral("Unterschied zur GMT") };
    const std::optional<double> height = optionNumber(v.TextNN);
    // Tested rounded down, as the store will round it: -0.5 metres is tested as -1.
    if (!height || !HeightMetres.contains(std::floor(*height)))
        return OptionsRefusal { QStringLiteral("TextNN"), rangeMessage(HeightMetres),
            QStringLiteral("Höhe über NN") };
    // Read as OK reads them: the lead days rounded, the minutes rounded down. Fewer lead days
    // than none would be every new record's, and a negative length would end a new
    // appointment before it starts.
    if (!LeadDays.contains(std::nearbyint(optionNumber(v.TextDefaultDaysBefore).value_or(0))))
        return OptionsRefusal { QStringLiteral("TextDefaultDaysBefore"), rangeMessage(LeadDays),
            QStringLiteral("Standard Vorlauf (Tage)") };
    // "45,9" is tested as 45. A box without a number counts as 0 here as in storeWhole, so the
    // range decides whether that passes.
    if (!AppointmentMinutes.contains(std::floor(optionNumber(v.TextDefaultDuration).value_or(0))))
        return OptionsRefusal { QStringLiteral("TextDefaultDuration"),
            rangeMessage(AppointmentMinutes), QStringLiteral("Standard Termin Dauer") };
    // A style sheet typed into its box is checked as one picked with "..." is. One the
    // settings already held is left to the reading, which never takes it.
    const struct
    {
        const char *box;
        const QString &path;
        const QString &stored;
    } styleSheets[] = {
        { "TextAddressCSS", v.TextAddressCSS, SettingCSSAddressFile },
        { "TextClassicCSS", v.TextClassicCSS, SettingCSSClassicFile },
        { "TextListCSS", v.TextListCSS, SettingCSSListFile },
        { "TextDayCSS", v.TextDayCSS, SettingCSSDayFile },
        { "TextWeekCSS", v.TextWeekCSS, SettingCSSWeekFile },
        { "TextMonthCSS", v.TextMonthCSS, SettingCSSMonthFile },
        { "TextYearCSS", v.TextYearCSS, SettingCSSYearFile },
        { "TextDiaryCSS", v.TextDiaryCSS, SettingCSSDiaryFile },
    };
    for (const auto &sheet : styleSheets) {
        // An empty box means no style sheet and needs no test.
        if (sheet.path == sheet.stored || sheet.path.trimmed().isEmpty())
            continue;
        if (const QString refusal = styleSheetRefusal(sheet.path); !refusal.isEmpty())
            return OptionsRefusal { QString::fromLatin1(sheet.box), refusal,
                QStringLiteral("CSS-Datei auswählen") };
    }
    // One file as the start file of two roles: the next start opens it once. A box the user
    // left as it was is left to that start.
    const struct
    {
        // The order of the rows, calendar, address, diary, notes, is the index that
        // startFileRefusal receives. runOptionsFileChooser builds its list in the same order.
        const char *box;
        const QString &path;
        const QString &stored;
    } startFiles[] = {
        { "TextDefaultFilename", v.TextDefaultFilename, SettingDefaultFilename },
        { "TextAddressFileName", v.TextAddressFileName, SettingDefaultAddressFilename },
        { "TextDiaryFilename", v.TextDiaryFilename, SettingDefaultDiaryFilename },
        { "TextNotesFilename", v.TextNotesFilename, SettingDefaultNotesFilename },
    };
    const OptionsEffects &fx = optionsEffects();
    QStringList named;
    // The list holds the unchanged boxes too, so that a changed one can be compared with them.
    for (const auto &file : startFiles)
        named.append(file.path.trimmed());
    // Without the hook there is nothing to ask, and the whole loop is skipped.
    for (int i = 0; i < int(std::size(startFiles)) && fx.startFileRefusal; ++i) {
        const auto &file = startFiles[i];
        // Compared trimmed, because the store trims these four names: a blank added at the end is
        // no change.
        if (file.path.trimmed() == file.stored || file.path.trimmed().isEmpty())
            continue;
        if (const QString refusal = fx.startFileRefusal(i, named); !refusal.isEmpty())
            return OptionsRefusal { QString::fromLatin1(file.box), refusal, QString() };
    }
    return std::nullopt;
}

// The one set of hooks, made at the first call and shared by reference, so that callers can fill
// in single hooks. An unset hook is passed over, except fileKind: without it the chooser refuses
// every start file.
OptionsEffects &optionsEffects()
{
    static OptionsEffects effects;
    return effects;
}

// Gives the resolved path of the sound file, or "" for a blank text, a folder or a file that
// cannot be opened. The store and soundTest both judge a file by it.
QString readableSoundFile(const QString &text)
{
    if (text.trimmed().isEmpty())
        return QString();
    QFile file(platform::programPath(text));
    // Opening is the test that the file may be read; it is closed again when the QFile goes out of
    // scope.
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
        return QString();
    return file.fileName();
}

// To be called with values that checkOptionsValues has passed. A hook runs after the setting it
// concerns has been assigned, and saving comes after the last assignment; keep both orders when
// adding a setting.
void storeOptionsValues(const OptionsValues &v)
{
    const OptionsEffects &fx = optionsEffects();

    SettingEmailSubject = mailTextStored(v.TextEmailSubject);
    SettingEmailText = mailTextStored(v.TextEmailText);

    SettingForceDiaryPassword = qint16(v.CheckForceDiaryPassword);
    SettingShowCalendarAfterDiaryEdit = qint16(v.CheckShowCalendarAfterEdit);
    SettingAddressBirthdayCategory = v.TextAddressToEventCategory;

    SettingHTMLYearShowDaystrings = qint16(v.CheckYearDaystrings);
    SettingHTMLYearShowWeeks = qint16(v.CheckYearWeeks);
    storeFontSize(SettingHTMLYearFontSize, v.TextHTMLYearFontSize);

    SettingMoonGraphics = v.MoonOption == 0 ? 1 : 2;

    storeWhole(SettingNavigationFontSize, v.TextNavigationFontSize);
    // storeWhole leaves 0 for a text without a number and may keep an older value, so the limits
    // are applied to the setting afterwards, and the hook below gets the limited size.
    SettingNavigationFontSize
        = qint16(std::clamp<double>(SettingNavigationFontSize, MinNavigationFontSize, MaxFontSize));
    if (fx.setNavigationFontSize)
        fx.setNavigationFontSize(SettingNavigationFontSize);

    if (v.ComboIconSet >= 0)
        SettingToolbarIconSet = qint16(v.ComboIconSet);
    call(fx.setToolbarImages);

    SettingGroupByCompany = qint16(v.CheckGroupByCompany);
    SettingAlarmBehaviour
        = v.CheckAlarmbehaviour ? QStringLiteral("window") : QStringLiteral("standard");
    SettingStandByOnMinimize = qint16(v.CheckMinimize);
    SettingStandByOnSystemClose = qint16(v.CheckSystemClose);

    // The start has to be stored before the end, which is compared with SettingDayStart just
    // below.
    if (v.ComboDayStart >= 0)
        SettingDayStart = qint16(v.ComboDayStart);
    // The end as typed: checkOptionsValues refuses one that is no hour or lies before the
    // start, and an end at the start's hour is a grid of that hour.
    if (v.ComboDayEnd >= SettingDayStart)
        SettingDayEnd = qint16(v.ComboDayEnd);

    SettingNavigationColor = v.TextNavigationColor;
    if (fx.setNavigationColor)
        fx.setNavigationColor(SettingNavigationColor);

    SettingHolidayFilename = v.TextHolidays;
    // The hook takes no file name, so the setting has to hold the new one before the call.
    call(fx.reloadHolidays);

    SettingShowWeekNumbers = qint16(v.CheckShowWeekNumbers);
    if (fx.setNavigationWeekNumbers)
        fx.setNavigationWeekNumbers(SettingShowWeekNumbers != 0);

    storeWhole(SettingDefaultDuration, v.TextDefaultDuration);
    for (size_t i = 0; i < ToolbarIconFlags.size(); ++i)
        ToolbarIconFlags[i] = qint16(v.CheckIcon[i]);
    SettingShowTimer = qint16(v.CheckShowTimer);

    SettingClockFilename = v.TextWatch;
    if (fx.loadClockFace)
        fx.loadClockFace(SettingClockFilename);

    {
        // Rounded to the nearest whole day, a half to the even one.
        const int previous = std::fegetround();
        // nearbyint follows the rounding mode in force, so the mode is set for this one call and
        // then put back for the rest of the program: 2.5 days become 2, and 3.5 become 4.
        std::fesetround(FE_TONEAREST);
        const double days = std::nearbyint(optionNumber(v.TextDefaultDaysBefore).value_or(0));
        std::fesetround(previous);
        // Tested before the cast, as in storeWhole; a number too large leaves the old lead time.
        if (days >= std::numeric_limits<qint16>::min()
            && days <= std::numeric_limits<qint16>::max())
            SettingDefaultDaysBefore = qint16(days);
    }
    SettingPicturePath = v.Dir1;
    SettingDiaryTitle = v.TextDiaryTitle;
    CustomLabels = v.TextCustomLabel;

    SettingCSSAddressFile = v.TextAddressCSS;
    SettingCSSYearFile = v.TextYearCSS;
    SettingCSSClassicFile = v.TextClassicCSS;
    SettingCSSWeekFile = v.TextWeekCSS;
    SettingCSSMonthFile = v.TextMonthCSS;
    SettingCSSListFile = v.TextListCSS;
    SettingCSSDiaryFile = v.TextDiaryCSS;
    SettingCSSDayFile = v.TextDayCSS;

    // Element 0 is the home location and has to exist before it can be written.
    if (Locations.isEmpty())
        Locations.append(LocationRecord());
    // The reference is taken after the append, which may move the elements; nothing may be added
    // to the list while it is in use.
    LocationRecord &home = Locations[0];
    storeWhole(home.LongitudeDegrees, v.TextLongDeg);
    storeWhole(home.LongitudeMinutes, v.TextLongMin);
    storeWhole(home.LongitudeSeconds, v.TextLongSec);
    home.LongitudeDirection = v.TextLongDir;
    storeWhole(home.LatitudeDegrees, v.TextLatDeg);
    storeWhole(home.LatitudeMinutes, v.TextLatMin);
    storeWhole(home.LatitudeSeconds, v.TextLatSec);
    home.LatitudeDirection = v.TextLatDir;
    // Hours with "," or "." alike; a text that is no number leaves the difference as it is.
    if (const auto difference = optionNumber(v.TextDiffGMT))
        home.DifferenceToGMT = float(*difference);
    // Unlike the difference above, a text without a number is stored as 0 here.
    home.HeightAboutSeaLevel = float(std::floor(optionNumber(v.TextNN).value_or(0)));
    home.LocationName = v.ComboLocation;

    SettingHTMLFontName = fontFamilyName(v.TextFont.trimmed());
    storeFontSize(SettingHTMLFontSize, v.TextFontSize);
    // No picture is kept as a single blank, which is loaded into the box and stored again
    // unchanged; isEmpty on the setting does not detect it.
    SettingHTMLBackgroundGraphic
        = v.TextBackgroundGraphic.isEmpty() ? QStringLiteral(" ") : v.TextBackgroundGraphic;

    SettingColorWeekdayBack = v.ColorWeekdayBack;
    SettingColorWeekenddayBack = v.ColorWeekenddayBack;
    SettingColorSelecteddayBack = v.ColorSelecteddayBack;
    SettingColorSpecialEvent = v.ColorSpecialEvent;
    SettingColorWeekdayText = v.ColorWeekdayText;
    SettingColorWeekenddayText = v.ColorWeekenddayText;
    SettingColorSelecteddayText = v.ColorSelecteddayText;
    SettingColorSpecialEventText = v.ColorSpecialEventText;

    SettingDefaultFilename = v.TextDefaultFilename.trimmed();
    SettingDefaultAddressFilename = v.TextAddressFileName.trimmed();
    SettingDefaultDiaryFilename = v.TextDiaryFilename.trimmed();
    SettingDefaultNotesFilename = v.TextNotesFilename.trimmed();

    SettingChangeDefaultFilenameOnOpen = checkedText(v.CheckChangeDefaultFilenameOnOpen);
    SettingStartAtStartUp = checkedText(v.CheckAutomaticStartup);
    SettingStartMinimize = checkedText(v.CheckStartMinimize);
    SettingEventMinimize = checkedText(v.CheckEventMinimize);

    SettingUsePrimaryNumber = v.CheckUsePrimaryNumber;
    SettingEndCorvessa = !v.CheckEndCorvessa;
    if (fx.setUnloadCaption)
        fx.setUnloadCaption(
            SettingEndCorvessa ? QStringLiteral("Beenden") : QStringLiteral("Stand By"));

    SettingUseInternationalDate = v.CheckUseInternationalDateFormat;
    call(fx.setDateFormats);

    SettingShowShortInWeek = v.OptionWeekDisplay == 0 ? 0 : 1;
    // No button is chosen when the stored mode has none; that mode is then kept instead of being
    // overwritten with -1.
    if (v.OptionDisplay >= 0)
        SettingSelectedDisplay = displayModeOfButton(v.OptionDisplay);

    const QString sound = readableSoundFile(v.TextSoundFile);
    if (!sound.isEmpty()) {
        // The text is stored as typed, not as the resolved path, so a name relative to the
        // program's folder stays relative.
        SettingSoundFile = v.TextSoundFile;
        SettingPlaySound = qint16(v.CheckPlaySound);
    } else {
        // A file that cannot be read loses both its name and its tick, so a sound is never left
        // switched on without a file.
        SettingSoundFile.clear();
        SettingPlaySound = 0;
    }

    SettingDisplayHolidays = qint16(v.CheckHolidays);
    SettingDisableTooltips = v.CheckDisableTooltips;
    if (SettingDisableTooltips)
        call(fx.clearBrowserTooltip);

    SettingNoSplashScreen = qint16(v.CheckNoSplash);
    SettingBirthdayAsAddress = qint16(v.CheckBirthdayAsAddress);
    SettingShowDayInTaskbar = qint16(v.CheckShowDayInTaskbar);
    SettingShowEventsInTaskbar = qint16(v.CheckShowEventsInTaskbar);
    SettingShowWholeDayInTaskbar = qint16(v.CheckShowWholeDayInTaskbar);
    SettingShowOldEvents = qint16(v.CheckShowOldEvents);

    // Everything has been assigned by now; a setting changed after this call would miss being
    // saved.
    SaveSettings();
    SetAutostart();
    call(fx.buildStyleSheets);
    // Reads the style sheets under the names just stored; without it the pages would keep the
    // former style texts until the next reading.
    ReadConfigFiles();
}

namespace {

// What one file box needs for its chooser: the dialog's wording and start folder, the tests a
// picked file has to pass, and the box that receives the path.
struct ChooserMember
{
    const char *title;
    enum class Start { DataFile, NotesFile, ProgramFolder, ClockFile, CssFolder } start;
    const char *filter; // nullptr: keeps the filter of the chooser used before
    bool testExists;
    const char *existsTitle; // "" for none of its own
    // Also marks the box as one of the four start files, which are put to startFileRefusal as
    // well.
    const char *kind; // nullptr: no kind test
    const char *kindMessage;
    // A pointer to member names the box without binding the table to a particular OptionsValues.
    QString OptionsValues::*field;
};

// The value of the enumerator is the row number and is not tested against the table's length, so
// rows and enumerators have to stay in the same order. The first four rows must also remain
// calendar, address, diary and notes, the order of the start files.
const ChooserMember &memberOf(OptionsFileChooser chooser)
{
    using S = ChooserMember::Start;
    using V = OptionsValues;
    // Label and pattern alternate, each closed by "|".
    static const char *const css = "CSS-Dateien (*.css)|*.css|";
    static const ChooserMember members[] = {
        { "Datei öffnen", S::DataFile, "Corvessa ZT Kalender Dateien (*.cvk; *.xml)|*.cvk;*.xml|",
            true, "", "calendar", "Keine Corvessa Kalender-Datei", &V::TextDefaultFilename },
        { "Datei öffnen", S::DataFile, "Corvessa ZT Adress Dateien (*.cva; *.xml)|*.cva;*.xml|",
            true, "Open File", "address", "Keine Corvessa Adressen-Datei",
            &V::TextAddressFileName },
        { "Datei öffnen", S::DataFile, "Corvessa ZT Tagebuchdateien (*.cvt)|*.cvt|", true,
            "Open File", "diary", "Keine Corvessa Tagebuchdatei", &V::TextDiaryFilename },
        { "Datei öffnen", S::NotesFile, "Corvessa ZT Notizdateien (*.cvn)|*.cvn|", true,
            "Open File", "notes", "Keine Corvessa Notizdatei", &V::TextNotesFilename },
        { "Feiertags Datei öffnen", S::ProgramFolder, "Corvessa ZT Feiertagsdateien (*.cvh)|*.cvh|",
            true, "Open File", nullptr, nullptr, &V::TextHolidays },
        { "Sound-Datei bestimmen", S::DataFile, "Wave-Dateien (*.wav)|*.wav|", true, "Open File",
            nullptr, nullptr, &V::TextSoundFile },
        { "Grafik für Uhr auswählen", S::ClockFile, "Gif-Dateien (*.gif)|*.gif|", true, "Open File",
            nullptr, nullptr, &V::TextWatch },
        { "Hintergrundbild auswählen", S::ProgramFolder, nullptr, false, "", nullptr, nullptr,
            &V::TextBackgroundGraphic },
        { "CSS-Datei auswählen", S::CssFolder, css, false, "", nullptr, nullptr,
            &V::TextClassicCSS },
        { "CSS-Datei auswählen", S::CssFolder, css, false, "", nullptr, nullptr, &V::TextListCSS },
        { "CSS-Datei auswählen", S::CssFolder, css, false, "", nullptr, nullptr, &V::TextDayCSS },
        { "CSS-Datei auswählen", S::CssFolder, css, false, "", nullptr, nullptr, &V::TextWeekCSS },
        { "CSS-Datei auswählen", S::CssFolder, css, false, "", nullptr, nullptr, &V::TextMonthCSS },
        { "CSS-Datei auswählen", S::CssFolder, css, false, "", nullptr, nullptr, &V::TextYearCSS },
        { "CSS-Datei auswählen", S::CssFolder, css, false, "", nullptr, nullptr,
            &V::TextAddressCSS },
        { "CSS-Datei auswählen", S::CssFolder, "Tagebuch CSS-Dateien (*.css)|tagebuch*.css|", false,
            "", nullptr, nullptr, &V::TextDiaryCSS },
    };
    return members[int(chooser)];
}

// A start folder given as a file's path starts in that file's folder.
QString folderOfPath(const QString &path)
{
    if (path.isEmpty())
        return QString();
    const QFileInfo info(platform::programPath(path));
    // A path that does not exist counts as a file, so its parent folder is taken: "data/my.cvk"
    // starts in "data" even when the file is gone.
    return info.isDir() ? info.absoluteFilePath() : info.absolutePath();
}

} // namespace

// True only when a picked path has been put into its box. A cancelled dialog or a failed test
// returns false with the values unchanged, though the remembered filter may have moved on.
bool runOptionsFileChooser(OptionsFileChooser chooser, OptionsValues &values,
    OptionsChooserState &state, const platform::OpenFileDialog &openDialog)
{
    const ChooserMember &m = memberOf(chooser);
    platform::FileDialogRequest request;
    request.title = QString::fromUtf8(m.title);
    switch (m.start) {
    case ChooserMember::Start::DataFile:
        // The data file's location goes first; the start calendar's folder serves when none is
        // set.
        request.initialFolder = folderOfPath(
            SettingDataFileLocation.isEmpty() ? SettingDefaultFilename : SettingDataFileLocation);
        break;
    case ChooserMember::Start::NotesFile:
        request.initialFolder = folderOfPath(SettingDefaultNotesFilename);
        break;
    case ChooserMember::Start::ClockFile:
        request.initialFolder = folderOfPath(SettingClockFilename);
        break;
    case ChooserMember::Start::ProgramFolder:
        request.initialFolder = platform::programFolder();
        break;
    case ChooserMember::Start::CssFolder:
        request.initialFolder = QDir(platform::programFolder()).filePath(QStringLiteral("css"));
        break;
    }
    // The filter is remembered before the dialog opens, so it counts even if the user cancels. The
    // background picture has none of its own and shows the one left by the previous chooser.
    if (m.filter)
        state.filter = QString::fromUtf8(m.filter);
    request.filter = state.filter;
    if (!openDialog)
        return false;
    const std::optional<QString> chosen = openDialog(request);
    if (!chosen || chosen->isEmpty())
        return false;
    const QString path = *chosen;
    if (m.testExists && platform::refuseUnreadableFile(path, QString::fromUtf8(m.existsTitle)))
        return false;
    const OptionsEffects &fx = optionsEffects();
    // A start file box takes no file that the program keeps for itself (a ".bak" copy, the
    // settings file) nor one that another box names, before a password of it is asked.
    if (m.kind && fx.startFileRefusal) {
        // Built from the boxes, not from the settings, so that a file picked a moment ago in
        // another box counts although it is not stored yet.
        QStringList startFiles { values.TextDefaultFilename, values.TextAddressFileName,
            values.TextDiaryFilename, values.TextNotesFilename };
        const int box = int(chooser);
        // The chooser's value serves as the index; it stays within 0 to 3 because only the first
        // four rows have a kind.
        startFiles[box] = path;
        if (const QString refusal = fx.startFileRefusal(box, startFiles); !refusal.isEmpty()) {
            ui::MsgBox(refusal, ui::Buttons::Ok, ui::Icon::Critical, QString::fromUtf8(m.title));
            return false;
        }
    }
    if (m.kind) {
        // Without the hook the kind is "none", which matches no row, so the file is refused with
        // the row's own message.
        const QString kind = fx.fileKind ? fx.fileKind(path) : QStringLiteral("none");
        // The kind test has said why a file cannot be read.
        if (kind == QLatin1String("unreadable"))
            return false;
        if (kind != QLatin1String(m.kind)) {
            ui::MsgBox(QString::fromUtf8(m.kindMessage), ui::Buttons::Ok, ui::Icon::Critical);
            return false;
        }
    }
    // The box is written last, after every test has passed.
    values.*(m.field) = path;
    return true;
}

// Tries the file named in the box, which need not be stored yet, and hands play the resolved path.
// A file that cannot be used is reported even when no play function is given.
void soundTest(const QString &soundFile, const std::function<void(const QString &path)> &play)
{
    const QString path = readableSoundFile(soundFile);
    if (path.isEmpty()) {
        ui::MsgBox(
            QStringLiteral("Keine gültige Sound-Datei"), ui::Buttons::Ok, ui::Icon::Critical);
        return;
    }
    if (play)
        play(path);
}

} // namespace settings
