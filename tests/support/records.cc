#include "tests/support/records.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "common/coding.h"

namespace vexal::testing {
namespace {

std::uint16_t Counter16(std::uint32_t figure) {
  if (figure > 0xFFFF) throw std::out_of_range("a 239-byte record holds 16-bit counters");
  return static_cast<std::uint16_t>(figure);
}

std::uint32_t KilobytesAsBytes(std::uint32_t kb) {
  if (kb > 0xFFFFFFFFu >> 10) throw std::out_of_range("a 239-byte record holds 32-bit bytes");
  return kb << 10;
}

}  // namespace

std::string EncodeUser(const User& user, std::optional<AmountsInBytes> bytes) {
  namespace off = userrec_offset;
  std::array<unsigned char, kUserrecSize> record;
  record.fill(kUserFiller);
  unsigned char* p = record.data();
  std::size_t n = std::min(user.username.size(), kUsernameWidth);
  std::copy_n(user.username.data(), n, p + off::kUsername);
  if (n < kUsernameWidth) p[off::kUsername + n] = 0;
  EncodeFixed16(p + off::kCalls, Counter16(user.calls));
  EncodeFixed16(p + off::kMsgsleft, Counter16(user.msgsleft));
  EncodeFixed16(p + off::kFilesup, Counter16(user.filesup));
  EncodeFixed16(p + off::kFilesdown, Counter16(user.filesdown));
  EncodeFixed16(p + off::kTimeinbank, Counter16(user.timeinbank));
  EncodeFixed16(p + off::kResume, Counter16(user.resume));
  const AmountsInBytes amounts =
      bytes.value_or(AmountsInBytes{KilobytesAsBytes(user.kbup), KilobytesAsBytes(user.kbdown)});
  EncodeFixed32(p + off::kBytesup, amounts.up);
  EncodeFixed32(p + off::kBytesdown, amounts.down);
  return std::string(reinterpret_cast<const char*>(record.data()), record.size());
}

std::string UserFile(std::span<const User> users) {
  std::string bytes;
  bytes.reserve(users.size() * kUserrecSize);
  for (const User& user : users) bytes += EncodeUser(user);
  return bytes;
}

std::string UserFile(std::initializer_list<User> users) {
  return UserFile(std::span<const User>(users.begin(), users.size()));
}

User UserWithCalls(std::string_view name, std::uint32_t calls) {
  User user;
  user.username = std::string(name);
  user.calls = calls;
  return user;
}

std::string EncodeConfig(const Confrec& config) {
  ConfrecImage image = EncodeConfrec(config);
  return std::string(reinterpret_cast<const char*>(image.data()), image.size());
}

void SetBoardPaths(Confrec& config, const std::string& dir) {
  SetFieldText(config.userfile, dir + "/users.dat");
  SetFieldText(config.toplistfile, dir + "/apex.ans");
  SetFieldText(config.bottomlistfile, dir + "/dregs.ans");
  SetFieldText(config.statsfile, dir + "/tally.ans");
}

Confrec PlainConfig(const std::string& dir, std::int16_t userstoshow) {
  Confrec c;
  c.userstoshow = userstoshow;
  c.callpoints = 1.0f;
  SetBoardPaths(c, dir);
  return c;
}

}  // namespace vexal::testing
