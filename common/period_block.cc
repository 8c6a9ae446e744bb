/*
 * Turns the bytes after the configuration record into a PeriodBlock and back, and judges from the
 * fields' text what a block asks for. Decoding checks the tail block, the length and the magic in
 * that order, and copies the paths once all three have passed. Both directions move whole fields
 * rather than strings.
 */
#include "common/period_block.h"

#include <algorithm>

namespace vexal {
namespace {

void DecodePath(const unsigned char* src, PathField& field) {
  std::copy_n(src, kPathWidth, reinterpret_cast<unsigned char*>(field.data()));
}

void EncodePath(unsigned char* dst, const PathField& field) {
  std::copy_n(reinterpret_cast<const unsigned char*>(field.data()), kPathWidth, dst);
}

}  // namespace

std::optional<PeriodBlock> DecodePeriodBlock(std::span<const unsigned char> after_record) {
  namespace off = period_block_offset;
  // The record size it returns is dropped: what matters here is that the tail block is there.
  if (!DecodeTailBlock(after_record)) return std::nullopt;
  // With 8 + 304 = 312 bytes present, every read through p below stays inside the span.
  if (after_record.size() < kTailBlockSize + kPeriodBlockSize) return std::nullopt;
  const unsigned char* p = after_record.data() + kTailBlockSize;
  if (!std::equal(kPeriodBlockMagic.begin(), kPeriodBlockMagic.end(), p + off::kMagic,
                  [](char a, unsigned char b) { return static_cast<unsigned char>(a) == b; })) {
    return std::nullopt;
  }
  PeriodBlock block;
  DecodePath(p + off::kWeeklistfile, block.weeklistfile);
  DecodePath(p + off::kMonthlistfile, block.monthlistfile);
  DecodePath(p + off::kSnapshotdir, block.snapshotdir);
  return block;
}

PeriodBlockImage EncodePeriodBlock(const PeriodBlock& block) {
  namespace off = period_block_offset;
  PeriodBlockImage image{};
  std::copy(kPeriodBlockMagic.begin(), kPeriodBlockMagic.end(), image.begin() + off::kMagic);
  EncodePath(image.data() + off::kWeeklistfile, block.weeklistfile);
  EncodePath(image.data() + off::kMonthlistfile, block.monthlistfile);
  EncodePath(image.data() + off::kSnapshotdir, block.snapshotdir);
  return image;
}

bool HasAnyPeriodField(const PeriodBlock& block) {
  return !FieldText(block.weeklistfile).empty() || !FieldText(block.monthlistfile).empty() ||
         !FieldText(block.snapshotdir).empty();
}

// A snapshot folder alone makes HasAnyPeriodField true and this false: there is something to save,
// but no bulletin to make.
bool MakesPeriodBulletins(const PeriodBlock& block) {
  return !FieldText(block.snapshotdir).empty() &&
         (!FieldText(block.weeklistfile).empty() || !FieldText(block.monthlistfile).empty());
}

}  // namespace vexal
