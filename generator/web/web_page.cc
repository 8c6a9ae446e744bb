#include "generator/web/web_page.h"

#include <cstddef>

#include "common/text_format.h"
#include "generator/web/cp437.h"

namespace vexal {
namespace {

constexpr std::string_view kPageStart =
    "<!DOCTYPE html>\n"
    "<html lang=\"en\">\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
constexpr char kTitle[] = "<title>%s</title>\n";
constexpr char kBulletinTitle[] = "%s bulletin";
constexpr std::string_view kIndexTitle = "VEXAL bulletins";

// The 16 colours of the callers' terminals (the VGA palette) and the page
// around the <pre>. 80 columns of a monospaced font are about 48 ems wide,
// so the text shrinks with a screen narrower than that.
constexpr std::string_view kStyle =
    "<style>\n"
    "html,body{margin:0;background:#000;color:#aaa}\n"
    "body{padding:8px 0}\n"
    "pre{margin:0 auto;width:80ch;white-space:pre;overflow-x:auto;"
    "font-family:\"DejaVu Sans Mono\",\"Liberation Mono\",Menlo,Consolas,monospace;"
    "font-size:min(16px,calc((100vw - 16px) / 48.5));line-height:1.2}\n"
    "a{color:#5ff}\n"
    ".f0{color:#000}.f1{color:#a00}.f2{color:#0a0}.f3{color:#a50}"
    ".f4{color:#00a}.f5{color:#a0a}.f6{color:#0aa}.f7{color:#aaa}\n"
    ".f8{color:#555}.f9{color:#f55}.f10{color:#5f5}.f11{color:#ff5}"
    ".f12{color:#55f}.f13{color:#f5f}.f14{color:#5ff}.f15{color:#fff}\n"
    ".b0{background:#000}.b1{background:#a00}.b2{background:#0a0}.b3{background:#a50}"
    ".b4{background:#00a}.b5{background:#a0a}.b6{background:#0aa}.b7{background:#aaa}\n"
    ".k{animation:k 1s step-end infinite}\n"
    "@keyframes k{50%{color:transparent}}\n"
    "@media (prefers-reduced-motion:reduce){.k{animation:none}}\n"
    "</style>\n"
    "</head>\n"
    "<body>\n";
// The parser drops one line end right after <pre>: the one written here, so
// that a bulletin's first line shows even when it is empty.
constexpr std::string_view kPreStart = "<pre>\n";
constexpr std::string_view kPreEnd = "</pre>\n";
// The way back from a bulletin's page to the index page, index.html, that the
// run writes beside the pages (web_folder.cc).
constexpr std::string_view kBackToIndex = "<p><a href=\"index.html\">All bulletins</a></p>\n";
constexpr std::string_view kPageEnd = "</body>\n</html>\n";

// A span's start is kSpanStart, its classes and kSpanStartEnd; the classes
// are made of the texts below and a colour's number.
constexpr std::string_view kSpanStart = "<span class=\"";
constexpr std::string_view kSpanStartEnd = "\">";
constexpr std::string_view kSpanEnd = "</span>";
constexpr std::string_view kForeground = "f";
constexpr std::string_view kBackground = " b";
constexpr std::string_view kBlink = " k";

constexpr std::string_view kIndexHeading = "<pre>\n<span class=\"f15\">VEXAL bulletins</span>\n\n";
constexpr char kIndexLink[] = "  <a href=\"%s\">%s</a>\n";
constexpr char kIndexUpdated[] = "\n<span class=\"f14\">Last updated:</span> %d.%d.%d, %02d.%02d\n";

constexpr unsigned char kEscape = 0x1b;
constexpr int kDefaultForeground = 7;
constexpr int kDefaultBackground = 0;
constexpr int kBright = 8;

/// The rendition of a cell, as the colour sequences before it set it.
struct Rendition {
  int foreground = kDefaultForeground;  // 0 to 7, in ANSI order
  int background = kDefaultBackground;
  bool bold = false;
  bool blink = false;

  friend bool operator==(const Rendition&, const Rendition&) = default;
};

/// Applies the parameters of one "ESC [ params m" sequence to `r`.
void ApplySgr(std::string_view params, Rendition& r) {
  std::size_t start = 0;
  while (true) {
    const std::size_t end = params.find(';', start);
    const std::string_view param = params.substr(start, end - start);
    int value = 0;  // an empty parameter is 0
    bool number = true;
    for (char c : param) {
      if (c < '0' || c > '9') {
        number = false;
        break;
      }
      value = value * 10 + (c - '0');
      if (value > 1000) value = 1000;
    }
    if (number) {
      if (value == 0) {
        r = Rendition{};
      } else if (value == 1) {
        r.bold = true;
      } else if (value == 5) {
        r.blink = true;
      } else if (value == 22) {
        r.bold = false;
      } else if (value == 25) {
        r.blink = false;
      } else if (value >= 30 && value <= 37) {
        r.foreground = value - 30;
      } else if (value == 39) {
        r.foreground = kDefaultForeground;
      } else if (value >= 40 && value <= 47) {
        r.background = value - 40;
      } else if (value == 49) {
        r.background = kDefaultBackground;
      }
    }
    if (end == std::string_view::npos) return;
    start = end + 1;
  }
}

/// The classes of a cell in rendition `r`, empty for the default one.
std::string ClassesOf(const Rendition& r) {
  if (r == Rendition{}) return {};
  std::string classes(kForeground);
  classes += std::to_string(r.foreground + (r.bold ? kBright : 0));
  if (r.background != kDefaultBackground) {
    classes += kBackground;
    classes += std::to_string(r.background);
  }
  if (r.blink) classes += kBlink;
  return classes;
}

/// Appends `text` with the characters that HTML gives a meaning escaped.
void AppendEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
}

/// The cells of a bulletin as the <pre>'s content, a span for each run of
/// cells in one rendition other than the default, closed at every line end.
class PreText {
 public:
  void Cell(unsigned char byte, const Rendition& r) {
    if (!open_ || r != shown_) {
      Close();
      const std::string classes = ClassesOf(r);
      if (!classes.empty()) {
        out_ += kSpanStart;
        out_ += classes;
        out_ += kSpanStartEnd;
        in_span_ = true;
      }
      shown_ = r;
      open_ = true;
    }
    AppendEscaped(out_, Cp437Glyph(byte));
  }
  void LineEnd() {
    Close();
    out_ += '\n';
  }
  std::string Take() {
    Close();
    return std::move(out_);
  }

 private:
  void Close() {
    if (in_span_) out_ += kSpanEnd;
    in_span_ = false;
    open_ = false;
  }

  std::string out_;
  Rendition shown_;
  bool open_ = false;  // a run of cells has begun since the last close
  bool in_span_ = false;
};

/// The <pre>'s content for `bulletin`.
std::string CellsOf(std::string_view bulletin) {
  PreText pre;
  Rendition r;
  std::size_t i = 0;
  const std::size_t n = bulletin.size();
  while (i < n) {
    const unsigned char byte = static_cast<unsigned char>(bulletin[i]);
    if (byte == '\r') {  // a line ends at CR LF; a CR alone shows nothing
      ++i;
      if (i < n && bulletin[i] == '\n') {
        pre.LineEnd();
        ++i;
      }
      continue;
    }
    if (byte == '\n') {
      pre.LineEnd();
      ++i;
      continue;
    }
    if (byte == kEscape) {
      ++i;
      if (i < n && bulletin[i] == '[') {
        // A control sequence: parameter bytes, intermediate bytes, one final byte.
        const std::size_t params = ++i;
        while (i < n && bulletin[i] >= 0x30 && bulletin[i] <= 0x3f) ++i;
        const std::size_t params_end = i;
        while (i < n && bulletin[i] >= 0x20 && bulletin[i] <= 0x2f) ++i;
        if (i < n && bulletin[i] >= 0x40 && bulletin[i] <= 0x7e) {
          if (bulletin[i] == 'm' && params_end == i) {
            ApplySgr(bulletin.substr(params, params_end - params), r);
          }
          ++i;
        }
      } else if (i < n && bulletin[i] >= 0x40 && bulletin[i] <= 0x5f) {
        ++i;  // a two-byte sequence
      }
      continue;
    }
    pre.Cell(byte, r);
    ++i;
  }
  return pre.Take();
}

void AppendHead(std::string& page, const std::string& title) {
  page += kPageStart;
  std::string escaped;
  AppendEscaped(escaped, title);
  AppendFormat(page, kTitle, escaped.c_str());
  page += kStyle;
}

}  // namespace

std::string BulletinPage(std::string_view bulletin, std::string_view name) {
  std::string page;
  AppendHead(page, Format(kBulletinTitle, std::string(name).c_str()));
  page += kPreStart;
  page += CellsOf(bulletin);
  page += kPreEnd;
  page += kBackToIndex;
  page += kPageEnd;
  return page;
}

std::string IndexPage(std::span<const PageLink> pages, const ClockReading& when) {
  std::string page;
  AppendHead(page, std::string(kIndexTitle));
  page += kIndexHeading;
  for (const PageLink& link : pages) {
    std::string file, name;
    AppendEscaped(file, link.file);
    AppendEscaped(name, link.name);
    AppendFormat(page, kIndexLink, file.c_str(), name.c_str());
  }
  AppendFormat(page, kIndexUpdated, when.day, when.month, when.year, when.hour, when.minute);
  page += kPreEnd;
  page += kPageEnd;
  return page;
}

}  // namespace vexal
