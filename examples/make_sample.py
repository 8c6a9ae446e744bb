#!/usr/bin/env python3
"""Writes the sample board: sample.cfg (a 691-byte configuration) and users.dat
(36 invented users, 239 bytes each). The output is deterministic; both files
are committed, so the sample runs without this script.

The board has ties (Ada Quill and Ben Rowe, and three users with no activity),
an excluded user (Sysop), users whose points are negative, and one user bearing
the name that the DREGS list never shows (Ilse Marrow)."""
import os

import vexal_records

HERE = os.path.dirname(os.path.abspath(__file__))

# name, calls, msgsleft, filesup, filesdown, KB up, KB down, timeinbank, resume
USERS = [
    ("Sysop", 4120, 930, 410, 120, 512000, 80000, 600, 1),
    ("Ada Quill", 310, 120, 14, 40, 9000, 30000, 45, 1),
    ("Ben Rowe", 310, 120, 14, 40, 9000, 30000, 10, 0),
    ("Cora Vint", 122, 48, 3, 61, 1500, 52000, 0, 1),
    ("Dario Fenk", 845, 12, 0, 310, 0, 240000, 120, 0),
    ("Elke Sunder", 57, 301, 9, 2, 4100, 800, 30, 1),
    ("Fitz Harrow", 12, 0, 0, 0, 0, 0, 0, 0),
    ("Greta Molloy", 640, 515, 88, 70, 61000, 45000, 300, 1),
    ("Hugo Brill", 3, 0, 0, 9, 0, 7000, 0, 0),
    ("Ilse Marrow", 2, 0, 0, 0, 0, 0, 0, 0),
    ("Jonas Pyke", 99, 33, 1, 12, 300, 9900, 15, 0),
    ("Kira Osk", 1500, 740, 230, 160, 210000, 98000, 510, 1),
    ("Lem Tarn", 0, 0, 0, 0, 0, 0, 0, 0),
    ("Mona Celt", 0, 0, 0, 0, 0, 0, 0, 0),
    ("Nils Graff", 0, 0, 0, 0, 0, 0, 0, 0),
    ("Odile Marsh", 45, 8, 0, 22, 0, 19000, 5, 0),
    ("Piet Vane", 230, 91, 17, 17, 7000, 7000, 60, 1),
    ("Quirin Lode", 18, 4, 0, 1, 0, 200, 0, 0),
    ("Rhea Stoll", 402, 202, 31, 55, 12000, 30500, 90, 1),
    ("Sven Ardal", 77, 5, 2, 90, 800, 60000, 0, 0),
    ("Tamsin Frey", 61, 61, 6, 6, 2000, 2000, 20, 0),
    ("Ulf Barrow", 9, 1, 0, 3, 0, 1500, 0, 0),
    ("Vera Lind", 188, 140, 20, 8, 9800, 2100, 40, 1),
    ("Wim Okafor", 33, 2, 0, 14, 0, 11000, 0, 0),
    ("Xena Pollard", 510, 260, 44, 29, 30000, 16000, 200, 1),
    ("Yuri Danek", 14, 0, 1, 5, 100, 3000, 0, 0),
    ("Zora Hale", 266, 77, 12, 33, 5400, 20000, 70, 0),
    ("Abel Stroud", 5, 1, 0, 0, 0, 0, 0, 0),
    ("Bettina Kroll", 120, 95, 8, 4, 3000, 1000, 25, 1),
    ("Cas Wendt", 700, 10, 2, 400, 500, 310000, 0, 0),
    ("Dora Finch", 52, 20, 3, 3, 1100, 1100, 10, 0),
    ("Emil Roth", 90, 45, 5, 20, 2000, 8000, 0, 0),
    ("Freya Nolan", 38, 12, 1, 2, 400, 600, 5, 1),
    ("Gus Varga", 21, 0, 0, 11, 0, 9000, 0, 0),
    ("Hedda Brask", 333, 150, 25, 25, 11000, 11000, 150, 1),
    ("Ivan Mercer", 8, 2, 0, 0, 0, 0, 0, 0),
]

# Colours from the editor's chart.
COLOURS = {
    "fupcolor": "\x1b[0;34m", "fdowncolor": "\x1b[0;32m", "bupcolor": "\x1b[0;36m",
    "bdowncolor": "\x1b[0;31m", "callscolor": "\x1b[0;35m", "msgcolor": "\x1b[0;33m",
    "namecolor": "\x1b[1;37m", "rankcolor": "\x1b[1;34m", "linecolor": "\x1b[1;30m",
    "pointscolor": "\x1b[1;32m", "endcolor": "\x1b[0;37m",
}
COLOUR_ORDER = ["fupcolor", "fdowncolor", "bupcolor", "bdowncolor", "callscolor", "msgcolor",
                "namecolor", "rankcolor", "linecolor", "pointscolor", "endcolor"]


def userrec(name, calls, msgs, fup, fdown, kbup, kbdown, timeinbank, resume):
    """The 239-byte record of a row of USERS (amounts in KB, stored in bytes)."""
    return vexal_records.older_userrec(name, calls, msgs, fup, fdown, timeinbank, resume,
                                    kbup * 1024, kbdown * 1024)


def confrec(weights=(0.02, -0.01, 1.0, 5.0, -1.0, 2.0), excluded=(b"Sysop", b"Guest")):
    """The 691-byte configuration: 10 users listed, the weights (KB up, KB down,
    call, file up, file down, message), the four paths relative to the current
    directory, the colours above and the excluded names."""
    return vexal_records.confrec(10, weights, ("users.dat", "apex.ans", "dregs.ans", "tally.ans"),
                                 [COLOURS[slot] for slot in COLOUR_ORDER], excluded)


def main():
    with open(os.path.join(HERE, "users.dat"), "wb") as out:
        for user in USERS:
            out.write(userrec(*user))
    with open(os.path.join(HERE, "sample.cfg"), "wb") as out:
        out.write(confrec())


if __name__ == "__main__":
    main()
