/*
 * Works out, from the configuration, the ordered list of files that a run writes, and answers
 * lookups in it. The constructor fills one vector in two stretches, the bulletins and then the web
 * pages with the index last, and the bulletin count marks where they meet. Lookups scan the first
 * stretch alone, so a page showing the same bulletin is not returned in its place.
 */
#include "generator/run_outputs.h"

#include <cstdlib>
#include <variant>

#include "common/path.h"
#include "common/text_format.h"
#include "generator/web/web_folder.h"

namespace vexal {
namespace {

constexpr char kBulletinWhat[] = "%s bulletin";
constexpr char kPageWhat[] = "%s bulletin page";
constexpr char kIndexWhat[] = "web index page";

}  // namespace

std::string OutputEntry::What() const {
  switch (role) {
    case OutputRole::kBulletin:
      return Format(kBulletinWhat, bulletin->name);
    case OutputRole::kPage:
      return Format(kPageWhat, bulletin->name);
    case OutputRole::kIndexPage:
      // The index entry has a null bulletin, so it must leave without reading a name.
      break;
  }
  return kIndexWhat;
}

RunOutputs::RunOutputs(const Confrec& record, const PeriodBlock& periods, const WebBlock& web,
                       const FivesBlock& fives)
    : web_folder_(FieldText(web.webfolder)) {
  const bool with_periods = !FieldText(periods.snapshotdir).empty();
  for (const BulletinKind* kind : AllBulletinKinds()) {
    const std::string path(kind->PathIn(record, periods, fives));
    // APEX, DREGS and TALLY are always written, even to an empty path (whose
    // open then fails).
    const bool always = std::holds_alternative<PathField Confrec::*>(kind->path);
    // Without a snapshot folder, a period bulletin is dropped even when its path is set.
    if (!always && (path.empty() || (kind->period_days && !with_periods))) continue;
    entries_.emplace_back(OutputRole::kBulletin, kind, path);
  }
  // Taken before the pages are appended, since bulletins() and pages() split the vector here.
  bulletin_count_ = entries_.size();
  if (web_folder_.empty()) return;
  for (std::size_t i = 0; i < bulletin_count_; ++i) {
    // The pointer is copied out because the append below may reallocate the vector.
    const BulletinKind* kind = entries_[i].bulletin;
    entries_.emplace_back(OutputRole::kPage, kind, PathInFolder(web_folder_, kind->page_file));
  }
  entries_.emplace_back(OutputRole::kIndexPage, nullptr, PathInFolder(web_folder_, kIndexFileName));
}

bool RunOutputs::Writes(const BulletinKind& kind) const {
  for (const OutputEntry& entry : bulletins()) {
    // Compares addresses, so an equal copy of a table entry would not match.
    if (entry.bulletin == &kind) return true;
  }
  return false;
}

OutputEntry& RunOutputs::Bulletin(const BulletinKind& kind) {
  for (OutputEntry& entry : bulletins()) {
    if (entry.bulletin == &kind) return entry;
  }
  std::abort();  // the precondition: a bulletin that the run does not write
}

const OutputEntry& RunOutputs::Bulletin(const BulletinKind& kind) const {
  for (const OutputEntry& entry : bulletins()) {
    if (entry.bulletin == &kind) return entry;
  }
  std::abort();
}

std::vector<const BulletinKind*> RunOutputs::PeriodBulletins() const {
  std::vector<const BulletinKind*> kinds;
  for (const OutputEntry& entry : bulletins()) {
    if (entry.bulletin->period_days) kinds.push_back(entry.bulletin);
  }
  return kinds;
}

}  // namespace vexal
