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

constexpr char kRank[] = "%s%d. ";
constexpr char kRankFiller[] = " ";
constexpr char kName[] = "%s%-23.22s";
constexpr char kCalls[] = "%s%-6u";
constexpr char kApexFdown[] = "%s%-7u";
constexpr char kDregsFdown[] = "%s%-8u";
constexpr char kKbdown[] = "%s%-9lu";
constexpr char kApexFup[] = "%s%-7u";
constexpr char kDregsFup[] = "%s%-6u";
constexpr char kApexKbup[] = "%s%-9lu";
constexpr char kDregsKbup[] = "%s%-8lu";
constexpr char kMsg[] = "%s%-6u";
constexpr char kPointsEnd[] = "%s%ld%s\n";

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
    ListBulletin::kApex,
    kApexTitle,
    kApexHeading,
    kApexFdown,
    kApexFup,
    kApexKbup,
    "APEX header written\n",
    "APEX footer written\n",
    false,
};

const ListLayout kDregsLayout = {
    ListBulletin::kDregs,
    kDregsTitle,
    kDregsHeading,
    kDregsFdown,
    kDregsFup,
    kDregsKbup,
    "DREGS header written\n",
    "DREGS footer written\n",
    true,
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
  out.Printf(kRank, c.rank.c_str(), rank);
  if (rank >= 1 && rank <= 9) out.Printf(kRankFiller);
  out.Printf(kName, c.name.c_str(), ShowName(row.name()).bytes);
  out.Printf(kCalls, c.calls.c_str(), row.calls);
  out.Printf(layout.fdown_format, c.files_down.c_str(), row.filesdown);
  out.Printf(kKbdown, c.kb_down.c_str(), static_cast<unsigned long>(row.kbdown));
  out.Printf(layout.fup_format, c.files_up.c_str(), row.filesup);
  out.Printf(layout.kbup_format, c.kb_up.c_str(), static_cast<unsigned long>(row.kbup));
  out.Printf(kMsg, c.msgs.c_str(), row.msgsleft);
  out.Printf(kPointsEnd, c.points.c_str(), static_cast<long>(row.points), c.end.c_str());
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
