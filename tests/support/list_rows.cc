/*
 * Turns the text of a ranked bulletin back into rows that a test can compare. ParseListRows cuts
 * the text at CR LF, skips lines that lack the shape of a row, and takes the name from the left
 * and the points from the right; what lies between them becomes the figures. RowsOf runs it with a
 * default Confrec and flattens each row to one string.
 */
#include "tests/support/list_rows.h"

#include <algorithm>
#include <cstdlib>

#include "tests/support/bulletin_lines.h"

namespace vexal::testing {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::vector<ListedRow> ParseListRows(std::string_view bulletin, const Confrec& config) {
  const std::string_view rank = FieldText(config.rankcolor);
  const std::string_view name = FieldText(config.namecolor);
  const std::string_view end = FieldText(config.endcolor);
  // A row: the rank colour, the rank, ". " and for ranks 1 to 9 a filler
  // blank, the name colour and its 23-byte cell (at most 22 bytes of the name),
  // the other cells, and last the points, the end colour and CR LF.
  constexpr std::size_t kNameShown = 22;
  std::vector<ListedRow> rows;
  for (std::size_t pos = 0; pos < bulletin.size();) {
    std::size_t eol = bulletin.find("\r\n", pos);
    if (eol == std::string_view::npos) eol = bulletin.size();
    std::string_view line = bulletin.substr(pos, eol - pos);
    pos = eol + 2;
    // With empty colours both tests pass for any line, so the digits and ". " below are then what
    // marks a row.
    if (!line.starts_with(rank) || !line.ends_with(end)) continue;
    line.remove_prefix(rank.size());
    line.remove_suffix(end.size());
    std::size_t digits = 0;
    while (digits < line.size() && IsDigit(line[digits])) ++digits;
    if (digits == 0 || line.substr(digits, 2) != ". ") continue;
    ListedRow row;
    row.rank = std::atoi(std::string(line.substr(0, digits)).c_str());
    std::string_view rest = line.substr(digits + 2);
    if (row.rank >= 1 && row.rank <= 9) rest.remove_prefix(1);
    if (!rest.starts_with(name)) continue;
    std::string cell(rest.substr(name.size(), kNameShown));
    while (!cell.empty() && cell.back() == ' ') cell.pop_back();
    row.name = cell;
    std::size_t points_at = rest.size();
    while (points_at > 0 && (IsDigit(rest[points_at - 1]) || rest[points_at - 1] == '-')) {
      --points_at;
    }
    row.points = std::atol(std::string(rest.substr(points_at)).c_str());
    // In a short row the points may begin inside the name cell; the smaller bound keeps the length
    // points_at - figures_at from wrapping below zero.
    const std::size_t figures_at = std::min(name.size() + kNameShown, points_at);
    // Runs of blanks shrink to one and leading ones vanish, so "   3    0 " gives "3 0 ". The
    // blank kept at the end is why RowsOf adds none before the points.
    for (char c : Plain(rest.substr(figures_at, points_at - figures_at))) {
      if (c != ' ') {
        row.figures += c;
      } else if (!row.figures.empty() && row.figures.back() != ' ') {
        row.figures += ' ';
      }
    }
    rows.push_back(row);
  }
  return rows;
}

std::vector<std::string> RowsOf(std::string_view bulletin) {
  std::vector<std::string> rows;
  for (const ListedRow& row : ParseListRows(bulletin, Confrec{})) {
    rows.push_back(row.name + " " + row.figures + std::to_string(row.points));
  }
  return rows;
}

}  // namespace vexal::testing
