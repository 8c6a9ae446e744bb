#!/usr/bin/env python3
"""Runs two vexal executables on the same random boards with random snapshot
histories and compares what they leave: the five bulletins, the run log,
standard output and error, the exit code and the snapshot folder.

    compare_period_runs.py VEXAL_A VEXAL_B [CASES] [SEED]

Each case is a board of either record layout with names that repeat, deleted
accounts, excluded names, and snapshots of random days of the last five
weeks: users missing, added, moved or with counters reset, some snapshots
damaged. Every run is made under faketime on one fixed date, so both see the
same day. Histories stay inside what both programs keep alike: no snapshot
dated after the run and at most one that the run removes. Prints each case
that differs and exits 1 if any does."""
import datetime
import filecmp
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples"))
import vexal_records as vr  # noqa: E402

RUN_DATE = datetime.date(2027, 3, 15)
FAKETIME = RUN_DATE.isoformat() + " 03:00:00"
NAMES = ["Ann Bell", "ann bell", "Bo Ek", "Cy Dunn", "Dee Fox", "Ed Gray", "Flo Hart", "Gus Ives",
         "Hal Jude", "Ike Kidd", "Jo Lamb", "Kay Moss", "Lu Ng", "Mo Pratt", "Ned Quill",
         "Ilse Marrow", "", "A" * 30, "Zed"]


def figures(rng, small):
    top = 65535 if small else 4_000_000
    return [rng.choice([0, 0, rng.randrange(10), rng.randrange(top)]) for _ in range(6)]


def snapshot_bytes(entries, width):
    out = [b"VXS1", struct.pack("<I", len(entries))]
    for name, f in entries:
        raw = name.encode("cp437")[:width]
        out.append(bytes([len(raw)]) + raw + struct.pack("<6I", *f))
    return b"".join(out)


def make_case(rng, dir_):
    current = rng.random() < 0.5
    width = 30 if current else 155
    users = []
    for _ in range(rng.randrange(0, 40)):
        users.append({"name": rng.choice(NAMES), "f": figures(rng, not current),
                      "state": rng.choice([0, 0, 0, 1, 2, 3]) if current else 0})
    recs = []
    for u in users:
        c, m, fu, fd, ku, kd = u["f"]
        if current:
            recs.append(vr.current_userrec(u["name"], u["state"], 0, c, m, fu, fd, ku, kd))
        else:
            recs.append(vr.older_userrec(u["name"], c, m, fu, fd, 0, 0, ku * 1024 + rng.randrange(1024),
                                         kd * 1024))
    open(os.path.join(dir_, "users.dat"), "wb").write(b"".join(recs))
    listed = [(u["name"], u["f"]) for u in users if u["state"] not in (2, 3)]

    snaps = os.path.join(dir_, "snapshots")
    os.mkdir(snaps)
    days = sorted(rng.sample(range(0, 36), rng.randrange(0, 12)))
    old = [d for d in days if d >= 30]
    days = [d for d in days if d < 30] + old[:2]  # at most one is removed
    for back in days:
        entries = []
        for name, f in listed:
            if rng.random() < 0.1:
                continue  # a user who joined since
            then = [max(0, x - rng.randrange(x + 1)) if rng.random() < 0.8 else x + rng.randrange(50)
                    for x in f]
            entries.append((name, then))
        if entries and rng.random() < 0.3:
            i, j = rng.randrange(len(entries)), rng.randrange(len(entries))
            entries[i], entries[j] = entries[j], entries[i]
        if rng.random() < 0.2:
            entries.insert(rng.randrange(len(entries) + 1), (rng.choice(NAMES), figures(rng, True)))
        data = snapshot_bytes(entries, width)
        if rng.random() < 0.1:
            data = data[:rng.randrange(len(data))]  # damaged
        name = (RUN_DATE - datetime.timedelta(days=back)).isoformat() + ".snapshot"
        open(os.path.join(snaps, name), "wb").write(data)

    weights = [rng.choice([0.0, 1.0, 0.5, -0.25, 2.0, 0.01]) for _ in range(6)]
    # Paths relative to the board's folder, where the runs are made, so that
    # a copy of the folder is a board of its own.
    paths = ["users.dat", "apex.ans", "dregs.ans", "tally.ans"]
    excluded = rng.sample(NAMES, rng.randrange(0, 3))
    config = vr.confrec(rng.choice([0, 1, 3, 5, 10, 99]), weights, paths, [""] * 11, excluded)
    config += vr.tail_block(273 if current else 239)
    config += vr.period_block("week.ans", "month.ans", "snapshots")
    open(os.path.join(dir_, "board.cfg"), "wb").write(config)


def run(vexal, dir_, runs):
    outs = []
    env = dict(os.environ, VEXAL_LOG="vexal.log", TZ="UTC")
    for _ in range(runs):
        p = subprocess.run(["faketime", FAKETIME, vexal, "board.cfg"],
                           capture_output=True, env=env, cwd=dir_)
        outs.append((p.returncode, p.stdout, p.stderr))
    return outs


def same_tree(a, b):
    cmp = filecmp.dircmp(a, b)
    if cmp.left_only or cmp.right_only or cmp.funny_files:
        return False
    _, mismatch, errors = filecmp.cmpfiles(a, b, cmp.common_files, shallow=False)
    return not mismatch and not errors and all(
        same_tree(os.path.join(a, d), os.path.join(b, d)) for d in cmp.common_dirs)


def main():
    vexal_a, vexal_b = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    cases = int(sys.argv[3]) if len(sys.argv) > 3 else 200
    seed = int(sys.argv[4]) if len(sys.argv) > 4 else 1
    differ = 0
    with tempfile.TemporaryDirectory() as work:
        for case in range(cases):
            rng = random.Random(seed * 100003 + case)
            base = os.path.join(work, "case")
            os.mkdir(base)
            make_case(rng, base)
            runs = rng.choice([1, 2])  # a second run finds the day's snapshot
            results = []
            for tag, vexal in (("a", vexal_a), ("b", vexal_b)):
                dir_ = os.path.join(work, tag)
                shutil.copytree(base, dir_)
                results.append(run(vexal, dir_, runs))
            outs = results
            if outs[0] != outs[1] or not same_tree(os.path.join(work, "a"), os.path.join(work, "b")):
                differ += 1
                print(f"case {case}: differs")
                keep = os.path.join(tempfile.gettempdir(), f"compare-case-{seed}-{case}")
                shutil.rmtree(keep, ignore_errors=True)
                shutil.copytree(work, keep)
            for d in ("case", "a", "b"):
                shutil.rmtree(os.path.join(work, d))
    print(f"{cases} cases, {differ} differ")
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
