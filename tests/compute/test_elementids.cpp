/*
 * Pins the ids and links that the page code writes into HTML. AddElementIds puts an id attribute
 * into the opening tags of a record's text, ExpandWikiLinks turns [[...]] targets into anchors
 * with ids of their own, and one test reads both kinds back at the fixed character positions where
 * a click is decoded, so a change of id format has to show up there. The wiki link tests run
 * against global diary, note and address lists, which the fixture fills before each test and
 * shrinks again afterwards. Tag stripping and the HTML form of address names, which share the same
 * text handling, are checked alongside.
 */
#include "compute/dateformats.h"
#include "compute/elementids.h"
#include "platform/textutils.h"
#include "platform/vbnum.h"
#include "records/addressname.h"
#include "records/addressrecord.h"
#include "records/diaryfile.h"
#include "records/notesfile.h"
#include "textsupport.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <limits>

using platform::OleDate;
using namespace textsupport;

namespace {

// Both strings are UTF-8 bytes from the source, so they have to go through QString::fromUtf8
// before comparing; umlauts would not survive a Latin-1 conversion.
struct TextCase
{
    const char *text;
    const char *expected;
};

// Runs the overload that takes id and source as texts. That function changes its argument and also
// returns the result, so the helper checks that both agree before handing one back to the caller.
QString idsOf(
    const char *text, const QString &prefix, const QString &id, const QString &source, OleDate day)
{
    QString html = QString::fromUtf8(text);
    const QString result = compute::AddElementIds(html, prefix, id, source, day);
    EXPECT_EQ(html, result) << "the text passed in holds the result";
    return result;
}

TEST(AddElementIds, EveryOpeningTagWithoutSlashOrBr)
{
    // The id goes directly before the closing ">", with a blank on either side. A tag is left
    // alone when a "/" stands anywhere between its "<" and the next ">", which is why an image
    // path with a slash gets no id and one with a backslash does. The "<br" test looks at the
    // tag's beginning only and is case-sensitive: "<bride>" is skipped, "<BR>" is not. In "<<b>"
    // both "<" run to the same ">", so two ids land in front of it.
    const TextCase cases[] = {
        { "<b>a</b><br>x", "<b id='edit_3_0' >a</b><br>x" },
        { "<BR>", "<BR id='edit_3_0' >" },
        { "<br><br/><bride>", "<br><br/><bride>" },
        { "<img src='bilder/a.png'>", "<img src='bilder/a.png'>" },
        { "<img src='bilder\\a.png'>", "<img src='bilder\\a.png' id='edit_3_0' >" },
        // A browser keeps the first of two ids: a link keeps its own.
        { R"(<a href="" id="date_jump_2024-01-31">x</a>)",
            R"(<a href="" id="date_jump_2024-01-31" id='edit_3_0' >x</a>)" },
        { "<b>x<i", "<b id='edit_3_0' >x<i" },
        { "a > b <i>c</i>", "a > b <i id='edit_3_0' >c</i>" },
        // Each "<" starts a tag of its own up to the next ">".
        { "<<b>", "<<b id='edit_3_0'  id='edit_3_0' >" },
        { "<a<b>c>", "<a<b id='edit_3_0'  id='edit_3_0' >c>" },
        { "<br<i>", "<br<i id='edit_3_0' >" },
        { "<i<br>", "<i<br id='edit_3_0' >" },
        { "<b/<i>x", "<b/<i id='edit_3_0' >x" },
        { "<i<b/>", "<i<b/>" },
        { "kein Tag", "kein Tag" },
    };
    // Day 0 adds no date, so the id ends after the source: edit_3_0.
    for (const TextCase &c : cases) {
        EXPECT_EQ(
            idsOf(c.text, QStringLiteral("edit"), QStringLiteral("3"), QStringLiteral("0"), 0),
            QString::fromUtf8(c.expected))
            << c.text;
    }
}

TEST(AddElementIds, IdsWithDaysAndTheirParts)
{
    // With a day the id gains a fourth part in ISO form. The blank already standing before ">" is
    // kept, hence the two blanks in front of the id attribute.
    EXPECT_EQ(idsOf("<span style=color:#ff0000; >Zahnarzt</span><br>", QStringLiteral("edit"),
                  QStringLiteral("12"), QStringLiteral("0"), day(2024, 3, 5)),
        QStringLiteral(
            "<span style=color:#ff0000;  id='edit_12_0_2024-03-05' >Zahnarzt</span><br>"));
    // Blanks around the id and source texts are trimmed: " 7 " and " 0" become diary_ed_7_0.
    EXPECT_EQ(idsOf("<i>x</i>", QStringLiteral("diary_ed"), QStringLiteral(" 7 "),
                  QStringLiteral(" 0"), 0),
        QStringLiteral("<i id='diary_ed_7_0' >x</i>"));
    // The time of day plays no part; an additional file's record carries its negative id.
    QString html = QStringLiteral("<i>x</i>");
    EXPECT_EQ(compute::AddElementIds(html, QStringLiteral("edit"), -2, 2, at(2024, 12, 31, 23, 59)),
        QStringLiteral("<i id='edit_-2_2_2024-12-31' >x</i>"));
    html = QStringLiteral("<div>t</div>");
    // The year is padded to four digits, so the date part stays ten characters long even for the
    // year 100.
    EXPECT_EQ(compute::AddElementIds(html, QStringLiteral("todo-ed"), 41, 0, day(100, 12, 24)),
        QStringLiteral("<div id='todo-ed_41_0_0100-12-24' >t</div>"));
}

// The ids of numbers are written on the stack and only once a tag takes them; they are the
// ids of the same numbers as texts, for every kind of text, prefix, number and day.
TEST(AddElementIds, NumbersGiveTheIdsOfTheirTexts)
{
    const QString texts[] = { QString(), QStringLiteral("kein Tag"), QStringLiteral("a<br/>b<br>c"),
        QStringLiteral("<b>x</b><br/>"), QStringLiteral("<img src='a/b.png'><span>y</span>"),
        QStringLiteral("<a <b>c>"), QStringLiteral("<i>offen"), QStringLiteral("x < y > z"),
        QStringLiteral("<bra>s</bra>"), QStringLiteral("<<>>"), QStringLiteral("<"),
        QStringLiteral("<span style=color:red;>Name <b>fett</b></span>") };
    // Besides a usual prefix there is an empty one, two holding "/" or ">", which are the
    // characters the tag search looks for, and one of 120 characters to strain a buffer of fixed
    // size.
    const QString prefixes[] = { QStringLiteral("edit"), QString(), QStringLiteral("a/b"),
        QStringLiteral("r>"), QString(120, u'x') };
    // The smallest and largest 64-bit values give the longest digit strings an id part can have.
    const qint64 numbers[] = { 0, 7, -2, 1234567890123LL, std::numeric_limits<qint64>::min(),
        std::numeric_limits<qint64>::max() };
    // Day 0 is the case without a date part. The others cover a leap day, times of day that must
    // not move the date, fractions and values before the zero day, and numbers outside the range
    // of years 100 to 9999. No result is spelled out for them; both ways only have to agree.
    const OleDate days[] = { 0, day(2024, 2, 29), at(2000, 2, 29, 23, 59), day(100, 1, 1),
        day(9999, 12, 31) + 0.75, day(1899, 12, 29), -0.5, -700000.0, 3e6 };
    for (const QString &text : texts) {
        for (const QString &prefix : prefixes) {
            // Source is derived from the number with the sign turned, so both signs occur in both
            // places: 7 gives -2, and the smallest number gives 3074457345618258602.
            for (const qint64 number : numbers) {
                // Divided first: the negative of the smallest number does not exist.
                const qint64 source = -(number / 3);
                for (const OleDate d : days) {
                    QString expected = text;
                    // The overload for texts serves as the reference here; its own output is
                    // pinned by literal strings in the tests above.
                    compute::AddElementIds(
                        expected, prefix, QString::number(number), QString::number(source), d);
                    QString made = text;
                    EXPECT_EQ(compute::AddElementIds(made, prefix, number, source, d), expected)
                        << text.toStdString() << prefix.toStdString() << number << d;
                    EXPECT_EQ(made, expected);
                    // appendElementId is for callers that build a tag themselves. Appending to
                    // "<i" and then adding ">" has to equal what AddElementIds makes of "<i>", so
                    // the function must write the blanks on both sides of the attribute too.
                    QString tag = QStringLiteral("<i>");
                    compute::AddElementIds(
                        tag, prefix, QString::number(number), QString::number(source), d);
                    QString appended = QStringLiteral("<i");
                    compute::appendElementId(appended, prefix, number, source, d);
                    appended += u'>';
                    EXPECT_EQ(appended, tag) << prefix.toStdString() << number << d;
                }
            }
        }
    }
}

TEST(StripTagsForPlainText, TagsGoEntitiesStay)
{
    // Two blanks in a row shrink to one in the result.
    EXPECT_EQ(platform::StripTags(QStringLiteral("a <b>b</b>  c")), QStringLiteral("a b c"));
    // A "<" with no ">" after it opens no tag and must stay as text.
    EXPECT_EQ(platform::StripTags(QStringLiteral("x < y")), QStringLiteral("x < y"));
    EXPECT_EQ(
        platform::StripTags(QStringLiteral("<i>1</i>&nbsp;<i>2</i>")), QStringLiteral("1&nbsp;2"));
}

// Link targets are looked up in global lists, so the tests depend on exactly the records set here.
// Records start at index 1, and a link's edit_0_N id carries that index.
class WikiLinks : public testing::Test
{
protected:
    void SetUp() override
    {
        // The order of day and month in this format decides how a date such as 05/03/2024 is read.
        // It is set before each test because one of them changes it.
        compute::DateFormat = QStringLiteral("dd.MM.yyyy");
        records::DiaryRecords = QList<records::DiaryRecord>(2);
        records::DiaryRecords[1].EntryDate = day(2024, 3, 5);
        records::NoteRecords = QList<records::NoteRecord>(3);
        records::NoteRecords[1].EntryDate = at(2024, 2, 1, 8, 0);
        // A note link needs a note on the same day, not at the same time: this 9:00 note makes the
        // 14:30 target a link, and the id keeps the 14:30 of the target.
        records::NoteRecords[2].EntryDate = at(2024, 3, 5, 9, 0);
        records::AddressRecords = QList<records::AddressRecord>(6);
        setName(1, "Hans", "Müller", "", "");
        setName(2, "Eva", "Berg", "Dr.", "Evi");
        setName(3, "Hans", "Müller", "", ""); // the same person once more
        // An address with a company and no person's name.
        records::AddressRecords[4].Company = QStringLiteral("Beispiel GmbH");
        // The blanks around the first name are deliberate input: [[JoOtt]] still has to find this
        // record.
        setName(5, " Jo ", "Ott", "", "");
    }
    // Leaves each list with its slot 0 alone, so that later tests in the same process find no
    // records from here.
    void TearDown() override
    {
        records::DiaryRecords = QList<records::DiaryRecord>(1);
        records::NoteRecords = QList<records::NoteRecord>(1);
        records::AddressRecords = QList<records::AddressRecord>(1);
    }
    // Writes into the global list by index, so AddressRecords must already have been given its
    // size.
    static void setName(
        int i, const char *first, const char *last, const char *title, const char *nickname)
    {
        records::AddressRecord &a = records::AddressRecords[i];
        a.FirstName = QString::fromUtf8(first);
        a.LastName = QString::fromUtf8(last);
        a.Title = QString::fromUtf8(title);
        a.Nickname = QString::fromUtf8(nickname);
    }
};

TEST_F(WikiLinks, DatesDiaryNotesFilesAndAddresses)
{
    // A target that leads nowhere leaves just its label, without brackets. A label is the text
    // after "|" or else the target; a lower-case kind such as "tagebuch:" is dropped from it,
    // while "Tagebuch:" or "DATUM:" stays visible though it is recognised as well. Of two
    // addresses with the same name the first wins, hence edit_0_1. A link ends at the first "]]":
    // in "[[[x]]]" the target is "[x", and the remaining "]" follows it, giving "[x]".
    const TextCase cases[] = {
        { "[[2024-03-05]]", R"(<a href="" id="diary_jump_2024-03-05">2024-03-05</a>)" },
        { "[[2024-03-06]]", "2024-03-06" },
        { "[[05.03.2024]]", R"(<a href="" id="diary_jump_2024-03-05">05.03.2024</a>)" },
        { "[[tagebuch:2024-03-05]]", R"(<a href="" id="diary_jump_2024-03-05">2024-03-05</a>)" },
        { "[[Tagebuch:2024-03-05]]",
            R"(<a href="" id="diary_jump_2024-03-05">Tagebuch:2024-03-05</a>)" },
        { "[[notiz:2024-03-05 14:30|Besprechung]]",
            R"(<a href="" id="notes_jump_2024-03-05_14:30">Besprechung</a>)" },
        { "[[notiz:2024-03-05]]", R"(<a href="" id="notes_jump_2024-03-05_00:00">2024-03-05</a>)" },
        { "[[notiz:2024-03-06 14:30|Besprechung]]", "Besprechung" },
        { "[[datum:2024-01-31|Neujahr]]", R"(<a href="" id="date_jump_2024-01-31">Neujahr</a>)" },
        { "[[DATUM:31.01.2024]]", R"(<a href="" id="date_jump_2024-01-31">DATUM:31.01.2024</a>)" },
        { "[[datum:2024-02-30]]", "2024-02-30" },
        // File paths keep their letter case.
        { "[[datei:C:\\Daten\\Plan.doc]]",
            R"(<a href="" id="file:C:\Daten\Plan.doc">C:\Daten\Plan.doc</a>)" },
        { "[[datei:/home/anna/Pl&auml;ne &Uuml;bersicht.odt|Pläne]]",
            R"(<a href="" id="file:/home/anna/Pläne Übersicht.odt">Pläne</a>)" },
        { "[[datei:a\"b]]", R"(<a href="" id="file:a&quot;b">a"b</a>)" },
        // A plain path is read as written, also one that looks percent-encoded.
        { "[[datei:/tmp/100%25 &amp; mehr.txt|x]]",
            R"(<a href="" id="file:/tmp/100%25 &amp; mehr.txt">x</a>)" },
        // A file URL names its file: the path decoded, as text of the attribute, and as the
        // label when the link has none.
        { "[[datei:file:///tmp/a%7Cb%5D%5D%26%22%3C%23%25%20%C3%A4.txt|Datei]]",
            R"(<a href="" id="file:/tmp/a|b&#93;&#93;&amp;&quot;&lt;#% ä.txt">Datei</a>)" },
        { "[[Datei:FILE:///Tmp/Plan%3E.odt]]",
            R"(<a href="" id="file:/Tmp/Plan&gt;.odt">Datei:FILE:///Tmp/Plan%3E.odt</a>)" },
        { "[[datei:file:///Tmp/%5B%5BPlan%3E.odt]]",
            R"(<a href="" id="file:/Tmp/&#91;&#91;Plan&gt;.odt">/Tmp/&#91;&#91;Plan&gt;.odt</a>)" },
        // A file link that names a date is a diary link.
        { "[[datei:2024-03-05]]", R"(<a href="" id="diary_jump_2024-03-05">2024-03-05</a>)" },
        { "[[Hans Müller]]", R"(<a href="" id="edit_0_1">Hans Müller</a>)" },
        { "[[Hans M&uuml;ller]]", R"(<a href="" id="edit_0_1">Hans M&uuml;ller</a>)" },
        { "[[Müller, Hans|ihn]]", R"(<a href="" id="edit_0_1">ihn</a>)" },
        { "[[müller hans]]", R"(<a href="" id="edit_0_1">müller hans</a>)" },
        { "[[Dr. Berg, Eva 'Evi']]", R"(<a href="" id="edit_0_2">Dr. Berg, Eva 'Evi'</a>)" },
        { "[[JoOtt]]", R"(<a href="" id="edit_0_5">JoOtt</a>)" },
        { "[[Eva Müller]]", "Eva Müller" },
        // "web:" is no kind of link: looked up as a name.
        { "[[web:Beispiel]]", "web:beispiel" },
        { "[[a|b]] [[a|b]]", "b b" },
        { "[[Hans Müller]] und [[Hans Müller]]",
            R"(<a href="" id="edit_0_1">Hans Müller</a> und <a href="" id="edit_0_1">Hans Müller</a>)" },
        { "[[open", "[[open" },
        { "a [[b]] [[c", "a b [[c" },
        { "[[]]x", "x" },
        { "[[[x]]]", "[x]" },
    };
    for (const TextCase &c : cases) {
        QString text = QString::fromUtf8(c.text);
        const QString result = compute::ExpandWikiLinks(text);
        EXPECT_EQ(result, QString::fromUtf8(c.expected)) << c.text;
        // The argument is changed in place as well as returned, and callers may use either.
        EXPECT_EQ(text, result);
    }
}

TEST_F(WikiLinks, DateFormsOfTheLinkTargets)
{
    // A time may follow the date, with or without seconds, but 24:00 or trailing words make the
    // whole target no date. The separator need not be that of DateFormat: 05/03/2024 is read under
    // dd.MM.yyyy.
    const struct
    {
        const char *text;
        const char *iso; // "" = no date
    } cases[] = {
        { "2024-03-05", "2024-03-05" },
        { "2024-3-5", "2024-03-05" },
        { "2024-03-05 14:30", "2024-03-05 14:30:00" },
        { "2024-03-05 14:30:15", "2024-03-05 14:30:15" },
        { " 05.03.2024 ", "2024-03-05" },
        { "05/03/2024", "2024-03-05" },
        { "2024-03-05 24:00", "" },
        { "2024-03-05 abends", "" },
        { "2023-02-29", "" },
        { "0099-12-31", "" },
        { "5.3.", "" },
        { "Hans", "" },
    };
    for (const auto &c : cases) {
        OleDate date = 0;
        const bool read = compute::readLinkDate(QString::fromUtf8(c.text), &date);
        // An empty iso string starts with the terminating 0, so the comparison then expects the
        // read to fail.
        EXPECT_EQ(read, *c.iso != 0) << c.text;
        // The date is compared only after a successful read; a failed one promises nothing about
        // its value.
        if (read) {
            EXPECT_EQ(platform::isoDate(date), QString::fromUtf8(c.iso)) << c.text;
        }
    }
    // With the month first, the same digits that gave 5 March above now mean 3 May.
    compute::DateFormat = QStringLiteral("MM/dd/yyyy");
    OleDate date = 0;
    ASSERT_TRUE(compute::readLinkDate(QStringLiteral("05/03/2024"), &date));
    EXPECT_EQ(platform::isoDate(date), QStringLiteral("2024-05-03"));
}

// The click dispatcher reads numbers and dates at fixed positions behind each prefix.
TEST_F(WikiLinks, IdsReadAtTheDispatchersPositions)
{
    QString text = QStringLiteral("[[datum:2024-01-31]] [[2024-03-05]] [[notiz:2024-03-05 07:45]] "
                                  "[[Dr. Berg, Eva 'Evi']]");
    compute::ExpandWikiLinks(text);
    QString entry = QStringLiteral("<b>x</b>");
    // Done on a separate string and appended afterwards. Run over the whole text, it would give
    // the finished links a second id each and upset the count below.
    compute::AddElementIds(entry, QStringLiteral("edit"), 1234, 3, day(2024, 3, 5));
    text += entry;
    QStringList ids;
    // Links put their ids in double quotes and AddElementIds in single ones, so the pattern takes
    // both.
    static const QRegularExpression idPattern(QStringLiteral("id=[\"']([^\"']*)[\"']"));
    for (const QRegularExpressionMatch &m : idPattern.globalMatch(text))
        ids << m.captured(1);
    // Four links and one tag. This has to be an ASSERT, since the lines below index the list.
    ASSERT_EQ(ids.size(), 5);
    // "date_jump_" is 10 characters long, and an ISO date takes the next 10.
    EXPECT_EQ(ids[0].mid(10, 10), QStringLiteral("2024-01-31"));
    EXPECT_TRUE(ids[0].startsWith(QStringLiteral("date_jump_")));
    // "diary_jump_" and "notes_jump_" are both 11 characters, so their dates begin one position
    // later.
    EXPECT_EQ(ids[1].mid(11, 10), QStringLiteral("2024-03-05"));
    EXPECT_TRUE(ids[1].startsWith(QStringLiteral("diary_jump_")));
    EXPECT_EQ(ids[2].mid(11, 10), QStringLiteral("2024-03-05"));
    // In notes_jump_2024-03-05_07:45 the date fills positions 11 to 20, the hour starts at 22 and
    // the minute at 25. Val stops at the colon and gives 7.
    EXPECT_EQ(platform::Val(ids[2].mid(22)), 7);
    EXPECT_EQ(platform::Val(ids[2].mid(25)), 45);
    EXPECT_TRUE(ids[3].startsWith(QStringLiteral("edit_0_")));
    // Behind the 7 characters of "edit_0_" stands the index of the address, here 2.
    EXPECT_EQ(platform::Val(ids[3].mid(7)), 2);
    // Val reads digits up to the next underscore, so a record number of any length works:
    // "1234_3_..." gives 1234.
    EXPECT_EQ(platform::Val(ids[4].mid(5)), 1234);
    // The day is taken from the right end because the numbers before it vary in length.
    EXPECT_EQ(ids[4].right(10), QStringLiteral("2024-03-05"));
}

TEST(FormatNameHTML, EveryFlagCombinationInUse)
{
    // Indices 1 to 5 are filled below; index 9 in the cases lies past the end and must give the
    // same "&#160;" as an empty record.
    records::AddressRecords = QList<records::AddressRecord>(6);
    auto set = [](int i, const char *first, const char *last, const char *title,
                   const char *nickname, const char *company) {
        records::AddressRecord &a = records::AddressRecords[i];
        a.FirstName = QString::fromUtf8(first);
        a.LastName = QString::fromUtf8(last);
        a.Title = QString::fromUtf8(title);
        a.Nickname = QString::fromUtf8(nickname);
        a.Company = QString::fromUtf8(company);
    };
    set(1, "Max", "Muster", "", "Maxi", "Muster & Co");
    set(2, "", "Muster", "Dr.", "Maxi", "");
    set(3, "", "", "", "", "Beispiel GmbH");
    set(4, "", "", "", "", "");
    set(5, "Anna", "<Berg>", "", "", "");
    // Without a first name the comma goes too, but the blank before the nickname remains, which
    // explains the double blanks in the expected texts. A record without any name shows its
    // company even when withCompany is false, and only once when it is true. Names and companies
    // are escaped, while the <br> between them is real markup.
    const struct
    {
        int index;
        bool firstNameFirst, withTitle, withNickname, withCompany, companyFirst;
        const char *expected;
    } cases[] = {
        // The wiki links: last name first, with title and nickname, without company.
        { 1, false, true, true, false, false, "Muster, Max 'Maxi'" },
        { 2, false, true, true, false, false, "Dr. Muster  'Maxi'" },
        { 3, false, true, true, false, false, "Beispiel GmbH" },
        { 4, false, true, true, false, false, "&#160;" },
        // The birthday rebuild: first name first, with title and nickname.
        { 1, true, true, true, false, false, "Max 'Maxi' Muster" },
        { 2, true, true, true, false, false, "Dr.  'Maxi' Muster" },
        // The searches and the address list.
        { 1, true, true, true, true, false, "Max 'Maxi' Muster<br>Muster &amp; Co" },
        { 1, false, false, true, true, true, "Muster &amp; Co<br>Muster, Max 'Maxi'" },
        { 3, false, false, true, true, false, "Beispiel GmbH" },
        { 1, false, false, false, false, false, "Muster, Max" },
        // Names are plain text.
        { 5, false, false, false, false, false, "&lt;Berg&gt;, Anna" },
        { 9, false, false, false, false, false, "&#160;" },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(records::FormatNameHTML(c.index, c.firstNameFirst, c.withTitle, c.withNickname,
                      c.withCompany, c.companyFirst),
            QString::fromUtf8(c.expected))
            << c.index << " " << c.expected;
    }
    // No fixture cleans up here, so the address list is cut back by hand.
    records::AddressRecords = QList<records::AddressRecord>(1);
}

} // namespace
