// The link wizard's markup for every kind of link, checked against what the pages' link
// renderer turns into a link.

#include "actions/navigationactions.h"
#include "compute/dateformats.h"
#include "compute/elementids.h"
#include "editing/linkwizard.h"
#include "editingtesting.h"
#include "records/addressrecord.h"
#include "settings/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QXmlStreamReader>

using namespace editing;
using namespace editingtesting;

namespace {

// Calls linkMarkup on inputs built in code, with no wizard window, and compares the markup it
// returns. The later tests pass that markup on through compute::ExpandWikiLinks and check the ids
// and texts that come out, because a click on the page works from those ids. The file test also
// stores the markup in a calendar record and reads the calendar again before expanding it.
// Settings, the date format and the address and calendar lists are global, so the tests write them
// directly and the order of those assignments matters.
struct MarkupCase
{
    const char *name;
    LinkInput input;
    const char *markup;
};

// Puts one text into the name, day, web page and file fields alike, so a single helper serves
// every kind and a case passes only if linkMarkup reads a field that fits `kind`. An empty
// description stands for no label of its own.
LinkInput input(int kind, const char *value, const char *description = "")
{
    LinkInput in;
    in.kind = kind;
    const QString text = QString::fromUtf8(value);
    in.name = in.dayText = in.webSite = in.file = text;
    in.description = QString::fromUtf8(description);
    return in;
}

// The calendar day is the kind whose value is a date, not text, so its text fields stay empty and
// `day` is set afterwards.
LinkInput dateInput(const char *isoDay, const char *description = "")
{
    LinkInput in = input(LinkDate, "", description);
    in.day = day(isoDay);
    return in;
}

} // namespace

TEST(LinkWizardMarkup, EveryKindWritesItsLink)
{
    // SetDateFormat works out the format from the setting and the system pattern, so both must be
    // set before it. The label "24.12.2026" of the unlabelled calendar day depends on this.
    settings::SettingUseInternationalDate = false;
    compute::setSystemShortDatePattern(QStringLiteral("dd.MM.yyyy"));
    compute::SetDateFormat();
    // Blanks are treated differently by kind: " Muster, Anna " is trimmed while its label "Anna "
    // keeps its blank, and the diary label " Urlaub" keeps its own, but the calendar day's "
    // Heiligabend " is trimmed. Escaping depends on the place: in a file address "]" becomes %5D
    // and "|" becomes %7C, whereas in a label "]" becomes &#93; and "<" becomes &lt;. A "|" in the
    // label may stay, because the first one has already separated address and label.
    const MarkupCase cases[] = {
        { "person", input(LinkPerson, "Muster, Anna"), "[[Muster, Anna]]" },
        { "person with a label", input(LinkPerson, " Muster, Anna ", "Anna "),
            "[[Muster, Anna|Anna ]]" },
        { "person of blanks", input(LinkPerson, "   "), "[[]]" },
        { "diary day", input(LinkDiary, " 14.03.2026 "), "[[tagebuch:2026-03-14|14.03.2026]]" },
        { "diary day with a label", input(LinkDiary, "14.03.2026", " Urlaub"),
            "[[tagebuch:2026-03-14| Urlaub]]" },
        { "note with its time", input(LinkNote, "14.03.2026 09:05"),
            "[[notiz:2026-03-14 09:05|14.03.2026 09:05]]" },
        { "note of a day", input(LinkNote, "14.03.2026", "Einkauf"),
            "[[notiz:2026-03-14 00:00|Einkauf]]" },
        { "calendar day", dateInput("2026-12-24"), "[[datum:2026-12-24|24.12.2026]]" },
        { "calendar day with a label", dateInput("2026-12-24", " Heiligabend "),
            "[[datum:2026-12-24|Heiligabend]]" },
        { "web page", input(LinkWebSite, " www.example.org "),
            "<a href=\"http://www.example.org\" id='http://www.example.org'>www.example.org</a>" },
        { "web page with its scheme", input(LinkWebSite, "http://example.org/a", "A"),
            "<a href=\"http://example.org/a\" id='http://example.org/a'>A</a>" },
        { "https is not prefixed twice", input(LinkWebSite, "https://example.org"),
            "<a href=\"https://example.org\" id='https://example.org'>https://example.org</a>" },
        { "an upper-case scheme", input(LinkWebSite, "HTTP://example.org"),
            "<a href=\"http://example.org\" id='http://example.org'>HTTP://example.org</a>" },
        { "quotes cannot end the attributes", input(LinkWebSite, "x.de/\"a'b", "<b>"),
            "<a href=\"http://x.de/%22a%27b\" id='http://x.de/%22a%27b'>&lt;b&gt;</a>" },
        { "file", input(LinkFile, " /home/anna/Brief.odt "),
            "[[datei:file:///home/anna/Brief.odt|/home/anna/Brief.odt]]" },
        { "empty file", input(LinkFile, ""), "[[datei:|]]" },
        { "a name or label cannot end the link", input(LinkFile, "/tmp/a]]b|c", "x]]|<y>"),
            "[[datei:file:///tmp/a%5D%5Db%7Cc|x&#93;&#93;|&lt;y&gt;]]" },
    };
    for (const MarkupCase &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QString> markup = linkMarkup(c.input);
        // An empty optional means the input was refused. A person of blanks and an empty file are
        // not refused; they give "[[]]" and "[[datei:|]]".
        ASSERT_TRUE(markup.has_value());
        EXPECT_EQ(*markup, QString::fromUtf8(c.markup));
    }
}

TEST(LinkWizardMarkup, MissingNamesAndDatesAreRefused)
{
    // Collects the messages so that the test can compare their texts and their order.
    ui::ScopedScriptedDialogs dialogs;
    compute::setSystemShortDatePattern(QStringLiteral("dd.MM.yyyy"));
    compute::SetDateFormat();
    // A name with nothing in it is refused, unlike the three blanks in the test above.
    EXPECT_FALSE(linkMarkup(input(LinkPerson, "")).has_value());
    EXPECT_FALSE(linkMarkup(input(LinkDiary, "")).has_value());
    EXPECT_FALSE(linkMarkup(input(LinkNote, "morgen")).has_value());
    // One message for each call, in the order of the calls. An empty day gets just the short text,
    // while "morgen" is quoted back with an example of a valid date.
    EXPECT_EQ(dialogs.texts(),
        (QStringList { QStringLiteral("Kein Name!"), QStringLiteral("Kein Datum!"),
            QStringLiteral("Kein Datum!\r\n„morgen“ ist kein Datum. Bitte ein Datum wie "
                           "24.12.2027 eingeben.") }));
    EXPECT_EQ(dialogs.messages.at(0).icon, ui::Icon::Exclamation);
}

TEST(LinkWizardMarkup, LinksReachWhatTheyName)
{
    // The renderer turns the wizard's links into the ids the page actions read.
    records::AddressRecords = QList<records::AddressRecord>(3);
    records::AddressRecords[1].FirstName = QStringLiteral("Anna");
    records::AddressRecords[1].LastName = QStringLiteral("Muster");
    // The same name a second time: the list of names must offer it once.
    records::AddressRecords[2] = records::AddressRecords[1];
    const QStringList persons = linkPersonNames();
    ASSERT_EQ(persons, QStringList { QStringLiteral("Muster, Anna") });
    // The three links follow each other without a blank, so each must end exactly where the next
    // begins.
    QString text = *linkMarkup(input(LinkPerson, persons.at(0).toUtf8().constData()))
        + *linkMarkup(dateInput("2026-12-24"))
        + *linkMarkup(input(LinkWebSite, "https://example.org"));
    compute::ExpandWikiLinks(text);
    EXPECT_TRUE(text.contains(QStringLiteral("id=\"edit_0_1\""))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("date_jump_2026-12-24"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("id='https://example.org'")));
    // Entry 0 is not a person, so a list of one entry is an empty address book. The list is global
    // and would otherwise keep Anna for later tests.
    records::AddressRecords = QList<records::AddressRecord>(1);

    // A stored selection of 9 falls back to 0, while 4 comes back unchanged.
    settings::SettingLinkWizardSelection = 9;
    EXPECT_EQ(linkWizardPreselection(), 0);
    settings::SettingLinkWizardSelection = 4;
    EXPECT_EQ(linkWizardPreselection(), 4);
    settings::SettingLinkWizardSelection = 0;
}

namespace {

// The links of a piece of page as a browser reads them: the names of all elements, and the id
// and text of each anchor. Read as XML, which decodes the references that the page holds as
// HTML does.
struct ReadLinks
{
    QStringList elements;
    QStringList ids;
    // Runs in step with `ids`: an anchor without text still has an empty entry here.
    QStringList texts;
    bool wellFormed = false;
};

// The piece is wrapped in a paragraph because XML needs a single root element, so `elements`
// starts with "p" even when the piece holds no link.
ReadLinks readLinks(const QString &html)
{
    ReadLinks links;
    QXmlStreamReader xml(QStringLiteral("<p>") + html + QStringLiteral("</p>"));
    // True only directly inside an anchor. Any other start tag and any end tag clear it, so text
    // in or after an element nested in a link is not counted as the link's text; the nested
    // element itself shows up in `elements`.
    bool inAnchor = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            links.elements << xml.name().toString();
            inAnchor = xml.name() == QLatin1String("a");
            if (inAnchor) {
                links.ids << xml.attributes().value(QLatin1String("id")).toString();
                // The entry is made before any text arrives, since the reader may deliver the text
                // in several pieces that are added to it.
                links.texts << QString();
            }
        } else if (xml.isEndElement()) {
            inAnchor = false;
        } else if (xml.isCharacters() && inAnchor) {
            links.texts.last() += xml.text();
        }
    }
    // atEnd() is also true after an error, so the loop stops at the first one and only hasError()
    // tells a full read from a broken one. A bare "&auml;" would be such an error, as XML does not
    // know that name.
    links.wellFormed = !xml.hasError();
    return links;
}

class LinkWizardFiles : public CalendarFixture
{
};

} // namespace

// A picked file's name is no markup and no link syntax: whatever it holds, the link the
// wizard writes is stored and read back as written, opens exactly that file and shows its
// name as text.
TEST_F(LinkWizardFiles, AnyFileNameLinksToThatFileAndShowsAsItsText)
{
    // Each name but the first holds characters with a meaning somewhere on the way: quotes end
    // attributes, "<" and "&" belong to HTML, "|" and "]]" to the link syntax, "#", "?" and "%" to
    // addresses. "50%25" would turn into "50%" if the path were decoded once too often, and so
    // name another file.
    const char *const names[] = {
        "Brief an Anna.odt",
        "Annas 'Plan'.odt",
        "Zitat \"x\" y.txt",
        "a<b>fett.txt",
        "<img src=x onerror=alert(1)>.txt",
        "R&D &amp; Co &auml;.txt",
        "a|b.txt",
        "x]]y[[z].txt",
        "Nr #3?.txt",
        "100% 50%25.txt",
        "Übersicht \u0142\u00e9 \u20ac.txt",
        "Pfad\\mit\\Rückstrichen.txt",
    };
    // The folder carries such characters too, so the whole path is tested and not only its last
    // part.
    const QString dir = folder + QStringLiteral("/Ordner [1] & 'Dateien'");
    ASSERT_TRUE(QDir().mkpath(dir));
    for (const char *name : names) {
        const QString fileName = QString::fromUtf8(name);
        SCOPED_TRACE(fileName.toStdString());
        const QString path = dir + u'/' + fileName;
        testsupport::writeBytes(path, "Inhalt");
        // The file must exist under exactly this name, or the comparison of the opened path at the
        // end would prove nothing.
        ASSERT_TRUE(QFileInfo(path).isFile());

        // As "..." leaves the boxes: the path, and the file's name as the description.
        LinkInput in;
        in.kind = LinkFile;
        in.file = path;
        in.description = fileName;
        const std::optional<QString> markup = linkMarkup(in);
        ASSERT_TRUE(markup.has_value());

        // Another link after it, as texts hold them: neither may take anything of the other.
        const QString written
            = QStringLiteral("Siehe ") + *markup + QStringLiteral(" und [[datum:2026-03-20|Tag]]");
        CalendarRecord r
            = record(QStringLiteral("none"), "2026-03-14", QStringLiteral("none"), written);
        store({ r });
        // Fills the records from the file again, so the text compared below has been through
        // writing and reading. One record gives an upper bound of 1, as entry 0 is not used.
        records::ReadCalendarFile(records::CurrentCalendarFile);
        ASSERT_EQ(records::upperBound(CalendarRecords), 1);
        QString text = CalendarRecords.at(1).Text;
        EXPECT_EQ(text, written);

        compute::ExpandWikiLinks(text);
        const ReadLinks links = readLinks(text);
        EXPECT_TRUE(links.wellFormed) << text.toStdString();
        // The wrapper and the two links, nothing else: a name such as "a<b>fett.txt" taken as
        // markup would add a "b" here.
        EXPECT_EQ(links.elements,
            (QStringList { QStringLiteral("p"), QStringLiteral("a"), QStringLiteral("a") }))
            << text.toStdString();
        ASSERT_EQ(links.ids.size(), 2) << text.toStdString();
        EXPECT_EQ(links.texts, (QStringList { fileName, QStringLiteral("Tag") }));
        // The id holds the plain path after "file:", with the percent codes of the markup already
        // decoded. The check below cuts off those five characters to get the path.
        EXPECT_EQ(links.ids,
            (QStringList {
                QStringLiteral("file:") + path, QStringLiteral("date_jump_2026-03-20") }));
        // What the page's click then opens.
        EXPECT_EQ(
            actions::openableFile(links.ids.at(0).mid(5)), QFileInfo(path).absoluteFilePath());
    }
    // None of the names may have led to a message, neither on writing the link nor on opening it.
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
}
