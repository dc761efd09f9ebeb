/*
 * Loads the list of places, holds the place the monthly page shows, and converts between typed
 * numbers and values. LoadCities passes the file's bytes to readCities, which draws items one by
 * one from ItemReader and hands over a list only when every city was complete. Element 0 of
 * settings::Locations is the home location; the Compute functions take it with a clock that
 * follows summerTimeZone and write into the shared compute::TodayAstro. The moon picture functions
 * turn an age in days into a file path.
 */
#include "astro/locations.h"

#include "astro/astrocompute.h"
#include "platform/cp1252.h"
#include "platform/folders.h"
#include "platform/vbnum.h"

#include <QFile>
#include <cmath>
#include <optional>

namespace astro {

LocationRecord CurrentLocation;
// Set this together with CurrentLocation: the monthly page chooses its clock by this flag alone.
bool CurrentLocationFollowsZone = false;

namespace {

// Empty means that the system's zone applies.
std::optional<QTimeZone> &zoneOverride()
{
    static std::optional<QTimeZone> zone;
    return zone;
}

// Reads the items of a file written item by item with commas between them: an item ends at
// a comma or a line end; a quoted item may hold commas; blanks around an unquoted item are
// dropped; an empty item is 0 or the empty text.
class ItemReader
{
public:
    explicit ItemReader(const QString &text)
        : m_text(text)
    {
    }

    // Returns nullopt only when the text is used up, so an empty item stays distinct from the end:
    // "1,,2" gives "1", "" and "2". A separator at the very end adds no further item.
    std::optional<QString> next()
    {
        skipBlanks();
        if (m_pos >= m_text.size())
            return std::nullopt;
        QString item;
        if (m_text.at(m_pos) == QLatin1Char('"')) {
            const qsizetype end = m_text.indexOf(QLatin1Char('"'), m_pos + 1);
            // Without a closing quote the rest of the text becomes this item and the next call
            // finds the end, so readCities fails if it still needs items.
            if (end < 0) {
                item = m_text.mid(m_pos + 1);
                m_pos = m_text.size();
                return item;
            }
            item = m_text.mid(m_pos + 1, end - m_pos - 1);
            m_pos = end + 1;
            // Whatever stands between the closing quote and the separator is dropped.
            while (m_pos < m_text.size() && !isSeparator(m_text.at(m_pos)))
                ++m_pos;
        } else {
            const qsizetype start = m_pos;
            while (m_pos < m_text.size() && !isSeparator(m_text.at(m_pos)))
                ++m_pos;
            item = m_text.mid(start, m_pos - start).trimmed();
        }
        skipSeparator();
        return item;
    }

private:
    static bool isSeparator(QChar c)
    {
        return c == QLatin1Char(',') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
    }
    void skipBlanks()
    {
        while (m_pos < m_text.size()
            && (m_text.at(m_pos) == QLatin1Char(' ') || m_text.at(m_pos) == QLatin1Char('\t')))
            ++m_pos;
    }
    void skipSeparator()
    {
        skipBlanks();
        if (m_pos >= m_text.size())
            return;
        const QChar c = m_text.at(m_pos);
        if (c == QLatin1Char(',')) {
            ++m_pos;
        } else if (c == QLatin1Char('\r')) {
            ++m_pos;
            // CR and LF together are one separator; taken singly, the LF would give an empty item
            // and shift every later field by one.
            if (m_pos < m_text.size() && m_text.at(m_pos) == QLatin1Char('\n'))
                ++m_pos;
        } else if (c == QLatin1Char('\n')) {
            ++m_pos;
        }
    }

    const QString m_text;
    qsizetype m_pos = 0;
};

// A number item: it ends at a blank, as the sequential reader has it.
double numberItem(const QString &item)
{
    const QString number = item.section(QLatin1Char(' '), 0, 0);
    bool ok = false;
    const double value = number.toDouble(&ok);
    // Text that is no number becomes 0 rather than an error.
    return ok && std::isfinite(value) ? value : 0.0;
}

// Gives nullopt only when CInt refuses the value; unreadable text has already become 0 in
// numberItem.
std::optional<qint16> wholeItem(const QString &item)
{
    bool ok = false;
    const qint16 value = platform::CInt(numberItem(item), &ok);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

// Collects into a local list and copies it out at the end, so after a failure the caller's list is
// empty, never half filled. Items beyond the announced cities are ignored.
bool readCities(const QByteArray &bytes, QList<LocationRecord> *cities)
{
    cities->clear();
    ItemReader reader(platform::fromCp1252(bytes));
    const std::optional<QString> countItem = reader.next();
    if (!countItem)
        return false;
    const double count = numberItem(*countItem);
    // Checked before the conversion to int and the reserve. A count of 2.5 fails, while a first
    // item that is no number counts as 0 and gives an empty list with success.
    if (count < 0 || count > 32767 || count != std::floor(count))
        return false;
    const int cityCount = int(count);
    QList<LocationRecord> read;
    read.reserve(cityCount);
    for (int i = 0; i < cityCount; ++i) {
        QString items[11];
        for (QString &item : items) {
            const std::optional<QString> next = reader.next();
            if (!next)
                return false;
            item = *next;
        }
        LocationRecord city;
        city.LocationName = items[0];
        // Item 4 is the longitude's direction, so the latitude numbers start at item 5 and
        // numbers[3] is the latitude's degrees.
        const std::optional<qint16> numbers[6] = { wholeItem(items[1]), wholeItem(items[2]),
            wholeItem(items[3]), wholeItem(items[5]), wholeItem(items[6]), wholeItem(items[7]) };
        for (const auto &number : numbers) {
            if (!number)
                return false;
        }
        city.LongitudeDegrees = *numbers[0];
        city.LongitudeMinutes = *numbers[1];
        city.LongitudeSeconds = *numbers[2];
        city.LongitudeDirection = items[4];
        city.LatitudeDegrees = *numbers[3];
        city.LatitudeMinutes = *numbers[4];
        city.LatitudeSeconds = *numbers[5];
        city.LatitudeDirection = items[8];
        city.DifferenceToGMT = float(numberItem(items[9]));
        city.HeightAboutSeaLevel = float(numberItem(items[10]));
        // The file holds no summer time item.
        city.SummerTime = 0;
        read.append(city);
    }
    *cities = read;
    return true;
}

void LoadCities()
{
    using settings::CityCount;
    using settings::Locations;
    if (Locations.isEmpty())
        Locations.append(LocationRecord {});
    // Drops the cities of an earlier load but keeps the home location, so loading again does not
    // double the list. Together with the count of 0 this is the state each early return below
    // leaves.
    Locations.resize(1);
    CityCount = 0;

    QFile file(platform::programPath(QStringLiteral("cities.dat")));
    if (!file.open(QIODevice::ReadOnly))
        return;
    QList<LocationRecord> cities;
    if (!readCities(file.readAll(), &cities))
        return;
    Locations.append(cities);
    CityCount = qint32(cities.size());
}

QTimeZone summerTimeZone()
{
    if (zoneOverride())
        return *zoneOverride();
    return QTimeZone::systemTimeZone();
}

void setSummerTimeZone(const QTimeZone &zone)
{
    if (zone.isValid())
        zoneOverride() = zone;
    else
        zoneOverride().reset();
}

std::optional<double> boxNumber(const QString &text)
{
    QString number = text.trimmed();
    const qsizetype comma = number.indexOf(QLatin1Char(','));
    const qsizetype point = number.indexOf(QLatin1Char('.'));
    // Only a first comma that stands before any point is turned into one. "5,5" is read as 5.5;
    // "1.234,5" keeps its comma, where the scan below stops, giving 1.234.
    if (comma >= 0 && (point < 0 || comma < point))
        number[comma] = QLatin1Char('.');
    // Only a plain decimal number counts; the "&H" forms of the platform's reader do not.
    qsizetype end = 0;
    if (end < number.size() && (number[end] == QLatin1Char('-') || number[end] == QLatin1Char('+')))
        ++end;
    bool pointSeen = false;
    while (end < number.size()) {
        const QChar c = number[end];
        // isDigit also accepts digits of other scripts; the limit of 128 keeps the ASCII ones.
        if (c.isDigit() && c.unicode() < 128) {
            ++end;
        } else if (c == QLatin1Char('.') && !pointSeen) {
            pointSeen = true;
            ++end;
        } else {
            break;
        }
    }
    bool ok = false;
    // Only the scanned beginning is converted: "5 km" gives 5 and "1e5" gives 1. With no digit, as
    // in "" or "-", the conversion fails and the result is nullopt.
    const double value = number.left(end).toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

double leadingNumber(const QString &text)
{
    return boxNumber(text).value_or(0.0);
}

QString numberForBox(double value)
{
    // Rounds to seven significant digits, so 1.23456789 is shown as "1,234568".
    QString text = QString::number(value, 'g', 7);
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

void ComputeTodayAstro()
{
    ComputeAstroFor(platform::Now());
}

// Uses the following clock whatever CurrentLocationFollowsZone says, as that flag belongs to
// CurrentLocation. Without a home location TodayAstro keeps its old values.
void ComputeAstroFor(OleDate moment)
{
    if (settings::Locations.isEmpty())
        return;
    const LocationRecord &home = settings::Locations.at(0);
    const PlaceClock clock = PlaceClock::followingZone(home, summerTimeZone());
    ComputeMoonPhase(home, clock, compute::TodayAstro, moment);
    ComputeRiseSet(home, clock, compute::TodayAstro, moment);
}

// Leaves out ComputeRiseSet, so a refresh of the moon does not work out the day's rise and set
// times again.
void ComputeTodayMoon()
{
    if (settings::Locations.isEmpty())
        return;
    const LocationRecord &home = settings::Locations.at(0);
    ComputeMoonPhase(home, PlaceClock::followingZone(home, summerTimeZone()), compute::TodayAstro,
        platform::Now());
}

int moonPictureNumber(double moonAge)
{
    // Picture 1 covers both ends of the cycle, the days just before and just after age 0.
    if (moonAge >= 29.1705 || moonAge < 0.3601)
        return 1;
    // The 28.8104 days between the two limits are split into 40 equal steps, numbered from 2. Age
    // 15 gives 14.6399 / 28.8104 * 40 + 2 = 22.3, so picture 22. The clamp keeps rounding at the
    // edges within 2 to 41.
    const int n = int(std::floor((moonAge - 0.3601) / 28.8104 * 40.0 + 2.0));
    return std::clamp(n, 2, 41);
}

QString moonPicturePath(double moonAge, int pictureSet)
{
    // The number is padded to two digits: age 4 in set 1 gives "graphics/moon/set1/moon-07.gif".
    // Whether the file exists is not checked here.
    return platform::programPath(QStringLiteral("graphics/moon/set%1/moon-%2.gif")
                                     .arg(pictureSet)
                                     .arg(moonPictureNumber(moonAge), 2, 10, QLatin1Char('0')));
}

} // namespace astro
