#!/usr/bin/env python3
"""The web pages of a sample run, checked in a real browser (headless Chromium).

Runs vexal on the sample board (examples/) with all eight bulletins (WEEK,
MONTH and the three FIVES bulletins too) and a web folder, then for each page
of the run:
- dumps the page's DOM and compares the text of its <pre>, line by line and
  cell by cell, with the bulletin decoded here from its own bytes (code page
  437, colour sequences left out, CR LF line ends), and finds the one link,
  back to the index page, right after the <pre>;
- loads a copy of the page with a probe script added (the pages have none) that
  reports the computed colour of some cells, compared with the colour that the
  bulletin's own sequences give them, and whether the <pre> fits the width of
  a phone's screen;
- takes a screenshot (and one of APEX as on a phone).
Everything it writes goes into a temporary folder of its own, removed at the
end, so that several runs at once never meet; the screenshots are kept only
in an OUTPUT_DIR given by hand. Exits 77, which CTest reports as skipped,
when Chromium is not installed.

Usage: browser_test.py VEXAL EXAMPLES_DIR [OUTPUT_DIR]
"""
import html.parser
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

SKIP = 77
CHROMIUM = "chromium"
PAGES = [("apex", "APEX"), ("dregs", "DREGS"), ("tally", "TALLY"), ("week", "WEEK"),
         ("month", "MONTH"), ("fives", "FIVES"), ("weekfives", "WEEK FIVES"),
         ("monthfives", "MONTH FIVES")]
# The VGA palette of the callers' terminals, in ANSI order, then bright.
PALETTE = [(0, 0, 0), (170, 0, 0), (0, 170, 0), (170, 85, 0), (0, 0, 170), (170, 0, 170),
           (0, 170, 170), (170, 170, 170), (85, 85, 85), (255, 85, 85), (85, 255, 85),
           (255, 255, 85), (85, 85, 255), (255, 85, 255), (85, 255, 255), (255, 255, 255)]
# The line after the <pre> of each bulletin's page, as the browser's DOM holds it.
BACK_TO_INDEX = '<p><a href="index.html">All bulletins</a></p>'
PHONE_WIDTH = 390
CELLS_PER_PAGE = 40

failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message)


def path_field(text):
    data = text.encode()
    assert len(data) < 100
    return data + b"\0" * (100 - len(data))


def make_board(examples, board):
    """The sample board in `board`, its configuration with all four blocks."""
    shutil.copy(os.path.join(examples, "users.dat"), board)
    with open(os.path.join(examples, "sample.cfg"), "rb") as f:
        config = f.read()[:691]
    config += b"VXE1" + (239).to_bytes(2, "little") + b"\0\0"  # at 691
    config += b"VXH1" + path_field("week.ans") + path_field("month.ans") + path_field("snaps")
    config += b"VXW1" + path_field("web")  # at 1003
    config += (b"VXF1" + path_field("fives.ans") + path_field("weekfives.ans") +  # at 1107
               path_field("monthfives.ans"))
    assert len(config) == 1411
    with open(os.path.join(board, "sample.cfg"), "wb") as f:
        f.write(config)


def chromium(args, profile, width=800, height=900):
    command = [CHROMIUM, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
               "--disable-background-networking", "--disable-component-update",
               "--disable-sync", "--user-data-dir=" + profile,
               "--window-size=%d,%d" % (width, height)]
    if os.geteuid() == 0:
        command.append("--no-sandbox")  # Chromium refuses to run as root with its sandbox
    result = subprocess.run(command + args, capture_output=True, timeout=120)
    if result.returncode != 0:
        raise RuntimeError("chromium failed: %s" % result.stderr.decode(errors="replace")[-2000:])
    return result.stdout.decode("utf-8")


class PreText(html.parser.HTMLParser):
    """The text of the first <pre> of a document."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.depth = 0
        self.done = False
        self.text = ""

    def handle_starttag(self, tag, attrs):
        if tag == "pre" and not self.done:
            self.depth += 1

    def handle_endtag(self, tag):
        if tag == "pre" and self.depth:
            self.depth -= 1
            self.done = True

    def handle_data(self, data):
        if self.depth:
            self.text += data


def pre_lines(dom):
    parser = PreText()
    parser.feed(dom)
    text = parser.text
    # The serializer writes a line end after <pre> that the parser of a page drops.
    if text.startswith("\n"):
        text = text[1:]
    return text.split("\n")


SEQUENCE = re.compile(rb"\x1b\[([0-9;]*)([\x40-\x7e])")


def decode(bulletin):
    """Each line of `bulletin` as its cells: (character, colour index or None
    for blink, background index)."""
    lines = []
    fg, bg, bold, blink = 7, 0, False, False
    for raw in bulletin.split(b"\r\n"):
        cells = []
        pos = 0
        while pos < len(raw):
            m = SEQUENCE.match(raw, pos)
            if m:
                if m.group(2) == b"m":
                    for p in (m.group(1).split(b";") if m.group(1) else [b"0"]):
                        v = int(p) if p else 0
                        if v == 0:
                            fg, bg, bold, blink = 7, 0, False, False
                        elif v == 1:
                            bold = True
                        elif v == 5:
                            blink = True
                        elif 30 <= v <= 37:
                            fg = v - 30
                        elif 40 <= v <= 47:
                            bg = v - 40
                pos = m.end()
                continue
            char = raw[pos:pos + 1].decode("cp437")
            cells.append((char, None if blink else fg + (8 if bold else 0), bg))
            pos += 1
        lines.append(cells)
    if lines and not lines[-1]:
        lines.pop()  # the line end of the last line
    return lines


PROBE = """<script>
(() => {
  const pre = document.querySelector("pre");
  const lines = [[]];
  const walk = (node) => {
    for (const child of node.childNodes) {
      if (child.nodeType === Node.TEXT_NODE) {
        for (const ch of child.data) {
          if (ch === "\\n") lines.push([]); else lines[lines.length - 1].push(child.parentElement);
        }
      } else {
        walk(child);
      }
    }
  };
  walk(pre);
  if (lines[0].length === 0) lines.shift();
  const colours = CELLS.map(([line, col]) => {
    const element = lines[line] && lines[line][col];
    return element ? getComputedStyle(element).color : "missing";
  });
  const out = document.createElement("div");
  out.id = "probe";
  out.textContent = JSON.stringify({colours: colours, pre: pre.getBoundingClientRect().width,
                                    view: window.innerWidth});
  document.body.appendChild(out);
})();
</script>
"""


def probe_result(dom):
    m = re.search(r'<div id="probe">(.*?)</div>', dom, re.S)
    if not m:
        raise RuntimeError("the probe reported nothing")
    return json.loads(html.unescape(m.group(1)))


def chosen_cells(cells_by_line):
    """Some cells with a visible, steady colour: spread over the lines."""
    chosen = []
    candidates = [(i, j) for i, line in enumerate(cells_by_line) for j, cell in enumerate(line)
                  if cell[0] != " " and cell[1] is not None]
    step = max(1, len(candidates) // CELLS_PER_PAGE)
    for k in range(0, len(candidates), step):
        chosen.append(candidates[k])
    return chosen[:CELLS_PER_PAGE]


def check_page(name, title, board, web, out, profile):
    with open(os.path.join(board, name + ".ans"), "rb") as f:
        bulletin = f.read()
    page = os.path.join(web, name + ".html")
    expected = decode(bulletin)
    expected_text = ["".join(c[0] for c in line) for line in expected]

    dom = chromium(["--dump-dom", "file://" + page], profile)
    shown = pre_lines(dom)
    if shown and shown[-1] == "":
        shown.pop()
    if len(shown) != len(expected_text):
        fail("%s: %d lines shown, the bulletin has %d" % (name, len(shown), len(expected_text)))
    for i, (got, want) in enumerate(zip(shown, expected_text)):
        if got != want:
            col = next((k for k in range(min(len(got), len(want))) if got[k] != want[k]),
                       min(len(got), len(want)))
            fail("%s line %d differs at column %d: %r, not %r" % (name, i + 1, col + 1, got, want))
    if "<title>%s bulletin</title>" % title not in dom:
        fail("%s: no title %r" % (name, title))
    links = re.findall(r'<a href="([^"]*)">([^<]*)</a>', dom)
    if links != [("index.html", "All bulletins")]:
        fail("%s: links %r, not the one back to index.html" % (name, links))
    elif not dom.split("</pre>", 1)[-1].lstrip().startswith(BACK_TO_INDEX):
        fail("%s: the link back to the index is not right after the <pre>" % name)

    cells = chosen_cells(expected)
    with open(page, encoding="utf-8") as f:
        source = f.read()
    probe = os.path.join(out, name + "-probe.html")
    with open(probe, "w", encoding="utf-8") as f:
        f.write(source.replace("</body>", PROBE.replace("CELLS", json.dumps(cells)) + "</body>"))
    result = probe_result(chromium(["--dump-dom", "file://" + probe], profile))
    for (line, col), got in zip(cells, result["colours"]):
        want = "rgb(%d, %d, %d)" % PALETTE[expected[line][col][1]]
        if got != want:
            fail("%s line %d column %d (%r): colour %s, not %s" %
                 (name, line + 1, col + 1, expected[line][col][0], got, want))
    phone = probe_result(chromium(["--dump-dom", "file://" + probe], profile,
                                  width=PHONE_WIDTH, height=844))
    if phone["pre"] > phone["view"]:
        fail("%s: the <pre> is %.0f px wide on a screen of %d px" %
             (name, phone["pre"], phone["view"]))
    os.remove(probe)

    chromium(["--screenshot=" + os.path.join(out, name + ".png"), "file://" + page], profile)
    print("ok %s: %d lines, %d cells' colours, %.0f px wide on a %d px phone" %
          (name, len(shown), len(cells), phone["pre"], phone["view"]))


def run_pages(vexal, examples, out, scratch):
    """The sample run in `scratch`, its pages checked, the screenshots into `out`."""
    board = os.path.join(scratch, "board")
    profile = os.path.join(scratch, "profile")
    os.makedirs(board)
    os.makedirs(profile)
    make_board(examples, board)
    run = subprocess.run([vexal, "sample.cfg"], cwd=board, capture_output=True)
    if run.returncode != 0:
        print("vexal failed: %r %r" % (run.stdout, run.stderr))
        return 1
    web = os.path.join(board, "web")
    passed = failed = 0
    for name, title in PAGES:
        before = len(failures)
        check_page(name, title, board, web, out, profile)
        passed, failed = (passed + 1, failed) if len(failures) == before else (passed,
                                                                               failed + 1)
    index = chromium(["--dump-dom", "file://" + os.path.join(web, "index.html")], profile)
    links = re.findall(r'<a href="([a-z]+\.html)">([A-Z ]+)</a>', index)
    if links != [(n + ".html", t) for n, t in PAGES]:
        fail("index links %r" % links)
        failed += 1
    else:
        print("ok index: links %s" % ", ".join(t for _, t in links))
        passed += 1
    chromium(["--screenshot=" + os.path.join(out, "apex-phone.png"),
              "file://" + os.path.join(web, "apex.html")], profile, width=PHONE_WIDTH,
             height=844)
    chromium(["--screenshot=" + os.path.join(out, "index.png"),
              "file://" + os.path.join(web, "index.html")], profile)
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


def main():
    if len(sys.argv) not in (3, 4):
        print(__doc__)
        return 2
    vexal, examples = sys.argv[1:3]
    if shutil.which(CHROMIUM) is None:
        print("skipped: %s is not installed (apt-get install -y --no-install-recommends "
              "chromium fonts-dejavu-core)" % CHROMIUM)
        return SKIP
    with tempfile.TemporaryDirectory() as scratch:
        out = sys.argv[3] if len(sys.argv) == 4 else os.path.join(scratch, "shots")
        os.makedirs(out, exist_ok=True)
        return run_pages(vexal, examples, out, scratch)


if __name__ == "__main__":
    sys.exit(main())
