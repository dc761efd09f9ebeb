/*
 * Checks the text helpers of the platform code, the icon chooser and the list of recent event
 * texts, mostly through tables of inputs and expected results. The text helpers are plain calls
 * without a fixture. The icon chooser gets its file dialog as a function and its message answers
 * from a script, so no window waits for a user. The recent texts need the SettingsTest fixture,
 * because adding one also writes to the user store.
 */
#include "settingstest.h"

#include "settings/recenttexts.h"

#include "platform/messages.h"
#include "platform/textutils.h"
#include "testsupport.h"

#include <QDir>

using namespace platform;

namespace {

// The markup itself contains "span" and "yellow", which the cases below search for: a mark already
// inserted must not be searched again.
const QString Open = "<span style=\"color:black; background-color:yellow;\">";

QString marked(const QString &hit)
{
    return Open + hit + "</span>";
}

} // namespace

// The lowest byte of the number is red, the next green, the third blue. In the first case 148, 183
// and 214 are hex 94, B7 and D6, which gives #94B7D6.
TEST(TextUtils, ColorToHTMLPutsRedFirst)
{
    const struct
    {
        qint32 color;
        const char *html;
    } cases[] = {
        { 148 + 256 * 183 + 65536 * 214, "#94B7D6" }, { 255, "#FF0000" }, { 0, "#000000" },
        { 65536 * 255, "#0000FF" },
        { qint32(0x80000005u), "#050000" }, // a system colour keeps its lower three bytes
    };
    for (const auto &c : cases)
        EXPECT_EQ(ColorToHTML(c.color), c.html) << c.color;
}

// Hits are found regardless of case but keep the spelling of the text. Tags are skipped whole,
// attribute values included. A character reference can be marked only as a whole: "&amp;" finds
// it, while "amp" or "&" alone does not.
TEST(TextUtils, HighlightSearchTextMarksHitsOutsideTags)
{
    const struct
    {
        const char *text, *search;
        QString expected;
    } cases[] = {
        { "<td>Arzt</td>", "td", "<td>Arzt</td>" },
        { "ARZT, arzt und Zahnarzt", "Arzt",
            marked("ARZT") + ", " + marked("arzt") + " und Zahn" + marked("arzt") },
        { "<a title='Arzt'>Arzt</a>", "arzt", "<a title='Arzt'>" + marked("Arzt") + "</a>" },
        { "yellow span", "yellow", marked("yellow") + " span" },
        { "span span", "span", marked("span") + " " + marked("span") },
        { "a > b", "b", "a > " + marked("b") },
        { "b >", "b", "b >" }, // a ">" with no "<" after it: inside a tag
        { "", "x", "" },
        // A mark never splits a character reference: the page would show its letters.
        { "Lampe &amp; Ampel", "amp", "L" + marked("amp") + "e &amp; " + marked("Amp") + "el" },
        { "a &lt; b &gt; c", "lt", "a &lt; b &gt; c" },
        { "it&#39;s 39", "39", "it&#39;s " + marked("39") },
        { "S&#xFC;d", "fc", "S&#xFC;d" },
        { "&auml;&amp;", "&amp;", "&auml;" + marked("&amp;") },
        { "&amp;", "&", "&amp;" },
        { "R&amp;D; &amp;", "D", "R&amp;" + marked("D") + "; &amp;" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(HighlightSearchText(c.text, c.search), c.expected) << c.text;
}

// Text made up of nothing but tags and blanks gives no attribute at all, whereas an empty text
// gives an empty title. In the last case the <br> between the words becomes &#13;, the other tags
// vanish, the double blank shrinks to one and the quotes are escaped.
TEST(TextUtils, TitleAttributeEscapesAndDropsTags)
{
    const struct
    {
        const char *text, *expected;
    } cases[] = {
        { "Peter's Feier", "title='Peter&#39;s Feier'" },
        { "<br>", "" },
        { " <br> ", "" },
        { "", "title=''" },
        { "<b>Arzt</b><br>um  10 \"Uhr\"", "title='Arzt&#13;um 10 &#34;Uhr&#34;'" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(TitleAttribute(c.text), c.expected) << c.text;
}

TEST(TextUtils, SmallTextHelpers)
{
    // The text ends at the first null character and is trimmed after that cut, so the blank before
    // the nulls goes too.
    EXPECT_EQ(TrimNull(QString("  Wert ") + QString(193, QChar(0))), "Wert");
    EXPECT_EQ(TrimNull("  a b  "), "a b");
    EXPECT_EQ(TrimNull(QString("a") + QChar(0) + "b"), "a");
    EXPECT_EQ(CapitalizeFirst("ärger"), "Ärger");
    EXPECT_EQ(CapitalizeFirst(""), "");
    EXPECT_EQ(CapitalizeFirst("heute"), "Heute");
    // Both kinds of slash separate folders, whatever the platform; a path that ends in one has no
    // file name.
    EXPECT_EQ(FileNameOfPath("C:\\Daten\\kalender.cvk"), "kalender.cvk");
    EXPECT_EQ(FileNameOfPath("/home/anna/kalender.cvk"), "kalender.cvk");
    EXPECT_EQ(FileNameOfPath("C:\\Daten\\"), "");
    EXPECT_EQ(FileNameOfPath("kalender.cvk"), "kalender.cvk");
    EXPECT_EQ(StripTags("<b>fett</b>  und   <i>schräg</i>"), "fett und schräg");
    // A "<" that no ">" closes is ordinary text and stays.
    EXPECT_EQ(StripTags("a < b"), "a < b");
}

// With an icon set, Yes removes it without using the picked file, Cancel keeps it, and No goes on
// to the file dialog, where cancelling keeps it as well. With no icon set there is nothing to ask,
// so a message appears only when the picked file does not exist.
TEST(TextUtils, ChooseIconAsksBeforeRemovingAndKeepsOnCancel)
{
    const QString folder = testsupport::freshFolder(QStringLiteral("icons"));
    const QString current = QDir(folder).filePath("alt.png");
    const QString other = QDir(folder).filePath("neu.png");
    testsupport::writeBytes(current, "x");
    testsupport::writeBytes(other, "x");
    const struct
    {
        QString current;
        std::optional<ui::Answer> answer;
        std::optional<QString> chosen;
        QString expected;
        int messages;
    } cases[] = {
        { current, ui::Answer::Yes, other, "", 1 },
        { current, ui::Answer::Cancel, other, current, 1 },
        { current, ui::Answer::No, other, other, 1 },
        { current, ui::Answer::No, std::nullopt, current, 1 }, // dialog cancelled
        { "", std::nullopt, std::nullopt, "", 0 },
        { "", std::nullopt, QDir(folder).filePath("weg.png"), "", 1 },
    };
    for (const auto &c : cases) {
        ui::ScopedScriptedDialogs dialogs;
        // An answer is scripted only for the rows that start with an icon, as only they raise the
        // question.
        if (c.answer)
            dialogs.answers = { *c.answer };
        FileDialogRequest seen;
        const QString result = ChooseIcon(c.current, [&](const FileDialogRequest &request) {
            seen = request;
            return c.chosen;
        });
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(dialogs.messages.size(), c.messages);
        // Singles out the row with the missing file; in the other rows the one message is the
        // question about removing.
        if (c.current.isEmpty() && c.chosen && dialogs.messages.size() == 1) {
            EXPECT_EQ(dialogs.messages[0].text, "Datei existiert nicht: " + *c.chosen);
            EXPECT_EQ(dialogs.messages[0].title, "Icon auswählen");
        }
        if (c.answer == ui::Answer::No) {
            EXPECT_EQ(seen.title, "Icon auswählen");
        }
    }
    // A pipe or a folder picked is there, but no picture to read: said with the reason.
    for (const testsupport::NoFile kind : testsupport::EveryNoFile) {
        const QString picked
            = QDir(folder).filePath(QLatin1String(testsupport::nameOf(kind)) + ".png");
        ASSERT_TRUE(testsupport::makeNoFile(kind, picked));
        ui::ScopedScriptedDialogs dialogs;
        EXPECT_EQ(ChooseIcon(QString(), [&](const FileDialogRequest &) { return picked; }), "");
        EXPECT_EQ(dialogs.texts(), QStringList { testsupport::cannotBeReadText(kind, picked) });
    }
}

using settingstest::SettingsTest;

// Each entry ends with "|". A new text is trimmed and put first, and an equal entry further back
// is dropped, with case counting: "arzt" stays beside "Arzt". With ten entries a to j, adding k
// pushes out j.
TEST_F(SettingsTest, RecentEventTextsMoveToTheFront)
{
    settings::LoadSettings();
    const struct
    {
        const char *before, *added, *after;
    } cases[] = {
        { "", " Arzt ", "Arzt|" },
        { "Zahnarzt|Friseur|", "Arzt", "Arzt|Zahnarzt|Friseur|" },
        { "Zahnarzt|Arzt|Friseur|", "Arzt", "Arzt|Zahnarzt|Friseur|" },
        { "arzt|", "Arzt", "Arzt|arzt|" },
        { "a|b|c|d|e|f|g|h|i|j|", "k", "k|a|b|c|d|e|f|g|h|i|" },
        { "a|Rest", "b", "b|a|Rest" }, // a piece after the last "|" stays where it is
        { "list", "Arzt", "Arzt|list" },
    };
    for (const auto &c : cases) {
        settings::SettingEventRecentTexts = c.before;
        settings::AddRecentEventText(c.added);
        EXPECT_EQ(settings::SettingEventRecentTexts, c.after) << c.before;
    }
    // Nothing here calls SaveSettings, so the stored value shows that AddRecentEventText writes by
    // itself. It is the result of the last row and changes with it.
    EXPECT_EQ(settingstest::userStore().value("EventRecentTexts").toString(), "Arzt|list");
}
