#!/usr/bin/env python3
"""Writes a sample board with a few weeks of history into OUTDIR (default
build-sample/history): the sample board's users.dat, history.cfg (the sample
configuration with the WEEK and MONTH bulletins switched on, week.ans,
month.ans and the snapshot folder snapshots/, and the FIVES bulletins,
fives.ans, weekfives.ans and monthfives.ans) and in snapshots/ the daily
snapshots of the 40 days before today, as vexal would have kept them.

The snapshots are made up from today's figures, going back: every user has a
pace of his own, so that the most active users of the last week and month are
not those of all time. Some users did nothing lately, two joined in the last
weeks (they are missing from older snapshots) and one had a counter reset.
The snapshots are written in the format that README.md describes, which is
also an example of a sysop's own tool reading or writing them."""
import datetime
import os
import struct
import sys
import zlib

import vexal_records

HERE = os.path.dirname(os.path.abspath(__file__))
DAYS = 40
NEW_USERS = {"Vera Lind": 9, "Tamsin Frey": 20}  # days since they joined
RESET = ("Dario Fenk", 25)  # whose counters were reset this many days ago


def read_users(path):
    """(name, [calls, msgs, files up, files down, KB up, KB down]) per 239-byte record."""
    data = open(path, "rb").read()
    users = []
    for at in range(0, len(data) - 238, 239):
        rec = data[at:at + 239]
        name = rec[:155].split(b"\0", 1)[0]
        calls, msgs, fup, fdown = struct.unpack_from("<HHHH", rec, 155)
        bytesup, bytesdown = struct.unpack_from("<II", rec, 203)
        users.append((name, [calls, msgs, fup, fdown, bytesup >> 10, bytesdown >> 10]))
    return users


def pace(name):
    """The share of his figures that a user adds each day: 0 to 4 percent."""
    return (zlib.crc32(name) % 5) / 100.0


def figures_back(name, today, days):
    if name.decode("latin-1") == RESET[0] and days >= RESET[1]:
        return [f * 3 for f in today]  # before the reset the counters were higher
    share = min(1.0, pace(name) * days)
    return [int(f - f * share) for f in today]


def snapshot(users, days):
    entries = []
    for name, today in users:
        joined = NEW_USERS.get(name.decode("latin-1"))
        if joined is not None and days > joined:
            continue
        entries.append(bytes([len(name)]) + name + struct.pack("<6I", *figures_back(name, today, days)))
    return b"VXS1" + struct.pack("<I", len(entries)) + b"".join(entries)


def period_config(sample):
    # The FIVES block counts only after a web block; this one names no folder.
    return (sample[:691] + vexal_records.tail_block(239)
            + vexal_records.period_block("week.ans", "month.ans", "snapshots")
            + vexal_records.web_block("")
            + vexal_records.fives_block("fives.ans", "weekfives.ans", "monthfives.ans"))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "build-sample", "history")
    os.makedirs(os.path.join(out, "snapshots"), exist_ok=True)
    users_dat = open(os.path.join(HERE, "users.dat"), "rb").read()
    open(os.path.join(out, "users.dat"), "wb").write(users_dat)
    sample = open(os.path.join(HERE, "sample.cfg"), "rb").read()
    open(os.path.join(out, "history.cfg"), "wb").write(period_config(sample))
    users = read_users(os.path.join(out, "users.dat"))
    today = datetime.date.today()
    for days in range(1, DAYS + 1):
        name = (today - datetime.timedelta(days=days)).isoformat() + ".snapshot"
        open(os.path.join(out, "snapshots", name), "wb").write(snapshot(users, days))
    print(out)


if __name__ == "__main__":
    main()
