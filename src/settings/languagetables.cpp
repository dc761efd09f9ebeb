/*
 * Fills the global text tables and the nine style sheet texts from the files the settings name.
 * ReadConfigFiles runs the whole pass: the style sheets first, then the base language file and the
 * user's override, each loaded once and handed to the reader helpers, whose answers become the
 * counts. The tables are overwritten in place and not cleared, so the counts, not the array sizes,
 * say which list entries are valid. The date formats callback runs once the language tables are
 * filled.
 */
#include "settings/languagetables.h"

#include "settings/settings.h"
#include "settings/settingsstore.h"

#include "platform/cp1252.h"
#include "platform/folders.h"
#include "platform/inifile.h"
#include "platform/safefile.h"
#include "platform/textutils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace settings {

// Keeps at least one element, if only an empty one, because readPhoneLabels writes element 0 by
// index.
QStringList PhoneLabels { QString() };
std::array<QString, 21> GroupNames;
qint16 GroupCount = 0;
std::array<QString, 21> GroupNamesSingular;
std::array<QString, 21> AddressGroupNames;
qint16 AddressGroupCount = 0;
std::array<QString, 21> BirthdayTextExamples;
std::array<QString, 21> BirthdayTexts;
qint16 BirthdayTextCount = 0;
std::array<QString, 21> BirthdayShortTextExamples;
std::array<QString, 21> BirthdayShortTexts;
qint16 BirthdayShortTextCount = 0;
std::array<QString, 21> EventTextExamples;
std::array<QString, 21> EventTexts;
qint16 EventTextCount = 0;
// These three are filled from index 1 (to 8, 7 and 27), hence one element more than there are
// texts.
std::array<QString, 9> MoonPhaseNames;
std::array<QString, 8> DayDiffTexts;
std::array<QString, 28> AddressFieldNames;

QString CSSYearText;
QString CSSWeekText;
QString CSSMonthText;
QString CSSCalendarMonthText;
QString CSSListText;
QString CSSClassicText;
QString CSSDiaryText;
QString CSSDayText;
QString CSSAddressText;

namespace {

std::function<void()> dateFormatsCallback;

constexpr int MaxLanguageValue = 199;

// One language file, read once per pass.
class LanguageFile
{
public:
    explicit LanguageFile(const QString &path) { m_file.load(path); }
    QString text(const QString &section, const QString &key) const
    {
        // Trimmed first and cut afterwards, so blanks at the front do not use up the 199
        // characters.
        return platform::TrimNull(m_file.value(section, key)).left(MaxLanguageValue);
    }
    QString text(const QString &section, int key) const
    {
        return text(section, QString::number(key));
    }

private:
    platform::IniFile m_file;
};

// A list of up to 21 entries, from key 0 up to the first empty one; the override replaces
// the whole list when it has entry 0. Answers the count.
qint16 readList(const LanguageFile &base, const LanguageFile &user, const QString &section,
    std::array<QString, 21> &table)
{
    const auto pass = [&](const LanguageFile &file) {
        qint16 count = 0;
        for (int i = 0; i <= 20; ++i) {
            const QString value = file.text(section, i);
            // A gap ends the list: with keys 0, 1 and 3 filled the count is 2 and key 3 is not
            // read.
            if (value.isEmpty())
                break;
            table[i] = value;
            ++count;
        }
        return count;
    };
    qint16 count = pass(base);
    // The second pass writes over the first. With five base entries and two in the override the
    // count is 2, while elements 2 to 4 still hold base texts, so a reader has to stop at the
    // count.
    if (!user.text(section, 0).isEmpty())
        count = pass(user);
    return count;
}

// Templates with their samples: an entry exists as long as its sample is not empty.
qint16 readTemplates(const LanguageFile &base, const LanguageFile &user, const QString &section,
    std::array<QString, 21> &examples, std::array<QString, 21> &texts)
{
    const auto pass = [&](const LanguageFile &file) {
        qint16 count = 0;
        for (int i = 0; i <= 20; ++i) {
            const QString example = file.text(section, QString::number(i) + "-example");
            if (example.isEmpty())
                break;
            examples[i] = example;
            // An empty text does not end the list; the entry still counts because its sample is
            // there.
            texts[i] = file.text(section, QString::number(i) + "-text");
            ++count;
        }
        return count;
    };
    qint16 count = pass(base);
    // The choice hangs on the first sample alone, so the samples and texts within the count come
    // from the same file.
    if (!user.text(section, QStringLiteral("0-example")).isEmpty())
        count = pass(user);
    return count;
}

// Fixed entries first to last; replaced as a whole when the override has the first.
template <std::size_t N>
void readFixed(const LanguageFile &base, const LanguageFile &user, const QString &section,
    std::array<QString, N> &table, int first, int last)
{
    // One file supplies the whole range: an override with only moon phase 1 also decides phases 2
    // to 8, and the base texts are not mixed in.
    const LanguageFile &source = user.text(section, first).isEmpty() ? base : user;
    // The array index is not checked, so last must stay below N: 8 of 9 for the moon phases, 7 of
    // 8 for the day differences.
    for (int i = first; i <= last; ++i)
        table[i] = source.text(section, i);
}

// Unlike the other lists, the labels are merged entry by entry, and their number has no fixed
// limit.
void readPhoneLabels(const LanguageFile &base, const LanguageFile &user)
{
    const QString section = QStringLiteral("phonelabels");
    // Starting afresh keeps a repeated pass from appending to the labels of the previous one.
    PhoneLabels = { QString() };
    for (int i = 0;; ++i) {
        const QString value = base.text(section, i);
        if (value.isEmpty())
            break;
        if (i == 0)
            PhoneLabels[0] = value;
        else
            PhoneLabels.append(value);
    }
    // An empty override key keeps the base label. Base A, B, C with override 1 = X and 3 = Y gives
    // A, X, C; Y is appended only when key 2 is filled as well.
    for (int i = 0; i < PhoneLabels.size(); ++i) {
        const QString value = user.text(section, i);
        if (!value.isEmpty())
            PhoneLabels[i] = value;
    }
    // The extension starts at the last base entry, so a gap there appends nothing.
    for (int i = int(PhoneLabels.size()) - 1;; ++i) {
        const QString value = user.text(section, i);
        if (value.isEmpty())
            break;
        if (i < PhoneLabels.size())
            PhoneLabels[i] = value;
        else
            PhoneLabels.append(value);
    }
}

QString readStyleSheet(const QString &path)
{
    // The refusal is checked before the file is read as a style sheet; an empty or refused path
    // gives an empty text.
    if (path.trimmed().isEmpty() || !styleSheetRefusal(path).isEmpty())
        return QString();
    QString text = ReadWholeFile(path);
    // Lets a style sheet refer to files in the program folder without a fixed path.
    text.replace(QLatin1String("%app.path%"), platform::programFolder());
    return text;
}

} // namespace

QString styleSheetRefusal(const QString &path)
{
    // The settings file is known by where it is, under any name of it; each data file names
    // its kind in the DOCTYPE line at its head.
    // A relative name is read from the program folder, so it is looked at there.
    const QString named = platform::programPath(path);
    QString what;
    QFile file(named);
    if (platform::sameFile(named, userSettingsFileName()))
        what = QStringLiteral("die Einstellungsdatei");
    else if (file.open(QIODevice::ReadOnly) && file.read(4096).contains("<!DOCTYPE corvessa"))
        what = QStringLiteral("eine Datendatei");
    else
        return QString();
    return QStringLiteral("Keine CSS-Datei: ") + path + QStringLiteral("\r\nDie Datei ist ") + what
        + QStringLiteral(" von Corvessa ZT. Ihr Inhalt stünde sonst in jeder Seite.");
}

void setDateFormatsCallback(std::function<void()> callback)
{
    // Replaces the earlier callback without calling the new one; an empty function switches the
    // call off.
    dateFormatsCallback = std::move(callback);
}

QString languageFilePath()
{
    // Blanks around the setting are dropped: " deutsch " gives "deutsch.ini".
    return QDir(platform::programFolder()).filePath(SettingLanguage.trimmed() + ".ini");
}

QString userLanguageFilePath()
{
    const QString name = SettingLanguage.trimmed() + "-user.ini";
    const QString inConfig
        = QDir(platform::userConfigFolder()).filePath(QStringLiteral("CorvessaZT/") + name);
    // The copy in the user's configuration folder wins. The program folder's path is answered
    // without looking whether the file exists.
    if (QFileInfo::exists(inConfig))
        return inConfig;
    return QDir(platform::programFolder()).filePath(name);
}

QString ReadLanguageText(const QString &section, const QString &key)
{
    // Loads the file anew for this one value; the full pass shares one loaded file instead.
    return LanguageFile(languageFilePath()).text(section, key);
}

QString ReadUserLanguageText(const QString &section, const QString &key)
{
    return LanguageFile(userLanguageFilePath()).text(section, key);
}

QString ReadWholeFile(const QString &path)
{
    if (path.isEmpty())
        return QString();
    QByteArray bytes;
    platform::readWholeFile(platform::programPath(path), &bytes);
    // The bytes are taken as Windows-1252, so an "ü" saved as UTF-8 would come out as two
    // characters.
    return platform::fromCp1252(bytes);
}

void ReadConfigFiles()
{
    CSSYearText = readStyleSheet(SettingCSSYearFile);
    CSSWeekText = readStyleSheet(SettingCSSWeekFile);
    CSSMonthText = readStyleSheet(SettingCSSMonthFile);
    CSSCalendarMonthText = readStyleSheet(SettingCSSCalendarMonthFile);
    CSSListText = readStyleSheet(SettingCSSListFile);
    CSSClassicText = readStyleSheet(SettingCSSClassicFile);
    CSSDiaryText = readStyleSheet(SettingCSSDiaryFile);
    CSSDayText = readStyleSheet(SettingCSSDayFile);
    CSSAddressText = readStyleSheet(SettingCSSAddressFile);

    const LanguageFile base(languageFilePath());
    const LanguageFile user(userLanguageFilePath());

    readPhoneLabels(base, user);
    GroupCount = readList(base, user, QStringLiteral("groups"), GroupNames);
    // One index beyond the groups is read, as the group list ends there; with all 21 groups
    // that index does not exist and is skipped.
    const QString singular = QStringLiteral("groups-singular");
    // GroupCount is the bound here, so the group names must have been read before.
    for (int i = 0; i <= GroupCount && i <= 20; ++i) {
        // Chosen key by key: one singular in the override leaves the others to the base file.
        const QString own = user.text(singular, i);
        GroupNamesSingular[i] = own.isEmpty() ? base.text(singular, i) : own;
    }
    AddressGroupCount = readList(base, user, QStringLiteral("groups-address"), AddressGroupNames);
    BirthdayTextCount = readTemplates(
        base, user, QStringLiteral("texts-birthday"), BirthdayTextExamples, BirthdayTexts);
    BirthdayShortTextCount = readTemplates(base, user, QStringLiteral("texts-birthday-short"),
        BirthdayShortTextExamples, BirthdayShortTexts);
    EventTextCount
        = readTemplates(base, user, QStringLiteral("texts-event"), EventTextExamples, EventTexts);
    readFixed(base, user, QStringLiteral("moonphases"), MoonPhaseNames, 1, 8);
    readFixed(base, user, QStringLiteral("daydiff"), DayDiffTexts, 1, 7);

    // Called after the language tables are filled, so the callback can read the new texts. The
    // address field names follow later and are still empty here in the first pass.
    if (dateFormatsCallback)
        dateFormatsCallback();

    static const char *const fieldNames[] = {
        "Nachname",
        "Vorname",
        "Titel",
        "Spitzname",
        "Geburtstag",
        "Firma",
        "Straße",
        "PLZ",
        "Ort",
        "Bundesland",
        "Land",
        "Benutzerfeld 1",
        "Benutzerfeld 2",
        "Benutzerfeld 3",
        "Benutzerfeld 4",
        "Kategorie",
        "Nummer 1 (Beschreibung)",
        "Nummer 1",
        "Nummer 2 (Beschreibung)",
        "Nummer 2",
        "Nummer 3 (Beschreibung)",
        "Nummer 3",
        "Nummer 4 (Beschreibung)",
        "Nummer 4",
        "Nummer 5 (Beschreibung)",
        "Nummer 5",
        "Notiz",
    };
    // The table counts from 1 and the literals from 0: entry 1 is "Nachname", entry 27 is "Notiz"
    // from fieldNames[26]. A new field needs both the array size and this bound raised.
    for (int i = 1; i <= 27; ++i)
        AddressFieldNames[i] = QString::fromUtf8(fieldNames[i - 1]);
}

} // namespace settings
