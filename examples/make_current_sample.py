#!/usr/bin/env python3
"""Writes the second sample board, in the user file layout of current board
releases: current/sample.cfg (the 691-byte configuration followed by the 8-byte
tail block that names 273-byte user records, as vexalcfg saves it after key N)
and current/users.dat (12 invented users, 273 bytes each). The output is
deterministic; both files are committed, so the sample runs without this script.

The board has a killed account and a killed-and-booted one (both left out of
every list and count), a refused and an unverified account (listed like any
other), an excluded user (Sysop), a name of 30 bytes with no NUL after it, and
figures too wide for their columns."""
import os

import make_sample
import vexal_records

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "current")

# Account states: 0 may log in, 1 refused, 2 killed, 3 killed and booted, 4 unverified.
# name, state, calls, msgsleft, filesup, filesdown, KB up, KB down, timeinbank, resume
USERS = [
    ("Sysop", 0, 4120, 930, 410, 120, 512000, 80000, 600, 1),
    ("Ada Quill", 0, 310, 120, 14, 40, 9000, 30000, 45, 1),
    ("Gone Gunnar", 2, 9999, 9999, 999, 0, 900000, 0, 900, 1),
    ("Ben Rowe", 1, 310, 120, 14, 40, 9000, 30000, 10, 0),
    ("Cora Vint", 4, 122, 48, 3, 61, 1500, 52000, 0, 1),
    ("Booted Bruno", 3, 1, 0, 0, 5000, 0, 9000000, 0, 0),
    ("Dario Fenk", 0, 845, 12, 0, 310, 0, 240000, 120, 0),
    ("Maximiliane Wolkenstein-Eberts", 0, 57, 301, 9, 2, 4100, 800, 30, 1),  # 30 bytes, no NUL
    ("Ilse Marrow", 0, 2, 0, 0, 0, 0, 0, 0, 0),
    ("Kira Osk", 0, 1500, 740, 230, 160, 210000, 98000, 510, 1),
    ("Petra Archiva", 0, 2000000, 1000000, 3000000, 1000, 4000000000, 12, 65535, 1),
    ("Lem Tarn", 0, 0, 0, 0, 0, 0, 0, 0, 0),
]

def userrec(name, state, calls, msgs, fup, fdown, kbup, kbdown, timeinbank, resume):
    """The 273-byte record of a row of USERS."""
    return vexal_records.current_userrec(name, state, timeinbank, calls, msgs, fup, fdown, kbup,
                                         kbdown, resume)


def confrec():
    """The older sample's configuration with other weights and Sysop alone
    excluded, followed by the tail block that names 273-byte user records."""
    rec = make_sample.confrec(weights=(0.0001, -0.01, 1.0, 5.0, -1.0, 2.0), excluded=(b"Sysop",))
    return rec + vexal_records.tail_block(273)


def main():
    os.makedirs(HERE, exist_ok=True)
    assert len(USERS[7][0]) == 30
    with open(os.path.join(HERE, "users.dat"), "wb") as out:
        for user in USERS:
            out.write(userrec(*user))
    with open(os.path.join(HERE, "sample.cfg"), "wb") as out:
        out.write(confrec())


if __name__ == "__main__":
    main()
