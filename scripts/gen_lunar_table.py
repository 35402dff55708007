#!/usr/bin/env python3
"""Writes corlith's table of the Chinese calendar and of the 24 solar terms
(native/query/services/planner/corlith/lunar_table.inc).

The months come from ICU's Chinese calendar (the system's libicu, through a
small C++ program compiled here), and each month's first day is checked
against the new moon worked out here in Beijing time (the lunar phase
series with its planetary terms, and the clock correction ΔT). ICU's own new
moons are approximate and put a few of them on the wrong side of midnight
(the Spring Festivals of 2027 and 2030 among them, published as 6 February
2027 and 3 February 2030): where the two disagree and the conjunction lies
within minutes of midnight, the month starts on the day that holds the
computed conjunction, and the generator says so.

The solar terms are the days the Sun's apparent longitude reaches each
multiple of 15 degrees, Beijing time, from the Sun's series of low
precision (about 0.01 degree, a quarter of an hour); a term that falls
within that of midnight is written 0, not held, and corlith asks about it.

Run: python3 scripts/gen_lunar_table.py [--check]
"""
import datetime
import math
import os
import pathlib
import subprocess
import sys
import tempfile

from generated_file import write_or_check

FIRST, LAST = 1990, 2100
OUT = os.path.join(os.path.dirname(__file__), "..", "native", "query", "services", "planner", "corlith", "lunar_table.inc")

ICU_PROGRAM = r"""
#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <cstdio>
#include <memory>
int main(int argc, char** argv) {
    UErrorCode st = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> cn(icu::Calendar::createInstance(icu::TimeZone::createTimeZone("Asia/Shanghai"),
                                                                     icu::Locale("zh_CN@calendar=chinese"), st));
    std::unique_ptr<icu::GregorianCalendar> g(new icu::GregorianCalendar(icu::TimeZone::createTimeZone("Asia/Shanghai"), st));
    if (U_FAILURE(st)) return 1;
    g->clear();
    g->set(atoi(argv[1]), 0, 1, 12, 0, 0);
    for (;;) {
        UDate t = g->getTime(st);
        int y = g->get(UCAL_YEAR, st);
        if (y > atoi(argv[2])) break;
        cn->setTime(t, st);
        if (cn->get(UCAL_DATE, st) == 1)
            std::printf("%04d-%02d-%02d %d %d\n", y, g->get(UCAL_MONTH, st) + 1, g->get(UCAL_DATE, st),
                        cn->get(UCAL_MONTH, st) + 1, cn->get(UCAL_IS_LEAP_MONTH, st));
        g->add(UCAL_DATE, 1, st);
    }
    return U_FAILURE(st) ? 1 : 0;
}
"""


def icu_month_starts():
    """(Gregorian date, lunar month, leap) of every lunar month's first day."""
    with tempfile.TemporaryDirectory() as tmp:
        src, exe = os.path.join(tmp, "m.cpp"), os.path.join(tmp, "m")
        with open(src, "w") as f:
            f.write(ICU_PROGRAM)
        subprocess.run(["g++", "-O1", "-o", exe, src, "-licui18n", "-licuuc"], check=True)
        out = subprocess.run([exe, str(FIRST - 1), str(LAST + 1)], check=True, capture_output=True, text=True).stdout
    rows = []
    for line in out.splitlines():
        day, month, leap = line.split()
        rows.append((datetime.date.fromisoformat(day), int(month), leap == "1"))
    return rows


def delta_t(year):
    """Terrestrial minus universal time, seconds (polynomial fits)."""
    t = year - 2000
    if year < 2005:
        return 63.86 + 0.3345 * t - 0.060374 * t ** 2 + 0.0017275 * t ** 3 + 0.000651814 * t ** 4 + 0.00002373599 * t ** 5
    if year < 2050:
        return 62.92 + 0.32217 * t + 0.005589 * t ** 2
    u = (year - 1820) / 100
    return -20 + 32 * u * u - 0.5628 * (2150 - year)


def jd_to_beijing(jde, year):
    """The Beijing date and the minutes from its nearest midnight of a moment in TT."""
    jd = jde - delta_t(year) / 86400 + 8 / 24 + 0.5
    day = math.floor(jd)
    frac = jd - day
    date = datetime.date(2000, 1, 1) + datetime.timedelta(days=day - 2451545)
    return date, min(frac, 1 - frac) * 1440


def new_moon(k):
    """The moment (JDE) of mean lunation k's new moon, with the periodic terms."""
    rad = math.radians
    t = k / 1236.85
    jde = 2451550.09766 + 29.530588861 * k + 0.00015437 * t ** 2 - 0.000000150 * t ** 3 + 0.00000000073 * t ** 4
    e = 1 - 0.002516 * t - 0.0000074 * t ** 2
    m = rad(2.5534 + 29.10535670 * k - 0.0000014 * t ** 2 - 0.00000011 * t ** 3)
    mp = rad(201.5643 + 385.81693528 * k + 0.0107582 * t ** 2 + 0.00001238 * t ** 3 - 0.000000058 * t ** 4)
    f = rad(160.7108 + 390.67050284 * k - 0.0016118 * t ** 2 - 0.00000227 * t ** 3 + 0.000000011 * t ** 4)
    om = rad(124.7746 - 1.56375588 * k + 0.0020672 * t ** 2 + 0.00000215 * t ** 3)
    s = math.sin
    jde += (-0.40720 * s(mp) + 0.17241 * e * s(m) + 0.01608 * s(2 * mp) + 0.01039 * s(2 * f)
            + 0.00739 * e * s(mp - m) - 0.00514 * e * s(mp + m) + 0.00208 * e * e * s(2 * m)
            - 0.00111 * s(mp - 2 * f) - 0.00057 * s(mp + 2 * f) + 0.00056 * e * s(2 * mp + m)
            - 0.00042 * s(3 * mp) + 0.00042 * e * s(m + 2 * f) + 0.00038 * e * s(m - 2 * f)
            - 0.00024 * e * s(2 * mp - m) - 0.00017 * s(om) - 0.00007 * s(mp + 2 * m)
            + 0.00004 * s(2 * mp - 2 * f) + 0.00004 * s(3 * m) + 0.00003 * s(mp + m - 2 * f)
            + 0.00003 * s(2 * mp + 2 * f) - 0.00003 * s(mp + m + 2 * f) + 0.00003 * s(mp - m + 2 * f)
            - 0.00002 * s(mp - m - 2 * f) - 0.00002 * s(3 * mp + m) + 0.00002 * s(4 * mp))
    a = [299.77 + 0.107408 * k - 0.009173 * t ** 2, 251.88 + 0.016321 * k, 251.83 + 26.651886 * k,
         349.42 + 36.412478 * k, 84.66 + 18.206239 * k, 141.74 + 53.303771 * k, 207.14 + 2.453732 * k,
         154.84 + 7.306860 * k, 34.52 + 27.261239 * k, 207.19 + 0.121824 * k, 291.34 + 1.844379 * k,
         161.72 + 24.198154 * k, 239.56 + 25.513099 * k, 331.55 + 3.592518 * k]
    c = [325, 165, 164, 126, 110, 62, 60, 56, 47, 42, 40, 37, 35, 23]
    return jde + sum(ci * 1e-6 * s(rad(ai)) for ci, ai in zip(c, a))


def computed_new_moons():
    """Beijing date of each new moon -> minutes from midnight."""
    out = {}
    for k in range(round((FIRST - 2001) * 12.3685), round((LAST + 2 - 2000) * 12.3685)):
        jde = new_moon(k)
        date, margin = jd_to_beijing(jde, 2000 + k / 12.3685)
        out[date] = margin
    return out


def sun_longitude(jde):
    """The Sun's apparent longitude, degrees, of the moment (JDE)."""
    t = (jde - 2451545) / 36525
    l0 = 280.46646 + 36000.76983 * t + 0.0003032 * t * t
    m = math.radians(357.52911 + 35999.05029 * t - 0.0001537 * t * t)
    c = ((1.914602 - 0.004817 * t - 0.000014 * t * t) * math.sin(m) + (0.019993 - 0.000101 * t) * math.sin(2 * m)
         + 0.000289 * math.sin(3 * m))
    om = math.radians(125.04 - 1934.136 * t)
    return (l0 + c - 0.00569 - 0.00478 * math.sin(om)) % 360


def solar_terms(year):
    """Day of month of the year's 24 terms from 小寒 to 冬至 (0: too near midnight to hold)."""
    days = []
    for i in range(24):
        target = (285 + 15 * i) % 360
        month = i // 2 + 1
        jde = 2451545 + (datetime.date(year, month, 6 + 15 * (i % 2)) - datetime.date(2000, 1, 1)).days
        for _ in range(50):
            diff = (target - sun_longitude(jde) + 180) % 360 - 180
            jde += diff / 360 * 365.2422
            if abs(diff) < 1e-7:
                break
        date, margin = jd_to_beijing(jde, year)
        assert date.month == month, (year, i, date)
        days.append(date.day if margin > 20 else 0)
    return days


# Dates published by the observatories, to check both tables against.
PUBLISHED_NEW_YEARS = {2027: datetime.date(2027, 2, 6), 2030: datetime.date(2030, 2, 3), 2026: datetime.date(2026, 2, 17),
                       2025: datetime.date(2025, 1, 29), 2033: datetime.date(2033, 1, 31), 1990: datetime.date(1990, 1, 27),
                       2000: datetime.date(2000, 2, 5)}
PUBLISHED_TERMS = {(2024, 23): 21, (2025, 23): 21, (2026, 23): 22, (2027, 23): 22, (2028, 23): 21,
                   (2026, 6): 5, (2025, 6): 4, (2027, 6): 5, (2028, 6): 4, (2026, 2): 4, (2027, 2): 4, (2026, 11): 21}


def build():
    starts = icu_month_starts()
    moons = computed_new_moons()
    notes = []
    mended = []
    for idx, (day, month, leap) in enumerate(starts):
        if day in moons:
            continue
        near = [d for d in (day - datetime.timedelta(days=1), day + datetime.timedelta(days=1)) if d in moons]
        if len(near) != 1 or moons[near[0]] > 30:
            raise SystemExit(f"ICU's month {month}{'(leap)' if leap else ''} starting {day} has no new moon near it")
        notes.append(f"ICU starts lunar month {month}{' (leap)' if leap else ''} on {day}; the new moon is on {near[0]} "
                     f"({moons[near[0]]:.0f} min from midnight): {near[0]} taken")
        mended.append((idx, near[0]))
    for idx, day in mended:
        starts[idx] = (day,) + starts[idx][1:]
    years = {}
    for i, (day, month, leap) in enumerate(starts[:-1]):
        length = (starts[i + 1][0] - day).days
        assert length in (29, 30), (day, length)
        if month == 1 and not leap:
            years[day.year] = [day, [], 0]
        cur = years.get(day.year if month == 1 and not leap else max(years, default=0))
        if cur is None:
            continue
        cur[1].append(length)
        if leap:
            cur[2] = month
    rows = []
    for year in range(FIRST, LAST + 1):
        new_year, lengths, leap = years[year]
        assert len(lengths) == (13 if leap else 12), (year, lengths)
        mask = sum(1 << i for i, n in enumerate(lengths) if n == 30)
        rows.append((year, new_year, leap, mask, len(lengths)))
    for year, want in PUBLISHED_NEW_YEARS.items():
        assert years[year][0] == want, (year, years[year][0], want)
    terms = {y: solar_terms(y) for y in range(FIRST, LAST + 1)}
    for (year, i), want in PUBLISHED_TERMS.items():
        assert terms[year][i] == want, (year, i, terms[year][i], want)
    return rows, terms, notes


def main():
    rows, terms, notes = build()
    for n in notes:
        print(n, file=sys.stderr)
    unsure = sum(d == 0 for t in terms.values() for d in t)
    print(f"{len(rows)} lunar years, {len(notes)} month starts taken from the new moon, "
          f"{unsure} solar terms too near midnight to hold", file=sys.stderr)
    lines = [
        "// Generated by scripts/gen_lunar_table.py: do not edit.",
        "// Lunar year: its first day, its leap month (0: none), which of its months",
        "// have 30 days (bit i: the i-th month of the year, the leap one in its place).",
        f"constexpr int kFirstLunarYear = {FIRST};",
        "constexpr LunarYear kLunar[] = {",
    ]
    for year, new_year, leap, mask, count in rows:
        lines.append(f"    {{{new_year.month}, {new_year.day}, {leap}, 0x{mask:04x}}},  // {year}")
    lines += ["};", "// The day of the month of each solar term, 小寒 to 冬至 (0: within the",
              "// formula's error of midnight, not held).",
              "constexpr int kFirstTermYear = %d;" % FIRST, "constexpr uint8_t kTerms[][24] = {"]
    for year in range(FIRST, LAST + 1):
        lines.append("    {" + ", ".join(map(str, terms[year])) + f"}},  // {year}")
    lines.append("};")
    write_or_check(pathlib.Path(OUT), "\n".join(lines) + "\n", __file__, __doc__.splitlines()[0])


if __name__ == "__main__":
    main()
