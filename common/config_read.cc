#include "common/config_read.h"

#include <sys/stat.h>

#include <span>

#include "common/text_format.h"
#include "common/unique_fd.h"

namespace vexal {
namespace {

constexpr char kNotAConfiguration[] = "%s: %s is not a configuration file (%llu bytes)\n";

/// The size that the refusal of the open file `fd` names: its size as a
/// regular file, else `bytes_read`, the bytes read of it.
unsigned long long SizeOfRefusedFile(int fd, std::size_t bytes_read) {
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    return static_cast<unsigned long long>(st.st_size);
  }
  return bytes_read;
}

}  // namespace

ConfigRead ReadConfigFile(int fd) {
  ConfigRead read;
  const ReadResult got = ReadFullAt(fd, read.image, 0);
  if (got.error) {
    read.outcome = *got.error;
    return read;
  }
  auto decoded = DecodeConfigFile(std::span(read.image).first(got.bytes));
  if (auto* contents = std::get_if<ConfigContents>(&decoded)) {
    read.outcome = std::move(*contents);
  } else {
    read.outcome =
        RefusedConfig{std::get<NotAConfiguration>(decoded).why, SizeOfRefusedFile(fd, got.bytes)};
  }
  return read;
}

std::string RefusalLine(std::string_view program, const std::string& path,
                        const RefusedConfig& refused) {
  const std::string name(program);
  return Format(kNotAConfiguration, name.c_str(), path.c_str(), refused.size);
}

}  // namespace vexal
