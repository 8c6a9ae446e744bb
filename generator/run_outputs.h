// The files that a run writes, in the order it writes them: its bulletins
// (those of the bulletin table that the configuration makes), and with a web
// folder a page for each of them and the index page. Each entry holds its
// file once the run holds it (see run_steps.h), so that the whole new text of
// every output is put in place through the one file layer (replaced_file.h).
// The run finds an entry by its bulletin, never by its place.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "common/confrec.h"
#include "common/fives_block.h"
#include "common/period_block.h"
#include "common/replaced_file.h"
#include "common/web_block.h"
#include "generator/bulletin_kinds.h"

namespace vexal {

/// What an output is.
enum class OutputRole { kBulletin, kPage, kIndexPage };

struct OutputEntry {
  OutputEntry(OutputRole output_role, const BulletinKind* shown, std::string output_path)
      : role(output_role), bulletin(shown), path(std::move(output_path)) {}

  OutputRole role;
  /// The bulletin, or the bulletin that the page shows; null for the index.
  const BulletinKind* bulletin;
  std::string path;
  /// Where the path led when the run located it.
  LocatedFile located;
  /// Whether the run holds it (or, for the dry run, would): located, not
  /// refused, and held or probed.
  bool held = false;
  /// The file, once held.
  std::optional<ReplacedFile> file;

  /// The output as the run names it: "APEX bulletin", "APEX bulletin page",
  /// "web index page".
  std::string What() const;
};

class RunOutputs {
 public:
  /// The outputs of a run of the configuration made of `record`, `periods`,
  /// `web` and `fives`: APEX, DREGS and TALLY; each other bulletin of the
  /// table whose path is set, a period bulletin (WEEK, MONTH, WEEK FIVES,
  /// MONTH FIVES) only when the snapshot folder is set too; with a web
  /// folder, a page for each of them and then the index page.
  RunOutputs(const Confrec& record, const PeriodBlock& periods, const WebBlock& web,
             const FivesBlock& fives);

  std::span<OutputEntry> bulletins() { return std::span(entries_).first(bulletin_count_); }
  std::span<const OutputEntry> bulletins() const {
    return std::span(entries_).first(bulletin_count_);
  }
  /// Every output: the bulletins, then the pages.
  std::span<const OutputEntry> all() const { return entries_; }
  /// The pages and the index page, in that order; none without a web folder.
  std::span<OutputEntry> pages() { return std::span(entries_).subspan(bulletin_count_); }

  /// Whether the run writes the bulletin `kind`.
  bool Writes(const BulletinKind& kind) const;

  /// The entry of the bulletin `kind`. Precondition: the run writes it.
  OutputEntry& Bulletin(const BulletinKind& kind);
  const OutputEntry& Bulletin(const BulletinKind& kind) const;

  /// The period bulletins that the run writes, in the order it writes them.
  std::vector<const BulletinKind*> PeriodBulletins() const;

  /// The web folder as the configuration names it; empty when none is set.
  const std::string& web_folder() const { return web_folder_; }

 private:
  std::vector<OutputEntry> entries_;
  std::size_t bulletin_count_ = 0;
  std::string web_folder_;
};

}  // namespace vexal
