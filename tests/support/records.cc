/*
 * Builds the user and configuration files of the tests as byte strings, with the fields at literal
 * offsets. A user record starts full of filler and its fields are written over it. The
 * configuration encoders build on one another: the FIVES image extends the web image, which
 * extends the period image, which extends the plain record. Figures and paths too large for their
 * fields throw std::out_of_range, while overlong user names are cut.
 */
#include "tests/support/records.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <utility>

namespace vexal::testing {
namespace {

/// Writes `value` little-endian into `bytes` bytes at `offset`.
void Put(std::string& record, std::size_t offset, std::uint32_t value, int bytes) {
  // Higher bytes of `value` that do not fit are dropped silently, so callers check 16-bit figures
  // first. 0x1234 in 2 bytes is stored as 34 12.
  for (int i = 0; i < bytes; ++i) {
    record[offset + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xff);
  }
}

std::uint16_t Counter16(std::uint32_t figure) {
  if (figure > 0xFFFF) throw std::out_of_range("a 239-byte record holds 16-bit counters");
  return static_cast<std::uint16_t>(figure);
}

std::uint32_t KilobytesAsBytes(std::uint32_t kb) {
  // The shift comes before the comparison, so the limit is 4194303 KB (4294966272 bytes); 4194304
  // KB would wrap to 0.
  if (kb > 0xFFFFFFFFu >> 10) throw std::out_of_range("a 239-byte record holds 32-bit bytes");
  return kb << 10;
}

}  // namespace

std::string EncodeUser(const User& user, std::optional<AmountsInBytes> bytes) {
  std::string record(239, static_cast<char>(kUserFiller));
  const std::size_t n = std::min<std::size_t>(user.username.size(), 155);
  record.replace(0, n, user.username, 0, n);
  // A name of 155 bytes or more fills the field and gets no NUL; behind the NUL of a shorter one
  // the filler stays.
  if (n < 155) record[n] = '\0';
  Put(record, 155, Counter16(user.calls), 2);
  Put(record, 157, Counter16(user.msgsleft), 2);
  Put(record, 159, Counter16(user.filesup), 2);
  Put(record, 161, Counter16(user.filesdown), 2);
  Put(record, 173, Counter16(user.timeinbank), 2);
  Put(record, 175, Counter16(user.resume), 2);
  // value_or has its argument computed even when `bytes` is given, so kbup and kbdown must pass
  // the range check in either case.
  const AmountsInBytes amounts =
      bytes.value_or(AmountsInBytes{KilobytesAsBytes(user.kbup), KilobytesAsBytes(user.kbdown)});
  Put(record, 203, amounts.up, 4);
  Put(record, 207, amounts.down, 4);
  return record;
}

std::string UserFile(std::span<const User> users) {
  std::string bytes;
  bytes.reserve(users.size() * 239);
  for (const User& user : users) bytes += EncodeUser(user);
  return bytes;
}

std::string UserFile(std::initializer_list<User> users) {
  return UserFile(std::span<const User>(users.begin(), users.size()));
}

std::string EncodeCurrentUser(const CurrentUser& account, unsigned char filler) {
  const User& u = account.user;
  // The time bank is the one figure with two bytes here; the others have four and take any 32-bit
  // value.
  if (u.timeinbank > 0xFFFF) throw std::out_of_range("a 273-byte record holds a 16-bit time bank");
  std::string record(273, static_cast<char>(filler));
  const std::size_t n = std::min<std::size_t>(u.username.size(), 30);
  record.replace(0, n, u.username, 0, n);
  if (n < 30) record[n] = '\0';
  record[142] = static_cast<char>(account.state);
  Put(record, 157, u.timeinbank, 2);
  Put(record, 161, u.calls, 4);
  Put(record, 169, u.msgsleft, 4);
  Put(record, 193, u.filesup, 4);
  Put(record, 201, u.filesdown, 4);
  // The amounts go in as kilobytes, without the shift to bytes that EncodeUser makes.
  Put(record, 209, u.kbup, 4);
  Put(record, 217, u.kbdown, 4);
  Put(record, 225, u.resume, 4);
  return record;
}

std::string CurrentUserFile(std::span<const CurrentUser> accounts) {
  std::string bytes;
  bytes.reserve(accounts.size() * 273);
  for (const CurrentUser& account : accounts) bytes += EncodeCurrentUser(account);
  return bytes;
}

std::string CurrentUserFile(std::initializer_list<CurrentUser> accounts) {
  return CurrentUserFile(std::span<const CurrentUser>(accounts.begin(), accounts.size()));
}

User UserWithCalls(std::string_view name, std::uint32_t calls) {
  User user;
  user.username = std::string(name);
  user.calls = calls;
  return user;
}

std::string EncodeConfig(const Confrec& config) {
  ConfrecImage image = EncodeConfrec(config);
  // The explicit size keeps zero bytes within the image, where a C string would end.
  return std::string(reinterpret_cast<const char*>(image.data()), image.size());
}

std::string EncodeConfigWithPeriods(const Confrec& config, const PeriodPaths& paths,
                                    std::uint16_t record_size) {
  std::string file = EncodeConfig(config);
  // The zeros added here end the paths and fill the bytes that nothing below writes, such as 697
  // and 698.
  file.resize(1003, '\0');
  file.replace(691, 4, "VXE1");
  // Low byte first: the default 239 gives EF 00.
  file[695] = static_cast<char>(record_size & 0xff);
  file[696] = static_cast<char>(record_size >> 8);
  file.replace(699, 4, "VXH1");
  for (const auto& [at, path] : {std::pair<std::size_t, const std::string&>{703, paths.week},
                                 {803, paths.month},
                                 {903, paths.snapshots}}) {
    // The path fields are 100 bytes apart, so a path of 99 bytes still leaves a NUL before the
    // next field. The replacement has the same length as the bytes it covers, which keeps later
    // offsets in place.
    if (path.size() >= 100) throw std::out_of_range("a period path of 100 bytes or more");
    file.replace(at, path.size(), path);
  }
  return file;
}

std::string EncodeConfigWithWebFolder(const Confrec& config, const PeriodPaths& paths,
                                      const std::string& web_folder, std::uint16_t record_size) {
  std::string file = EncodeConfigWithPeriods(config, paths, record_size);
  if (web_folder.size() >= 100) throw std::out_of_range("a web folder of 100 bytes or more");
  // The folder's field runs from 1007 for 100 bytes, its NUL included, up to 1107, where the FIVES
  // block starts.
  file.resize(1107, '\0');
  file.replace(1003, 4, "VXW1");
  file.replace(1007, web_folder.size(), web_folder);
  return file;
}

std::string EncodeConfigWithFives(const Confrec& config, const PeriodPaths& periods,
                                  const std::string& web_folder, const FivesPaths& paths,
                                  std::uint16_t record_size) {
  std::string file = EncodeConfigWithWebFolder(config, periods, web_folder, record_size);
  // Three path fields of 100 bytes follow the tag: 1111 + 300 = 1411.
  file.resize(1411, '\0');
  file.replace(1107, 4, "VXF1");
  for (const auto& [at, path] : {std::pair<std::size_t, const std::string&>{1111, paths.fives},
                                 {1211, paths.week_fives},
                                 {1311, paths.month_fives}}) {
    if (path.size() >= 100) throw std::out_of_range("a FIVES path of 100 bytes or more");
    file.replace(at, path.size(), path);
  }
  return file;
}

void SetPointWeights(Confrec& config, const PointWeights& weights) {
  // All six weights are overwritten, so one left out of the initializer becomes 0 and does not
  // keep its old value.
  config.kbuppoints = weights.kbup;
  config.kbdownpoints = weights.kbdown;
  config.callpoints = weights.call;
  config.fileuppoints = weights.fileup;
  config.filedownpoints = weights.filedown;
  config.msgpoints = weights.msg;
}

void SetBoardPaths(Confrec& config, const std::string& dir) {
  // The constructor of Board builds the same four names for its members, so a change here must be
  // made there too.
  SetFieldText(config.userfile, dir + "/users.dat");
  SetFieldText(config.toplistfile, dir + "/apex.ans");
  SetFieldText(config.bottomlistfile, dir + "/dregs.ans");
  SetFieldText(config.statsfile, dir + "/tally.ans");
}

Confrec PlainConfig(const std::string& dir, std::int16_t userstoshow) {
  Confrec c;
  c.userstoshow = userstoshow;
  SetPointWeights(c, {.call = 1.0f});
  SetBoardPaths(c, dir);
  return c;
}

}  // namespace vexal::testing
