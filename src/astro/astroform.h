#pragma once

// What the sun-and-moon dialog does with its boxes, apart from the widgets: checking the
// typed place, computing, the texts of the result boxes, "Ort als Standard" and
// "Liste Ausgeben". The window (astroform_ui) only moves texts between this and its controls.

#include "compute/astroresult.h"
#include "settings/location.h"

#include <QString>
#include <optional>

namespace astro {

// The dialog's input boxes as typed.
struct AstroFormInput
{
    QString LGrad, LMin, LSecunde, LRicht;
    QString BGrad, BMin, BSecunde, BRicht;
    QString TextLocation;
    bool CheckSommer = false;
    // True once the user set the summer-time box for the place shown: until then the home
    // location follows the calendar's summer time.
    bool summerChosen = false;
    QString ComboText;
    platform::OleDate date = 0; // DTPicker1: the day
    platform::OleDate time = 0; // DTPicker2: the time of day
};

// The texts of the result boxes.
struct AstroFormOutput
{
    QString Text1, Text2, Text4, Text5, Text6, Text7, Text9, Text10, Text12;
    int moonPicture = 1;
    // The summer time the computation used (shown in the box while the place follows the
    // calendar).
    bool summerTime = false;
};

// The boxes filled from a place: coordinates as whole numbers, the directions as stored and
// the offset with "," as decimal point.
void fillFromLocation(const settings::LocationRecord &place, AstroFormInput &input);

// A box of the dialog that holds what it takes for no place, and what is said of it.
struct RefusedBox
{
    QString box; // the control's name ("BGrad", "TextLocation")
    QString message;
    QString title;
};

// Every box that fails, in the dialog's order: a coordinate that is no whole number, more
// than 180 degrees of longitude, 90 of latitude, 59 minutes or seconds, or below 0, or whose
// degrees, minutes and seconds together pass 90 or 180 degrees (said at the box that takes
// them past it) ("Falscher Längengrad", "Falscher Breitengrad"), then a difference to GMT
// that is none or no place's (the range's message). Empty when all pass. This one check
// stands before every command of the dialog, so that none computes, stores or lists what
// another refuses.
QList<RefusedBox> refusedBoxes(const AstroFormInput &input);
// The same, each box said in a message of its own, in that order.
QList<RefusedBox> sayRefusedBoxes(const AstroFormInput &input);
// The message of one box.
void sayRefusedBox(const RefusedBox &box);

// Computing: nullopt (and nothing changed, nothing said) when a box fails; otherwise takes
// the place over into CurrentLocation (its name is left alone) and computes into result.
std::optional<AstroFormOutput> CalculateAstro(
    const AstroFormInput &input, compute::AstroResult &result);

// "Ort als Standard": after the checks (each failing box says so, and nothing is stored)
// stores the place as the home location, the coordinates as typed, saves the settings and
// says so. False when a check failed.
bool ButtonSetAsDefault_Click(const AstroFormInput &input);

// "Liste Ausgeben": after the same checks, takes the place over with its name and writes the
// monthly page of the picked date. False when a check failed (the dialog stays open).
bool ButtonCalcList_Click(const AstroFormInput &input);

} // namespace astro
