#!/usr/bin/python3
"""Writes tests/data/astro/riseset.txt and moonphase.txt: rise and set times and the
moon's elongation computed with PyEphem (Debian package python3-ephem), an independent
implementation of the full VSOP87/ELP theories. Run once; the output is committed, so the
tests need no Python.

Definitions match the program's: the sun's centre at -50' (refraction and half the disc),
the twilights with the centre at -6, -12 and -18 degrees, the moon's upper limb at -34'
seen from the place (refraction), all without ephem's own refraction model.

Usage: /usr/bin/python3 tools/make_astro_reference.py tests/data/astro
"""

import datetime
import os
import sys
import zoneinfo

import ephem

UTC = datetime.timezone.utc

# name, longitude (deg, min, sec, "O"/"W"), latitude (deg, min, sec, "N"/"S"),
# standard offset in hours, zone whose summer time the place follows ("-" for none)
PLACES = [
    ("Frankfurt", (8, 40, 55, "O"), (50, 6, 44, "N"), 1.0, "Europe/Berlin"),
    ("Wien", (16, 22, 21, "O"), (48, 12, 30, "N"), 1.0, "Europe/Vienna"),
    ("Zuerich", (8, 32, 28, "O"), (47, 22, 12, "N"), 1.0, "Europe/Zurich"),
    ("Tromsoe", (18, 57, 21, "O"), (69, 38, 58, "N"), 1.0, "Europe/Oslo"),
    ("Nord70", (18, 0, 0, "O"), (70, 0, 0, "N"), 1.0, "Europe/Oslo"),
    ("NeuDelhi", (77, 12, 32, "O"), (28, 36, 50, "N"), 5.5, "-"),
    ("Adelaide", (138, 36, 3, "O"), (34, 55, 44, "S"), 9.5, "Australia/Adelaide"),
    ("NewYork", (74, 0, 21, "W"), (40, 42, 46, "N"), -5.0, "America/New_York"),
    ("BuenosAires", (58, 22, 54, "W"), (34, 36, 12, "S"), -3.0, "-"),
]

DATES = {
    "Frankfurt": ["2024-06-21", "2024-12-21", "2024-03-31", "2024-10-27", "2025-01-15",
                  "2025-03-30", "2025-10-26", "2026-08-09"],
    "Wien": ["2024-09-22", "2025-05-01"],
    "Zuerich": ["2024-03-20", "2025-11-11"],
    "Tromsoe": ["2024-06-21", "2024-12-21", "2024-03-31", "2025-02-01"],
    "Nord70": ["2024-06-21", "2024-12-21"],
    "NeuDelhi": ["2024-06-21", "2024-12-21", "2025-04-14"],
    "Adelaide": ["2024-04-07", "2024-10-06", "2025-01-10", "2025-07-10"],
    "NewYork": ["2024-03-10", "2024-11-03", "2025-06-01"],
    "BuenosAires": ["2024-06-21", "2025-12-24"],
}

# event number as the program counts them: 1 moon, 2 sun, 3 civil, 4 nautical, 5 astronomical
EVENTS = [
    (1, "moon", "-0:34", False),
    (2, "sun", "-0:50", True),
    (3, "sun", "-6", True),
    (4, "sun", "-12", True),
    (5, "sun", "-18", True),
]


def degrees(dms, positive):
    d, m, s, direction = dms
    value = d + m / 60 + s / 3600
    return value if direction == positive else -value


def offset_at(place, moment):
    _, _, _, standard, zone = place
    if zone == "-":
        return standard
    z = zoneinfo.ZoneInfo(zone)
    local = moment.astimezone(z)
    return standard + (1.0 if local.dst() else 0.0)


def local_midnight_utc(place, day):
    # The universal moment of the place's local 00:00 (offset settles in two steps).
    naive = datetime.datetime(day.year, day.month, day.day)
    guess = (naive - datetime.timedelta(hours=place[3])).replace(tzinfo=UTC)
    for _ in range(2):
        guess = (naive - datetime.timedelta(hours=offset_at(place, guess))).replace(tzinfo=UTC)
    return guess


def clock(place, moment, day):
    """Hours after the local midnight of day, as the place's clock reads them."""
    local = moment + datetime.timedelta(hours=offset_at(place, moment))
    base = datetime.datetime(day.year, day.month, day.day, tzinfo=UTC)
    return (local - base).total_seconds() / 3600


def to_ephem(moment):
    return ephem.Date(moment.replace(tzinfo=None))


def from_ephem(value):
    return ephem.Date(value).datetime().replace(tzinfo=UTC)


def observer(place, horizon):
    o = ephem.Observer()
    o.lon = str(degrees(place[1], "O"))
    o.lat = str(degrees(place[2], "N"))
    o.elevation = 0
    o.pressure = 0
    o.horizon = horizon
    return o


def events_of_day(place, day, body_name, horizon, use_center):
    start = local_midnight_utc(place, day)
    end = local_midnight_utc(place, day + datetime.timedelta(days=1))
    o = observer(place, horizon)
    body = ephem.Moon() if body_name == "moon" else ephem.Sun()
    o.date = to_ephem(start)
    body.compute(o)
    altitude = float(body.alt)
    if not use_center:
        altitude += float(body.radius)
    above = altitude > float(ephem.degrees(horizon))

    def next_event(kind):
        o.date = to_ephem(start)
        try:
            if kind == "rise":
                t = o.next_rising(body, use_center=use_center)
            else:
                t = o.next_setting(body, use_center=use_center)
        except (ephem.AlwaysUpError, ephem.NeverUpError):
            return None
        moment = from_ephem(t)
        return moment if moment < end else None

    rise = next_event("rise")
    set_ = next_event("set")
    if rise is None and set_ is None:
        return ("-", "-", 4 if above else 3)
    status = 0
    if rise is None:
        status = 1
    if set_ is None:
        status = 2

    def text(moment):
        if moment is None:
            return "-"
        return "%.5f" % clock(place, moment, day)

    return (text(rise), text(set_), status)


def place_fields(place):
    name, lon, lat, standard, zone = place
    return "%s;%d;%d;%d;%s;%d;%d;%d;%s;%s;%s" % (
        name, lon[0], lon[1], lon[2], lon[3], lat[0], lat[1], lat[2], lat[3], repr(standard),
        zone)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "riseset.txt"), "w") as f:
        f.write("# Rise and set from PyEphem %s (tools/make_astro_reference.py).\n"
                % ephem.__version__)
        f.write("# name;lon d;m;s;dir;lat d;m;s;dir;standard offset;summer-time zone;"
                "date;event;rise hours;set hours;status\n")
        for place in PLACES:
            for text in DATES[place[0]]:
                day = datetime.date.fromisoformat(text)
                for number, body, horizon, center in EVENTS:
                    rise, set_, status = events_of_day(place, day, body, horizon, center)
                    f.write("%s;%s;%d;%s;%s;%d\n" % (place_fields(place), text, number, rise,
                                                    set_, status))
    with open(os.path.join(out, "moonphase.txt"), "w") as f:
        f.write("# Moon phases from PyEphem %s (tools/make_astro_reference.py).\n"
                % ephem.__version__)
        f.write("# moment in universal time;elongation in degrees (moon minus sun, "
                "ecliptic longitudes of date)\n")
        moments = []
        start = ephem.Date("2024-01-01")
        for finder in (ephem.next_new_moon, ephem.next_first_quarter_moon,
                       ephem.next_full_moon, ephem.next_last_quarter_moon):
            t = start
            for _ in range(3):
                t = finder(t)
                moments.append(from_ephem(t))
                t = ephem.Date(t + 1)
        for hours in range(0, 24 * 60, 77):
            moments.append(datetime.datetime(2025, 3, 1, tzinfo=UTC)
                           + datetime.timedelta(hours=hours))
        for moment in sorted(moments):
            moment = moment.replace(microsecond=0)
            d = to_ephem(moment)
            moon = ephem.Moon(d)
            sun = ephem.Sun(d)
            lm = float(ephem.Ecliptic(moon, epoch=d).lon)
            ls = float(ephem.Ecliptic(sun, epoch=d).lon)
            elongation = (lm - ls) * 180 / ephem.pi % 360
            f.write("%s;%.4f\n" % (moment.strftime("%Y-%m-%d %H:%M:%S"), elongation))


if __name__ == "__main__":
    main()
