// The link wizard's markup for every kind of link, checked against what the pages' link
// renderer turns into a link.

#include "compute/dateformats.h"
#include "compute/elementids.h"
#include "editing/linkwizard.h"
#include "editingtesting.h"
#include "records/addressrecord.h"
#include "settings/settings.h"

using namespace editing;
using namespace editingtesting;

namespace {

struct MarkupCase
{
    const char *name;
    LinkInput input;
    const char *markup;
};

LinkInput input(int kind, const char *value, const char *description = "")
{
    LinkInput in;
    in.kind = kind;
    const QString text = QString::fromUtf8(value);
    in.name = in.dayText = in.webSite = in.file = text;
    in.description = QString::fromUtf8(description);
    return in;
}

LinkInput dateInput(const char *isoDay, const char *description = "")
{
    LinkInput in = input(LinkDate, "", description);
    in.day = day(isoDay);
    return in;
}

} // namespace

TEST(LinkWizardMarkup, EveryKindWritesItsLink)
{
    settings::SettingUseInternationalDate = false;
    compute::setSystemShortDatePattern(QStringLiteral("dd.MM.yyyy"));
    compute::SetDateFormat();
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
            "[[datei:/home/anna/Brief.odt|/home/anna/Brief.odt]]" },
        { "empty file", input(LinkFile, ""), "[[datei:|]]" },
        { "a label cannot end the link", input(LinkFile, "/tmp/a]]b|c", "x]]|y"),
            "[[datei:/tmp/abc|xy]]" },
    };
    for (const MarkupCase &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QString> markup = linkMarkup(c.input);
        ASSERT_TRUE(markup.has_value());
        EXPECT_EQ(*markup, QString::fromUtf8(c.markup));
    }
}

TEST(LinkWizardMarkup, MissingNamesAndDatesAreRefused)
{
    ui::ScopedScriptedDialogs dialogs;
    compute::setSystemShortDatePattern(QStringLiteral("dd.MM.yyyy"));
    compute::SetDateFormat();
    EXPECT_FALSE(linkMarkup(input(LinkPerson, "")).has_value());
    EXPECT_FALSE(linkMarkup(input(LinkDiary, "")).has_value());
    EXPECT_FALSE(linkMarkup(input(LinkNote, "morgen")).has_value());
    EXPECT_EQ(dialogs.texts(),
        (QStringList { QStringLiteral("Kein Name!"), QStringLiteral("Kein Datum!"),
            QStringLiteral("Kein Datum!") }));
    EXPECT_EQ(dialogs.messages.at(0).icon, ui::Icon::Exclamation);
}

TEST(LinkWizardMarkup, LinksReachWhatTheyName)
{
    // The renderer turns the wizard's links into the ids the page actions read.
    records::AddressRecords = QList<records::AddressRecord>(3);
    records::AddressRecords[1].FirstName = QStringLiteral("Anna");
    records::AddressRecords[1].LastName = QStringLiteral("Muster");
    records::AddressRecords[2] = records::AddressRecords[1];
    const QStringList persons = linkPersonNames();
    ASSERT_EQ(persons, QStringList { QStringLiteral("Muster, Anna") });
    QString text = *linkMarkup(input(LinkPerson, persons.at(0).toUtf8().constData()))
        + *linkMarkup(dateInput("2026-12-24"))
        + *linkMarkup(input(LinkWebSite, "https://example.org"));
    compute::ExpandWikiLinks(text);
    EXPECT_TRUE(text.contains(QStringLiteral("id=\"edit_0_1\""))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("date_jump_2026-12-24"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("id='https://example.org'")));
    records::AddressRecords = QList<records::AddressRecord>(1);

    settings::SettingLinkWizardSelection = 9;
    EXPECT_EQ(linkWizardPreselection(), 0);
    settings::SettingLinkWizardSelection = 4;
    EXPECT_EQ(linkWizardPreselection(), 4);
    settings::SettingLinkWizardSelection = 0;
}
