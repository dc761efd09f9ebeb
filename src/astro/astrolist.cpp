/*
 * Writes a month of sun and moon times as an HTML page, one table row per day. The place and the
 * kind of clock come from the shared CurrentLocation and CurrentLocationFollowsZone, so both must
 * be set before a page is written. For each day ComputeRiseSet fills a result, and the cell
 * helpers turn its status numbers and times into table cells. ShowAstroList adds the history step
 * and sends the page to the main document, while writeAstroList serves any document.
 */
#include "astro/astrolist.h"

#include "astro/astrocompute.h"
#include "astro/locations.h"
#include "compute/dateformats.h"
#include "mainwindow/history.h"

#include <QTimeZone>
#include <cmath>

namespace astro {

namespace {

QString timeCell(OleDate time)
{
    return QStringLiteral("<td>") + platform::Format(time, QStringLiteral("hh:mm"))
        + QStringLiteral("</td>");
}

// The text enters the page unescaped, so pass only fixed words without markup characters; text
// from a place record goes through toHtmlEscaped instead.
QString textCell(const char *text)
{
    return QStringLiteral("<td>") + QString::fromUtf8(text) + QStringLiteral("</td>");
}

// Sun and moon columns keep the time that exists when only one of the two does.
QString bodyCell(qint16 status, OleDate time, bool rise)
{
    // Status 1 means that only the setting exists and 2 that only the rising does: with 1 the rise
    // cell reads "--:--" and the set cell still shows its time. Any number other than 0 to 3 reads
    // as "immer sichtbar".
    switch (status) {
    case 0:
        return timeCell(time);
    case 1:
        return rise ? textCell("--:--") : timeCell(time);
    case 2:
        return rise ? timeCell(time) : textCell("--:--");
    case 3:
        return textCell("nie sichtbar");
    default:
        return textCell("immer sichtbar");
    }
}

// Unlike bodyCell this is not told which end of the twilight it formats, so status 1 and status 2
// both blank the begin and the end.
QString twilightCell(qint16 status, OleDate time)
{
    switch (status) {
    case 0:
        return timeCell(time);
    case 1:
    case 2:
        return textCell("--:--");
    case 3:
        return textCell("nie");
    default:
        return textCell("immer");
    }
}

bool summerTimeOnPage(OleDate date)
{
    if (!CurrentLocationFollowsZone)
        return CurrentLocation.SummerTime != 0;
    // Noon lies past a clock change made in the early hours, so the day of the change already
    // counts with its new time.
    const QDateTime noon(platform::toQDate(date), QTime(12, 0), summerTimeZone());
    return summerTimeZone().isDaylightTime(noon);
}

} // namespace

void writeAstroList(platform::HtmlDocument &document, OleDate date)
{
    const LocationRecord &place = CurrentLocation;
    const PlaceClock clock = CurrentLocationFollowsZone
        ? PlaceClock::followingZone(place, summerTimeZone())
        : PlaceClock::fixed(place);
    // Only year and month of the date choose the rows; any day of a month gives the same table.
    const int year = platform::Year(date);
    const int month = platform::Month(date);
    const OleDate first = platform::DateSerial(year, month, 1);

    document.open();
    document.clear();
    auto line = [&document](const QString &text) { document.writeln(text); };
    line(QStringLiteral("<html><head>"));
    line(QStringLiteral("<title></title>"));
    line(QStringLiteral("<style type=\"text/css\">"));
    line(QStringLiteral("<!--"));
    // A long place name breaks where it would reach beyond the page.
    line(QStringLiteral("body { overflow-wrap: break-word; }"));
    line(QStringLiteral("-->"));
    line(QStringLiteral("</style>"));
    line(QStringLiteral("</head><body style=\"font-family:arial; font-size:8pt;\">"));
    line(QStringLiteral("<p>") + platform::Format(first, QStringLiteral("mmmm yyyy"))
        + QStringLiteral("<br>"));
    // Latitude comes first here, although the cities file stores longitude first. With 52, 30, 0
    // and "n" the latitude part reads 52° 30' 0'' N.
    line(place.LocationName.toHtmlEscaped() + QStringLiteral(", ")
        + QString::number(place.LatitudeDegrees) + QStringLiteral("° ")
        + QString::number(place.LatitudeMinutes) + QStringLiteral("' ")
        + QString::number(place.LatitudeSeconds) + QStringLiteral("'' ")
        + place.LatitudeDirection.toUpper().toHtmlEscaped() + QStringLiteral(", ")
        + QString::number(place.LongitudeDegrees) + QStringLiteral("° ")
        + QString::number(place.LongitudeMinutes) + QStringLiteral("' ")
        + QString::number(place.LongitudeSeconds) + QStringLiteral("'' ")
        + place.LongitudeDirection.toUpper().toHtmlEscaped() + QStringLiteral("<br>"));
    // The word describes the day of the date passed in, not the whole month; the rows take their
    // times from the clock.
    line(summerTimeOnPage(date) ? QStringLiteral("Sommerzeit, ") : QStringLiteral("Winterzeit, "));
    // Seven digits hide the tail a float shows once widened: 5.3 stays "5.3" and not 5.30000019.
    line(QStringLiteral("Zeitzone: ") + QString::number(double(place.DifferenceToGMT), 'g', 7));
    line(QStringLiteral("</p>"));
    line(QStringLiteral("<table cellpadding=\"4\" cellspacing=\"0\" border=\"1\" style=\"width: "
                        "100%; text-align: left; font-family:arial; font-size:8pt\">"));
    line(QStringLiteral("<thead>"));
    line(QStringLiteral("<tr>"));
    line(QStringLiteral("<th>Datum</th>"));
    // A soft hyphen lets the twilight headers break where the page is narrow (beside the
    // tree of the diary and notes pages).
    line(QStringLiteral("<th>Däm&shy;merung +</th>"));
    line(QStringLiteral("<th>Sonne +</th>"));
    line(QStringLiteral("<th>Sonne -</th>"));
    line(QStringLiteral("<th>Däm&shy;merung -</th>"));
    line(QStringLiteral("<th>Mond +</th>"));
    line(QStringLiteral("<th>Mond -</th>"));
    line(QStringLiteral("</tr>"));
    line(QStringLiteral("</thead>"));
    line(QStringLiteral("<tbody>"));

    AstroResult result;
    // The month number ends the loop, so 28 to 31 rows need no day count, and December stops when
    // January turns 12 into 1.
    for (OleDate day = first; platform::Month(day) == month; day += 1) {
        ComputeRiseSet(place, clock, result, day);
        line(QStringLiteral("<tr>"));
        line(QStringLiteral("<td>") + compute::FormatDateUser(day) + QStringLiteral("</td>"));
        line(twilightCell(result.TwilightStatus[1], result.TwilightBegin[1]));
        // The flag must match the time handed over, as bodyCell uses it to decide whether a
        // half-missing pair shows this time or dashes.
        line(bodyCell(result.SunStatus, result.SunRise, true));
        line(bodyCell(result.SunStatus, result.SunSet, false));
        line(twilightCell(result.TwilightStatus[1], result.TwilightEnd[1]));
        line(bodyCell(result.MoonStatus, result.MoonRise, true));
        line(bodyCell(result.MoonStatus, result.MoonSet, false));
        line(QStringLiteral("</tr>"));
    }
    line(QStringLiteral("</tbody>"));
    line(QStringLiteral("</table>"));
    line(QStringLiteral("</body></html>"));
    document.close();
}

// A caller that must leave the history alone uses writeAstroList directly.
void ShowAstroList(OleDate &date)
{
    mainwindow::AddHistoryEntry(QStringLiteral("astrolist"), date, QString());
    writeAstroList(platform::mainDocument(), date);
}

} // namespace astro
