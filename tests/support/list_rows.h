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
  long points = 0;
};

/// The ranked rows of a list bulletin written with the colours of `config`,
/// in the order written. Any colour slot may be empty.
std::vector<ListedRow> ParseListRows(std::string_view bulletin, const Confrec& config);

}  // namespace vexal::testing
