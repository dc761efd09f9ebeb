// Record texts with less-than signs, comments and markup left open, as the pages get them:
// a less-than sign is shown as one, whatever follows it, and the short ways of the display
// texts give what the general way gives.

#include "../platform/markupsupport.h"
#include "compute/displaytexts.h"
#include "textsupport.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using platform::OleDate;
using records::CalendarRecord;
using namespace textsupport;

namespace {

QString displayText(const QString &stored, bool shortWays, bool withPrefix)
{
    CalendarRecord r = record(QStringLiteral("none"), at(2026, 3, 14, 20, 13));
    r.AddTime = withPrefix ? records::True : records::False;
    r.NextOccurrence = r.LastOccurrence = r.StartDate;
    QList<CalendarRecord> records = calendar({ r });
    compute::DisplayTextShortWays = shortWays;
    const QString text = compute::buildDisplayText(records, 1, stored, day(2026, 3, 14), false);
    compute::DisplayTextShortWays = true;
    return text;
}

class LessThanTexts : public testing::Test
{
protected:
    void SetUp() override
    {
        dayDiffTexts();
        settings::Locations = QList<settings::LocationRecord>(1);
        settings::Locations[0].LocationName = QStringLiteral("Ulm");
    }
};

} // namespace

TEST_F(LessThanTexts, ALessThanSignIsShownAsOne)
{
    const struct
    {
        const char *stored;
        const char *expected;
    } cases[] = {
        { "a < b & c > d", "a &lt; b & c > d" },
        { "<location /> < 3 km > 2 km", "Ulm &lt; 3 km > 2 km" },
        { "x<3 <b>y</b> z<", "x&lt;3 <b>y</b> z&lt;" },
        { "1 <= 2<br>3 <> 4", "1 &lt;= 2<br>3 &lt;> 4" },
        { "<!-- privat > geheim --> offen", " offen" },
        { "Rest </i", "Rest &lt;/i" },
        { "<br>a < b", "<br>a &lt; b" },
    };
    for (const auto &c : cases) {
        for (const bool shortWays : { true, false }) {
            EXPECT_EQ(displayText(QString::fromUtf8(c.stored), shortWays, false),
                QString::fromUtf8(c.expected))
                << c.stored;
        }
        EXPECT_EQ(displayText(QString::fromUtf8(c.stored), true, true),
            QStringLiteral("20:13 ") + QString::fromUtf8(c.expected))
            << c.stored;
    }
}

// Random texts of pieces that make and break markup: the short ways agree with the general
// way, and every "<" of a display text begins markup that its next ">" closes before any
// other "<", so that no value was put into a tag.
TEST_F(LessThanTexts, ShortWaysAgreeAndNoLessThanSignIsTakenForMarkup)
{
    const char *const pieces[] = { "<", "<", ">", "/", "!", "?", "-", " ", "\"", "'", "=", "b", "x",
        "br", "<br>", "<br/>", "<b>", "</b>", "<location />", "<!--", "-->", " id=", "&", "[[",
        "]]", "|", "<span", "<style>", "</style>", "<a href=\"http://x.test\">", "</a>",
        "<start_date format=\"yy\" />", "-?", "<span title='<b>'>", "<dusk value=\"1\" />" };
    QRandomGenerator random(14032026);
    for (int n = 0; n < 40000; ++n) {
        QString stored;
        const int count = int(random.bounded(1, 9));
        for (int i = 0; i < count; ++i)
            stored += QString::fromUtf8(pieces[random.bounded(int(std::size(pieces)))]);
        const bool withPrefix = random.bounded(2) == 1;
        const QString shown = displayText(stored, true, withPrefix);
        EXPECT_EQ(shown, displayText(stored, false, withPrefix)) << stored.toStdString();
        EXPECT_TRUE(markupsupport::everyLessThanSignBeginsClosedMarkup(shown))
            << stored.toStdString() << " -> " << shown.toStdString();
    }
}
