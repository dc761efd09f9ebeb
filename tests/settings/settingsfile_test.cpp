/*
 * Exports the settings to an INI file and imports them again, both through the functions that
 * return success plus an error text and through the commands that answer with message boxes. A
 * test puts values into the global setting variables, exports them or writes a file by hand, and
 * then compares the globals, the bytes on disk and the recorded dialogs. Those globals are shared
 * by the whole process, so the fixture loads them before a test body runs, and the tests that loop
 * over cases set them again inside the loop. python3 and iconv serve as independent readers of an
 * exported file and must be installed.
 */
#include "settingstest.h"

#include "settings/settingsfile.h"

#include "platform/cp1252.h"
#include "platform/messages.h"
#include "testsupport.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <functional>

using namespace settings;
using settingstest::SettingsTest;

namespace {

// The keys of a settings file written anew from the built-in defaults, in the order of a save.
QStringList expectedKeyOrder()
{
    // The result is compared as a whole list, so a key that a save gains, loses or moves needs the
    // same change at the same place here.
    QStringList keys { "EventInputAlarm", "EventInputShowStartTime", "EventInputShowEndTime",
        "EventInputStandardView", "SpecialDaysBackColor1", "SpecialDaysTextColor1",
        "SpecialDaysString1", "EventRecentTexts", "SelectedMonthDisplay", "StandByOnSystemClose",
        "StandByOnMinimize" };
    // Numbering differs by group: AddressListColumns and AddressCategory start at 1, while
    // NoteCategory, EventCategory, CustomLabel and ShowIconNew start at 0.
    for (int i = 1; i <= 4; ++i)
        keys << QStringLiteral("AddressListColumns%1").arg(i);
    // NoteCategory0 and NoteCategory1 at the end of this run stand for the two default note
    // categories; a longer list in memory would add keys there.
    keys << "LinkWizardSelection"
         << "NoteInputLeft"
         << "NoteInputTop"
         << "NoteInputWidth"
         << "NoteInputHeight"
         << "EmailSubject"
         << "EmailText"
         << "ForceDiaryPassword"
         << "ShowCalendarAfterDiaryEdit"
         << "AddressBirthdayCategory"
         << "TreeviewWidth"
         << "NotesTreeviewGrouping"
         << "NoteCategory0"
         << "NoteCategory1";
    // Six categories with five keys each give 30 keys, sorted by category first: EventCategory0,
    // EventCategoryColor0 and so on up to EventCategoryAdd0, then EventCategory1. Swapping the
    // loops would give the same keys in an order that fails the comparison.
    for (int i = 0; i <= 5; ++i)
        for (const char *name : { "EventCategory", "EventCategoryColor", "EventCategoryDisplay",
                 "EventCategoryIcon", "EventCategoryAdd" })
            keys << QString::fromLatin1(name) + QString::number(i);
    // Seven keys, although the list in memory is longer: the partial import test below inserts one
    // entry and then counts ten.
    for (int i = 1; i <= 7; ++i)
        keys << QStringLiteral("AddressCategory%1").arg(i);
    for (int i = 0; i <= 3; ++i)
        keys << QStringLiteral("CustomLabel%1").arg(i);
    keys << "EventEntrySelect"
         << "HTMLYearShowDaystrings"
         << "HTMLYearShowWeeks"
         << "HTMLYearFontSize"
         << "MoonGraphics"
         << "NavigationFontSize"
         << "ToolbarIconSet"
         << "ShowEventsInTaskbar"
         << "ShowWholeDayInTaskbar"
         << "GroupByCompany"
         << "DayStart"
         << "DayEnd"
         << "AlarmBehaviour"
         << "NavigationColor"
         << "HolidayFilename"
         << "TimerSound"
         << "TimerSoundRepeat"
         << "TimerFont"
         << "TimerFontSize"
         << "TimerText"
         << "TimerColor"
         << "ShowTimer"
         << "LastTimerValue"
         << "ShowWeekNumbers"
         << "DefaultDuration";
    // Both ends count, so this adds 21 keys, ShowIconNew0 to ShowIconNew20.
    for (int i = 0; i <= 20; ++i)
        keys << QStringLiteral("ShowIconNew%1").arg(i);
    keys << "ClockFilename"
         << "DefaultDaysBefore"
         << "PicturePath"
         << "DiaryTitle"
         << "UsePrimaryNumber"
         << "EndCorvessa"
         << "UseInternationalDate"
         << "DefaultAddressCategory"
         << "ToolbarEvent"
         << "ToolbarAddress"
         << "ToolbarSearch"
         << "ToolbarList"
         << "ShowOldEvents"
         << "ShowDayInTaskbar"
         << "BirthdayAsAddress"
         << "BirthdayColor"
         << "BirthdayDaysBefore"
         << "BirthdayLong"
         << "BirthdayShort"
         << "BackupPath"
         << "BackupFile"
         << "BackupDays"
         << "BackupLast"
         << "DoAutoBackup"
         << "NoSplashScreen"
         << "CSSAddressFile"
         << "CSSYearFile"
         << "CSSClassicFile"
         << "CSSWeekFile"
         << "CSSMonthFile"
         << "CSSCalendarMonthFile"
         << "CSSListFile"
         << "CSSDiaryFile"
         << "CSSDayFile"
         << "LongitudeDegrees"
         << "LongitudeMinutes"
         << "LongitudeSeconds"
         << "LongitudeDirection"
         << "LatitudeDegrees"
         << "LatitudeMinutes"
         << "LatitudeSeconds"
         << "LatitudeDirection"
         << "DifferenceToGMT"
         << "HeightAboutSeaLevel"
         << "LocationName"
         << "DefaultFilename"
         << "DefaultAddressFilename"
         << "DefaultDiaryFilename"
         << "DefaultNotesFilename"
         << "ChangeDefaultFilenameOnOpen"
         << "StartAtStartUp"
         << "StartMinimize"
         << "EventMinimize"
         << "HTMLFontName"
         << "HTMLFontSize"
         << "HTMLBackgroundGraphic"
         << "GlobalDaysBefore"
         << "SelectedDisplay"
         << "Language"
         << "MainFormHeight"
         << "MainFormWidth"
         << "MainFormTop"
         << "MainFormLeft"
         << "MainFormMaximized"
         << "ShowShortInWeek"
         << "SoundFile"
         << "PlaySound"
         << "DisplayHolidays"
         << "ColorWeekdayBack"
         << "ColorWeekenddayBack"
         << "ColorSelecteddayBack"
         << "ColorSpecialEvent"
         << "ColorWeekdayText"
         << "ColorWeekenddayText"
         << "ColorSelecteddayText"
         << "ColorSpecialEventText"
         << "DefaultRecordColor"
         << "ListViewAfter"
         << "ListViewBefore"
         << "DisableTooltips"
         << "CipherKeyPrefix"
         << "CipherKeySuffix";
    return keys;
}

// Runs a tool and answers its standard output; fails the test when it does not succeed.
QByteArray run(const QString &program, const QStringList &arguments)
{
    // The checks here are EXPECT, not ASSERT, because an ASSERT returns without a value and does
    // not compile in a function that returns one. After a failure the caller still gets whatever
    // the tool wrote, possibly nothing.
    QProcess process;
    // Program and arguments go to the process separately and no shell is involved, so file names
    // with blanks or quotes need no escaping.
    process.start(program, arguments);
    // Waits up to 30 seconds. This has to come before the exit code is read, which has no meaning
    // while the process runs; a program that cannot be started fails here too.
    EXPECT_TRUE(process.waitForFinished(30000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

// configparser reads keys case-insensitively and in file order; '%' stays as it is.
const char *const ReadWithConfigParser = R"(
import configparser, json, sys
parser = configparser.ConfigParser(interpolation=None, strict=True)
parser.optionxform = str
with open(sys.argv[1], encoding='cp1252') as f:
    parser.read_file(f)
print(json.dumps({'sections': parser.sections(), 'keys': list(parser['CorvessaZT'].keys()),
                  'values': dict(parser['CorvessaZT'])}))
)";

// Gives a test freshly loaded settings, a folder for its files and scripted dialogs in place of
// message boxes that would wait for a user.
class SettingsFileTest : public SettingsTest
{
protected:
    // The base set-up goes first so that LoadSettings works in the surroundings it prepares.
    // Loading comes last and overwrites the values a test before this one left in the globals.
    void SetUp() override
    {
        SettingsTest::SetUp();
        m_folder = testsupport::freshFolder(QStringLiteral("settingsfile"));
        LoadSettings();
    }
    // Builds a name and creates nothing, so it also serves for files that must not exist, such as
    // fehlt.ini.
    QString path(const char *name) const { return QDir(m_folder).filePath(name); }
    QString m_folder;
    // Lives as long as the fixture, so the messages of several commands pile up. A test that
    // counts them calls clear() between two commands.
    ui::ScopedScriptedDialogs m_dialogs;
};

} // namespace

TEST_F(SettingsFileTest, ExportAndImportRoundTripThroughAFileOthersRead)
{
    // The text has 27 characters, nine times that is 243 (252 bytes in UTF-8, where the Ü takes
    // two), well beyond the 199 that the check after the import speaks of.
    const QString longRecent = QString("Arzttermin mit Überweisung|").repeated(9); // 252 chars
    SettingEventRecentTexts = longRecent;
    SettingDiaryTitle = "Grüße & Gedanken";
    // A reader or writer that treats % as the start of a placeholder would change this text.
    SettingEmailSubject = "Alles%20Gute";
    // Quotes at both ends are a trap of the INI format: some readers, the Windows profile
    // functions among them, strip them and would return Zeit! alone.
    SettingTimerText = "\"Zeit!\"";
    SettingHTMLFontSize = 10.5;
    SettingUseInternationalDate = true;
    // Changes an entry in place. No list grows in this test, so the exported keys are still those
    // of expectedKeyOrder.
    EventCategories[2].Icon = "/bilder/ärzte.png";
    CustomLabels[3] = "Hobby";
    const QString file = path("CorvessaSettings.ini");
    // Everything below reads this file, so a failed export ends the test here.
    ASSERT_TRUE(ExportSettingsFile(file));

    // Python reads the file with every key in the order of a save.
    const QJsonDocument json
        = QJsonDocument::fromJson(run("python3", { "-c", ReadWithConfigParser, file }));
    // The script parses with strict=True, so a doubled key or section raises an error, python3
    // ends with a non-zero code and run() reports it. The comparison shows that the file has
    // exactly one section.
    EXPECT_EQ(json["sections"].toVariant().toStringList(), QStringList { "CorvessaZT" });
    // List equality covers number, order and spelling at once; the script sets optionxform to str
    // because configparser would otherwise turn the keys into lower case.
    EXPECT_EQ(json["keys"].toVariant().toStringList(), expectedKeyOrder());
    EXPECT_EQ(json["values"]["DiaryTitle"].toString(), "Grüße & Gedanken");
    EXPECT_EQ(json["values"]["EventRecentTexts"].toString(), longRecent);
    // The decimal separator in the file is a point, whatever the language of the program's texts.
    EXPECT_EQ(json["values"]["HTMLFontSize"].toString(), "10.5");
    // iconv takes the file as Windows-1252 text.
    const QString converted
        = QString::fromUtf8(run("iconv", { "-f", "WINDOWS-1252", "-t", "UTF-8", file }));
    // In Windows-1252 the ä is a single byte, so a file written as UTF-8 would come out of iconv
    // garbled and fail here. The match includes the CRLF line end.
    EXPECT_TRUE(converted.contains("EventCategoryIcon2=/bilder/ärzte.png\r\n"));
    // The user's store got nothing from the export.
    EXPECT_TRUE(settingstest::userStore().allKeys().isEmpty());

    // The variables get other values before the import; otherwise an import that did nothing would
    // pass the checks below.
    SettingEventRecentTexts.clear();
    SettingDiaryTitle.clear();
    SettingTimerText.clear();
    // 1 differs from the exported 10.5 and also from the default of 10, so neither a skipped value
    // nor a default can pass for the imported one.
    SettingHTMLFontSize = 1;
    SettingUseInternationalDate = false;
    EventCategories[2].Icon.clear();
    CustomLabels[3].clear();
    ASSERT_TRUE(ImportSettingsFile(file));
    EXPECT_EQ(SettingEventRecentTexts, longRecent); // longer than 199 characters, read whole
    EXPECT_EQ(SettingDiaryTitle, "Grüße & Gedanken");
    EXPECT_EQ(SettingEmailSubject, "Alles%20Gute");
    EXPECT_EQ(SettingTimerText, "\"Zeit!\"");
    EXPECT_DOUBLE_EQ(SettingHTMLFontSize, 10.5);
    EXPECT_TRUE(SettingUseInternationalDate);
    EXPECT_EQ(EventCategories[2].Icon, "/bilder/ärzte.png");
    EXPECT_EQ(CustomLabels[3], "Hobby");
    // An import changes the variables in memory; it does not by itself write them to the user's
    // store.
    EXPECT_TRUE(settingstest::userStore().allKeys().isEmpty());
}

TEST_F(SettingsFileTest, ExportKeepsOtherContentAndDropsStaleGroupMembers)
{
    const QString file = path("alt.ini");
    // The literal is UTF-8 in the source, so it is converted first: the file must hold Schlüssel
    // and Älter as a Windows-1252 program would have written them.
    testsupport::writeBytes(file,
        platform::toCp1252("; meine Notiz\r\n[Andere]\r\nSchlüssel=Wert\r\n"
                           "[CorvessaZT]\r\nEventCategory6=Alt\r\n"
                           "EventCategoryIcon6=none\r\n"
                           "EventCategory7=Älter\r\nFremd=bleibt\r\n"));
    ASSERT_TRUE(ExportSettingsFile(file));
    const QString text = platform::fromCp1252(testsupport::readBytes(file));
    EXPECT_TRUE(text.startsWith("; meine Notiz\r\n[Andere]\r\nSchlüssel=Wert\r\n"));
    // Fremd stands in the same section as the removed keys. The export therefore has to pick stale
    // members by name and cannot simply empty the section.
    EXPECT_TRUE(text.contains("\r\nFremd=bleibt\r\n"));
    // The six default categories have the numbers 0 to 5, so 6 and 7 can only come from a longer
    // list exported before.
    EXPECT_FALSE(text.contains("EventCategory6"));
    EXPECT_FALSE(text.contains("EventCategoryIcon6"));
    EXPECT_FALSE(text.contains("EventCategory7"));

    ASSERT_TRUE(ImportSettingsFile(file));
    // Had EventCategory6 and EventCategory7 stayed in the file, the import would have found eight
    // names in a row instead of six.
    EXPECT_EQ(EventCategories.size(), 6);
}

// A value the file holds empty takes its default, as in a file an export wrote; one it does
// not hold at all keeps what it is.
TEST_F(SettingsFileTest, ImportGivesDefaultsForEmptyValuesAndKeepsMissingOnes)
{
    const QString file = path("teil.ini");
    // Section and key are in lower case here to show that names match without regard to case. The
    // three blanks after diarytitle count as an empty value.
    testsupport::writeBytes(file,
        "[corvessazt]\r\ndiarytitle=   \r\nTreeviewWidth=\r\n"
        "DayStart=7\r\nHTMLFontSize=11,5\r\n");
    SettingDiaryTitle = "vorher";
    // 1 and 99 differ from the defaults 2100 and 7, which lets the checks below tell a default
    // from a value that was kept.
    SettingTreeviewWidth = 1;
    SettingListViewAfter = 99;
    ASSERT_TRUE(ImportSettingsFile(file));
    EXPECT_EQ(SettingDiaryTitle, "Mein Tagebuch");
    EXPECT_EQ(SettingTreeviewWidth, 2100);
    EXPECT_EQ(SettingListViewAfter, 99);
    EXPECT_EQ(SettingDayStart, 7);
    // A decimal comma is read like a point: 11,5 becomes 11.5.
    EXPECT_DOUBLE_EQ(SettingHTMLFontSize, 11.5);
}

// A file that holds only some settings (made by hand, or by an earlier version) said
// "Einstellungen erfolgreich importiert" and put everything it did not hold back to its
// default: the categories, the start files, the recent texts, the list counts. What it does
// not hold stays; a numbered group it holds replaces the group whole, one it does not hold
// stays whole, and stray members of such a group are not mixed into it.
TEST_F(SettingsFileTest, ImportOfAPartialFileKeepsWhatItDoesNotHold)
{
    // This file has to exist, because a load puts a start file that is not there back to its
    // default and the later comparison would fail for that reason.
    const QString calendar = path("mein-kalender.cvk");
    testsupport::writeBytes(calendar, "<corvessa/>");
    // Brings globals and store to the same known state. Clearing and loading come first because
    // the lists below are appended to: without them a second call would find the entries of the
    // first and add them again.
    const auto setUp = [&calendar] {
        settingstest::clearUserStore();
        LoadSettings();
        SettingDiaryTitle = "Reisetagebuch";
        SettingDefaultFilename = calendar;
        SettingEventRecentTexts = "Zahnarzt|Friseur|";
        SettingListViewBefore = 10;
        SettingListViewAfter = 30;
        SettingBackupDays = 3;
        Locations[0].LocationName = "Hamburg";
        Locations[0].LatitudeDegrees = 53;
        CustomLabels[1] = "Hobby";
        // Copies category 1 to the end and renames the copy, so the group has seven entries, one
        // more than the defaults. An import that fell back to the defaults would show in the size.
        EventCategories.append(EventCategories.at(1));
        EventCategories.last().Name = "Verein";
        NoteCategories.append(NoteCategoryEntry { "Rezepte" });
        AddressCategories.insert(1, "Nachbarn");
        SpecialDaysStrings[1] = "20260101|";
        SaveSettings();
    };
    // Called on the spot: it runs setUp once and keeps a copy of the categories from before any
    // import, against which the loop compares.
    const QList<CategoryEntry> eventCategoriesOf = [&] {
        setUp();
        return EventCategories;
    }();
    const struct
    {
        const char *name;
        QByteArray bytes;
        // Returns nothing, so the lambdas below may use ASSERT. Such an ASSERT leaves the lambda
        // and not the test; the shared checks of the loop still run.
        std::function<void()> expect;
    } cases[] = {
        { "nur-titel.ini", "[CorvessaZT]\r\nDiaryTitle=Mein Jahr\r\n",
            [] { EXPECT_EQ(SettingDiaryTitle, "Mein Jahr"); } },
        { "zwei-kategorien.ini",
            "[CorvessaZT]\r\nEventCategory0=Ohne\r\nEventCategory1=Feste\r\n"
            "EventCategoryColor1=255\r\nListViewAfter=14\r\n",
            [] {
                // The file names categories 0 and 1, so seven entries shrink to two. The size has
                // to hold before the entries are indexed.
                ASSERT_EQ(EventCategories.size(), 2);
                EXPECT_EQ(EventCategories[0].Name, "Ohne");
                EXPECT_EQ(EventCategories[1].Name, "Feste");
                EXPECT_EQ(EventCategories[1].Color, 255);
                // Its other values take their member defaults, not those of the group before.
                EXPECT_EQ(EventCategories[1].AddCategory, 1);
                EXPECT_EQ(SettingListViewAfter, 14);
            } },
        { "reste.ini",
            "[CorvessaZT]\r\nDiaryTitle=Mein Jahr\r\nAddressCategory9=Alt\r\n"
            "EventCategoryColor2=255\r\nNoteCategory0=\r\n",
            [] { EXPECT_EQ(SettingDiaryTitle, "Mein Jahr"); } },
    };
    // The group keys in reste.ini begin no group: AddressCategory9 has no numbers before it,
    // EventCategoryColor2 comes without its category's name, and NoteCategory0 is empty. The
    // checks below therefore expect the lists as setUp made them.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Runs for each case, since the import before has changed the globals.
        setUp();
        const QString file = path(c.name);
        testsupport::writeBytes(file, c.bytes);
        m_dialogs.clear();
        ImportSettingsCommand(file);
        EXPECT_EQ(m_dialogs.texts(), QStringList { "Einstellungen erfolgreich importiert" });
        c.expect();
        // This file brings its own categories and its own ListViewAfter, which its expect function
        // has checked already. The other files must leave both as setUp made them.
        if (QLatin1String(c.name) != QLatin1String("zwei-kategorien.ini")) {
            // The loop indexes both lists with one counter, so unequal sizes must stop the test
            // first.
            ASSERT_EQ(EventCategories.size(), eventCategoriesOf.size());
            for (int i = 0; i < EventCategories.size(); ++i) {
                EXPECT_EQ(EventCategories[i].Name, eventCategoriesOf[i].Name) << i;
                EXPECT_EQ(EventCategories[i].Color, eventCategoriesOf[i].Color) << i;
            }
            EXPECT_EQ(SettingListViewAfter, 30);
        }
        // From here on the checks hold for all three files, as none of them names these settings.
        EXPECT_EQ(SettingDefaultFilename, calendar);
        EXPECT_EQ(SettingEventRecentTexts, "Zahnarzt|Friseur|");
        EXPECT_EQ(SettingListViewBefore, 10);
        EXPECT_EQ(SettingBackupDays, 3);
        EXPECT_EQ(Locations[0].LocationName, "Hamburg");
        EXPECT_EQ(Locations[0].LatitudeDegrees, 53);
        EXPECT_EQ(CustomLabels[1], "Hobby");
        EXPECT_EQ(NoteCategories.last().Name, "Rezepte");
        EXPECT_EQ(AddressCategories.at(1), "Nachbarn");
        EXPECT_EQ(AddressCategories.size(), 10);
        // value() answers an empty string when there is no entry 1, so a lost entry shows as a
        // failed comparison and not as an access out of range.
        EXPECT_EQ(SpecialDaysStrings.value(1), "20260101|");
    }
}

// A file that holds no exported settings would put every setting back to its default: it is
// refused with a message that names it and says how such a file is made, and nothing changes.
TEST_F(SettingsFileTest, ImportRefusesAFileWithoutExportedSettings)
{
    // The home's own settings store, as the program writes it.
    SettingDiaryTitle = "Reisetagebuch";
    SettingDayStart = 6;
    SaveSettings();
    // The store holds the same key names as an export, but under [General] and not under
    // [CorvessaZT]. Known keys alone must not make a file pass as exported settings.
    const QString home = settingstest::userStore().fileName();
    ASSERT_TRUE(QFileInfo(home).isFile());
    ASSERT_TRUE(testsupport::readBytes(home).contains("DiaryTitle=Reisetagebuch"));

    const QString calendar = path("kalender.cvk");
    testsupport::writeBytes(calendar,
        "<?xml version=\"1.0\"?>\r\n<!DOCTYPE corvessa SYSTEM \"corvessa.dtd\">\r\n<corvessa>\r\n"
        "  <record>\r\n    <text>Geburtstag: Anna Sommer</text>\r\n  </record>\r\n</corvessa>\r\n");
    const struct
    {
        const char *name;
        QByteArray bytes; // empty: the home's own settings store
    } cases[] = {
        { "eigene-einstellungen.ini", {} },
        { "leer.ini", "" },
        { "kalender.cvk", testsupport::readBytes(calendar) },
        { "fremd.ini", "[CorvessaZT]\r\nFarbe=rot\r\nDayStart=\r\n[Andere]\r\nDayStart=4\r\n" },
    };
    // In fremd.ini the section is right, but it holds an unknown key and an empty DayStart; the
    // DayStart=4 that has a value stands in another section and does not count.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(c.name);
        // The name decides, not the bytes, because leer.ini has empty bytes as well.
        if (QLatin1String(c.name) == QLatin1String("eigene-einstellungen.ini"))
            ASSERT_TRUE(QFile::copy(home, file));
        else
            testsupport::writeBytes(file, c.bytes);
        // Set again for each case so that a value changed by one file cannot make the next case
        // fail.
        SettingDiaryTitle = "Reisetagebuch";
        SettingDayStart = 6;
        m_dialogs.clear();
        ImportSettingsCommand(file);
        // The refusal is the one message: no report of success follows it. The ASSERT also guards
        // the access to messages[0].
        ASSERT_EQ(m_dialogs.messages.size(), 1);
        const ui::Message &message = m_dialogs.messages[0];
        EXPECT_TRUE(message.text.startsWith("Keine Corvessa ZT Einstellungsdatei: " + file))
            << message.text.toStdString();
        // The text names the export command, which tells the user how to get a file that can be
        // imported.
        EXPECT_TRUE(message.text.contains("„Einstellungen exportieren“"));
        EXPECT_EQ(message.icon, ui::Icon::Critical);
        EXPECT_EQ(SettingDiaryTitle, "Reisetagebuch");
        EXPECT_EQ(SettingDayStart, 6);
        // The function refuses the file like the command does; the pointer for the error text may
        // be left out.
        EXPECT_FALSE(ImportSettingsFile(file));
    }
}

// A settings file that is there but cannot be read is said so with the reason, as every open
// command says it: one without read rights, a pipe, a folder. Nothing changes.
TEST_F(SettingsFileTest, ImportSaysWhyAFileThatIsThereCannotBeRead)
{
    const QString locked = path("gesperrt.ini");
    testsupport::writeBytes(locked, "[CorvessaZT]\r\nDiaryTitle=Fremd\r\n");
    const QString pipe = path("rohr.ini");
    const QString folder = path("ordner.ini");
    ASSERT_TRUE(testsupport::makeNoFile(testsupport::NoFile::Pipe, pipe));
    ASSERT_TRUE(testsupport::makeNoFile(testsupport::NoFile::Folder, folder));
    // Must follow the writing of the file and stay alive through the loop, as it keeps the file
    // unreadable for that time.
    testsupport::UnreadableFile unreadable(locked);
    // On Linux root reads a file whatever its mode. The test stops here in such a case, since the
    // import would succeed and the message checks would mislead.
    ASSERT_TRUE(unreadable.holds());
    const struct
    {
        QString file;
        QString expected;
    } cases[] = {
        { locked,
            "Die Datei " + locked + " konnte nicht gelesen werden: keine Berechtigung zum Lesen." },
        { pipe, testsupport::cannotBeReadText(testsupport::NoFile::Pipe, pipe) },
        { folder, testsupport::cannotBeReadText(testsupport::NoFile::Folder, folder) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        SettingDiaryTitle = "Reisetagebuch";
        m_dialogs.clear();
        ImportSettingsCommand(c.file);
        ASSERT_EQ(m_dialogs.messages.size(), 1);
        // Compared as std::string, which googletest prints as plain text when the check fails.
        EXPECT_EQ(m_dialogs.messages[0].text.toStdString(), c.expected.toStdString());
        EXPECT_EQ(m_dialogs.messages[0].title, "Datei öffnen");
        EXPECT_EQ(m_dialogs.messages[0].icon, ui::Icon::Critical);
        QString error;
        // The function hands out the same sentence that the command shows, so the command adds
        // nothing of its own to the reason.
        EXPECT_FALSE(ImportSettingsFile(c.file, &error));
        EXPECT_EQ(error, c.expected);
        EXPECT_EQ(SettingDiaryTitle, "Reisetagebuch");
    }
}

TEST_F(SettingsFileTest, CommandsAskReportAndHonourCancel)
{
    const QString file = path("befehl.ini");
    testsupport::writeBytes(file, "[CorvessaZT]\r\nDayStart=6\r\n");

    // The scripted answer to the question about overwriting, which comes up because the file
    // exists already.
    m_dialogs.answers = { ui::Answer::Cancel };
    ExportSettingsCommand(file);
    // After Cancel the file is byte for byte what it was; nothing may be written before the answer
    // is known.
    EXPECT_EQ(testsupport::readBytes(file), "[CorvessaZT]\r\nDayStart=6\r\n");
    ASSERT_EQ(m_dialogs.messages.size(), 1);
    EXPECT_EQ(m_dialogs.messages[0].text, "Datei bereits vorhanden, Überschreiben? " + file);
    EXPECT_EQ(m_dialogs.messages[0].title, "Speichern unter");

    m_dialogs.clear();
    m_dialogs.answers = { ui::Answer::Ok };
    ExportSettingsCommand(file);
    // Question and report come in this order, and the report appears because the answer was Ok.
    EXPECT_EQ(m_dialogs.texts(),
        (QStringList { "Datei bereits vorhanden, Überschreiben? " + file,
            "Einstellungen erfolgreich nach " + file + " exportiert" }));

    m_dialogs.clear();
    // Without a file name both commands return with no message, neither a question nor an error.
    ExportSettingsCommand(std::nullopt);
    ImportSettingsCommand(std::nullopt);
    EXPECT_TRUE(m_dialogs.messages.isEmpty());

    // A file that is not there has a text of its own, different from the one for a file that
    // exists but cannot be read.
    ImportSettingsCommand(path("fehlt.ini"));
    ASSERT_EQ(m_dialogs.messages.size(), 1);
    EXPECT_EQ(m_dialogs.messages[0].text, "Datei existiert nicht: " + path("fehlt.ini"));
    EXPECT_EQ(m_dialogs.messages[0].title, "Datei öffnen");
    EXPECT_EQ(m_dialogs.messages[0].icon, ui::Icon::Critical);

    m_dialogs.clear();
    // By now the file holds the full export from above and no longer the single DayStart line.
    ImportSettingsCommand(file);
    EXPECT_EQ(m_dialogs.texts(), QStringList { "Einstellungen erfolgreich importiert" });
}

TEST_F(SettingsFileTest, AFailedExportIsReportedNotPraised)
{
    // The folder kein-ordner does not exist, and the export does not create it.
    const QString file = path("kein-ordner/einstellungen.ini");
    QString error;
    EXPECT_FALSE(ExportSettingsFile(file, &error));
    EXPECT_FALSE(error.isEmpty());
    ExportSettingsCommand(file);
    // One message means that the overwrite question, which has no existing file to ask about, and
    // the report of success both stay away.
    ASSERT_EQ(m_dialogs.messages.size(), 1);
    EXPECT_TRUE(m_dialogs.messages[0].text.startsWith("Datei konnte nicht gespeichert werden: "));
    EXPECT_EQ(m_dialogs.messages[0].icon, ui::Icon::Critical);
}
