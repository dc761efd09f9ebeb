// The locations file, the sun-and-moon dialog's logic and window, and the monthly page.

#include "astro/astroform.h"
#include "astro/astroform_ui.h"
#include "astro/astrolist.h"
#include "astro/locations.h"
#include "compute/dateformats.h"
#include "mainwindow/history.h"
#include "platform/folders.h"
#include "platform/messages.h"
#include "settings/settings.h"
#include "testsupport.h"
#include "views/dayview.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <functional>
#include <gtest/gtest.h>

using namespace astro;
using platform::OleDate;

namespace {

settings::LocationRecord frankfurt()
{
    settings::LocationRecord home;
    home.LongitudeDegrees = 8;
    home.LongitudeMinutes = 40;
    home.LongitudeSeconds = 55;
    home.LongitudeDirection = QStringLiteral("O");
    home.LatitudeDegrees = 50;
    home.LatitudeMinutes = 6;
    home.LatitudeSeconds = 44;
    home.LatitudeDirection = QStringLiteral("N");
    home.DifferenceToGMT = 1;
    home.HeightAboutSeaLevel = 27;
    home.LocationName = QStringLiteral("Frankfurt (Main)");
    home.SummerTime = 0;
    return home;
}

class AstroTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        settings::Locations = { frankfurt() };
        settings::CityCount = 0;
        setSummerTimeZone(QTimeZone("Europe/Berlin"));
        compute::DateFormat = QStringLiteral("dd.MM.yyyy");
        CurrentLocation = {};
        CurrentLocationFollowsZone = false;
    }
    void TearDown() override { platform::setProgramFolder(QStringLiteral(CORVESSA_PROGRAM_DIR)); }

    AstroFormInput input(const QString &lon, const QString &lat, const QString &zone) const
    {
        AstroFormInput in;
        fillFromLocation(frankfurt(), in);
        in.LGrad = lon;
        in.BGrad = lat;
        in.TextLocation = zone;
        in.ComboText = QStringLiteral("Irgendwo");
        in.date = platform::DateSerial(2024, 6, 21);
        in.time = platform::TimeSerial(12, 0, 0);
        return in;
    }
};

QStringList rowsOf(const QString &page)
{
    QStringList rows;
    const QStringList lines = page.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i] == QLatin1String("<tr>") && i + 7 < lines.size()
            && lines[i + 1].startsWith(QLatin1String("<td>")))
            rows.append(lines.mid(i + 1, 7).join(QString()));
    }
    return rows;
}

} // namespace

TEST_F(AstroTest, ShippedCitiesLoadBehindTheHomeLocation)
{
    LoadCities();
    ASSERT_GT(settings::CityCount, 100);
    ASSERT_EQ(settings::Locations.size(), settings::CityCount + 1);
    EXPECT_EQ(settings::Locations[0].LocationName, QStringLiteral("Frankfurt (Main)"));
    bool berlin = false;
    bool zuerich = false;
    for (int i = 1; i <= settings::CityCount; ++i) {
        const settings::LocationRecord &city = settings::Locations[i];
        EXPECT_FALSE(city.LocationName.isEmpty());
        EXPECT_LE(city.LatitudeDegrees, 90);
        EXPECT_LE(city.LongitudeDegrees, 180);
        EXPECT_TRUE(city.LongitudeDirection == QLatin1String("O")
            || city.LongitudeDirection == QLatin1String("W"));
        EXPECT_TRUE(city.LatitudeDirection == QLatin1String("N")
            || city.LatitudeDirection == QLatin1String("S"));
        EXPECT_EQ(city.SummerTime, 0);
        if (city.LocationName == QLatin1String("Berlin")) {
            berlin = true;
            EXPECT_EQ(city.LongitudeDegrees, 13);
            EXPECT_EQ(city.LatitudeDegrees, 52);
            EXPECT_EQ(city.DifferenceToGMT, 1.0f);
        }
        if (city.LocationName == QStringLiteral("Zürich"))
            zuerich = true;
    }
    EXPECT_TRUE(berlin);
    EXPECT_TRUE(zuerich);
}

TEST_F(AstroTest, DamagedOrMissingCitiesLeaveTheHomeLocationAlone)
{
    const QByteArray one = "\"Berlin\",13,24,18,\"O\",52,31,12,\"N\",1,34\r\n";
    struct Case
    {
        const char *what;
        QByteArray bytes;
        int count;
    } const cases[] = {
        { "two announced, one there", "2\r\n" + one, 0 },
        { "negative count", "-1\r\n" + one, 0 },
        { "count beyond 16 bits", "40000\r\n" + one, 0 },
        { "empty file", "", 0 },
        { "a note after the count, items on one line", "1 Quelle: frei\r\n" + one, 1 },
        { "a number that is no number", "1\r\n\"X\",1e9,0,0,\"O\",0,0,0,\"N\",0,0\r\n", 0 },
        { "quoted name with a comma, blanks and LF",
            "1\n\"Halle, Saale\" , 11.97,58,0,O,51,"
            "28,0,N,1,90\n",
            1 },
    };
    const QString folder = testsupport::freshFolder(QStringLiteral("cities"));
    platform::setProgramFolder(folder);
    for (const Case &c : cases) {
        settings::Locations = { frankfurt() };
        testsupport::writeBytes(folder + QStringLiteral("/cities.dat"), c.bytes);
        LoadCities();
        EXPECT_EQ(settings::CityCount, c.count) << c.what;
        ASSERT_EQ(settings::Locations.size(), c.count + 1) << c.what;
        EXPECT_EQ(settings::Locations[0].LocationName, QStringLiteral("Frankfurt (Main)"));
    }
    // The last case is read.
    const settings::LocationRecord &halle = settings::Locations[1];
    EXPECT_EQ(halle.LocationName, QStringLiteral("Halle, Saale"));
    EXPECT_EQ(halle.LongitudeDegrees, 12); // rounded to the nearest whole number
    EXPECT_EQ(halle.LongitudeDirection, QStringLiteral("O"));
    EXPECT_EQ(halle.HeightAboutSeaLevel, 90.0f);

    QFile::remove(folder + QStringLiteral("/cities.dat"));
    LoadCities();
    EXPECT_EQ(settings::CityCount, 0);
    EXPECT_EQ(settings::Locations.size(), 1);
}

TEST_F(AstroTest, OneNumberReaderForCommaAndPoint)
{
    const std::pair<const char *, double> cases[]
        = { { "5,5", 5.5 }, { "5.5", 5.5 }, { "-3,5", -3.5 }, { " 1 ", 1.0 }, { "", 0.0 },
              { "abc", 0.0 }, { "8.6°", 8.6 }, { "&H10", 0.0 }, { "5,75", 5.75 } };
    for (const auto &[text, value] : cases)
        EXPECT_DOUBLE_EQ(leadingNumber(QString::fromUtf8(text)), value) << text;
    EXPECT_EQ(numberForBox(5.5), QStringLiteral("5,5"));
    EXPECT_EQ(numberForBox(1), QStringLiteral("1"));
}

TEST_F(AstroTest, HalfHourZoneIsComputedAndStoredAsTyped)
{
    ui::ScopedScriptedDialogs dialogs;
    compute::AstroResult withComma, withPoint;
    ASSERT_TRUE(CalculateAstro(
        input(QStringLiteral("77"), QStringLiteral("28"), QStringLiteral("5,5")), withComma));
    EXPECT_FLOAT_EQ(CurrentLocation.DifferenceToGMT, 5.5f);
    ASSERT_TRUE(CalculateAstro(
        input(QStringLiteral("77"), QStringLiteral("28"), QStringLiteral("5.5")), withPoint));
    EXPECT_EQ(withComma.SunRise, withPoint.SunRise);

    EXPECT_TRUE(ButtonSetAsDefault_Click(
        input(QStringLiteral("77"), QStringLiteral("28"), QStringLiteral("5.5"))));
    EXPECT_FLOAT_EQ(settings::Locations[0].DifferenceToGMT, 5.5f);
    EXPECT_EQ(settings::Locations[0].LocationName, QStringLiteral("Irgendwo"));
    EXPECT_EQ(dialogs.texts(), QStringList { QStringLiteral("Ort als Standard gesetzt") });
}

TEST_F(AstroTest, BoxesAreCheckedWithOneMessageEach)
{
    ui::ScopedScriptedDialogs dialogs;
    AstroFormInput bad = input(QStringLiteral("181"), QStringLiteral("91"), QStringLiteral("1"));
    bad.LMin = QStringLiteral("61");
    compute::AstroResult result;
    result.SunRise = 0.3;
    EXPECT_FALSE(CalculateAstro(bad, result));
    EXPECT_EQ(result.SunRise, 0.3);
    EXPECT_TRUE(dialogs.messages.isEmpty());

    const settings::LocationRecord before = settings::Locations[0];
    EXPECT_FALSE(ButtonSetAsDefault_Click(bad));
    EXPECT_EQ(dialogs.texts(),
        (QStringList { QStringLiteral("Falscher Längengrad"), QStringLiteral("Falscher Längengrad"),
            QStringLiteral("Falscher Breitengrad") }));
    EXPECT_EQ(settings::Locations[0].LongitudeDegrees, before.LongitudeDegrees);

    // 90 degrees of latitude and 180 of longitude are the largest accepted.
    AstroFormInput largest
        = input(QStringLiteral("180"), QStringLiteral("90"), QStringLiteral("1"));
    largest.LMin = largest.LSecunde = largest.BMin = largest.BSecunde = QStringLiteral("0");
    EXPECT_TRUE(refusedBoxes(largest).isEmpty());
    const QList<RefusedBox> below
        = refusedBoxes(input(QStringLiteral("-1"), QStringLiteral("45"), QStringLiteral("1")));
    ASSERT_EQ(below.size(), 1);
    EXPECT_EQ(below[0].box, QStringLiteral("LGrad"));
}

// The coordinate boxes take whole numbers, as the home location keeps them: a fraction or a
// text after the number is said, and nothing is computed or stored. Computing took "8,6"
// degrees as 9 and "Ort als Standard" stored them as 8, "12 Grad" as 12; a whole number is
// the one computed and the one stored.
TEST_F(AstroTest, ACoordinateIsTheWholeNumberTypedOrSaid)
{
    struct Case
    {
        const char *typed;
        int taken; // -1: said
    };
    const Case cases[] = { { "8.5", -1 }, { "8,6", -1 }, { "8,7", -1 }, { "9.5", -1 },
        { "12 Grad", -1 }, { "8", 8 }, { " 9 ", 9 }, { "+7", 7 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        ui::ScopedScriptedDialogs dialogs;
        settings::Locations = { frankfurt() };
        compute::AstroResult result;
        AstroFormInput place
            = input(QString::fromLatin1(c.typed), QStringLiteral("50"), QStringLiteral("1"));
        place.LMin = QStringLiteral("59");
        if (c.taken < 0) {
            EXPECT_FALSE(CalculateAstro(place, result));
            EXPECT_FALSE(ButtonSetAsDefault_Click(place));
            EXPECT_EQ(dialogs.texts(), QStringList { QStringLiteral("Falscher Längengrad") });
            EXPECT_EQ(settings::Locations[0].LongitudeDegrees, frankfurt().LongitudeDegrees);
            EXPECT_EQ(settings::Locations[0].LongitudeMinutes, frankfurt().LongitudeMinutes);
            continue;
        }
        ASSERT_TRUE(CalculateAstro(place, result));
        EXPECT_EQ(CurrentLocation.LongitudeDegrees, c.taken);
        EXPECT_EQ(CurrentLocation.LongitudeMinutes, 59);
        EXPECT_EQ(CurrentLocation.LatitudeDegrees, 50);
        ASSERT_TRUE(ButtonSetAsDefault_Click(place));
        EXPECT_EQ(settings::Locations[0].LongitudeDegrees, c.taken);
        EXPECT_EQ(settings::Locations[0].LongitudeMinutes, 59);
        EXPECT_EQ(settings::Locations[0].LatitudeDegrees, 50);
    }
}

// Each box within its own range, degrees, minutes and seconds together were taken beyond the
// pole: 90° 60' 60'', which is 91°, was stored by "Ort als Standard", and the window computed
// a moonrise for it. Minutes and seconds go to 59, and the whole to 90 degrees of latitude
// and 180 of longitude; beyond, the box that takes the whole past it is said, and nothing is
// computed, stored or listed.
TEST_F(AstroTest, ACoordinateBeyondThePoleOrTheDateLineIsSaid)
{
    struct Case
    {
        QStringList longitude; // degrees, minutes, seconds
        QStringList latitude;
        const char *box; // the box said; nullptr: taken
        const char *message;
    };
    const char *const wrongLatitude = "Falscher Breitengrad";
    const char *const wrongLongitude = "Falscher Längengrad";
    const Case cases[] = {
        { { "180", "0", "0" }, { "90", "0", "0" }, nullptr, nullptr },
        { { "179", "59", "59" }, { "89", "59", "59" }, nullptr, nullptr },
        { { "0", "59", "59" }, { "0", "0", "59" }, nullptr, nullptr },
        { { "8", "40", "55" }, { "90", "60", "60" }, "BMin", wrongLatitude },
        { { "8", "40", "55" }, { "89", "59", "60" }, "BSecunde", wrongLatitude },
        { { "8", "40", "55" }, { "89", "60", "0" }, "BMin", wrongLatitude },
        { { "8", "40", "55" }, { "90", "0", "1" }, "BSecunde", wrongLatitude },
        { { "8", "40", "55" }, { "90", "1", "0" }, "BMin", wrongLatitude },
        { { "8", "40", "55" }, { "90", "59", "59" }, "BMin", wrongLatitude },
        { { "180", "0", "1" }, { "50", "6", "44" }, "LSecunde", wrongLongitude },
        { { "180", "30", "0" }, { "50", "6", "44" }, "LMin", wrongLongitude },
        { { "179", "60", "0" }, { "50", "6", "44" }, "LMin", wrongLongitude },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.longitude + c.latitude).join(u' ').toStdString());
        ui::ScopedScriptedDialogs dialogs;
        settings::Locations = { frankfurt() };
        AstroFormInput place = input(c.longitude[0], c.latitude[0], QStringLiteral("1"));
        place.LMin = c.longitude[1];
        place.LSecunde = c.longitude[2];
        place.BMin = c.latitude[1];
        place.BSecunde = c.latitude[2];
        const QList<RefusedBox> refused = refusedBoxes(place);
        compute::AstroResult result;
        if (!c.box) {
            EXPECT_TRUE(refused.isEmpty());
            EXPECT_TRUE(CalculateAstro(place, result));
            ASSERT_TRUE(ButtonSetAsDefault_Click(place));
            EXPECT_EQ(settings::Locations[0].LatitudeDegrees, c.latitude[0].toInt());
            EXPECT_EQ(settings::Locations[0].LatitudeSeconds, c.latitude[2].toInt());
            EXPECT_EQ(settings::Locations[0].LongitudeMinutes, c.longitude[1].toInt());
            continue;
        }
        // The first box said is the one the user is put back into; 60 minutes and 60 seconds
        // are each said.
        ASSERT_FALSE(refused.isEmpty());
        EXPECT_EQ(refused[0].box, QLatin1String(c.box));
        for (const RefusedBox &box : refused)
            EXPECT_EQ(box.message, QString::fromUtf8(c.message));
        EXPECT_FALSE(CalculateAstro(place, result));
        EXPECT_FALSE(ButtonSetAsDefault_Click(place));
        EXPECT_FALSE(ButtonCalcList_Click(place));
        EXPECT_EQ(dialogs.texts(), QStringList(2 * refused.size(), QString::fromUtf8(c.message)));
        const settings::LocationRecord home = frankfurt();
        EXPECT_EQ(settings::Locations[0].LatitudeDegrees, home.LatitudeDegrees);
        EXPECT_EQ(settings::Locations[0].LatitudeMinutes, home.LatitudeMinutes);
        EXPECT_EQ(settings::Locations[0].LongitudeDegrees, home.LongitudeDegrees);
        EXPECT_EQ(settings::Locations[0].LongitudeMinutes, home.LongitudeMinutes);
    }
}

// A box that holds no number is no place: "abc" in a degrees box was stored as 0 degrees (the
// equator) while the window said "Ort als Standard gesetzt"; an empty or unreadable
// difference to GMT was stored as 0 hours, one of 99 hours as it stood, and computed with.
// Nothing is stored, computed or listed, and each command says so.
TEST_F(AstroTest, ABoxWithoutANumberOrAZoneNoPlaceHasIsSaidNotStored)
{
    struct Case
    {
        const char *what;
        std::function<void(AstroFormInput &)> change;
        QStringList messages;
    };
    const QString zone = QStringLiteral("Bitte eine Zahl von -12 bis 14 eingeben.");
    const Case cases[] = {
        { "degrees letters", [](AstroFormInput &i) { i.BGrad = QStringLiteral("abc"); },
            { QStringLiteral("Falscher Breitengrad") } },
        { "minutes empty", [](AstroFormInput &i) { i.LMin.clear(); },
            { QStringLiteral("Falscher Längengrad") } },
        { "seconds a lone point", [](AstroFormInput &i) { i.BSecunde = QStringLiteral("."); },
            { QStringLiteral("Falscher Breitengrad") } },
        { "zone letters", [](AstroFormInput &i) { i.TextLocation = QStringLiteral("abc"); },
            { zone } },
        { "zone empty", [](AstroFormInput &i) { i.TextLocation.clear(); }, { zone } },
        { "zone beyond a day", [](AstroFormInput &i) { i.TextLocation = QStringLiteral("99"); },
            { zone } },
        { "zone below the range", [](AstroFormInput &i) { i.TextLocation = QStringLiteral("-13"); },
            { zone } },
        { "zone of eleven digits",
            [](AstroFormInput &i) { i.TextLocation = QStringLiteral("99999999999"); }, { zone } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ui::ScopedScriptedDialogs dialogs;
        AstroFormInput place
            = input(QStringLiteral("8"), QStringLiteral("50"), QStringLiteral("1"));
        c.change(place);
        compute::AstroResult result;
        EXPECT_FALSE(CalculateAstro(place, result));
        EXPECT_TRUE(dialogs.messages.isEmpty());
        const settings::LocationRecord before = settings::Locations[0];
        EXPECT_FALSE(ButtonSetAsDefault_Click(place));
        EXPECT_FALSE(ButtonCalcList_Click(place));
        EXPECT_EQ(dialogs.texts(), c.messages + c.messages);
        EXPECT_EQ(settings::Locations[0].LatitudeDegrees, before.LatitudeDegrees);
        EXPECT_EQ(settings::Locations[0].LongitudeMinutes, before.LongitudeMinutes);
        EXPECT_EQ(settings::Locations[0].DifferenceToGMT, before.DifferenceToGMT);
    }
}

TEST_F(AstroTest, ResultTextsForPolarDaysAndMoonAge)
{
    AstroFormInput north = input(QStringLiteral("18"), QStringLiteral("70"), QStringLiteral("1"));
    north.LMin = north.LSecunde = north.BMin = north.BSecunde = QStringLiteral("0");
    north.summerChosen = true;
    north.CheckSommer = true;
    compute::AstroResult result;
    const auto summer = CalculateAstro(north, result);
    ASSERT_TRUE(summer);
    EXPECT_EQ(summer->Text4, QStringLiteral("immer sichtbar"));
    EXPECT_EQ(summer->Text5, QStringLiteral("immer sichtbar"));
    EXPECT_EQ(summer->Text1, QStringLiteral("24:00"));
    EXPECT_EQ(summer->Text6, QStringLiteral("--:--"));

    north.date = platform::DateSerial(2024, 12, 21);
    north.CheckSommer = false;
    const auto winter = CalculateAstro(north, result);
    ASSERT_TRUE(winter);
    EXPECT_EQ(winter->Text4, QStringLiteral("nicht sichtbar"));
    EXPECT_EQ(winter->Text1, QStringLiteral("--:--"));
    EXPECT_EQ(winter->Text6, QStringLiteral("09:43"));
    EXPECT_EQ(winter->Text7, QStringLiteral("13:50"));
    EXPECT_EQ(winter->Text2.size(), winter->Text2.indexOf(QLatin1Char('.')) + 3);

    const std::pair<double, int> pictures[]
        = { { 0.36, 1 }, { 0.3601, 2 }, { 14.7654, 22 }, { 29.1704, 41 }, { 29.1705, 1 } };
    for (const auto &[age, number] : pictures)
        EXPECT_EQ(moonPictureNumber(age), number) << age;
    EXPECT_TRUE(moonPicturePath(0.1, 2).endsWith(QStringLiteral("graphics/moon/set2/moon-01.gif")));
}

TEST_F(AstroTest, HomeLocationFollowsTheCalendarsSummerTime)
{
    // The box was filled in June (summer time); a December day of the home location is
    // computed in winter time unless the user sets the box himself.
    AstroFormInput home = input(QStringLiteral("8"), QStringLiteral("50"), QStringLiteral("1"));
    home.CheckSommer = true;
    home.date = platform::DateSerial(2024, 12, 21);
    compute::AstroResult result;
    const auto followed = CalculateAstro(home, result);
    ASSERT_TRUE(followed);
    EXPECT_TRUE(CurrentLocationFollowsZone);
    EXPECT_FALSE(followed->summerTime);
    EXPECT_EQ(followed->Text4, QStringLiteral("08:22"));

    home.summerChosen = true;
    const auto chosen = CalculateAstro(home, result);
    ASSERT_TRUE(chosen);
    EXPECT_FALSE(CurrentLocationFollowsZone);
    EXPECT_EQ(chosen->Text4, QStringLiteral("09:22"));

    // Another place keeps the box as set.
    AstroFormInput vienna = input(QStringLiteral("16"), QStringLiteral("48"), QStringLiteral("1"));
    vienna.CheckSommer = false;
    ASSERT_TRUE(CalculateAstro(vienna, result));
    EXPECT_FALSE(CurrentLocationFollowsZone);
}

TEST_F(AstroTest, MonthlyPageListsEveryDayOfTheMonth)
{
    CurrentLocation = frankfurt();
    CurrentLocation.LongitudeDirection = QStringLiteral("o");
    CurrentLocation.LatitudeDirection = QStringLiteral("n");
    CurrentLocation.LocationName = QStringLiteral("Frankfurt <Main> & Co");
    CurrentLocation.SummerTime = 0;
    platform::HtmlDocument document;
    writeAstroList(document, platform::DateSerial(2024, 2, 17));
    const QString page = document.text();
    EXPECT_EQ(rowsOf(page).size(), 29);
    EXPECT_TRUE(page.contains(QStringLiteral("<p>Februar 2024<br>\n")));
    EXPECT_TRUE(page.contains(
        QStringLiteral("Frankfurt &lt;Main&gt; &amp; Co, 50° 6' 44'' N, 8° 40' 55'' O<br>\n")));
    EXPECT_TRUE(page.contains(QStringLiteral("\nWinterzeit, \nZeitzone: 1\n</p>\n")));
    EXPECT_TRUE(page.contains(
        QStringLiteral("</head><body style=\"font-family:arial; font-size:8pt;\">\n")));
    EXPECT_TRUE(rowsOf(page).first().startsWith(QStringLiteral("<td>01.02.2024</td>")));

    writeAstroList(document, platform::DateSerial(2024, 4, 30));
    EXPECT_EQ(rowsOf(document.text()).size(), 30);

    CurrentLocation.DifferenceToGMT = 5.5f;
    writeAstroList(document, platform::DateSerial(2024, 4, 1));
    EXPECT_TRUE(document.text().contains(QStringLiteral("Zeitzone: 5.5\n")));
}

TEST_F(AstroTest, MonthlyPageAtSeventyDegreesNorth)
{
    CurrentLocation = frankfurt();
    CurrentLocation.LongitudeDegrees = 18;
    CurrentLocation.LatitudeDegrees = 70;
    CurrentLocation.LongitudeMinutes = CurrentLocation.LongitudeSeconds = 0;
    CurrentLocation.LatitudeMinutes = CurrentLocation.LatitudeSeconds = 0;
    CurrentLocation.LatitudeDirection = QStringLiteral("s");
    CurrentLocation.LatitudeDirection = QStringLiteral("n");
    platform::HtmlDocument document;
    writeAstroList(document, platform::DateSerial(2024, 6, 1));
    for (const QString &row : rowsOf(document.text())) {
        EXPECT_TRUE(row.contains(QStringLiteral("<td>immer</td><td>immer sichtbar</td><td>immer "
                                                "sichtbar</td><td>immer</td>")))
            << row.toStdString();
    }
    writeAstroList(document, platform::DateSerial(2024, 12, 1));
    const QString solstice = rowsOf(document.text()).at(20);
    EXPECT_TRUE(solstice.contains(QStringLiteral("<td>nie sichtbar</td><td>nie sichtbar</td>")));
    EXPECT_FALSE(solstice.contains(QStringLiteral("<td>nie</td>")));
}

TEST_F(AstroTest, MonthlyPageOfTheHomeLocationChangesClocksWithTheCalendar)
{
    CurrentLocation = frankfurt();
    CurrentLocationFollowsZone = true;
    platform::HtmlDocument document;
    writeAstroList(document, platform::DateSerial(2024, 3, 1));
    const QStringList rows = rowsOf(document.text());
    ASSERT_EQ(rows.size(), 31);
    // Sunrise on 30 March 06:05 (winter clock), on 31 March 07:03 (summer clock).
    EXPECT_TRUE(rows[29].contains(QStringLiteral("<td>06:05</td>"))) << rows[29].toStdString();
    EXPECT_TRUE(rows[30].contains(QStringLiteral("<td>07:03</td>"))) << rows[30].toStdString();
}

TEST_F(AstroTest, ListCommandRecordsTheHistoryAndWritesTheMainPage)
{
    ui::ScopedScriptedDialogs dialogs;
    mainwindow::clearHistory();
    AstroFormInput in = input(QStringLiteral("8"), QStringLiteral("50"), QStringLiteral("1"));
    in.ComboText = QStringLiteral("Zuhause");
    ASSERT_TRUE(ButtonCalcList_Click(in));
    EXPECT_EQ(CurrentLocation.LocationName, QStringLiteral("Zuhause"));
    ASSERT_FALSE(mainwindow::ViewHistory.isEmpty());
    EXPECT_EQ(mainwindow::ViewHistory.last().Key, QStringLiteral("astrolist"));
    EXPECT_TRUE(platform::mainDocument().text().contains(QStringLiteral("<td>21.06.2024</td>")));
}

TEST_F(AstroTest, DialogShowsTheHomeLocationAndTakesACity)
{
    LoadCities();
    ui::ScopedScriptedDialogs dialogs;
    AstroForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Astronomische Berechnungen"));
    auto *combo = form.findChild<QComboBox *>(QStringLiteral("ComboLocation"));
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->count(), settings::CityCount + 1);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Frankfurt (Main)"));
    EXPECT_EQ(form.box(QStringLiteral("LGrad"))->text(), QStringLiteral("8"));
    EXPECT_FALSE(form.box(QStringLiteral("Text4"))->text().isEmpty());
    EXPECT_TRUE(form.box(QStringLiteral("Text4"))->isReadOnly());

    // The clock of the tests stands at 2026-03-14 09:30.
    form.findChild<QDateEdit *>(QStringLiteral("DTPicker1"))->setDate(QDate(2024, 6, 21));
    const int wien = combo->findText(QStringLiteral("Wien"));
    ASSERT_GT(wien, 0);
    combo->setCurrentIndex(wien);
    form.ComboLocation_Click(wien);
    EXPECT_EQ(form.box(QStringLiteral("LGrad"))->text(), QStringLiteral("16"));
    // The box took the home location's summer time of 21 June and stays for Vienna.
    EXPECT_TRUE(form.findChild<QCheckBox *>(QStringLiteral("CheckSommer"))->isChecked());
    // PyEphem gives 04:54:02 for Vienna that day; the series is good to about a minute.
    const QString sunrise = form.box(QStringLiteral("Text4"))->text();
    EXPECT_TRUE(sunrise == QLatin1String("04:53") || sunrise == QLatin1String("04:54"))
        << sunrise.toStdString();

    form.box(QStringLiteral("BGrad"))->setText(QStringLiteral("95"));
    form.findChild<QPushButton *>(QStringLiteral("ButtonCalcList"))->click();
    EXPECT_EQ(dialogs.texts(), QStringList { QStringLiteral("Falscher Breitengrad") });
    EXPECT_EQ(form.result(), 0);
}

// The day view shows the sun and moon of the day it shows, not of today.
TEST_F(AstroTest, DayViewComputesTheSunOfTheDayShown)
{
    const OleDate timeOfDay = platform::TimePartOnly(platform::Now());
    OleDate december = platform::DateSerial(2024, 12, 21);
    ComputeAstroFor(december + timeOfDay);
    const OleDate decemberRise = compute::TodayAstro.SunRise;
    OleDate june = platform::DateSerial(2024, 6, 21);
    ComputeAstroFor(june + timeOfDay);
    const OleDate juneRise = compute::TodayAstro.SunRise;
    ASSERT_NE(juneRise, decemberRise);

    views::Show_Day(december);
    EXPECT_EQ(compute::TodayAstro.SunRise, decemberRise);
    views::Show_Day(june);
    EXPECT_EQ(compute::TodayAstro.SunRise, juneRise);
}

namespace {

// The ways the dialog computes, stores or lists what its boxes hold.
// Tab and a click into the date field end the typing in the box: it is said as the commands
// say it.
enum class Command { Return, Calculate, SetAsDefault, CalcList, SummerTime, Tab, ClickDate };

struct RefusedBoxCase
{
    const char *box;
    const char *typed;
    const char *message;
    const char *title;
    Command command;
    const char *accepted; // then typed over it, and Return
};

void PrintTo(const RefusedBoxCase &c, std::ostream *os)
{
    static const char *ways[] = { "Return", "Berechnen", "Ort als Standard", "Liste Ausgeben",
        "Sommerzeit", "Tab", "a click into the date" };
    *os << '"' << c.typed << "\" in " << c.box << ", then " << ways[int(c.command)];
}

class AstroFormRefusal : public AstroTest, public testing::WithParamInterface<RefusedBoxCase>
{
};

QStringList resultTexts(const AstroForm &form)
{
    QStringList texts;
    for (const char *name :
        { "Text1", "Text2", "Text4", "Text5", "Text6", "Text7", "Text9", "Text10", "Text12" })
        texts << form.box(QString::fromLatin1(name))->text();
    return texts;
}

void run(AstroForm &form, Command command)
{
    auto click = [&form](const char *name) {
        QWidget *w = form.findChild<QWidget *>(QString::fromLatin1(name));
        ASSERT_NE(w, nullptr) << name;
        QTest::mouseClick(w, Qt::LeftButton);
    };
    switch (command) {
    case Command::Return:
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        break;
    case Command::Calculate:
        click("ButtonCalculate");
        break;
    case Command::SetAsDefault:
        click("ButtonSetAsDefault");
        break;
    case Command::CalcList:
        click("ButtonCalcList");
        break;
    case Command::SummerTime:
        click("CheckSommer");
        break;
    case Command::Tab:
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        break;
    case Command::ClickDate:
        click("DTPicker1");
        break;
    }
}

} // namespace

// Every command of the dialog refuses what one of them refuses, with the same message: a
// difference to GMT of "99999999999" was computed by Return and "Berechnen" (sunrise in
// Frankfurt at 17:06) while "Ort als Standard" refused it. After the message the user is back
// in the box refused, its text chosen whole, not on the button; the results shown, the home
// location and the dialog stay as they were, and the box left as it is says nothing again.
// What is typed over it is computed.
TEST_P(AstroFormRefusal, EveryCommandSaysTheBoxAndTakesNothing)
{
    const RefusedBoxCase c = GetParam();
    ui::ScopedScriptedDialogs dialogs;
    mainwindow::clearHistory();
    AstroForm form;
    static_cast<QWidget &>(form).show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.findChild<QDateEdit *>(QStringLiteral("DTPicker1"))->setDate(QDate(2026, 12, 16));
    const QStringList shown = resultTexts(form);
    ASSERT_FALSE(shown.first().isEmpty());
    const settings::LocationRecord home = settings::Locations[0];

    QLineEdit *box = form.box(QString::fromLatin1(c.box));
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    const QString typed = QString::fromLatin1(c.typed);
    QTest::keyClicks(box, typed);
    run(form, c.command);

    EXPECT_EQ(dialogs.texts(), QStringList { QString::fromUtf8(c.message) });
    if (!dialogs.messages.isEmpty()) {
        EXPECT_EQ(dialogs.messages[0].title, QString::fromUtf8(c.title));
    }
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(resultTexts(form), shown);
    EXPECT_EQ(settings::Locations[0].DifferenceToGMT, home.DifferenceToGMT);
    EXPECT_EQ(settings::Locations[0].LatitudeDegrees, home.LatitudeDegrees);
    EXPECT_TRUE(mainwindow::ViewHistory.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([box] { return box->hasFocus(); }, 30000))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                        : std::string("nothing"));
    ASSERT_TRUE(QTest::qWaitFor([box, &typed] { return box->selectedText() == typed; }, 30000))
        << box->selectedText().toStdString();

    // Said once: left as it is, the box says nothing again.
    dialogs.clear();
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.accepted));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();
    compute::AstroResult result;
    const std::optional<AstroFormOutput> expected = astro::CalculateAstro(form.input(), result);
    ASSERT_TRUE(expected);
    EXPECT_EQ(form.box(QStringLiteral("Text4"))->text(), expected->Text4);
    EXPECT_EQ(form.box(QStringLiteral("Text12"))->text(), expected->Text12);
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, AstroFormRefusal,
    testing::Values(
        RefusedBoxCase { "TextLocation", "99999999999", "Bitte eine Zahl von -12 bis 14 eingeben.",
            "Unterschied zur GMT", Command::Return, "1" },
        RefusedBoxCase { "TextLocation", "-13", "Bitte eine Zahl von -12 bis 14 eingeben.",
            "Unterschied zur GMT", Command::Calculate, "1" },
        RefusedBoxCase { "TextLocation", "99999999999", "Bitte eine Zahl von -12 bis 14 eingeben.",
            "Unterschied zur GMT", Command::SetAsDefault, "1" },
        RefusedBoxCase { "TextLocation", "-13", "Bitte eine Zahl von -12 bis 14 eingeben.",
            "Unterschied zur GMT", Command::CalcList, "1" },
        RefusedBoxCase { "TextLocation", "abc", "Bitte eine Zahl von -12 bis 14 eingeben.",
            "Unterschied zur GMT", Command::SummerTime, "1" },
        RefusedBoxCase { "TextLocation", "15", "Bitte eine Zahl von -12 bis 14 eingeben.",
            "Unterschied zur GMT", Command::ClickDate, "1" },
        RefusedBoxCase { "TextLocation", "-13", "Bitte eine Zahl von -12 bis 14 eingeben.",
            "Unterschied zur GMT", Command::Tab, "1" },
        RefusedBoxCase { "BSecunde", "60,5", "Falscher Breitengrad", "", Command::Tab, "44" },
        RefusedBoxCase { "BGrad", "95", "Falscher Breitengrad", "", Command::CalcList, "50" },
        RefusedBoxCase { "BGrad", "95", "Falscher Breitengrad", "", Command::SetAsDefault, "50" },
        RefusedBoxCase { "LMin", "61", "Falscher Längengrad", "", Command::Return, "40" }));

namespace {

struct FailingBoxCase
{
    const char *box;
    const char *typed;
    const char *message;
    const char *accepted;
};

class AstroFormFollowing : public AstroTest, public testing::WithParamInterface<FailingBoxCase>
{
};

// Clicks into the field, chooses all it holds and types the text, key by key.
void typeInto(QWidget *field, const QString &text)
{
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), text);
}

} // namespace

// A date or time typed while a box fails is typed to its end: the first keys of "20.06.2027"
// brought the box's message, the date stood at 20.12.2026 and the rest of the keys were lost,
// and the results of the day before stayed beside the new date. The results are cleared
// instead, without a word; "Berechnen" says the box and goes back into it (once: left as it
// is, the box says nothing again), and the box put right and left by Tab brings the results
// of the date shown.
TEST_P(AstroFormFollowing, ADateTypedWhileABoxFailsClearsTheResultsSilently)
{
    const FailingBoxCase c = GetParam();
    ui::ScopedScriptedDialogs dialogs;
    AstroForm form;
    static_cast<QWidget &>(form).show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    auto *date = form.findChild<QDateEdit *>(QStringLiteral("DTPicker1"));
    auto *time = form.findChild<QTimeEdit *>(QStringLiteral("DTPicker2"));
    date->setDate(QDate(2026, 12, 17));
    const QStringList shown = resultTexts(form);
    ASSERT_FALSE(shown.first().isEmpty());
    QLineEdit *box = form.box(QString::fromLatin1(c.box));

    // Left by Tab, the box is said once; left again as it is, it says nothing.
    typeInto(box, QString::fromLatin1(c.typed));
    QTest::keyClick(box, Qt::Key_Tab);
    const bool said = dialogs.texts() == QStringList { QString::fromUtf8(c.message) };
    EXPECT_TRUE(said) << dialogs.texts().join(u'|').toStdString();
    dialogs.clear();
    EXPECT_TRUE(said && QTest::qWaitFor([box] { return box->hasFocus(); }, 30000));
    EXPECT_EQ(resultTexts(form), shown);

    typeInto(date, QStringLiteral("20.06.2027"));
    EXPECT_TRUE(date->hasFocus());
    // Each is taken whole when it is left.
    typeInto(time, QStringLiteral("08:15"));
    EXPECT_EQ(date->date(), QDate(2027, 6, 20));
    QTest::keyClick(time, Qt::Key_Tab);
    EXPECT_EQ(time->time(), QTime(8, 15));
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();
    EXPECT_EQ(resultTexts(form), QStringList(9, QString()));

    QTest::mouseClick(
        form.findChild<QPushButton *>(QStringLiteral("ButtonCalculate")), Qt::LeftButton);
    EXPECT_EQ(dialogs.texts(), QStringList { QString::fromUtf8(c.message) });
    dialogs.clear();
    ASSERT_TRUE(QTest::qWaitFor([box] { return box->hasFocus(); }, 30000));
    EXPECT_EQ(resultTexts(form), QStringList(9, QString()));
    // Said once: left as it is, it says nothing again.
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();

    typeInto(box, QString::fromLatin1(c.accepted));
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();
    EXPECT_EQ(date->date(), QDate(2027, 6, 20));
    compute::AstroResult result;
    const std::optional<AstroFormOutput> expected = astro::CalculateAstro(form.input(), result);
    ASSERT_TRUE(expected);
    EXPECT_EQ(resultTexts(form),
        (QStringList { expected->Text1, expected->Text2, expected->Text4, expected->Text5,
            expected->Text6, expected->Text7, expected->Text9, expected->Text10,
            expected->Text12 }));
    EXPECT_NE(resultTexts(form), shown);

    // "Abbrechen" drops what is typed with the window, without a word.
    typeInto(box, QString::fromLatin1(c.typed));
    QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("ButtonOK")), Qt::LeftButton);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();
    EXPECT_FALSE(form.isVisible());
}

INSTANTIATE_TEST_SUITE_P(DateAndTime, AstroFormFollowing,
    testing::Values(
        FailingBoxCase { "TextLocation", "-13", "Bitte eine Zahl von -12 bis 14 eingeben.", "1" },
        FailingBoxCase { "BGrad", "95", "Falscher Breitengrad", "50" }));

// The window typed into as a user does, towards the pole from Frankfurt: "90" degrees, left
// with Tab, says nothing while the minutes are still to be typed, and computes nothing;
// "Ort als Standard" says the latitude and puts the user into the minutes, which took the
// whole past the pole; 60 minutes are said as the box is left; 0 minutes and 0 seconds make
// the pole, which is taken.
TEST_F(AstroTest, TheWindowSaysALatitudeBeyondThePoleAtTheBoxThatTakesItPast)
{
    ui::ScopedScriptedDialogs dialogs;
    AstroForm form;
    static_cast<QWidget &>(form).show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QLineEdit *degrees = form.box(QStringLiteral("BGrad"));
    QLineEdit *minutes = form.box(QStringLiteral("BMin"));
    QLineEdit *seconds = form.box(QStringLiteral("BSecunde"));
    auto *setAsDefault = form.findChild<QPushButton *>(QStringLiteral("ButtonSetAsDefault"));
    ASSERT_NE(setAsDefault, nullptr);
    const settings::LocationRecord home = settings::Locations[0];

    typeInto(degrees, QStringLiteral("90"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();
    EXPECT_EQ(form.box(QStringLiteral("Text10"))->text(), QString());

    QTest::mouseClick(setAsDefault, Qt::LeftButton);
    EXPECT_EQ(dialogs.texts(), QStringList { QStringLiteral("Falscher Breitengrad") });
    EXPECT_TRUE(QTest::qWaitFor([minutes] { return minutes->hasFocus(); }, 30000));
    EXPECT_EQ(settings::Locations[0].LatitudeDegrees, home.LatitudeDegrees);
    EXPECT_EQ(settings::Locations[0].LatitudeMinutes, home.LatitudeMinutes);

    dialogs.clear();
    typeInto(minutes, QStringLiteral("60"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(dialogs.texts(), QStringList { QStringLiteral("Falscher Breitengrad") });
    EXPECT_TRUE(QTest::qWaitFor([minutes] { return minutes->hasFocus(); }, 30000));

    dialogs.clear();
    typeInto(minutes, QStringLiteral("0"));
    typeInto(seconds, QStringLiteral("0"));
    QTest::mouseClick(setAsDefault, Qt::LeftButton);
    EXPECT_EQ(dialogs.texts(), QStringList { QStringLiteral("Ort als Standard gesetzt") });
    EXPECT_EQ(settings::Locations[0].LatitudeDegrees, 90);
    EXPECT_EQ(settings::Locations[0].LatitudeMinutes, 0);
    EXPECT_EQ(settings::Locations[0].LatitudeSeconds, 0);
    EXPECT_EQ(degrees->text(), QStringLiteral("90"));
}
