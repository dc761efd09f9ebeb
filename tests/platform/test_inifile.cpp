/*
 * Checks reading and writing of INI files, both through an IniFile object held in memory and
 * through the profile functions, which take a path on each call. The reading tests look up values
 * in a sample file or in one they generate. The writing tests edit, save to a fresh folder and
 * compare the result with expected bytes or read it back. Sample files are never written to: a
 * test that changes one works on a copy or saves under a new path.
 */
#include "platform/inifile.h"
#include "platform/safefile.h"
#include "testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using testsupport::dataPath;
using testsupport::freshFolder;
using testsupport::readBytes;
using testsupport::writeBytes;

namespace {

struct LookupCase
{
    const char *section;
    const char *key;
    // An empty string differs from nullptr here: the key exists and its value is empty, as for key
    // 6 of PhoneLabels.
    const char *expected; // nullptr: the key is missing and the default comes back
};

TEST(ReadIniFile, LooksUpLikeTheProfileFunction)
{
    platform::IniFile ini;
    ASSERT_TRUE(ini.load(dataPath("ini/mixed.ini")));
    // Names match without regard to case or outer blanks, so " PHONELABELS " with " 0 " finds
    // "Privat". Values can keep their blanks, as "  Fax  " does, and can contain a further equals
    // sign, as "a=b" does. An empty key name finds nothing, and neither does a key looked up under
    // an empty section name.
    const LookupCase cases[] = {
        { "PhoneLabels", "0", "Privat" },
        { "phonelabels", "0", "Privat" },
        { " PHONELABELS ", " 0 ", "Privat" },
        { "PhoneLabels", "1", "Geschäftlich" },
        { "PhoneLabels", "2", "Mobil" },
        { "PhoneLabels", "3", "  Fax  " },
        { "PhoneLabels", "4", "Pager" },
        { "PhoneLabels", "5", "\"" },
        { "PhoneLabels", "6", "" },
        { "PhoneLabels", "key", "first" },
        { "PhoneLabels", "7", nullptr },
        { "PhoneLabels", ";7", nullptr },
        { "PhoneLabels", "ohne Gleichheitszeichen", nullptr },
        { "PhoneLabels", "", nullptr },
        { "PhoneLabels", "orphan", nullptr },
        { "", "orphan", nullptr },
        { "groups", "0", "Familie" },
        { "Groups", "1", "a=b" },
        { "Groups", "2", nullptr },
        { "leer", "0", nullptr },
        { "Fehlt", "0", nullptr },
    };
    for (const LookupCase &c : cases) {
        const QString section = QString::fromUtf8(c.section);
        const QString key = QString::fromUtf8(c.key);
        // The default is "-", which no case expects as a real value. With an empty default, a
        // missing key would look the same as the empty key 6.
        const QString expected = c.expected ? QString::fromUtf8(c.expected) : QStringLiteral("-");
        EXPECT_EQ(ini.value(section, key, QStringLiteral("-")), expected)
            << c.section << "/" << c.key;
        EXPECT_EQ(ini.contains(section, key), c.expected != nullptr) << c.section << "/" << c.key;
        EXPECT_EQ(platform::GetPrivateProfileString(
                      section, key, QStringLiteral("-"), dataPath("ini/mixed.ini")),
            expected)
            << c.section << "/" << c.key;
    }
}

TEST(ReadIniFile, ListsSectionsAndKeysOnce)
{
    platform::IniFile ini;
    ASSERT_TRUE(ini.load(dataPath("ini/mixed.ini")));
    // A section without keys is still listed, and the names keep the file's spelling.
    EXPECT_EQ(ini.sections(), QStringList({ "PhoneLabels", "Groups", "leer" }));
    // "Key" occurs once although the file holds a duplicate; the lookup of "key" above gives the
    // first one's value.
    EXPECT_EQ(ini.keys("PHONELABELS"), QStringList({ "0", "1", "2", "3", "4", "5", "6", "Key" }));
    EXPECT_EQ(ini.keys("leer"), QStringList());
}

TEST(ReadIniFile, MissingFileGivesDefaults)
{
    const QString path = freshFolder("ini-missing") + "/nicht-da.ini";
    platform::IniFile ini;
    EXPECT_FALSE(ini.load(path));
    EXPECT_EQ(ini.value("a", "b", "vorgabe"), "vorgabe");
    EXPECT_TRUE(ini.value("a", "b").isEmpty());
    EXPECT_EQ(platform::GetPrivateProfileString("a", "b", "vorgabe", path), "vorgabe");
}

TEST(ReadIniFile, ManyKeys)
{
    // The file spells the names "Texte" and "Key0", the lookups "texte" and "key0", so each of the
    // 2000 hits also needs the case-blind match.
    QByteArray bytes = "[Texte]\r\n";
    for (int i = 0; i < 2000; ++i)
        bytes += "Key" + QByteArray::number(i) + "=Wert " + QByteArray::number(i) + "\r\n";
    const QString path = freshFolder("ini-many") + "/many.ini";
    writeBytes(path, bytes);
    platform::IniFile ini;
    ASSERT_TRUE(ini.load(path));
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(ini.value("texte", "key" + QString::number(i)), "Wert " + QString::number(i));
}

TEST(WriteIniFile, UnchangedFileIsWrittenBackByteForByte)
{
    const QString folder = freshFolder("ini-unchanged");
    for (const char *name : { "mixed.ini", "unix.ini" }) {
        platform::IniFile ini;
        ASSERT_TRUE(ini.load(dataPath(QStringLiteral("ini/") + name)));
        const QString path = folder + "/" + name;
        ASSERT_TRUE(ini.save(path, platform::WriteFor::Program));
        EXPECT_EQ(readBytes(path), readBytes(dataPath(QStringLiteral("ini/") + name))) << name;
    }
}

// Existing key replaced, new key at the end of its section, new section at the end, a
// removed key gone with its duplicate; every other line keeps its bytes.
TEST(WriteIniFile, EditsKeepEveryOtherLine)
{
    platform::IniFile ini;
    ASSERT_TRUE(ini.load(dataPath("ini/mixed.ini")));
    ini.setValue("phonelabels", "1", "Büro");
    // The euro sign exists in Windows-1252, the ł does not. In memory both stay as they are; only
    // saving changes the ł.
    ini.setValue("GROUPS", "2", "Freunde €ł");
    ini.setValue("Neu", "x", "1");
    ini.removeKey("PhoneLabels", "KEY");
    EXPECT_EQ(ini.value("PhoneLabels", "1"), "Büro");
    EXPECT_EQ(ini.value("Groups", "2"), "Freunde €ł");
    EXPECT_FALSE(ini.contains("PhoneLabels", "Key"));

    const QString path = freshFolder("ini-edit") + "/mixed.ini";
    ASSERT_TRUE(ini.save(path, platform::WriteFor::Program));
    EXPECT_EQ(readBytes(path), readBytes(dataPath("ini/mixed-written.ini")));

    // The character outside the code page is kept as a reference in the file.
    platform::IniFile reread;
    ASSERT_TRUE(reread.load(path));
    // Loading does not turn the reference back into ł (U+0142, decimal 322), so this value does
    // not survive a round trip unchanged.
    EXPECT_EQ(reread.value("groups", "2"), "Freunde €&#322;");
    EXPECT_EQ(reread.value("neu", "X"), "1");
}

TEST(WriteIniFile, KeepsLineFeedsAndEndsAnOpenLastLine)
{
    const QString path = freshFolder("ini-unix") + "/unix.ini";
    writeBytes(path, readBytes(dataPath("ini/unix.ini")));
    // Each call works on the file the call before it left behind, so the final bytes show all
    // three edits together.
    ASSERT_TRUE(platform::WritePrivateProfileString("A", "neu", "ä", path));
    ASSERT_TRUE(platform::WritePrivateProfileString("b", "neu", "3", path));
    ASSERT_TRUE(platform::WritePrivateProfileString("c", "neu", "4", path));
    EXPECT_EQ(readBytes(path), readBytes(dataPath("ini/unix-written.ini")));
}

// Keys added at the end and in the middle, interleaved, each found again at once.
TEST(WriteIniFile, ManyNewKeysStayFindable)
{
    platform::IniFile ini;
    QStringList expectedA;
    for (int i = 0; i < 300; ++i) {
        const QString key = "Key" + QString::number(i);
        // Keys 0, 3, 6 and so on go to A, the others to B. From key 3 on, each new key of A lands
        // before the lines of B, so positions remembered for B must move along.
        ini.setValue(i % 3 == 0 ? "A" : "B", key, QString::number(i));
        ASSERT_EQ(ini.value(i % 3 == 0 ? "a" : "b", key), QString::number(i));
        if (i % 3 == 0)
            expectedA.append(key);
    }
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(
            ini.value(i % 3 == 0 ? "A" : "B", "key" + QString::number(i)), QString::number(i));
    EXPECT_EQ(ini.sections(), QStringList({ "A", "B" }));
    EXPECT_EQ(ini.keys("A"), expectedA);
    // A name of blanks only is empty once trimmed, so no key is added.
    ini.setValue("A", "  ", "ohne Namen");
    EXPECT_EQ(ini.keys("A"), expectedA);
}

TEST(WriteIniFile, CreatesAMissingFile)
{
    const QString path = freshFolder("ini-new") + "/CorvessaSettings.ini";
    ASSERT_TRUE(platform::WritePrivateProfileString("CorvessaZT", "HTMLFontName", "Arial", path));
    // The line break inside the value becomes one blank. Written as it is, "Zeile 2" would become
    // a line of its own and be lost from the value.
    ASSERT_TRUE(
        platform::WritePrivateProfileString("CorvessaZT", "Text", "Zeile 1\r\nZeile 2", path));
    // Only the value is replaced: section and key keep the spelling of the first write.
    ASSERT_TRUE(platform::WritePrivateProfileString("corvessazt", "htmlfontname", "Verdana", path));
    EXPECT_EQ(readBytes(path),
        QByteArray("[CorvessaZT]\r\nHTMLFontName=Verdana\r\nText=Zeile 1 Zeile 2\r\n"));
}

TEST(WriteIniFile, UmlautsRoundTripInWindows1252)
{
    const QString path = freshFolder("ini-umlaut") + "/umlaut.ini";
    const QString text = QString::fromUtf8("Grüße ÄÖÜ äöü ß € „x“");
    ASSERT_TRUE(platform::WritePrivateProfileString("Größe", "Schlüssel", text, path));
    const QByteArray bytes = readBytes(path);
    // The literal is split after \xdf because the following "e" is a hex digit and would be read
    // as part of the escape.
    EXPECT_TRUE(bytes.contains("Gr\xfc\xdf"
                               "e \xc4\xd6\xdc \xe4\xf6\xfc \xdf \x80 \x84x\x93"));
    // Case is ignored for umlauts too, not just for ASCII letters.
    EXPECT_EQ(platform::GetPrivateProfileString("GRÖßE", "schlüssel", "-", path), text);
    EXPECT_EQ(platform::GetPrivateProfileString("größe", "SCHLÜSSEL", "-", path), text);
}

TEST(WriteIniFile, FailedWriteLeavesTheFileAsItWas)
{
    const QString path = freshFolder("ini-fail") + "/mixed.ini";
    writeBytes(path, readBytes(dataPath("ini/mixed.ini")));
    platform::setFailingWritesForTest(true);
    // The result is kept in a variable so that failing writes are switched off again before
    // anything is checked.
    const bool written = platform::WritePrivateProfileString("Groups", "0", "Kollegen", path);
    platform::setFailingWritesForTest(false);
    EXPECT_FALSE(written);
    EXPECT_EQ(readBytes(path), readBytes(dataPath("ini/mixed.ini")));
}

TEST(WriteIniFile, UnreadablePathIsNotReplaced)
{
    // A folder where the file should be: there, but not readable as a file.
    const QString path = freshFolder("ini-unreadable") + "/ordner.ini";
    ASSERT_TRUE(QDir().mkpath(path));
    // A missing file is created, but a path that exists and can't be read must fail, or its
    // content would be replaced by the one new key.
    EXPECT_FALSE(platform::WritePrivateProfileString("a", "neu", "2", path));
    EXPECT_TRUE(QFileInfo(path).isDir());
}

} // namespace
