/*
 * Exercises ReadConfigFiles, which fills global text tables and style sheet texts from a language
 * file, an optional user override and the files named in the settings. The LanguageTest cases
 * write small files into a fresh program folder, run the read and compare the globals with what
 * the merge rules should give. Those globals last for the whole process, so several tests read
 * twice and expect the second read to replace the results of the first. One case leaves the
 * fixture aside and reads the language file and style sheets shipped with the program.
 */
#include "settingstest.h"

#include "settings/languagetables.h"
#include "settings/settingsstore.h"

#include "platform/cp1252.h"
#include "platform/folders.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>

using namespace settings;

namespace {

// A program folder of its own with a language file "test.ini" and an override beside it.
class LanguageTest : public settingstest::SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        LoadSettings();
        m_folder = testsupport::freshFolder(QStringLiteral("language"));
        platform::setProgramFolder(m_folder);
        // Set after LoadSettings, which would otherwise put the stored or default language back.
        // The blanks are deliberate: the tests write "test.ini" and "test-user.ini", so these are
        // found only if the name is trimmed.
        SettingLanguage = QStringLiteral(" test ");
        // An override in this folder wins over the one beside the program, so one left by an
        // earlier test would hide the "test-user.ini" a test writes.
        QDir(QDir(platform::userConfigFolder()).filePath("CorvessaZT")).removeRecursively();
    }
    void TearDown() override
    {
        // The program folder outlives the fixture; ShippedLanguageFile, which has no fixture,
        // needs the real one again.
        platform::setProgramFolder(QStringLiteral(CORVESSA_PROGRAM_DIR));
        // A callback set by a test may hold a reference to one of its local variables, which is
        // gone by now, so it must not be called again.
        setDateFormatsCallback(nullptr);
        SettingsTest::TearDown();
    }
    void write(const QString &name, const QString &text)
    {
        // Language files and style sheets are read as Windows-1252, so umlauts in the tests' texts
        // must be converted before they are written.
        testsupport::writeBytes(QDir(m_folder).filePath(name), platform::toCp1252(text));
    }
    QString m_folder;
};

// Both ends are included: 1 to 8 gives eight strings. The moon phases and day words are compared
// from index 1, the groups from 0.
QStringList listOf(const auto &table, int first, int last)
{
    QStringList list;
    for (int i = first; i <= last; ++i)
        list << table[i];
    return list;
}

} // namespace

TEST_F(LanguageTest, WithoutLanguageFilesEverythingIsEmpty)
{
    int formatCalls = 0;
    setDateFormatsCallback([&] { ++formatCalls; });
    ReadConfigFiles();
    // Even with nothing to read, the list keeps one empty label instead of having no entries.
    EXPECT_EQ(PhoneLabels, QStringList { QString() });
    EXPECT_EQ(GroupCount, 0);
    EXPECT_EQ(AddressGroupCount, 0);
    EXPECT_EQ(BirthdayTextCount, 0);
    EXPECT_EQ(BirthdayShortTextCount, 0);
    EXPECT_EQ(EventTextCount, 0);
    EXPECT_EQ(listOf(MoonPhaseNames, 1, 8), QStringList(8));
    EXPECT_EQ(listOf(DayDiffTexts, 1, 7), QStringList(7));
    // The address field names are there without any language file, unlike the other tables.
    EXPECT_EQ(AddressFieldNames[1], "Nachname");
    EXPECT_EQ(AddressFieldNames[7], "Straße");
    EXPECT_EQ(AddressFieldNames[27], "Notiz");
    // The callback runs once per read, even when no file was found.
    EXPECT_EQ(formatCalls, 1);
}

TEST_F(LanguageTest, PhoneLabelsMergeEntryByEntryAndGrowFromTheLastBaseEntry)
{
    const QString base = "[phonelabels]\r\n0=Privat\r\n1=Büro\r\n2=Mobil\r\n3=Fax\r\n4=E-Mail\r\n";
    const struct
    {
        const char *override;
        QStringList expected;
    } cases[] = {
        { "[PhoneLabels]\n 1 = Arbeit \n", { "Privat", "Arbeit", "Mobil", "Fax", "E-Mail" } },
        { "[phonelabels]\n4=Mail\n5=Web\n6=Pager\n",
            { "Privat", "Büro", "Mobil", "Fax", "Mail", "Web", "Pager" } },
        // The extension starts at index 4: without a value there nothing is appended.
        { "[phonelabels]\n5=Web\n6=Pager\n", { "Privat", "Büro", "Mobil", "Fax", "E-Mail" } },
    };
    write("test.ini", base);
    // The base stays and only the override changes. The second case grows the list to seven
    // labels, and the third expects five again, so nothing may remain from the previous read.
    for (const auto &c : cases) {
        write("test-user.ini", QString::fromUtf8(c.override));
        ReadConfigFiles();
        EXPECT_EQ(PhoneLabels, c.expected) << c.override;
    }
}

TEST_F(LanguageTest, GroupListsAreReplacedWholeWhenTheOverrideHasEntryZero)
{
    QString base = "[groups]\n";
    for (int i = 0; i < 10; ++i)
        base += QStringLiteral("%1=Gruppe %1\n").arg(i);
    base += "[groups-singular]\n0=Eins\n1=Zwei\n2=Drei\n3=Vier\n"
            "[groups-address]\n0=A0\n1=A1\n";
    write("test.ini", base);

    // "[groups]" has no entry 0 here, so "1=Eigene" is ignored and all ten base groups stay.
    // "[groups-address]" has one, so its single entry replaces both A0 and A1.
    write("test-user.ini", "[groups]\n1=Eigene\n[groups-address]\n0=B0\n");
    ReadConfigFiles();
    EXPECT_EQ(GroupCount, 10);
    EXPECT_EQ(GroupNames[1], "Gruppe 1");
    EXPECT_EQ(AddressGroupCount, 1);
    EXPECT_EQ(AddressGroupNames[0], "B0");

    write("test-user.ini", "[groups]\n0=X\n1=Y\n2=Z\n[groups-singular]\n1=Ypsilon\n");
    ReadConfigFiles();
    EXPECT_EQ(GroupCount, 3);
    EXPECT_EQ(listOf(GroupNames, 0, 2), (QStringList { "X", "Y", "Z" }));
    // Singular names are overridden one by one, up to one index beyond the groups.
    EXPECT_EQ(
        listOf(GroupNamesSingular, 0, 3), (QStringList { "Eins", "Ypsilon", "Drei", "Vier" }));
}

TEST_F(LanguageTest, AllTwentyOneGroupsLeaveTheLaterStepsRunning)
{
    QString base = "[groups]\n";
    // Offers 23 groups, 0 to 22; the table takes indexes 0 to 20 and drops the last two. The day
    // word after them shows that reaching the limit does not end the whole read.
    for (int i = 0; i <= 22; ++i)
        base += QStringLiteral("%1=G%1\n").arg(i);
    base += "[daydiff]\n4=heute\n";
    write("test.ini", base);
    ReadConfigFiles();
    EXPECT_EQ(GroupCount, 21);
    EXPECT_EQ(DayDiffTexts[4], "heute");
}

TEST_F(LanguageTest, TemplatesEndAtTheFirstEmptySample)
{
    write("test.ini",
        "[texts-event]\n0-example=Zahnarzt\n0-text=%1\n1-example=Ohne Vorlage\n"
        "3-example=hinter der Lücke\n3-text=x\n"
        "[texts-birthday]\n0-example=Anna\n0-text=%1 hat Geburtstag\n"
        "[texts-birthday-short]\n0-example=kurz\n");
    write("test-user.ini",
        "[texts-birthday]\n0-example=Eigenes Beispiel\n0-text=Eigener %1\n"
        "1-example=Zweites\n");
    ReadConfigFiles();
    // Sample 1 counts although it has no text, which is then empty. Sample 2 is missing, so the
    // count stops at two and sample 3 is never reached.
    EXPECT_EQ(EventTextCount, 2);
    EXPECT_EQ(EventTexts[0], "%1");
    EXPECT_EQ(EventTextExamples[1], "Ohne Vorlage");
    EXPECT_EQ(EventTexts[1], "");
    EXPECT_EQ(BirthdayTextCount, 2);
    EXPECT_EQ(BirthdayTexts[0], "Eigener %1");
    EXPECT_EQ(BirthdayTextExamples[1], "Zweites");
    // The override has no section for the short texts, so the base's single one remains.
    EXPECT_EQ(BirthdayShortTextCount, 1);
}

TEST_F(LanguageTest, MoonPhasesAndDayWordsAreReplacedAsAWhole)
{
    write("test.ini",
        "[moonphases]\n1=N\n2=ZS\n3=EV\n4=ZM\n5=V\n6=AM\n7=LV\n8=AS\n"
        "[daydiff]\n1=in %1 Tagen\n2=übermorgen\n3=morgen\n4=heute\n5=gestern\n"
        "6=vorgestern\n7=vor %1 Tagen\n");
    // Key 5 is left out on purpose: since key 1 is present, the whole set is replaced and phase 5
    // becomes empty instead of keeping the base's "V".
    write("test-user.ini",
        "[moonphases]\n1=Neu\n2=a\n3=b\n4=c\n6=e\n7=f\n8=g\n"
        "[daydiff]\n2=nur zwei\n");
    ReadConfigFiles();
    EXPECT_EQ(
        listOf(MoonPhaseNames, 1, 8), (QStringList { "Neu", "a", "b", "c", "", "e", "f", "g" }));
    // Without key 1 the override's day words are ignored.
    EXPECT_EQ(DayDiffTexts[2], "übermorgen");
    EXPECT_EQ(DayDiffTexts[7], "vor %1 Tagen");
}

TEST_F(LanguageTest, LongValuesAreCutAndBlanksTrimmed)
{
    const QString longValue(250, u'x');
    write("test.ini", "[phonelabels]\n0=   Privat   \n1=" + longValue + "\n");
    ReadConfigFiles();
    EXPECT_EQ(PhoneLabels.at(0), "Privat");
    // Of the 250 characters, 199 are kept.
    EXPECT_EQ(PhoneLabels.at(1), QString(199, u'x'));
    // A direct lookup ignores the letter case of the section and the blanks around the key.
    EXPECT_EQ(ReadLanguageText("PHONELABELS", " 0 "), "Privat");
}

TEST_F(LanguageTest, OverrideInTheUsersConfigFolderComesFirst)
{
    write("test.ini", "[daydiff]\n1=a\n");
    write("test-user.ini", "[daydiff]\n1=neben dem Programm\n");
    ReadConfigFiles();
    EXPECT_EQ(DayDiffTexts[1], "neben dem Programm");
    const QString config = QDir(platform::userConfigFolder()).filePath("CorvessaZT");
    QDir().mkpath(config);
    testsupport::writeBytes(config + "/test-user.ini", "[daydiff]\n1=beim Benutzer\n");
    // Both overrides now hold key 1, and the one in the user's folder wins.
    ReadConfigFiles();
    EXPECT_EQ(DayDiffTexts[1], "beim Benutzer");
    EXPECT_EQ(ReadUserLanguageText("daydiff", "1"), "beim Benutzer");
}

TEST_F(LanguageTest, StyleSheetsAreReadWholeWithTheProgramFolderFilledIn)
{
    // Only the lower-case placeholder is filled in; the upper-case one stays as written.
    write("mine.css", "body { background: url(%app.path%/bild.gif); } /* %APP.PATH% größer */");
    SettingCSSDayFile = "mine.css"; // relative: taken from the program folder
    // This file does not exist, which gives an empty text.
    SettingCSSYearFile = QDir(m_folder).filePath("weg.css");
    ReadConfigFiles();
    EXPECT_EQ(
        CSSDayText, "body { background: url(" + m_folder + "/bild.gif); } /* %APP.PATH% größer */");
    EXPECT_EQ(CSSYearText, "");
}

TEST(ShippedLanguageFile, FillsEveryTable)
{
    // With the user store empty, LoadSettings yields the defaults, so the shipped language and
    // style sheets are the ones read.
    settingstest::clearUserStore();
    LoadSettings();
    ReadConfigFiles();
    EXPECT_GE(PhoneLabels.size(), 5); // new addresses take the first five
    EXPECT_EQ(GroupCount, 6);
    EXPECT_EQ(GroupNamesSingular[1], "Geburtstag");
    EXPECT_GE(AddressGroupCount, 8);
    EXPECT_GT(BirthdayTextCount, 0);
    EXPECT_GT(BirthdayShortTextCount, 0);
    EXPECT_GT(EventTextCount, 0);
    for (int i = 1; i <= 8; ++i)
        EXPECT_FALSE(MoonPhaseNames[i].isEmpty()) << i;
    EXPECT_EQ(DayDiffTexts[2], "übermorgen");
    EXPECT_TRUE(DayDiffTexts[1].contains("%1"));
    EXPECT_TRUE(DayDiffTexts[7].contains("%1"));
    for (int i = 0; i <= 13; ++i) {
        EXPECT_FALSE(
            ReadLanguageText("texts-insert-combined", QString::number(i) + "-example").isEmpty())
            << i;
        EXPECT_FALSE(
            ReadLanguageText("texts-insert-combined", QString::number(i) + "-text").isEmpty())
            << i;
    }
    // Every style sheet the settings name is shipped.
    for (const QString *text : { &CSSYearText, &CSSWeekText, &CSSMonthText, &CSSCalendarMonthText,
             &CSSListText, &CSSClassicText, &CSSDiaryText, &CSSDayText, &CSSAddressText })
        EXPECT_TRUE(text->startsWith("/*"));
    settingstest::clearUserStore();
}

// A style sheet setting that names the settings file or a data file, however it came there
// (typed, imported with the settings, written by hand), is never read into the pages.
TEST_F(LanguageTest, TheProgramsOwnFilesAreNeverReadAsStyleSheets)
{
    SaveSettings();
    // A missing style sheet also reads as empty, so without this check the test could pass with no
    // settings file to refuse.
    ASSERT_TRUE(QFile::exists(userSettingsFileName()));
    const QString link = QDir(m_folder).filePath("einstellungen.css");
    // The link has a harmless name ending in ".css", so the refusal has to look at the file it
    // leads to.
    ASSERT_TRUE(QFile::link(userSettingsFileName(), link));
    write("mine.css", "body { color: navy; }");
    SettingCSSClassicFile = userSettingsFileName();
    SettingCSSListFile = link;
    SettingCSSDayFile = testsupport::dataPath(QStringLiteral("calendar/every-kind.cvk"));
    SettingCSSDiaryFile = testsupport::dataPath(QStringLiteral("diary/plain.cvt"));
    // An ordinary style sheet in the same read shows that the empty texts come from the refusal
    // and not from a read that failed altogether.
    SettingCSSWeekFile = "mine.css";
    ReadConfigFiles();
    EXPECT_EQ(CSSClassicText, "");
    EXPECT_EQ(CSSListText, "");
    EXPECT_EQ(CSSDayText, "");
    EXPECT_EQ(CSSDiaryText, "");
    EXPECT_EQ(CSSWeekText, "body { color: navy; }");
}
