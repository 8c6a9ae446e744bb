// Test support: the ranked rows of an APEX or DREGS bulletin, read back out of
// its text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/confrec.h"

namespace vexal::testing {

/// One ranked row of a list bulletin.
struct ListedRow {
  int rank = 0;
  std::string name;  // the name cell without its padding blanks
  /// The cells between the name and the points, without their colours, each
  /// followed by one blank: calls, files down, KB down, files up, KB up and
  /// messages ("3 0 0 0 50 0 ").
  std::string figures;
  long points = 0;
};

/// The ranked rows of a list bulletin written with the colours of `config`,
/// in the order written. Any colour slot may be empty.
std::vector<ListedRow> ParseListRows(std::string_view bulletin, const Confrec& config);

/// The rows of a list bulletin written without colours, each as its name, its
/// figures and its points separated by single blanks ("Ann 3 0 0 0 50 0 3").
std::vector<std::string> RowsOf(std::string_view bulletin);

}  // namespace vexal::testing
