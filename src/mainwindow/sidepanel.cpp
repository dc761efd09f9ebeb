/*
 * Turns clicks on the navigation calendar into view changes or new entries, and computes what the
 * side panel shows: a day's entries, the clock hands and the moon. Drawing and window work go
 * through the host interfaces, while the rest takes plain values and returns plain results. The
 * current date comes through a replaceable provider, so a click without a day can run on a set
 * date. The moon part keeps the last loaded picture number between calls.
 */
#include "mainwindow/sidepanel.h"

#include "compute/displaytexts.h"
#include "compute/occurrences.h"
#include "mainwindow/neweventrecord.h"
#include "mainwindow/viewdispatcher.h"
#include "platform/folders.h"
#include "platform/htmltextfilter.h"
#include "records/appstate.h"
#include "records/scanner.h"
#include "records/sorts.h"
#include "settings/languagetables.h"
#include "settings/settings.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace mainwindow {

// 0 is no picture number, as these start at 1, so the first SetMoon loads a picture.
qint16 MoonPictureIndex = 0;

namespace {

// The function-local static is built on first use, so a provider can be set at any point of
// start-up.
std::function<OleDate()> &dateProvider()
{
    static std::function<OleDate()> provider;
    return provider;
}

std::function<void()> &newEntryChooser()
{
    static std::function<void()> chooser;
    return chooser;
}

// The constant the clock has always turned degrees into radians with.
constexpr double ClockPi = 3.14159;

// The centre is (50, 50). Zero degrees points right, and with y growing downward the angle runs
// clockwise.
QPointF handEnd(double degrees, double length)
{
    const double a = degrees * ClockPi / 180.0;
    return QPointF(50 + length * std::cos(a), 50 + length * std::sin(a));
}

} // namespace

OleDate calendarDate()
{
    if (dateProvider())
        return dateProvider()();
    return platform::Date();
}

// An empty function brings back the platform's date.
void setCalendarDateProvider(std::function<OleDate()> provider)
{
    dateProvider() = std::move(provider);
}

void setNewEntryChooser(std::function<void()> chooser)
{
    newEntryChooser() = std::move(chooser);
}

void MonthView_MouseUp(NavigationHost &host, int button, std::optional<OleDate> day)
{
    if (!host.navigationActive())
        return;
    // Comes before the button test, so a right click moves the selection too.
    if (day)
        host.selectCalendarDate(*day);
    const OleDate date = day ? *day : calendarDate();
    if (button == 1) {
        host.setBusyPointer(true);
        DisplayDate = date;
        // The listed modes stay in their view; any other mode switches to view 6.
        switch (DisplayMode) {
        case 2:
        case 3:
        case 5:
        case 24:
            showView(DisplayMode);
            break;
        case 15:
            DiaryDate = date;
            showView(15);
            break;
        default:
            showView(6);
            break;
        }
        host.setBusyPointer(false);
    } else if (button == 2) {
        // Stored before the chooser runs, and kept even when none is registered.
        NewEntryDate = date;
        if (newEntryChooser())
            newEntryChooser()();
    }
}

DayEntries dayEntries(OleDate day)
{
    using records::CalendarRecord;
    day = std::floor(day);
    // A copy: the hover must not reorder the records the pages and the reminder loop work
    // on, nor mark the loop's alarm table stale.
    QList<CalendarRecord> copy = records::CalendarRecords;
    const qint16 alarmsCurrent = records::AlarmsCurrent;
    const qint32 last = records::upperBound(copy);
    compute::ComputeNextOccurrences(copy, 1, last, day);
    compute::BuildDisplayTexts(copy, 1, last, day, false);
    records::AlarmsCurrent = alarmsCurrent;

    QList<qint32> counted;
    QStringList keys(copy.size());
    for (qint32 i = 1; i <= last; ++i) {
        const CalendarRecord &r = copy.at(i);
        // Times of day are cut off, so an entry at 14:30 counts for its day.
        if (std::floor(r.NextOccurrence) != day || r.RecurrenceKind == QLatin1String("always")
            || r.RecurrenceKind == QLatin1String("todo"))
            continue;
        counted << i;
        // Year down to minute has a fixed width, so comparing text puts earlier times first. Equal
        // keys keep record order through the stable sort.
        keys[i] = records::SortKeyFold(
            (platform::Format(r.NextOccurrence, QStringLiteral("yyyymmddhhnn"))
                + QString::number(r.Priority)
                + platform::Format(r.StartDate, QStringLiteral("yyyymmdd"))
                + records::trimBlanks(r.DisplaySummary))
                .toLower());
    }
    std::stable_sort(counted.begin(), counted.end(),
        [&keys](qint32 a, qint32 b) { return keys.at(a) < keys.at(b); });

    QString lines;
    for (qint32 i : counted)
        lines += records::trimBlanks(platform::plainTextOf(copy.at(i).DisplaySummary))
            + QStringLiteral("\r\n");
    DayEntries entries;
    entries.count = int(counted.size());
    // Trimming drops the last line break; a day without entries gives just the date line.
    entries.text = platform::Format(day, QStringLiteral("Long Date")) + QStringLiteral("\r\n")
        + lines.trimmed();
    return entries;
}

ClockHands clockHands(int hour, int minute, int second)
{
    ClockHands hands;
    // Minutes move the hour hand on: 3:30 gives 3.5 * 30 - 90 = 15 degrees, halfway between 3 and
    // 4.
    hands.hour = handEnd((hour + minute / 60.0) * 30 - 90, 25);
    hands.minute = handEnd(minute * 6 - 90, 35);
    hands.second = handEnd(second * 6 - 90, 35);
    return hands;
}

int moonPictureNumber(double age)
{
    // Both ends of the cycle share picture 1.
    if (age >= 29.1705 || age < 0.3601)
        return 1;
    // The remaining 28.8104 days are split into 40 equal steps starting at picture 2; age 15 gives
    // 22.3, so picture 22.
    return int(std::floor((age - 0.3601) / 28.8104 * 40 + 2));
}

QString moonPicturePath(int set, int number)
{
    // The number is padded to two digits, so 7 becomes moon-07.gif.
    return platform::programFolder() + QStringLiteral("/graphics/moon/set") + QString::number(set)
        + QStringLiteral("/moon-") + QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'))
        + QStringLiteral(".gif");
}

std::optional<QString> moonLabel(const QString &phaseName)
{
    // An empty name (a language file without its "moonphases" section) matches nothing, or
    // every phase would read as new moon.
    if (phaseName.isEmpty())
        return std::nullopt;
    const auto &names = settings::MoonPhaseNames;
    // Empty table entries are skipped, and when two phases share a name the first test below wins.
    const auto is = [&](int i) { return !names[i].isEmpty() && names[i] == phaseName; };
    if (is(1))
        return QStringLiteral("Neumond");
    if (is(3))
        return QStringLiteral("zun. Halbmond");
    if (is(2) || is(4))
        return QStringLiteral("zunehmender Mond");
    if (is(5))
        return QStringLiteral("Vollmond");
    if (is(7))
        return QStringLiteral("abn. Halbmond");
    if (is(6) || is(8))
        return QStringLiteral("abnehmender Mond");
    return std::nullopt;
}

void SetMoon(MoonHost &host, const compute::AstroResult &astro)
{
    const int number = moonPictureNumber(astro.MoonAge);
    // Loads only when the number changes; another picture set alone does not cause a reload.
    if (number != MoonPictureIndex) {
        host.loadMoonPicture(moonPicturePath(settings::SettingMoonGraphics, number));
        MoonPictureIndex = qint16(number);
    }
    // An unknown phase name leaves the label as it was.
    if (const auto label = moonLabel(astro.PhaseName))
        host.setMoonLabel(*label);
}

} // namespace mainwindow
