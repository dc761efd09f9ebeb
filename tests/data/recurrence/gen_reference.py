#!/usr/bin/env python3
"""Writes reference.txt, the reference table of the recurrence sweep in test_occurrences.cpp.

The occurrence days of each generated rule come from dateutil's rrule (RFC 5545). What the
calendar defines beyond the bare occurrence set is applied on top, and is the same for every
rule: the next occurrence is the first occurrence on or after the reference day that is no
exception; the previous one is the occurrence before it (passing over excepted days for the
daily and exact kinds, not for weekly and variable kinds), or the series start when there is
none; a series whose final occurrence lies before the reference day reports that final
occurrence as both; when every remaining occurrence is excepted, daily and exact kinds fall
back to their last occurrence that is no exception, the others stay on the final, excepted
one (no next occurrence, written as 1899-12-30).

Where the calendar differs from RFC 5545 by design, the rule is written so that rrule yields
the calendar's days:
- exact monthly and yearly rules keep the start's day of the month and clamp it to a shorter
  month (31 January -> 29 February -> 31 March; 29 February -> 28 February in common years):
  bymonthday=(day, -1) with bysetpos=1, where plain rrule would skip those months;
- variable rules count their start as the first occurrence: only starts that are rule days
  are generated here (other starts are tested by hand).

Run: python3 gen_reference.py > reference.txt   (deterministic: fixed seed)
"""
import calendar
import datetime as dt
import random

from dateutil.rrule import (DAILY, FR, MO, MONTHLY, SA, SU, TH, TU, WE, WEEKLY, YEARLY,
                            rrule)

random.seed(20240506)
import sys
RULES = int(sys.argv[1]) if len(sys.argv) > 1 else 700
WEEKDAYS = [MO, TU, WE, TH, FR, SA, SU]
WEEKDAY_NAMES = ["monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday"]
COUNT_NAMES = ["first", "second", "third", "fourth", "last"]
DAY0 = dt.datetime(1899, 12, 30)
MAXDAY = dt.datetime(9999, 12, 31)


def iso(d):
    return "%04d-%02d-%02d" % (d.year, d.month, d.day)


def rand_day(lo_year, hi_year):
    lo = dt.datetime(lo_year, 1, 1)
    hi = dt.datetime(hi_year, 12, 31)
    return lo + dt.timedelta(days=random.randrange((hi - lo).days + 1))


def shift(d, days):
    try:
        return d + dt.timedelta(days=days)
    except OverflowError:
        return MAXDAY


def clamp(d):
    return min(max(d, dt.datetime(100, 1, 1)), MAXDAY)


def make_rule(kind, span_years):
    """Returns (engine fields, rrule keyword arguments)."""
    if kind == "daily":
        n = random.choice([1, 1, 2, 3, 7, 10, 30])
        start = rand_day(1950, 2100 - span_years)
        return dict(kind=kind, interval=n, extra="-", start=start), dict(freq=DAILY, interval=n)
    if kind == "workdays":
        start = rand_day(1950, 2100 - span_years)
        return (dict(kind="daily", interval=0, extra="-", start=start),
                dict(freq=DAILY, byweekday=WEEKDAYS[:5]))
    if kind == "weekly":
        n = random.choice([1, 1, 1, 2, 3, 4])
        days = sorted(random.sample(range(7), random.choice([1, 1, 2, 2, 3, 5])))
        start = rand_day(1900, 2100 - span_years)
        return (dict(kind=kind, interval=n, extra="".join(str(d + 1) for d in days), start=start),
                dict(freq=WEEKLY, interval=n, byweekday=[WEEKDAYS[d] for d in days], wkst=MO))
    if kind in ("monthly_exact", "yearly_exact"):
        monthly = kind == "monthly_exact"
        n = random.choice([1, 1, 2, 3, 6, 12] if monthly else [1, 1, 1, 2, 4])
        lo = 100 if not monthly and random.random() < 0.15 else 1800
        start = rand_day(lo, 2100 - span_years)
        if random.random() < 0.4:  # month ends and 29 February
            day = random.choice([29, 30, 31])
            month = 2 if (not monthly and random.random() < 0.5) else start.month
            year = start.year
            if month == 2:
                day = 29
                while not calendar.isleap(year):
                    year += 1
            day = min(day, calendar.monthrange(year, month)[1])
            start = dt.datetime(year, month, day)
        kw = dict(freq=MONTHLY if monthly else YEARLY, interval=n)
        if not monthly:
            kw["bymonth"] = start.month
        if start.day > 28:
            kw.update(bymonthday=(start.day, -1), bysetpos=1)
        else:
            kw["bymonthday"] = start.day
        return dict(kind=kind, interval=n, extra="-", start=start), kw
    # variable kinds
    monthly = kind == "monthly_variable"
    n = random.choice([1, 1, 2, 3, 12] if monthly else [1, 1, 2, 3])
    count = random.choice(COUNT_NAMES)
    what = random.choice(WEEKDAY_NAMES + ["day", "weekday", "weekendday"] * 3)
    pos = -1 if count == "last" else COUNT_NAMES.index(count) + 1
    kw = dict(freq=MONTHLY if monthly else YEARLY, interval=n)
    if what == "day":
        kw["bymonthday"] = pos
    elif what == "weekday":
        kw.update(byweekday=WEEKDAYS[:5], bysetpos=pos)
    elif what == "weekendday":
        kw.update(byweekday=WEEKDAYS[5:], bysetpos=pos)
    else:
        kw["byweekday"] = WEEKDAYS[WEEKDAY_NAMES.index(what)](pos)
    lo = 100 if not monthly and random.random() < 0.15 else 1900
    first_of_month = rand_day(lo, 2100 - span_years).replace(day=1)
    if not monthly:
        kw["bymonth"] = first_of_month.month
    start = rrule(dtstart=first_of_month, count=1, **kw)[0]
    return dict(kind=kind, interval=n, extra=count + "," + what, start=start), kw


def main():
    kinds = ["daily", "workdays", "weekly", "monthly_exact", "yearly_exact",
             "monthly_variable", "yearly_variable"]
    lines = []
    cases = 0
    for index in range(RULES):
        kind = kinds[index % len(kinds)]
        near_end = index % 97 == 0  # a few series that run into the end of the date range
        fields, kw = make_rule(kind, 0)
        if near_end:
            day = rand_day(9990, 9999) if kind in ("daily", "workdays", "weekly") else None
            if day is not None:
                fields["start"] = day
            elif kind in ("monthly_exact", "yearly_exact"):
                fields["start"] = fields["start"].replace(year=9992)  # a leap year
            else:
                first = dt.datetime(9990, fields["start"].month, 1)
                fields["start"] = rrule(dtstart=first, count=1, **kw)[0]
        start = fields["start"]
        end = random.choice(["none", "none", "count", "count", "date"])
        bounded = dict(kw)
        enddate = "-"
        if end == "count":
            c = random.choice([1, 2, 3, 5, 8, 13, 25])
            bounded["count"] = c
            endkind = str(c)
        elif end == "date":
            span = {"daily": 200, "workdays": 200, "weekly": 700}.get(kind, 3000)
            if kind.startswith("yearly"):
                span = 8000
            until = clamp(shift(start, random.randrange(-20, span)))
            bounded["until"] = until
            enddate = iso(until)
            endkind = "date"
        else:
            endkind = "none"
        series = rrule(dtstart=start, **bounded)
        period = {"monthly_exact": 1, "monthly_variable": 1}.get(kind, 12) * fields["interval"]

        def near(day):
            """The series from a few periods before the day on: the same days after that
            point, without iterating from a start centuries earlier."""
            if kind in ("daily", "workdays", "weekly") or "count" in bounded:
                return series
            k = ((day.year * 12 + day.month) - (start.year * 12 + start.month)) // period - 4
            if k <= 0:
                return series
            m = start.year * 12 + start.month - 1 + k * period
            return rrule(dtstart=dt.datetime(m // 12, m % 12 + 1, 1), **bounded)

        horizon = shift(start, 4000 if kind in ("daily", "workdays") else 40000)
        if kind.startswith("yearly") or near_end:
            horizon = MAXDAY
        first_occ = series.after(start, inc=True)
        if end == "count":
            final = series.before(MAXDAY, inc=True)
            if series.count() < bounded["count"]:
                final = None  # cut off by the date range: no end within it
        elif end == "date":
            final = near(bounded["until"]).before(MAXDAY, inc=True)
        else:
            final = None

        # Reference days: before and at the start, near the first occurrences, far later,
        # around the final occurrence.
        refs = {start - dt.timedelta(days=random.randrange(1, 60)), start}
        if first_occ:
            refs.add(first_occ)
            refs.add(shift(first_occ, 1))
        for _ in range(3):
            refs.add(start + dt.timedelta(days=random.randrange(1, max(2, (horizon - start).days))))
        if final:
            refs.update({final, shift(final, 1), final - dt.timedelta(days=1)})
        refs = sorted(clamp(r) for r in refs)

        # Exceptions: some occurrences near the reference days, and sometimes the final one.
        excepted = set()
        if random.random() < 0.35:
            for r in random.sample(refs, min(len(refs), 2)):
                occ = near(r).after(r, inc=True)
                if occ:
                    excepted.add(occ)
                    nxt = near(occ).after(occ)
                    if nxt and random.random() < 0.5:
                        excepted.add(nxt)
            if final and random.random() < 0.5:
                excepted.add(final)
        ex_text = "".join(iso(d) + "|" for d in sorted(excepted)) or "-"
        skip_back = kind in ("daily", "workdays", "monthly_exact", "yearly_exact")

        # The last occurrence of the series that the date range holds.
        last_in_range = final if final else (
            near(MAXDAY).before(MAXDAY, inc=True) if horizon == MAXDAY or end != "none"
            else None)

        def fallback(f):
            if not skip_back:
                return f
            d = f
            while d is not None and d in excepted:
                d = near(d).before(d)
            return d if d is not None else f

        def previous(n):
            p = near(n).before(n)
            while skip_back and p is not None and p in excepted:
                p = near(p).before(p)
            return p if p is not None else start

        lines.append("R %s %d %s %s %s %s %s" % (fields["kind"], fields["interval"],
                                                 fields["extra"], iso(start), endkind, enddate,
                                                 ex_text))
        for ref in refs:
            if final is not None and final < ref:
                nxt = fallback(final)
                prev = nxt
            else:
                nxt = None
                for occ in near(ref).xafter(ref, inc=True):
                    if occ not in excepted:
                        nxt = occ
                        break
                if nxt is None:
                    if last_in_range is None:
                        continue  # beyond what this table looks at
                    nxt = fallback(last_in_range)
                prev = previous(nxt)
            shown = DAY0 if nxt in excepted else nxt
            lines.append("C %s %s %s" % (iso(ref), iso(shown), iso(prev)))
            cases += 1
    print("# Generated by gen_reference.py from dateutil's rrule; do not edit by hand.")
    print("# R kind interval weekdays|count,weekday start endkind enddate exceptions")
    print("# C reference-day next previous   (next 1899-12-30: no next occurrence)")
    print("\n".join(lines))
    print("# %d cases" % cases)


main()
