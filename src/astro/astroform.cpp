/*
 * Checks the typed place of the sun-and-moon dialog, computes with it and turns the results into
 * the dialog's texts. Each command runs the check first and stops when a box is refused. Computing
 * and listing then write the place into the shared CurrentLocation and record in
 * CurrentLocationFollowsZone whether the calendar's summer time applies; the clock is chosen from
 * that flag, so the place has to be taken over before the clock is built. The home location is
 * entry 0 of settings::Locations, and taking a place over needs that entry to exist.
 */
#include "astro/astroform.h"

#include "astro/astrocompute.h"
#include "astro/astrolist.h"
#include "astro/locations.h"
#include "platform/messages.h"
#include "settings/ranges.h"
#include "settings/settings.h"

#include <QTimeZone>
#include <cmath>

namespace astro {

namespace {

// One coordinate box of the check: the control name that goes into a refusal, the input member it
// reads, its range, and whether it belongs to the latitude.
struct Box
{
    const char *name;
    const QString AstroFormInput::*text;
    settings::NumberRange range;
    bool latitude;
};

// The order matters: refusedBoxes takes entries 0 to 2 and 3 to 5 as degrees, minutes and seconds
// of one coordinate, and refusals come out in this order.
const Box Boxes[] = {
    { "LGrad", &AstroFormInput::LGrad, settings::LongitudeDegrees, false },
    { "LMin", &AstroFormInput::LMin, settings::ArcMinutes, false },
    { "LSecunde", &AstroFormInput::LSecunde, settings::ArcMinutes, false },
    { "BGrad", &AstroFormInput::BGrad, settings::LatitudeDegrees, true },
    { "BMin", &AstroFormInput::BMin, settings::ArcMinutes, true },
    { "BSecunde", &AstroFormInput::BSecunde, settings::ArcMinutes, true },
};

// A box passes with a number of its range, read as every number box reads it: whole
// degrees, minutes and seconds, as the home location keeps them, and hours with a fraction.
// A box that holds no number fails: it is no place, and 0 would be the equator; an empty or
// unreadable difference to GMT would be computed, stored or listed as 0 hours; "8,6" degrees
// were computed as 9 and stored as 8, "12 Grad" as 12.
bool passes(const QString &text, const settings::NumberRange &range,
    settings::Fractions fractions = settings::Fractions::No)
{
    return settings::readNumber(text, range, fractions).has_value();
}

// A coordinate box that passed holds a whole number of its range: the one computed with and
// the one stored.
qint16 whole(const QString &text)
{
    // The cast neither rounds nor checks, so the text must have passed first; then 180 is the
    // largest value it sees.
    return qint16(leadingNumber(text));
}

// Copies the six numbers only. The directions are left to the callers, because takeOver reduces
// them to one fixed letter while ButtonSetAsDefault_Click stores them as typed.
void takeCoordinates(const AstroFormInput &input, LocationRecord &place)
{
    place.LongitudeDegrees = whole(input.LGrad);
    place.LongitudeMinutes = whole(input.LMin);
    place.LongitudeSeconds = whole(input.LSecunde);
    place.LatitudeDegrees = whole(input.BGrad);
    place.LatitudeMinutes = whole(input.BMin);
    place.LatitudeSeconds = whole(input.BSecunde);
}

bool isEast(const QString &direction)
{
    return direction == QLatin1String("O") || direction == QLatin1String("o");
}

bool isSouth(const QString &direction)
{
    return direction == QLatin1String("S") || direction == QLatin1String("s");
}

// Compares what two direction texts mean, not how they are written: "o" and "O " are the same. b
// is the home location's text, which may be stored as typed, so it is trimmed first.
bool sameDirection(const QString &a, const QString &b, bool (*test)(const QString &))
{
    return test(a) == test(b.trimmed());
}

QString clockText(platform::OleDate time)
{
    return platform::Format(time, QStringLiteral("hh:nn"));
}

QString ageText(double age)
{
    return QString::number(std::round(age * 100.0) / 100.0, 'f', 2);
}

// Takes the typed place over into CurrentLocation; whether it is the home location decides
// whose summer time counts.
void takeOver(const AstroFormInput &input, platform::OleDate moment)
{
    LocationRecord &place = CurrentLocation;
    takeCoordinates(input, place);
    place.LongitudeDirection = isEast(input.LRicht) ? QStringLiteral("o") : QStringLiteral("w");
    place.LatitudeDirection = isSouth(input.BRicht) ? QStringLiteral("s") : QStringLiteral("n");
    place.DifferenceToGMT = float(leadingNumber(input.TextLocation));
    place.HeightAboutSeaLevel = 0;

    const LocationRecord &home = settings::Locations.at(0);
    // The calendar's summer time applies only to the home location and only until the user sets
    // the box. One second of arc or another offset makes it a different place, which goes by the
    // check box.
    CurrentLocationFollowsZone = !input.summerChosen
        && place.LongitudeDegrees == home.LongitudeDegrees
        && place.LongitudeMinutes == home.LongitudeMinutes
        && place.LongitudeSeconds == home.LongitudeSeconds
        && place.LatitudeDegrees == home.LatitudeDegrees
        && place.LatitudeMinutes == home.LatitudeMinutes
        && place.LatitudeSeconds == home.LatitudeSeconds
        && sameDirection(place.LongitudeDirection, home.LongitudeDirection, isEast)
        && sameDirection(place.LatitudeDirection, home.LatitudeDirection, isSouth)
        && place.DifferenceToGMT == home.DifferenceToGMT;
    if (CurrentLocationFollowsZone) {
        // 15018 is the modified Julian date of OLE day 0, 30 December 1899. Taking off the offset
        // as a fraction of a day gives universal time: 12:00 at offset 1 becomes 11:00.
        const PlaceClock clock = PlaceClock::followingZone(place, summerTimeZone());
        // The summer time in force at the picked moment (moment as a standard-time reading).
        const double universal = moment + 15018.0 - place.DifferenceToGMT / 24.0;
        // The clock returns the bare offset outside daylight time and one hour more inside it, so
        // a difference means summer time, stored as -1.
        place.SummerTime = clock.offsetHours(universal) != place.DifferenceToGMT ? -1 : 0;
    } else {
        place.SummerTime = input.CheckSommer ? -1 : 0;
    }
}

} // namespace

void fillFromLocation(const LocationRecord &place, AstroFormInput &input)
{
    input.LGrad = QString::number(place.LongitudeDegrees);
    input.LMin = QString::number(place.LongitudeMinutes);
    input.LSecunde = QString::number(place.LongitudeSeconds);
    input.LRicht = place.LongitudeDirection;
    input.BGrad = QString::number(place.LatitudeDegrees);
    input.BMin = QString::number(place.LatitudeMinutes);
    input.BSecunde = QString::number(place.LatitudeSeconds);
    input.BRicht = place.LatitudeDirection;
    input.TextLocation = numberForBox(place.DifferenceToGMT);
}

QList<RefusedBox> refusedBoxes(const AstroFormInput &input)
{
    QList<RefusedBox> refused;
    // The longitude's three boxes, then the latitude's.
    for (size_t first : { size_t(0), size_t(3) }) {
        const Box *coordinate = Boxes + first;
        const QString message = settings::coordinateMessage(coordinate->latitude);
        // A list longer than this after the loop means a box of this coordinate failed. The sum is
        // then skipped, because whole() may only read boxes that passed.
        const qsizetype before = refused.size();
        for (const Box *box = coordinate; box < coordinate + 3; ++box) {
            if (!passes(input.*box->text, box->range))
                refused.append({ QString::fromLatin1(box->name), message, QString() });
        }
        if (refused.size() > before)
            continue;
        // Each box in its range, together they may pass the pole or the date line (90° 59'
        // 59''); said at the box that takes them past it.
        const auto part = [&](int i) { return double(whole(input.*coordinate[i].text)); };
        if (const std::optional<int> beyond
            = settings::coordinatePartBeyond(part(0), part(1), part(2), coordinate->latitude))
            refused.append({ QString::fromLatin1(coordinate[*beyond].name), message, QString() });
    }
    // A difference no place on earth has gave sunrise at 17:06 in Frankfurt.
    if (!passes(input.TextLocation, settings::GMTDifferenceHours, settings::Fractions::Yes))
        refused.append(
            { QStringLiteral("TextLocation"), settings::rangeMessage(settings::GMTDifferenceHours),
                QStringLiteral("Unterschied zur GMT") });
    return refused;
}

void sayRefusedBox(const RefusedBox &box)
{
    if (box.title.isEmpty())
        ui::MsgBox(box.message, ui::Buttons::Ok);
    else
        ui::MsgBox(box.message, ui::Buttons::Ok, ui::Icon::Exclamation, box.title);
}

QList<RefusedBox> sayRefusedBoxes(const AstroFormInput &input)
{
    const QList<RefusedBox> refused = refusedBoxes(input);
    for (const RefusedBox &box : refused)
        sayRefusedBox(box);
    return refused;
}

std::optional<AstroFormOutput> CalculateAstro(
    const AstroFormInput &input, compute::AstroResult &result)
{
    if (!refusedBoxes(input).isEmpty())
        return std::nullopt;
    // Day from one picker, time of day from the other: 45000.75 and 0.25 give 45000.25.
    const platform::OleDate moment = std::floor(input.date) + (input.time - std::floor(input.time));
    takeOver(input, moment);
    const PlaceClock clock = CurrentLocationFollowsZone
        ? PlaceClock::followingZone(CurrentLocation, summerTimeZone())
        : PlaceClock::fixed(CurrentLocation);
    // The two calls fill separate fields of result: this one the age, elongation and phase name,
    // the next one the event times and status codes read below.
    ComputeMoonPhase(CurrentLocation, clock, result, moment);
    ComputeRiseSet(CurrentLocation, clock, result, moment);

    AstroFormOutput out;
    out.summerTime = CurrentLocation.SummerTime != 0;
    out.Text4 = clockText(result.SunRise);
    out.Text5 = clockText(result.SunSet);
    // Of the three twilights the dialog shows only the one at index 1.
    out.Text6 = clockText(result.TwilightBegin[1]);
    out.Text7 = clockText(result.TwilightEnd[1]);
    out.Text1 = clockText(result.SunSet - result.SunRise);
    const QString none = QStringLiteral("--:--");
    // The texts above were written as if every event had a time; the status now replaces those
    // that have none. 1 is a day without sunrise, 2 without sunset, 3 the sun down all day, 4 up
    // all day. The day length needs both times, so it falls away in 1 to 3.
    switch (result.SunStatus) {
    case 1:
        out.Text4 = out.Text1 = none;
        break;
    case 2:
        out.Text5 = out.Text1 = none;
        break;
    case 3:
        out.Text4 = out.Text5 = QStringLiteral("nicht sichtbar");
        out.Text1 = none;
        break;
    case 4:
        out.Text4 = out.Text5 = QStringLiteral("immer sichtbar");
        out.Text1 = QStringLiteral("24:00");
        break;
    default:
        break;
    }
    switch (result.TwilightStatus[1]) {
    case 1:
        out.Text6 = none;
        break;
    case 2:
        out.Text7 = none;
        break;
    case 3:
    case 4:
        out.Text6 = out.Text7 = none;
        break;
    default:
        break;
    }
    out.Text2 = ageText(result.MoonAge);
    out.Text12 = result.PhaseName;
    out.Text10 = clockText(result.MoonRise);
    out.Text9 = clockText(result.MoonSet);
    // Same codes as for the sun. Days with no moonrise or no moonset are ordinary, since the moon
    // rises and sets later from day to day.
    switch (result.MoonStatus) {
    case 1:
        out.Text10 = none;
        break;
    case 2:
        out.Text9 = none;
        break;
    case 3:
        out.Text10 = out.Text9 = QStringLiteral("nicht sichtbar");
        break;
    case 4:
        out.Text10 = out.Text9 = QStringLiteral("immer sichtbar");
        break;
    default:
        break;
    }
    out.moonPicture = moonPictureNumber(result.MoonAge);
    return out;
}

bool ButtonSetAsDefault_Click(const AstroFormInput &input)
{
    if (!sayRefusedBoxes(input).isEmpty())
        return false;
    if (settings::Locations.isEmpty())
        settings::Locations.append(LocationRecord {});
    LocationRecord &home = settings::Locations[0];
    takeCoordinates(input, home);
    // Kept as typed, which is why takeOver compares directions by meaning.
    home.LongitudeDirection = input.LRicht;
    home.LatitudeDirection = input.BRicht;
    home.DifferenceToGMT = float(leadingNumber(input.TextLocation));
    home.HeightAboutSeaLevel = 0;
    home.LocationName = input.ComboText;
    settings::SaveSettings();
    ui::MsgBox(QStringLiteral("Ort als Standard gesetzt"));
    return true;
}

bool ButtonCalcList_Click(const AstroFormInput &input)
{
    if (!sayRefusedBoxes(input).isEmpty())
        return false;
    const platform::OleDate day = std::floor(input.date);
    takeOver(input, day + (input.time - std::floor(input.time)));
    // takeOver leaves the name alone, so it is set here, before the page is written.
    CurrentLocation.LocationName = input.ComboText;
    platform::OleDate date = day;
    ShowAstroList(date);
    return true;
}

} // namespace astro
