// Font sizes read from a settings file stay within the sizes the options dialog offers,
// whatever the file holds, so that no writer counts with a size beyond any number; and the
// list writer estimates its chunks with the largest size as with any other.

#include "settingstest.h"

#include "settings/settingsfile.h"

#include "platform/htmldocument.h"
#include "testsupport.h"
#include "views/rowchunks.h"

#include <QRegularExpression>
#include <cmath>

using namespace settings;

namespace {

struct StoredSize
{
    const char *name;
    const char *stored;
    double expected;
};

void PrintTo(const StoredSize &s, std::ostream *os)
{
    *os << s.name << '=' << s.stored;
}

double loaded(const char *name)
{
    const QLatin1String n(name);
    if (n == QLatin1String("HTMLFontSize"))
        return SettingHTMLFontSize;
    if (n == QLatin1String("HTMLYearFontSize"))
        return SettingHTMLYearFontSize;
    if (n == QLatin1String("NavigationFontSize"))
        return SettingNavigationFontSize;
    return SettingTimerFontSize;
}

class StoredFontSize : public settingstest::SettingsTest,
                       public ::testing::WithParamInterface<StoredSize>
{
};

// A page font size above 512 points becomes 512; one of zero or less, or a text that is no
// finite number, gives the default. A whole-number size is kept within its sizes, also one
// beyond 16 bits: a number all the same, too large.
const StoredSize storedSizes[] = {
    { "HTMLFontSize", "1e17", MaxFontSize },
    { "HTMLFontSize", "1e16", MaxFontSize },
    { "HTMLFontSize", "9999999999999999999999", MaxFontSize },
    { "HTMLFontSize", "-5", 10 },
    { "HTMLFontSize", "0", 10 },
    { "HTMLFontSize", "nan", 10 },
    { "HTMLFontSize", "inf", 10 },
    { "HTMLFontSize", "-inf", 10 },
    { "HTMLFontSize", "1e400", 10 },
    { "HTMLFontSize", "10.5", 10.5 },
    { "HTMLFontSize", "0.5", 0.5 },
    { "HTMLFontSize", "512", 512 },
    { "HTMLFontSize", "512.5", 512 },
    { "HTMLYearFontSize", "1e17", MaxFontSize },
    { "HTMLYearFontSize", "-5", 8 },
    { "HTMLYearFontSize", "nan", 8 },
    { "HTMLYearFontSize", "inf", 8 },
    { "HTMLYearFontSize", "7.5", 7.5 },
    { "HTMLYearFontSize", "512", 512 },
    { "NavigationFontSize", "1e17", 512 },
    { "NavigationFontSize", "-5", 8 },
    { "NavigationFontSize", "nan", 9 },
    { "NavigationFontSize", "inf", 9 },
    { "NavigationFontSize", "12", 12 },
    { "NavigationFontSize", "512", 512 },
    { "NavigationFontSize", "30000", 512 },
    { "TimerFontSize", "1e17", 999 },
    { "TimerFontSize", "-5", 1 },
    { "TimerFontSize", "nan", 24 },
    { "TimerFontSize", "36", 36 },
    { "TimerFontSize", "999", 999 },
    { "TimerFontSize", "30000", 999 },
};

TEST_P(StoredFontSize, IsKeptWithinTheSizesOffered)
{
    const StoredSize s = GetParam();
    const QString file = testsupport::freshFolder(QStringLiteral("fontsizes"))
        + QStringLiteral("/einstellungen.ini");
    testsupport::writeBytes(
        file, QByteArray("[CorvessaZT]\r\n") + s.name + '=' + s.stored + "\r\n");
    ASSERT_TRUE(ImportSettingsFile(file));
    EXPECT_EQ(loaded(s.name), s.expected);
}

INSTANTIATE_TEST_SUITE_P(Sizes, StoredFontSize, ::testing::ValuesIn(storedSizes));

class LargestPageFont : public settingstest::SettingsTest
{
protected:
    void TearDown() override
    {
        SettingHTMLFontSize = 10;
        settingstest::SettingsTest::TearDown();
    }
};

// The chunks' estimated heights are counted in whole pixels: with the page font of a file
// that asks for far more than the largest size, they are those of the largest size.
TEST_F(LargestPageFont, GivesTheListWriterHeightsItCanCount)
{
    const QString file = testsupport::freshFolder(QStringLiteral("fontsizes-list"))
        + QStringLiteral("/einstellungen.ini");
    testsupport::writeBytes(file, "[CorvessaZT]\r\nHTMLFontSize=1e17\r\n");
    ASSERT_TRUE(ImportSettingsFile(file));
    EXPECT_EQ(SettingHTMLFontSize, MaxFontSize);

    platform::HtmlDocument document;
    document.open();
    views::ChunkedList::Table table;
    table.opening = QStringLiteral("<table>");
    table.rowsPerChunk = 100;
    const QString cell = QStringLiteral("<td>")
        + QStringLiteral("Termin beim Zahnarzt ").repeated(20) + QStringLiteral("</td>");
    {
        views::ChunkedList list(document, table);
        EXPECT_TRUE(std::isfinite(list.metrics().lineHeight));
        for (int row = 0; row < 1000; ++row) {
            list.addRow(QStringLiteral("<tr>") + cell + QStringLiteral("</tr>"));
            list.measureCell(0, cell);
        }
        list.close();
    }
    document.close();

    static const QRegularExpression height(
        QStringLiteral("contain-intrinsic-height: auto (-?\\d+)px"));
    int chunks = 0;
    for (auto m = height.globalMatch(document.text()); m.hasNext(); ++chunks) {
        const qint64 pixels = m.next().captured(1).toLongLong();
        // A hundred rows of 512-point text, each a few lines: millions of pixels at most.
        EXPECT_GT(pixels, 0);
        EXPECT_LT(pixels, qint64(1) << 32);
    }
    EXPECT_GE(chunks, 10);
}

} // namespace
