"""The records of a board as bytes, for the scripts that write sample boards
and fuzz seeds: the 691-byte configuration record, the 8-byte block after it
that names the user file's record size, the 304-byte period block after that,
and user records in the 239-byte and the 273-byte layouts. Every offset is written out here, so the files these
scripts make check the programs' own offsets rather than repeat them. All
numbers are little-endian; bytes that no field covers stay 0.

Text is given as bytes, or as str encoded in CP437 (the board's character
set). A text field is the text followed by NUL bytes up to its width; a text
of the whole width has no NUL."""
import struct

CONFREC_SIZE = 691
PATH_WIDTH = 100
COLOR_WIDTH = 10
EXCLUDED_WIDTH = 31
EXCLUDED_SLOTS = 5


def text(value, width):
    """The field of `width` bytes holding `value`; a longer value is refused."""
    raw = value if isinstance(value, bytes) else value.encode("cp437")
    assert len(raw) <= width, (raw, width)
    return raw + b"\0" * (width - len(raw))


def confrec(userstoshow, weights, paths, colors, excluded):
    """The configuration record: the number of users listed, the six weights
    (KB up, KB down, call, file up, file down, message), the four paths (user
    file, APEX, DREGS, TALLY), the eleven colour strings and up to five
    excluded names (missing ones are empty)."""
    assert len(weights) == 6 and len(paths) == 4 and len(colors) == 11
    assert len(excluded) <= EXCLUDED_SLOTS
    rec = bytearray(CONFREC_SIZE)
    struct.pack_into("<h6f", rec, 0, userstoshow, *weights)
    for i, path in enumerate(paths):
        rec[26 + PATH_WIDTH * i:26 + PATH_WIDTH * (i + 1)] = text(path, PATH_WIDTH)
    for i, color in enumerate(colors):
        rec[426 + COLOR_WIDTH * i:426 + COLOR_WIDTH * (i + 1)] = text(color, COLOR_WIDTH)
    for i, name in enumerate(excluded):
        rec[536 + EXCLUDED_WIDTH * i:536 + EXCLUDED_WIDTH * (i + 1)] = text(name, EXCLUDED_WIDTH)
    return bytes(rec)


def tail_block(record_size):
    """The block after the configuration record: "VXE1", the user file's
    record size, two bytes 0."""
    return b"VXE1" + struct.pack("<H", record_size) + b"\0\0"


def period_block(weeklistfile="", monthlistfile="", snapshotdir=""):
    """The block after the tail block: "VXH1", the paths of the WEEK and the
    MONTH bulletin and the folder of the daily snapshots."""
    return b"VXH1" + b"".join(text(path, PATH_WIDTH)
                              for path in (weeklistfile, monthlistfile, snapshotdir))


def web_block(webfolder=""):
    """The block after the period block: "VXW1" and the folder of the web pages."""
    return b"VXW1" + text(webfolder, PATH_WIDTH)


def fives_block(fivesfile="", weekfivesfile="", monthfivesfile=""):
    """The block after the web block: "VXF1" and the paths of the FIVES, WEEK
    FIVES and MONTH FIVES bulletins."""
    return b"VXF1" + b"".join(text(path, PATH_WIDTH)
                              for path in (fivesfile, weekfivesfile, monthfivesfile))


def older_userrec(name, calls=0, msgs=0, fup=0, fdown=0, timeinbank=0, resume=0, bytesup=0,
                  bytesdown=0):
    """A 239-byte user record: the name in the 155 bytes before the 16-bit
    counters, the amounts in bytes."""
    rec = bytearray(239)
    rec[0:155] = text(name, 155)
    struct.pack_into("<HHHH", rec, 155, calls, msgs, fup, fdown)
    struct.pack_into("<HH", rec, 173, timeinbank, resume)
    struct.pack_into("<II", rec, 203, bytesup, bytesdown)
    return bytes(rec)


def current_userrec(name, state=0, timeinbank=0, calls=0, msgs=0, fup=0, fdown=0, kbup=0,
                    kbdown=0, resume=0):
    """A 273-byte user record: a name of up to 30 bytes, the account state
    (0 may log in, 1 refused, 2 killed, 3 killed and booted, 4 unverified),
    32-bit counters from the calls on, the amounts in whole KB."""
    rec = bytearray(273)
    rec[0:30] = text(name, 30)
    rec[142] = state
    struct.pack_into("<H", rec, 157, timeinbank)
    for offset, value in ((161, calls), (169, msgs), (193, fup), (201, fdown), (209, kbup),
                          (217, kbdown), (225, resume)):
        struct.pack_into("<I", rec, offset, value)
    return bytes(rec)
