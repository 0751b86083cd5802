#!/usr/bin/env python3
"""The four files a trend export should write, made from the record's
parameters alone: the stored singles come from the same rule the test's
record is built with, and the names, times, number texts and quoting are
written here, without the program's formatters.

Usage: trend_export_golden.py <json> <out folder>, where the JSON gives
locale ("en_US" or "de_DE"), start ([y, m, d, h, mi, s] of point 0),
interval (seconds), first and last (points of the rows), columns (a subset
of "AVG", "MAX", "MIN") and names ({channel: hex of the raw name field}).
"""

import datetime
import json
import math
import os
import struct
import sys

CHANNELS = 173
FILES = [("Base.csv", 0, 17), ("UHarm.csv", 17, 69), ("IHarm.csv", 69, 121), ("Phase.csv", 121, 173)]
STATS = {"AVG": 1, "MAX": 2, "MIN": 3}  # the builder's numbering
SCALES = [1e-9, 1.5e-6, 1e-3, 1.0, 1.0, 1e6, 3e14]
NO_VALUE = 1244348.0


def single(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def sample(c, p, s):
    """The stored single of channel c, point p, statistic s (1 avg, 2 max,
    3 min); the test's record is written with the same rule."""
    if c == 5 and s == 1 and p % 7 == 0:
        return math.nan
    if c == 6 and s == 2 and p % 11 == 3:
        return math.inf
    if c == 7 and s == 3 and p % 13 == 4:
        return -math.inf
    if c == 8 and s == 1:
        return NO_VALUE
    if (p + c) % 17 == 0:
        return -0.0 if s == 2 else 0.0
    n = (p * 37 + c * 101 + s * 7) % 2000
    return single((n - 1000) / 7.0 * SCALES[(p + 3 * c + s) % len(SCALES)])


def number(v, sep):
    """The general float text: 15 significant digits at most, trailing zeros
    dropped; fixed notation from 0.0001 up to 15 whole digits, else the
    exponent form "d.dddE-6" without plus sign or leading zeros. The digits
    are those of the value read to 18 significant digits, rounded half up to
    15 (a single read straight to 15 digits differs in about one in 300)."""
    if math.isnan(v):
        return "NAN"
    if math.isinf(v):
        return "INF" if v > 0 else "-INF"
    if v == 0:
        return "0"
    mantissa, exp = ("%.17e" % abs(v)).split("e")
    digits = mantissa.replace(".", "")
    exp = int(exp)
    if digits[15] >= "5":
        rounded = str(int(digits[:15]) + 1)
        if len(rounded) > 15:
            rounded = rounded[:15]
            exp += 1
    else:
        rounded = digits[:15]
    digits = rounded.rstrip("0")
    sign = "-" if v < 0 else ""
    if exp >= 15 or exp < -4:
        text = digits[0] + (sep + digits[1:] if len(digits) > 1 else "") + "E" + str(exp)
    elif exp < 0:
        text = "0" + sep + "0" * (-exp - 1) + digits
    else:
        whole = digits[: exp + 1].ljust(exp + 1, "0")
        text = whole + (sep + digits[exp + 1 :] if len(digits) > exp + 1 else "")
    return sign + text


def time_text(t, locale):
    """Short date, then long time unless exactly midnight."""
    if locale == "en_US":
        date = "%d/%d/%04d" % (t.month, t.day, t.year)
        hour = t.hour % 12 or 12
        time = "%d:%02d:%02d %s" % (hour, t.minute, t.second, "AM" if t.hour < 12 else "PM")
    else:
        date = "%02d.%02d.%04d" % (t.day, t.month, t.year)
        time = "%02d:%02d:%02d" % (t.hour, t.minute, t.second)
    return date if (t.hour, t.minute, t.second) == (0, 0, 0) else date + " " + time


def field(text):
    if any(ch in text for ch in ',"\r\n'):
        return '"' + text.replace('"', '""') + '"'
    return text


def name_of(raw):
    """The name field: up to the first NUL, at most 10 bytes, Windows-1252."""
    return raw[:10].split(b"\0")[0].decode("cp1252")


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        spec = json.load(f)
    out = sys.argv[2]
    sep = "." if spec["locale"] == "en_US" else ","
    start = datetime.datetime(*spec["start"])
    columns = [STATS[c] for c in ("AVG", "MAX", "MIN") if c in spec["columns"]]
    suffix = {1: "_AVG", 2: "_MAX", 3: "_MIN"}
    names = {int(c): name_of(bytes.fromhex(h)) for c, h in spec["names"].items()}
    for name, first_channel, end_channel in FILES:
        lines = [
            ["Time"]
            + [
                names.get(c, "Ch%d" % c) + suffix[s]
                for c in range(first_channel, end_channel)
                for s in columns
            ]
        ]
        for p in range(spec["first"], spec["last"] + 1):
            t = start + datetime.timedelta(seconds=p * spec["interval"])
            lines.append(
                [time_text(t, spec["locale"])]
                + [
                    number(sample(c, p, s), sep)
                    for c in range(first_channel, end_channel)
                    for s in columns
                ]
            )
        text = "".join(",".join(field(x) for x in line) + "\r\n" for line in lines)
        with open(os.path.join(out, name), "wb") as f:
            f.write(text.encode("utf-8"))


if __name__ == "__main__":
    main()
