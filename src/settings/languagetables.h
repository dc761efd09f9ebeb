#pragma once

// The language tables and the user style texts: read by ReadConfigFiles from the language
// file next to the program (named by the setting Language), an optional override file the
// user may edit, and the nine user style sheets named by the settings.

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace settings {

// Labels of the kinds of telephone numbers and addresses; always holds at least entry 0.
extern QStringList PhoneLabels;
extern std::array<QString, 21> GroupNames;
extern qint16 GroupCount;
extern std::array<QString, 21> GroupNamesSingular;
extern std::array<QString, 21> AddressGroupNames;
extern qint16 AddressGroupCount;
extern std::array<QString, 21> BirthdayTextExamples;
extern std::array<QString, 21> BirthdayTexts;
extern qint16 BirthdayTextCount;
extern std::array<QString, 21> BirthdayShortTextExamples;
extern std::array<QString, 21> BirthdayShortTexts;
extern qint16 BirthdayShortTextCount;
extern std::array<QString, 21> EventTextExamples;
extern std::array<QString, 21> EventTexts;
extern qint16 EventTextCount;
extern std::array<QString, 9> MoonPhaseNames; // entries 1 to 8
extern std::array<QString, 8> DayDiffTexts; // entries 1 to 7
extern std::array<QString, 28> AddressFieldNames; // entries 1 to 27

// The user style texts, embedded by the pages after their generated style text.
extern QString CSSYearText;
extern QString CSSWeekText;
extern QString CSSMonthText;
extern QString CSSCalendarMonthText;
extern QString CSSListText;
extern QString CSSClassicText;
extern QString CSSDiaryText;
extern QString CSSDayText;
extern QString CSSAddressText;

// What is said of a file chosen or named as a style sheet that is one of the program's own
// files ("Keine CSS-Datei: …"); empty for any other file. A style sheet is written into every
// page, and so into every page exported or printed: a data file would carry the addresses or
// the diary into them, the settings file the paths, the home location and the mail texts.
// Such a file is never read as a style sheet, however its name came into the settings.
QString styleSheetRefusal(const QString &path);

// Reads the user style sheets and the language tables and sets the date formats and the
// address field names.
void ReadConfigFiles();
// One value of the language file or of the override file; "" when missing. Values are cut
// to 199 characters, as the language files have always been read.
QString ReadLanguageText(const QString &section, const QString &key);
QString ReadUserLanguageText(const QString &section, const QString &key);
// The whole content of a file in Windows-1252; a relative path is taken from the program's
// folder. "" when it cannot be read.
QString ReadWholeFile(const QString &path);

// The language file: the program's folder, Language trimmed, ".ini".
QString languageFilePath();
// The override file: Language trimmed and "-user.ini", in the user's config folder
// (CorvessaZT below it) when there, else beside the program.
QString userLanguageFilePath();

// ReadConfigFiles sets the date formats through this: the computations register their
// SetDateFormat and SetDayMonthFormat at start.
void setDateFormatsCallback(std::function<void()> callback);

} // namespace settings
