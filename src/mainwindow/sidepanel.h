#pragma once

// The side column beside the page, apart from its widgets: what a click on the navigation
// calendar draws, the entries of a day for the hover box, the hands of the analogue clock,
// and the moon picture and label of today's moon.

#include "compute/astroresult.h"
#include "platform/oledate.h"

#include <QPointF>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace mainwindow {

using platform::OleDate;

// The date selected in the navigation calendar ("the calendar date" of the commands); the
// window provides it. Today until a window is there.
OleDate calendarDate();
void setCalendarDateProvider(std::function<OleDate()> provider);

// The new-entry chooser of a right click on a day (it reads NewEntryDate, opens what was
// chosen and redraws the page); registered at start by the record editing.
void setNewEntryChooser(std::function<void()> chooser);

// What a click on the navigation calendar needs of the window.
class NavigationHost
{
public:
    virtual ~NavigationHost() = default;
    virtual bool navigationActive() const = 0; // "Navigation aktiv" is checked
    virtual void selectCalendarDate(OleDate date) = 0;
    virtual void setBusyPointer(bool busy) = 0;
};

// A mouse button released over the calendar: button 1 left, 2 right; day is the date under
// the pointer (a greyed day of a neighbouring month too), nullopt off the day cells.
void MonthView_MouseUp(NavigationHost &host, int button, std::optional<OleDate> day);

// The hover box of a day: the long date, then the short texts of the entries of the day
// (records of kind "always" and "todo" left out), without their tags, in the order of their
// time, priority, start and text. Computed on a copy, so the records, their order and the
// reminder loop's state stay as they are.
struct DayEntries
{
    QString text; // the box's text, lines separated by CR LF
    int count = 0; // the entries; 0 hides the box
};
DayEntries dayEntries(OleDate day);
// The box's height in twips for a number of entries (one line for the date, one per entry).
inline int hoverBoxHeight(int count)
{
    return (count + 1) * 200 + 90;
}

// The three hands of the clock, from the centre (50, 50) of the face in pixels.
struct ClockHands
{
    QPointF centre { 50, 50 };
    QPointF hour, minute, second;
};
ClockHands clockHands(int hour, int minute, int second);

// The moon picture (1 new moon, 2 to 41 the rest of the lunation in equal steps) for a moon
// age in days.
int moonPictureNumber(double age);
// The file of a picture: the program's folder, "graphics/moon/set<set>/moon-<nn>.gif".
QString moonPicturePath(int set, int number);
// The label for a phase name, by the names of the language file's "moonphases" section;
// nullopt leaves the label as it is (also for an empty name, or when the section is empty).
std::optional<QString> moonLabel(const QString &phaseName);

// The number of the moon picture shown; 0 before the first.
extern qint16 MoonPictureIndex;

// What the window does with today's moon: loads the picture (when the number changed) and
// sets the label.
class MoonHost
{
public:
    virtual ~MoonHost() = default;
    virtual void loadMoonPicture(const QString &path) = 0;
    virtual void setMoonLabel(const QString &text) = 0;
};
// Shows the moon of TodayAstro: the picture for its age, the label for its phase name.
void SetMoon(MoonHost &host, const compute::AstroResult &astro);

} // namespace mainwindow
