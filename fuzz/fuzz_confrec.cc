// Fuzz target for the configuration record codec: any 691 bytes decode to a
// record that encodes back to the very same bytes, and decoding that image
// again gives the same record. Inputs shorter than 691 bytes are padded with
// zero bytes (a file made by other means is read the same way into a cleared
// record). The bytes after the 691st are decoded as a tail block. The whole
// input, as vexalcfg --show prints it (the record and the blocks after it up
// to the FIVES block), is printable text of whole lines, one per field of
// each block that counts, and when vexalcfg --load takes that text, the file
// it writes shows as the same.
// The input read as a text for --load: when --load takes it, the file it
// writes shows as a text that --load takes into the very same bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/config_contents.h"
#include "common/confrec.h"
#include "common/period_block.h"
#include "common/tail_block.h"
#include "editor/config_script.h"
#include "editor/saved_image.h"
#include "editor/show_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vexal::ConfrecImage image{};
  std::memcpy(image.data(), data, size < image.size() ? size : image.size());

  const vexal::Confrec record = vexal::DecodeConfrec(image);
  const vexal::ConfrecImage encoded = vexal::EncodeConfrec(record);
  // Images, not records, are compared: a NaN weight never equals itself.
  if (encoded != image) std::abort();

  const vexal::ConfrecImage again = vexal::EncodeConfrec(vexal::DecodeConfrec(encoded));
  if (again != encoded) std::abort();

  // Every text field's string ends within the field, whether or not it holds a NUL.
  if (vexal::FieldText(record.userfile).size() > vexal::kPathWidth) std::abort();
  if (vexal::FieldText(record.endcolor).size() > vexal::kColorWidth) std::abort();
  if (vexal::FieldText(record.excluded[4]).size() > vexal::kExcludedWidth) std::abort();

  // The bytes after the record, read as a tail block: one that counts gives
  // back its size when encoded again.
  if (size > image.size()) {
    const std::span<const unsigned char> after(data + image.size(), size - image.size());
    if (const std::optional<std::uint16_t> record_size = vexal::DecodeTailBlock(after)) {
      const vexal::TailBlockImage block = vexal::EncodeTailBlock(*record_size);
      if (vexal::DecodeTailBlock(block) != record_size) std::abort();
      if (!std::equal(block.begin(), block.begin() + 6, after.begin())) std::abort();
    } else if (after.size() >= vexal::kTailBlockSize && std::memcmp(after.data(), "VXE1", 4) == 0) {
      std::abort();  // eight bytes starting with the magic always count
    }
  }

  // The text of the file's first bytes, as --show reads them: every byte
  // printable or a line end, one line per field of the record and the
  // record size, three more with the period block, one more with the web
  // block and three more with the FIVES block.
  // Only bytes that are a configuration have a text; no bytes make the
  // decoder fail.
  const std::size_t read = std::min(size, vexal::kConfigFileWithFivesBlockSize);
  const auto decoded = vexal::DecodeConfigFile(std::span(data, read));
  if (const auto* contents = std::get_if<vexal::ConfigContents>(&decoded)) {
    const std::string text = vexal::ContentsText(*contents);
    std::size_t lines = 0;
    for (char c : text) {
      if (c == '\n') {
        ++lines;
      } else if (c < 32 || c > 126) {
        std::abort();
      }
    }
    // 27 lines for the record, one more for the record size, three more for
    // the period block, one for the web block, three for the FIVES block:
    // each block's lines only with every block before it.
    const std::size_t expected = !contents->record_size ? 27
                                 : !contents->periods   ? 28
                                 : !contents->web       ? 31
                                 : !contents->fives     ? 32
                                                        : 35;
    if (text.empty() || text.back() != '\n' || lines != expected) std::abort();
    // A text that --load takes gives a file whose text is the same again.
    // (--load refuses what the editor never stores: a weight that is no
    // finite number, a text that fills its field without a NUL.)
    const vexal::LoadedText loaded = vexal::LoadText(text, "fuzz");
    if (loaded.errors.empty()) {
      const std::vector<unsigned char> saved = vexal::SavedBytes(loaded.settings);
      if (vexal::ConfigText(saved) != text) std::abort();
    }
  }

  const vexal::LoadedText given =
      vexal::LoadText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
  if (given.errors.empty()) {
    const std::vector<unsigned char> saved = vexal::SavedBytes(given.settings);
    const vexal::LoadedText reloaded = vexal::LoadText(vexal::ConfigText(saved), "fuzz");
    if (!reloaded.errors.empty() || vexal::SavedBytes(reloaded.settings) != saved) std::abort();
  }
  return 0;
}
