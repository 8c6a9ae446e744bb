// Test support: a board in a folder of its own, as the tests of whole runs
// use it: a configuration record whose paths name the user file and the three
// bulletins in the folder, its point weights set in one place, and the WEEK
// and MONTH bulletins, the snapshot folder, the web folder and the FIVES
// bulletins when a test sets them. WriteConfig stores the configuration file with just the blocks
// that the board sets, so a board without them is byte for byte the
// configuration of an older editor.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/confrec.h"
#include "tests/support/files.h"
#include "tests/support/records.h"

namespace vexal::testing {

/// `text` with every "%s" replaced by `path`: how a case's expected lines
/// name the path that the case set up.
std::string WithPath(std::string text, std::string_view path);

/// A board in the folder `dir`: its configuration (paths into the folder,
/// point weights of 1.0 and -1.0, plain colours, nothing excluded) and the
/// paths of its files. Its run log is vexal.log beside the configuration.
struct Board {
  explicit Board(const TempDir& dir);

  /// Writes the configuration file at config_path.
  void WriteConfig() const;
  /// The configuration file as WriteConfig stores it: the record, and the
  /// period block (with the tail block before it) when `periods`,
  /// `web_folder` or `fives` is set, the web block when `web_folder` or
  /// `fives` is, and the FIVES block when `fives` is.
  std::string ConfigImage() const;
  void WriteUsers(std::span<const User> users) const;

  Confrec config;
  /// The WEEK and MONTH bulletins and the snapshot folder; none when unset.
  std::optional<PeriodPaths> periods;
  /// The web folder; none when unset.
  std::optional<std::string> web_folder;
  /// The FIVES, WEEK FIVES and MONTH FIVES bulletins; none when unset.
  std::optional<FivesPaths> fives;
  std::string config_path;
  std::string user_path;
  std::string apex_path;
  std::string dregs_path;
  std::string tally_path;
  std::string log_path;
};

}  // namespace vexal::testing
