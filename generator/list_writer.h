// The writer of the two ranked-list bulletins, APEX (most points first) and
// DREGS (fewest first). Both have a title block, a totals line, a column
// heading, one row per chosen user and a footer with the six weights; the two
// differ only in the data of their ListLayout.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "common/confrec.h"
#include "generator/bulletin_colors.h"
#include "generator/clock.h"
#include "generator/text_out.h"
#include "generator/user_scan.h"
#include "generator/userrec.h"

namespace vexal {

/// The two ranked-list bulletins: APEX lists the most points first, DREGS the
/// fewest first.
enum class ListBulletin { kApex, kDregs };

/// What a list's rows show of the chosen user. The figures are printed
/// unsigned, and one wider than its column is written whole.
struct ListRow {
  std::array<char, kUsernameWidth> name_bytes{};
  std::size_t name_size = 0;
  std::uint32_t calls = 0;
  std::uint32_t filesdown = 0;
  std::uint32_t kbdown = 0;
  std::uint32_t filesup = 0;
  std::uint32_t kbup = 0;
  std::uint32_t msgsleft = 0;
  std::int32_t points = 0;

  std::string_view name() const { return {name_bytes.data(), name_size}; }
  void set_name(std::string_view name);
};

/// The widths of the row cells in which the two lists differ.
struct RowWidths {
  std::size_t files_down;
  std::size_t files_up;
  std::size_t kb_up;
};

struct ListLayout {
  ListBulletin list;
  /// The title line: the list's name, "APEX" or "DREGS", then the version and
  /// the credit text.
  const char* title_format;
  const char* heading_format;
  RowWidths row_widths;
  const char* header_written;  // log line after the header
  const char* footer_written;  // log line after the footer
  /// Whether the list passes over the built-in name (DREGS only).
  bool skips_builtin_name;
};

extern const ListLayout kApexLayout;
extern const ListLayout kDregsLayout;

/// The one personal name that the DREGS list never shows.
inline constexpr std::string_view kDregsBuiltinName = "Ilse Marrow";

/// Title block, totals line and column heading.
void WriteListHeader(TextOut& out, const ListLayout& layout, const BulletinColors& colors,
                     PassCounts counts, const ClockReading& when);

/// One row. Control bytes of the name (0x01 to 0x1F, 0x7F) are shown as '?' so
/// that a name cannot send escape sequences to the callers' terminals.
void WriteListRow(TextOut& out, const ListLayout& layout, const BulletinColors& colors, int rank,
                  const ListRow& row);

/// The footer with the six weights; the same for both lists.
void WriteListFooter(TextOut& out, const Confrec& config, const BulletinColors& colors);

}  // namespace vexal
