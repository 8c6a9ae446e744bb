// The six tables of a FIVES bulletin, collected as the run's reading goes by:
// for each of the figures calls, messages, files up, KB up, files down and
// KB down, the five records with the highest figure above 0, highest first.
// Of records with equal figures the earlier in file order comes first, and a
// later one takes a place only by a higher figure. Each record is offered
// once, so it is in a table at most once; two records of one name are two
// rows. A table with fewer than five records above 0 has fewer rows.
//
// The tables are offered every record of the reading, so an offer that cannot
// enter costs one comparison per table, and nothing is copied or allocated
// unless a record takes a row.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "generator/board/userrec.h"
#include "generator/lists/shown_name.h"

namespace vexal {

/// A row of a table: the name (its first 22 bytes, all that a name cell shows)
/// and the figure.
struct FivesRow {
  std::array<char, kNameShownBytes> name_bytes{};
  std::size_t name_size = 0;
  std::uint32_t figure = 0;

  std::string_view name() const { return {name_bytes.data(), name_size}; }
};

/// One table: at most five rows, highest figure first.
class FivesTable {
 public:
  static constexpr std::size_t kRows = 5;

  /// Offers the next record in file order: its name and its figure.
  void Offer(std::string_view name, std::uint32_t figure) {
    if (figure > bar_) Enter(name, figure);
  }

  /// The rows, highest figure first; rank k is the k-th.
  std::span<const FivesRow> rows() const { return {rows_.data(), size_}; }

 private:
  /// Puts the record after every row of its figure or higher, the last row
  /// leaving a full table. Precondition: figure > bar_.
  void Enter(std::string_view name, std::uint32_t figure);

  std::array<FivesRow, kRows> rows_{};
  std::size_t size_ = 0;
  /// The figure that a record must beat to enter: 0 until the table is full,
  /// then that of its last row.
  std::uint32_t bar_ = 0;
};

/// The figures that FIVES ranks, in the order of its tables.
enum class FivesFigure { kCalls, kMessages, kFilesUp, kKbUp, kFilesDown, kKbDown };

class FivesTables {
 public:
  /// Offers the next record that the bulletin considers, in file order, with
  /// the figures it ranks (for a period, the period's).
  void Offer(std::string_view name, const UserFigures& figures) {
    Table(FivesFigure::kCalls).Offer(name, figures.calls);
    Table(FivesFigure::kMessages).Offer(name, figures.msgsleft);
    Table(FivesFigure::kFilesUp).Offer(name, figures.filesup);
    Table(FivesFigure::kKbUp).Offer(name, figures.kbup);
    Table(FivesFigure::kFilesDown).Offer(name, figures.filesdown);
    Table(FivesFigure::kKbDown).Offer(name, figures.kbdown);
  }

  /// The table of `figure`.
  const FivesTable& table(FivesFigure figure) const {
    return tables_[static_cast<std::size_t>(figure)];
  }

 private:
  FivesTable& Table(FivesFigure figure) { return tables_[static_cast<std::size_t>(figure)]; }

  std::array<FivesTable, 6> tables_;
};

}  // namespace vexal
