#!/usr/bin/env python3
"""Writes the seed corpus under fuzz/corpus/ (run from the repository root).

The seeds are small, reviewed files kept in git: a few valid and damaged
configurations, a sample board for whole generator runs and a few editor
sessions. Rerun this after changing it and commit the files it writes.
"""
import math
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
# The records are encoded by the module that also writes the sample boards.
sys.path.insert(0, os.path.join(HERE, "..", "examples"))
import vexal_records  # noqa: E402
from vexal_records import (current_userrec, fives_block, older_userrec, period_block,  # noqa: E402
                           tail_block, web_block)


def confrec(userstoshow=10, weights=(1.0, -0.5, 2.0, 5.0, -1.0, 3.0),
            paths=("users.dat", "apex.ans", "dregs.ans", "tally.ans"),
            colors=None, excluded=("Sysop",)):
    colors = colors or ["\x1b[0;34m", "\x1b[32m", "\x1b[36m", "\x1b[31m", "\x1b[35m",
                        "\x1b[33m", "\x1b[1;37m", "\x1b[1;34m", "\x1b[1;32m", "\x1b[1;36m",
                        "\x1b[0;37m"]
    return vexal_records.confrec(userstoshow, weights, paths, colors, excluded)


def snapshot(entries):
    """A snapshot file: "VXS1", the count, then per entry L, the name and six figures."""
    out = b"VXS1" + struct.pack("<I", len(entries))
    for name, figures in entries:
        raw = name.encode("latin-1")
        out += bytes([len(raw)]) + raw + struct.pack("<6I", *figures)
    return out


def period_input(days_back, snapshot_bytes, fives_bits=0):
    """What follows the configuration in a period variant: two days back, the
    snapshots' length and their bytes, and the byte of FIVES bits."""
    return (bytes(days_back) + struct.pack("<H", len(snapshot_bytes)) + snapshot_bytes
            + bytes([fives_bits]))


def current_board():
    users = [
        current_userrec("Ann Archer", 0, 15, 120, 40, 10, 30, 2048, 5120, 1),
        current_userrec("Killed Kim", 2, 60, 999, 500, 50, 50, 9000, 9000, 1),  # deleted
        current_userrec("Booted Bo", 3, 60, 1, 1, 1, 1, 1, 1, 1),  # deleted
        current_userrec("Refused Ray", 1, 0, 80, 10),
        current_userrec("Dee Dunn", 4, 65535, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0xFFFFFFFF, 0,
                        1),
        current_userrec(b"T" * 30, 0, 0, 9, 9, 9, 9),  # no NUL in the name
    ]
    return b"".join(users) + users[0][:100]


def sample_board():
    users = [
        older_userrec("Ann Archer", 120, 40, 10, 30, 15, 1, 2 << 20, 5 << 20),
        older_userrec("Bob Baker", 80, 40, 10, 30, 0, 0, 2 << 20, 5 << 20),  # ties with Ann
        older_userrec("SYSOP", 999, 500, 50, 50, 60, 1, 9 << 20, 9 << 20),  # excluded
        older_userrec("Cid Cole", 3, 0, 0, 90, 0, 0, 0, 40 << 20),  # negative points
        older_userrec("Dee Dunn", 40000, 65535, 65535, 0, 65535, 1, 0xFFFFFFFF, 0),
        older_userrec("", 1, 1, 1, 1),  # empty name
        older_userrec(b"Esc\x1b[2Jape\x07", 7, 7, 7, 7),
        older_userrec(b"N" * 155, 9, 9, 9, 9),  # no NUL in the name
    ]
    return b"".join(users)


def write(target, name, data):
    path = os.path.join(HERE, "corpus", target, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    nan = struct.unpack("<f", b"\x00\x00\xc0\x7f")[0]
    valid = confrec()
    write("fuzz_confrec", "valid", valid)
    write("fuzz_confrec", "foreign_weights",
          confrec(32767, (nan, -math.inf, math.inf, 1e30, -1e30, 0.0)))
    write("fuzz_confrec", "no_nul", bytes(range(1, 256)) * 2 + bytes(range(1, 182)))
    write("fuzz_confrec", "short", valid[:100])
    write("fuzz_confrec", "long", valid + b"tail-kept")
    # A text that vexalcfg --load takes, as a sysop might write it: comments,
    # blank lines, both forms of a line, and the web folder alone of the blocks.
    write("fuzz_confrec", "load_text",
          b"# board\n\nuserstoshow=10\nkbuppoints = 0,5\nkbdownpoints = -0.25\n"
          b"callpoints = 1\nfileuppoints = 2.5e1\nfiledownpoints = -1\nmsgpoints = +3\n"
          b"userfile = /bbs/users.dat\ntoplistfile = apex.ans\nbottomlistfile=dregs.ans\n"
          b"statsfile =  tally \\x41\n  # colours\nfupcolor = 1 \\x1b[0;34m\nfdowncolor = 2\n"
          b"bupcolor = 3\nbdowncolor = 4\ncallscolor = 5\nmsgcolor = 6\nnamecolor = 12\n"
          b"rankcolor = 9\nlinecolor = 10\npointscolor = 30\nendcolor = 31\n"
          b"excluded[0] = Sysop\nexcluded[1] =\nexcluded[2] =\nexcluded[3] =\n"
          b"excluded[4] =\r\n\t\nwebfolder = /var/www/bbs\n")
    # Every block, the FIVES block's paths with bytes after a NUL; and a text
    # that brings in the FIVES block with one of its lines alone.
    write("fuzz_confrec", "all_blocks",
          valid + tail_block(273) + period_block("week.ans", "month.ans", "snaps")
          + web_block("/var/www/bbs") + fives_block("fives.ans\0old", "", "m\x1bfives.ans")
          + b"after")
    write("fuzz_confrec", "load_text_fives",
          b"userstoshow = 10\nkbuppoints = 1\nkbdownpoints = -1\ncallpoints = 1\n"
          b"fileuppoints = 1\nfiledownpoints = -1\nmsgpoints = 1\nuserfile = u\n"
          b"toplistfile = a\nbottomlistfile = d\nstatsfile = t\nfupcolor = 1\nfdowncolor = 2\n"
          b"bupcolor = 3\nbdowncolor = 4\ncallscolor = 5\nmsgcolor = 6\nnamecolor = 7\n"
          b"rankcolor = 8\nlinecolor = 9\npointscolor = 10\nendcolor = 31\n"
          b"excluded[0] =\nexcluded[1] =\nexcluded[2] =\nexcluded[3] =\nexcluded[4] =\n"
          b"weekfivesfile = /bbs/weekfives.ans\n")

    board = sample_board()
    # fuzz_generator: variant byte, 691 configuration bytes, user file bytes.
    write("fuzz_generator", "sample_board", b"\0" + valid + board)
    write("fuzz_generator", "ninety_nine", b"\1" + confrec(99) + board + board[:100])
    write("fuzz_generator", "foreign_weights",
          b"\2" + confrec(32767, (nan, -math.inf, math.inf, 1e30, -1e30, 0.7)) + board)
    write("fuzz_generator", "negative_users", b"\3" + confrec(-5) + board)
    write("fuzz_generator", "missing_userfile", b"\4" + valid + board)
    write("fuzz_generator", "userfile_is_dir", b"\5" + valid + board)
    write("fuzz_generator", "tally_is_dir", bytes([6 + 8 * 2]) + valid + board)
    write("fuzz_generator", "short_config", bytes([7 + 8 * 20]) + valid + board)
    write("fuzz_generator", "config_is_dir", bytes([7 + 8 * 31]) + valid + board)
    # Tail blocks: 239 over the older board, 273 over the current one, and a
    # size taken from the input (512, unknown).
    write("fuzz_generator", "block_239", bytes([0 + 8 * 1]) + valid + board)
    write("fuzz_generator", "block_273", bytes([0 + 8 * 2]) + valid + current_board())
    write("fuzz_generator", "block_273_older_file", bytes([1 + 8 * 2]) + valid + board)
    write("fuzz_generator", "block_unknown", bytes([0 + 8 * 3]) + valid + b"\x00\x02" + board)
    # Period blocks: snapshots 1 and 8 days back of part of the board, one of
    # 40 days back that is damaged, and the 273-byte layout.
    earlier = snapshot([("Ann Archer", (100, 30, 5, 20, 1024, 4096)),
                        ("Bob Baker", (90, 40, 10, 30, 2048, 5120)),
                        ("SYSOP", (1, 1, 1, 1, 1, 1))])
    write("fuzz_generator", "period_week_month", bytes([0 + 8 * (1 | 4)]) + valid
          + period_input((1, 8), earlier) + board)
    write("fuzz_generator", "period_damaged", bytes([0 + 8 * (1 | 4)]) + valid
          + period_input((40, 0), earlier[:-3]) + board)
    write("fuzz_generator", "period_month_only_273", bytes([0 + 8 * (2 | 4 | 16)]) + valid
          + period_input((31, 33), snapshot([("Ann Archer", (1, 2, 3, 4, 5, 6))]))
          + current_board())
    # FIVES blocks: all three bulletins and a web folder over two snapshots;
    # WEEK FIVES named without a snapshot folder; all three over the
    # 273-byte board and a damaged snapshot.
    write("fuzz_generator", "fives_all_web", bytes([0 + 8 * (1 | 4)]) + valid
          + period_input((1, 8), earlier, 1 | 2 | 4 | 8 | 32) + board)
    write("fuzz_generator", "fives_week_no_folder", bytes([0 + 8 * (1 | 4)]) + valid
          + period_input((1, 8), earlier, 1 | 4 | 16) + board)
    write("fuzz_generator", "fives_all_273", bytes([0 + 8 * (2 | 4)]) + valid
          + period_input((7, 30), earlier[:-3], 1 | 2 | 4 | 8) + current_board())

    # fuzz_editor: file variant byte, the file's bytes, then the typed input.
    full_pass = (b"5\n1\n-1\n1\n1\n1\n-1\nusers.dat\napex.ans\ndregs.ans\ntally.ans\n"
                 + b"1\n" * 11)
    write("fuzz_editor", "new_file_full_pass_save", b"\0" + full_pass + b"S")
    write("fuzz_editor", "new_file_abort", b"\0" + full_pass + b"0")
    write("fuzz_editor", "edit_every_menu_save",
          b"\1" + valid + b"A7\nB2.5e1\nC-0.5\nH" + b"p" * 100 + b"\nHshort\n"
          + b"LN5\nX31\nZ0MAsysop\nB" + b"y" * 31 + b"\n0\x1bS")
    write("fuzz_editor", "invalid_answers",
          b"\1" + valid + b"A0\n100\n4294967303\n" + b"9" * 300 + b"\n7\n"
          + b"Bnan\nB0x10\nB100.5\n1e2\nLN0\n32\n" + b"1" * 260 + b"\n3\n0S")
    write("fuzz_editor", "damaged_delete_full_pass", bytes([2 + 4 * 10]) + valid[:100] + b"x"
          + full_pass + b"s")
    write("fuzz_editor", "damaged_keep", bytes([2 + 4 * 5]) + valid[:50] + b"a")
    write("fuzz_editor", "tail_kept_save", b"\3" + valid + b"tail-kept" + b"G3\nS")
    write("fuzz_editor", "record_size_toggle_save", b"\1" + valid + b"NnNS")
    write("fuzz_editor", "tail_block_toggle_save",
          bytes([3 + 4 * 1]) + valid + tail_block(273) + b"k" + b"NS")
    # A period block and 7 bytes after it (1010 in all); the paths changed,
    # emptied and refused.
    write("fuzz_editor", "period_block_edit_save",
          bytes([3 + 4 * 2]) + valid + tail_block(239) + period_block("week.ans", "month.ans", "snaps")
          + b"kept..." + b"O/w\nP\nQ" + b"q" * 100 + b"\nq/s\nNS")
    write("fuzz_editor", "period_paths_set_save",
          b"\1" + valid + b"O/bbs/week.ans\nQ/bbs/snapshots\nS")
    # The web folder set on a file without blocks; and a web block (1114
    # bytes in all) whose folder is changed.
    write("fuzz_editor", "web_folder_set_save", b"\1" + valid + b"R/var/www/bbs\nS")
    write("fuzz_editor", "web_block_edit_save",
          bytes([3 + 4 * 3]) + valid + tail_block(239) + period_block("week.ans", "", "snaps")
          + b"VXW1" + b"/old/www\0junk".ljust(100, b"\0") + b"kept..." + b"r/w\nS")
    # The FIVES paths set on a file without blocks; and a FIVES block (1418
    # bytes in all) whose paths are changed, emptied and refused.
    write("fuzz_editor", "fives_paths_set_save",
          b"\1" + valid + b"T/bbs/fives.ans\nu/bbs/weekfives.ans\nS")
    write("fuzz_editor", "fives_block_edit_save",
          bytes([3 + 4 * 4]) + valid + tail_block(239) + period_block("week.ans", "", "snaps")
          + web_block("/www") + fives_block("/old/fives.ans\0junk", "wf.ans", "mf.ans")
          + b"kept..." + b"t/f\nU\nV" + b"v" * 100 + b"\nv/m\nS")


if __name__ == "__main__":
    main()
