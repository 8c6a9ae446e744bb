#include "generator/lists/list_writer.h"

#include <array>
#include <charconv>
#include <string>

#include "common/text_format.h"
#include "common/version.h"
#include "generator/lists/bulletin_rule.h"
#include "generator/lists/credit.h"
#include "generator/lists/shown_name.h"

namespace vexal {
namespace {

constexpr char kApexTitle[] = "\x1b[1;37m                     APEX v%s %s                     \n";
constexpr char kDregsTitle[] = "\x1b[1;37m                     DREGS v%s %s                     \n";
constexpr char kWeekTitle[] = "\x1b[1;37m                     WEEK v%s %s                     \n";
constexpr char kMonthTitle[] = "\x1b[1;37m                     MONTH v%s %s                     \n";
constexpr char kEmptyLine[] = "\n";
constexpr char kTotals[] =
    "    \x1b[1;36mTotal users: \x1b[1;32m%d    \x1b[1;36mUsers rejected: \x1b[1;32m%d    "
    "\x1b[1;36mLast updated:\x1b[1;32m %d.%d.%d, %02d.%02d\n\n";
constexpr char kPeriodTotals[] =
    "    \x1b[1;36mActive users: \x1b[1;32m%d    \x1b[1;36mSince:\x1b[1;32m %d.%d.%d    "
    "\x1b[1;36mLast updated:\x1b[1;32m %d.%d.%d, %02d.%02d\n\n";
constexpr char kApexHeading[] =
    "%sRank       %sName            %sCall  %sFDown  %sKBDown   %sFup    %sKBup     %sMsg   "
    "%sPoints\n%s";
constexpr char kDregsHeading[] =
    "%sRank       %sName            %sCalls  %sFDown  %sKBDown   %sFup   %sKBup    %sMsg   "
    "%sPoints\n%s";
constexpr char kRuleEnd[] = "%s\n";  // the rule after the heading

// A row is its cells in order, each its colour and then its value: rank,
// name, calls, files down, KB down, files up, KB up, messages and points.
// Every cell but the points is left-justified in its width and padded with
// blanks; a figure wider than its cell is written whole. The rank is followed
// by ". " and, for ranks 1 to 9, a filler blank; the name cell is that of
// shown_name.h. The points have no width and are followed by the end colour
// and the end of the line. The widths that differ between the lists are in
// their ListLayout.
constexpr std::string_view kRankEnd = ". ";
constexpr std::string_view kRankFiller = " ";
constexpr std::size_t kCallsCellWidth = 6;
constexpr std::size_t kKbDownCellWidth = 9;
constexpr std::size_t kMsgsCellWidth = 6;
constexpr std::string_view kRowEnd = "\n";
constexpr std::string_view kFigureGap = " ";

constexpr char kFooterTitle[] =
    "\n                               \x1b[1;31mPoints given:                                 \n\n";
constexpr char kFooterCall[] = "             \x1b[1;36mCALL: \x1b[1;32m%-7.02f \x1b[1;36m";
constexpr char kFooterMessage[] = "   \x1b[1;36mMESSAGE: \x1b[1;32m%-7.02f \x1b[1;36m";
constexpr char kFooterUpKb[] = "       \x1b[1;36mUP KB: \x1b[1;32m%-7.02f \x1b[1;36m\n";
constexpr char kFooterUpFile[] = "          \x1b[1;36mUP FILE: \x1b[1;32m%-7.02f \x1b[1;36m";
constexpr char kFooterDlKb[] = "     \x1b[1;36mDL KB: \x1b[1;32m%-7.02f \x1b[1;36m";
constexpr char kFooterDlFile[] = "     \x1b[1;36mDL FILE: \x1b[1;32m%-7.02f \x1b[1;36m%s\n\n";

/// The decimal digits of `value`, with a minus sign when it is negative.
class Decimal {
 public:
  template <typename Integer>
  explicit Decimal(Integer value) {
    size_ = static_cast<std::size_t>(std::to_chars(digits_.begin(), digits_.end(), value).ptr -
                                     digits_.begin());
  }
  std::string_view text() const { return {digits_.data(), size_}; }

 private:
  std::array<char, 12> digits_;  // "-2147483648" and "4294967295" fit
  std::size_t size_;
};

/// Appends a cell: its colour, `text` and blanks up to `width` bytes of text.
void AppendCell(std::string& out, std::string_view color, std::string_view text,
                std::size_t width = 0) {
  out += color;
  out += text;
  if (text.size() < width) out.append(width - text.size(), ' ');
}

/// Appends a figure's cell as AppendCell does; with `gap`, a figure that
/// leaves no blank in its cell gets one after it.
void AppendFigure(std::string& out, std::string_view color, std::string_view text,
                  std::size_t width, bool gap) {
  AppendCell(out, color, text, width);
  if (gap && text.size() >= width) out += kFigureGap;
}

/// The title block of `layout` and the empty line after it.
void WriteTitle(TextOut& out, const ListLayout& layout, const BulletinColors& c) {
  WriteTitleBlock(out, c, Format(layout.title_format, kVersion, kCredit));
}

/// The column heading and the rule under it.
void WriteHeading(TextOut& out, const ListLayout& layout, const BulletinColors& c) {
  out.Printf(layout.heading_format, c.rank.c_str(), c.name.c_str(), c.calls.c_str(),
             c.files_down.c_str(), c.kb_down.c_str(), c.files_up.c_str(), c.kb_up.c_str(),
             c.msgs.c_str(), c.points.c_str(), c.rule.c_str());
  out.Printf(kRuleEnd, RuleOf(kListRuleWidth).c_str());
}

constexpr RowWidths kApexRowWidths = {.files_down = 7, .files_up = 7, .kb_up = 9};

}  // namespace

const ListLayout kApexLayout = {
    ListBulletin::kApex,     kApexTitle, kApexHeading, kApexRowWidths, "APEX header written\n",
    "APEX footer written\n",
};

const ListLayout& ListLayoutOf(ListBulletin list) {
  return list == ListBulletin::kDregs ? kDregsLayout : kApexLayout;
}

const ListLayout kDregsLayout = {
    ListBulletin::kDregs,
    kDregsTitle,
    kDregsHeading,
    {.files_down = 8, .files_up = 6, .kb_up = 8},
    "DREGS header written\n",
    "DREGS footer written\n",
};

const ListLayout kWeekLayout = {
    ListBulletin::kApex,     kWeekTitle, kApexHeading, kApexRowWidths, "WEEK header written\n",
    "WEEK footer written\n",
};

const ListLayout kMonthLayout = {
    ListBulletin::kApex,      kMonthTitle, kApexHeading, kApexRowWidths, "MONTH header written\n",
    "MONTH footer written\n",
};

void WriteTitleBlock(TextOut& out, const BulletinColors& c, std::string_view title_line) {
  WriteRuleLine(out, c.rule.c_str(), kListRuleWidth);
  out.Write(title_line);
  WriteRuleLine(out, c.rule.c_str(), kListRuleWidth);
  out.Printf(kEmptyLine);
}

void WriteTotalsLine(TextOut& out, ListCounts counts, const ClockReading& when) {
  out.Printf(kTotals, static_cast<std::int32_t>(counts.total),
             static_cast<std::int32_t>(counts.rejected), when.day, when.month, when.year, when.hour,
             when.minute);
}

void WritePeriodTotalsLine(TextOut& out, const PeriodTotals& totals) {
  const ClockReading& since = totals.since;
  const ClockReading& when = totals.when;
  out.Printf(kPeriodTotals, totals.active_users, since.day, since.month, since.year, when.day,
             when.month, when.year, when.hour, when.minute);
}

void WriteListHeader(TextOut& out, const ListLayout& layout, const BulletinColors& c,
                     ListCounts counts, const ClockReading& when) {
  WriteTitle(out, layout, c);
  WriteTotalsLine(out, counts, when);
  WriteHeading(out, layout, c);
}

void WritePeriodListHeader(TextOut& out, const ListLayout& layout, const BulletinColors& c,
                           const PeriodTotals& totals) {
  WriteTitle(out, layout, c);
  WritePeriodTotalsLine(out, totals);
  WriteHeading(out, layout, c);
}

void WriteListRow(TextOut& out, const ListLayout& layout, const BulletinColors& c, int rank,
                  const ListRow& row, UserrecLayout records) {
  const RowWidths& widths = layout.row_widths;
  const bool gap = records == UserrecLayout::kCurrent;
  std::string text;
  text.reserve(256);
  text += c.rank;
  text += Decimal(rank).text();
  text += kRankEnd;
  if (rank >= 1 && rank <= 9) text += kRankFiller;
  AppendCell(text, c.name, ShownName(row.name()).text(), kNameCellWidth);
  AppendFigure(text, c.calls, Decimal(row.figures.calls).text(), kCallsCellWidth, gap);
  AppendFigure(text, c.files_down, Decimal(row.figures.filesdown).text(), widths.files_down, gap);
  AppendFigure(text, c.kb_down, Decimal(row.figures.kbdown).text(), kKbDownCellWidth, gap);
  AppendFigure(text, c.files_up, Decimal(row.figures.filesup).text(), widths.files_up, gap);
  AppendFigure(text, c.kb_up, Decimal(row.figures.kbup).text(), widths.kb_up, gap);
  AppendFigure(text, c.msgs, Decimal(row.figures.msgsleft).text(), kMsgsCellWidth, gap);
  AppendCell(text, c.points, Decimal(row.points).text());
  text += c.end;
  text += kRowEnd;
  out.Write(text);
}

void WriteListFooter(TextOut& out, const Confrec& config, const BulletinColors& c) {
  out.Printf(kFooterTitle);
  out.Printf(kFooterCall, static_cast<double>(config.callpoints));
  out.Printf(kFooterMessage, static_cast<double>(config.msgpoints));
  out.Printf(kFooterUpKb, static_cast<double>(config.kbuppoints));
  out.Printf(kFooterUpFile, static_cast<double>(config.fileuppoints));
  out.Printf(kFooterDlKb, static_cast<double>(config.kbdownpoints));
  out.Printf(kFooterDlFile, static_cast<double>(config.filedownpoints), c.end.c_str());
}

}  // namespace vexal
