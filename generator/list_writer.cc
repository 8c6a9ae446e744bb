#include "generator/list_writer.h"

#include <algorithm>

#include "generator/version.h"

namespace vexal {
namespace {

// 79 CP437 horizontal line characters, the rule of both list bulletins.
constexpr std::string_view kListRule =
    "\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4"
    "\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4"
    "\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4"
    "\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4";
static_assert(kListRule.size() == 79);

constexpr char kRuleLine[] = "%s%s\n";  // colour, rule
constexpr char kApexTitle[] = "\x1b[1;37m                     APEX v%s %s                     \n";
constexpr char kDregsTitle[] = "\x1b[1;37m                     DREGS v%s %s                     \n";
constexpr char kEmptyLine[] = "\n";
constexpr char kTotals[] =
    "    \x1b[1;36mTotal users: \x1b[1;32m%d    \x1b[1;36mUsers rejected: \x1b[1;32m%d    "
    "\x1b[1;36mLast updated:\x1b[1;32m %d.%d.%d, %02d.%02d\n\n";
constexpr char kApexHeading[] =
    "%sRank       %sName            %sCall  %sFDown  %sKBDown   %sFup    %sKBup     %sMsg   "
    "%sPoints\n%s";
constexpr char kDregsHeading[] =
    "%sRank       %sName            %sCalls  %sFDown  %sKBDown   %sFup   %sKBup    %sMsg   "
    "%sPoints\n%s";
constexpr char kRuleEnd[] = "%s\n";  // the rule after the heading

// A row, formatted in one call: each cell is its colour and its value. The
// cells are the rank ("%s%d. " and the filler, a blank for ranks 1 to 9), the
// name ("%s%-23.22s"), calls ("%s%-6u"), files down, KB down ("%s%-9lu"),
// files up, KB up, messages ("%s%-6u"), and points with the end colour
// ("%s%ld%s\n"). The two lists differ in three widths: files down is 7 wide
// in APEX and 8 in DREGS, files up 7 and 6, KB up 9 and 8.
constexpr char kApexRow[] = "%s%d. %s%s%-23.22s%s%-6u%s%-7u%s%-9lu%s%-7u%s%-9lu%s%-6u%s%ld%s\n";
constexpr char kDregsRow[] = "%s%d. %s%s%-23.22s%s%-6u%s%-8u%s%-9lu%s%-6u%s%-8lu%s%-6u%s%ld%s\n";
constexpr char kRankFiller[] = " ";

constexpr char kFooterTitle[] =
    "\n                               \x1b[1;31mPoints given:                                 \n\n";
constexpr char kFooterCall[] = "             \x1b[1;36mCALL: \x1b[1;32m%-7.02f \x1b[1;36m";
constexpr char kFooterMessage[] = "   \x1b[1;36mMESSAGE: \x1b[1;32m%-7.02f \x1b[1;36m";
constexpr char kFooterUpKb[] = "       \x1b[1;36mUP KB: \x1b[1;32m%-7.02f \x1b[1;36m\n";
constexpr char kFooterUpFile[] = "          \x1b[1;36mUP FILE: \x1b[1;32m%-7.02f \x1b[1;36m";
constexpr char kFooterDlKb[] = "     \x1b[1;36mDL KB: \x1b[1;32m%-7.02f \x1b[1;36m";
constexpr char kFooterDlFile[] = "     \x1b[1;36mDL FILE: \x1b[1;32m%-7.02f \x1b[1;36m%s\n\n";

/// The name as a row shows it, NUL-terminated for "%s": control bytes become '?'.
struct ShownName {
  char bytes[kUsernameWidth + 1];
};

ShownName ShowName(std::string_view name) {
  ShownName shown;
  std::size_t n = std::min(name.size(), kUsernameWidth);
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    shown.bytes[i] = (c >= 0x01 && c <= 0x1F) || c == 0x7F ? '?' : name[i];
  }
  shown.bytes[n] = '\0';
  return shown;
}

}  // namespace

const ListLayout kApexLayout = {
    ListBulletin::kApex,     kApexTitle, kApexHeading, kApexRow, "APEX header written\n",
    "APEX footer written\n", false,
};

const ListLayout kDregsLayout = {
    ListBulletin::kDregs,     kDregsTitle, kDregsHeading, kDregsRow, "DREGS header written\n",
    "DREGS footer written\n", true,
};

void ListRow::set_name(std::string_view name) {
  name_size = std::min(name.size(), name_bytes.size());
  std::copy_n(name.data(), name_size, name_bytes.data());
}

void WriteListHeader(TextOut& out, const ListLayout& layout, const BulletinColors& c,
                     PassCounts counts, const ClockReading& when) {
  const std::string rule(kListRule);
  out.Printf(kRuleLine, c.rule.c_str(), rule.c_str());
  out.Printf(layout.title_format, kVersion, kCredit);
  out.Printf(kRuleLine, c.rule.c_str(), rule.c_str());
  out.Printf(kEmptyLine);
  out.Printf(kTotals, static_cast<std::int32_t>(counts.total),
             static_cast<std::int32_t>(counts.rejected), when.day, when.month, when.year, when.hour,
             when.minute);
  out.Printf(layout.heading_format, c.rank.c_str(), c.name.c_str(), c.calls.c_str(),
             c.files_down.c_str(), c.kb_down.c_str(), c.files_up.c_str(), c.kb_up.c_str(),
             c.msgs.c_str(), c.points.c_str(), c.rule.c_str());
  out.Printf(kRuleEnd, rule.c_str());
}

void WriteListRow(TextOut& out, const ListLayout& layout, const BulletinColors& c, int rank,
                  const ListRow& row) {
  const char* filler = rank >= 1 && rank <= 9 ? kRankFiller : "";
  out.Printf(layout.row_format, c.rank.c_str(), rank, filler, c.name.c_str(),
             ShowName(row.name()).bytes, c.calls.c_str(), row.calls, c.files_down.c_str(),
             row.filesdown, c.kb_down.c_str(), static_cast<unsigned long>(row.kbdown),
             c.files_up.c_str(), row.filesup, c.kb_up.c_str(), static_cast<unsigned long>(row.kbup),
             c.msgs.c_str(), row.msgsleft, c.points.c_str(), static_cast<long>(row.points),
             c.end.c_str());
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
