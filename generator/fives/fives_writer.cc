#include "generator/fives/fives_writer.h"

#include <cstddef>
#include <span>
#include <string>

#include "common/text_format.h"
#include "common/version.h"
#include "generator/lists/credit.h"
#include "generator/lists/shown_name.h"

namespace vexal {
namespace {

// The title line: bold white, 21 blanks, the bulletin's name, the version and
// the credit text, then blanks up to 79 columns.
constexpr int kTitleIndent = 21;
constexpr int kTitleColumns = 79;
constexpr char kTitleText[] = "%s v%s %s";            // name, version, credit
constexpr char kTitleLine[] = "\x1b[1;37m%*s%-*s\n";  // the indent, the text padded

// A block's heading line: the left table's colour and heading, padded to 40
// columns, the right table's colour and heading, and the end colour.
constexpr char kHeadingLine[] = "%s%-40s%s%s%s\n";
constexpr char kMostCalls[] = "Most calls";
constexpr char kMostMessages[] = "Most messages";
constexpr char kMostFilesUp[] = "Most files up";
constexpr char kMostKbUp[] = "Most KB up";
constexpr char kMostFilesDown[] = "Most files down";
constexpr char kMostKbDown[] = "Most KB down";

// A row line: the left cell, or 40 blanks when only the right table has a row
// of that rank; the right cell; the end colour. A cell is the rank's colour,
// the rank, the name's colour, the name cell, the table's colour and the
// figure.
constexpr char kLeftCell[] = "%s%d. %s%-23.22s%s%-14lu";
constexpr char kRightCell[] = "%s%d. %s%-23.22s%s%-10lu";
constexpr char kNoLeftCell[] = "                                        ";
constexpr char kRowEnd[] = "%s\n";
static_assert(sizeof(kNoLeftCell) - 1 == 40);

/// A table of a block: its heading, its figure and its colour.
struct Side {
  const char* heading;
  FivesFigure figure;
  std::string BulletinColors::*color;
};

struct Block {
  Side left;
  Side right;
};

constexpr Block kBlocks[] = {
    {{kMostCalls, FivesFigure::kCalls, &BulletinColors::calls},
     {kMostMessages, FivesFigure::kMessages, &BulletinColors::msgs}},
    {{kMostFilesUp, FivesFigure::kFilesUp, &BulletinColors::files_up},
     {kMostKbUp, FivesFigure::kKbUp, &BulletinColors::kb_up}},
    {{kMostFilesDown, FivesFigure::kFilesDown, &BulletinColors::files_down},
     {kMostKbDown, FivesFigure::kKbDown, &BulletinColors::kb_down}},
};

std::string TitleLine(const BulletinKind& kind) {
  const std::string text = Format(kTitleText, kind.name, kVersion, kCredit);
  return Format(kTitleLine, kTitleIndent, "", kTitleColumns - kTitleIndent, text.c_str());
}

void WriteTotals(TextOut& out, const FivesTotals& totals) {
  if (const auto* all_time = std::get_if<AllTimeTotals>(&totals)) {
    WriteTotalsLine(out, all_time->counts, all_time->when);
  } else {
    WritePeriodTotalsLine(out, std::get<PeriodTotals>(totals));
  }
}

void WriteBlock(TextOut& out, const Block& block, const BulletinColors& c,
                const FivesTables& tables) {
  const std::string& left_color = c.*block.left.color;
  const std::string& right_color = c.*block.right.color;
  out.Printf(kHeadingLine, left_color.c_str(), block.left.heading, right_color.c_str(),
             block.right.heading, c.end.c_str());
  const std::span<const FivesRow> left = tables.table(block.left.figure).rows();
  const std::span<const FivesRow> right = tables.table(block.right.figure).rows();
  std::string line;
  for (std::size_t k = 0; k < FivesTable::kRows; ++k) {
    const int rank = static_cast<int>(k) + 1;
    line.clear();
    if (k < left.size()) {
      AppendFormat(line, kLeftCell, c.rank.c_str(), rank, c.name.c_str(),
                   ShownName(left[k].name()).c_str(), left_color.c_str(),
                   static_cast<unsigned long>(left[k].figure));
    } else if (k < right.size()) {
      line += kNoLeftCell;
    }
    if (k < right.size()) {
      AppendFormat(line, kRightCell, c.rank.c_str(), rank, c.name.c_str(),
                   ShownName(right[k].name()).c_str(), right_color.c_str(),
                   static_cast<unsigned long>(right[k].figure));
    }
    AppendFormat(line, kRowEnd, c.end.c_str());
    out.Write(line);
  }
}

}  // namespace

void WriteFivesBulletin(TextOut& out, const BulletinKind& kind, const BulletinColors& colors,
                        const FivesTotals& totals, const FivesTables& tables) {
  WriteTitleBlock(out, colors, TitleLine(kind));
  WriteTotals(out, totals);
  for (const Block& block : kBlocks) WriteBlock(out, block, colors, tables);
}

}  // namespace vexal
