// The bulletins as web pages: a bulletin's bytes turned into a self-contained
// HTML5 page that shows it as a caller's ANSI terminal does, and the index
// page that links the pages of a run. Both are pure functions of their input.
//
// A bulletin page holds the bulletin in one <pre> of 80 columns, one line of
// the page for each line of the file (CR LF), each byte one cell decoded from
// code page 437. The colour sequences (ESC [ ... m) become CSS classes of the
// 16 ANSI colours: "f0" to "f15" for the text (bold makes a colour bright,
// as on the callers' screens), "b0" to "b7" for the background, "k" for blink.
// Cells in the terminal's default rendition (light grey on black) carry no
// class. Any other escape sequence is dropped, as a terminal shows nothing
// for it. Every text is escaped, so no byte of a bulletin (a user's name
// included) can make markup. The page needs nothing from outside: its CSS is
// inline, it has no script and loads no font, and its text scales so that 80
// columns fit the width of a phone's screen. After the <pre>, a line links
// back to the index page.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "generator/clock.h"

namespace vexal {

/// The page of the bulletin whose file holds `bulletin`, titled `name`
/// ("APEX", "WEEK FIVES": a bulletin's name in the bulletin table), with a
/// link back to the index page after the bulletin.
std::string BulletinPage(std::string_view bulletin, std::string_view name);

/// A page that the index links: the bulletin's name and its page's file name.
struct PageLink {
  std::string_view name;  // "APEX"
  std::string file;       // "apex.html"
};

/// The index page: a link to each of `pages` in their order, and the date and
/// time of the run `when` that wrote them.
std::string IndexPage(std::span<const PageLink> pages, const ClockReading& when);

}  // namespace vexal
