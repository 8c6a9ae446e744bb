// Test support: the records of a board as bytes, the configuration and the
// users in both layouts. The user records are written byte by byte at offsets
// of their own, not taken from the generator's sources, so that a decoder
// that reads the wrong offset is caught. Every byte that the generator does
// not read holds kUserFiller (unless a test asks for another filler), so that
// a reader which strays outside its fields is noticed.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/confrec.h"

namespace vexal::testing {

/// A user record to be written: a name and the eight figures that the
/// generator reads, the same for both layouts.
struct User {
  std::string username;
  std::uint32_t calls = 0;
  std::uint32_t msgsleft = 0;
  std::uint32_t filesup = 0;
  std::uint32_t filesdown = 0;
  std::uint32_t timeinbank = 0;
  std::uint32_t resume = 0;
  std::uint32_t kbup = 0;  // whole kilobytes of 1024 bytes
  std::uint32_t kbdown = 0;
};

inline constexpr unsigned char kUserFiller = 0xA5;

/// The two amounts as the 239-byte layout holds them, in bytes, for a record
/// whose amounts are not whole kilobytes.
struct AmountsInBytes {
  std::uint32_t up = 0;
  std::uint32_t down = 0;
};

/// The 239 bytes of `user`'s record in the older layout: a name of up to 155 bytes (a shorter name
/// gets its NUL), the six counters (each must fit in 16 bits) and the two
/// amounts, `bytes` when given and otherwise user.kbup and user.kbdown whole
/// kilobytes (which must fit in 32 bits as bytes). Throws std::out_of_range
/// for a figure that the layout cannot hold.
std::string EncodeUser(const User& user, std::optional<AmountsInBytes> bytes = std::nullopt);

/// An older user file: one record per user, in order.
std::string UserFile(std::span<const User> users);
std::string UserFile(std::initializer_list<User> users);

/// A user of a current (273-byte) user file: the fields of a User (a name of
/// up to 30 bytes, a time bank that fits in 16 bits) and the account state
/// that this layout adds; states 2 and 3 are deleted accounts.
struct CurrentUser {
  User user;
  unsigned char state = 0;
};

/// The 273 bytes of `account`'s record in the current layout. Throws
/// std::out_of_range for a time bank above 65535.
std::string EncodeCurrentUser(const CurrentUser& account, unsigned char filler = kUserFiller);

/// A current user file: one record per account, in order.
std::string CurrentUserFile(std::span<const CurrentUser> accounts);
std::string CurrentUserFile(std::initializer_list<CurrentUser> accounts);

/// A user whose only figure is `calls`: with weights that give one point per
/// call, these are the user's points.
User UserWithCalls(std::string_view name, std::uint32_t calls);

/// The 691 bytes of `config`.
std::string EncodeConfig(const Confrec& config);

/// The three paths of a configuration's period block.
struct PeriodPaths {
  std::string week;
  std::string month;
  std::string snapshots;
};

/// A 1003-byte configuration file: `config`, the tail block naming
/// `record_size` and the period block holding `paths`, written at the
/// literal offsets 691 and 699 (the paths at 703, 803 and 903).
std::string EncodeConfigWithPeriods(const Confrec& config, const PeriodPaths& paths,
                                    std::uint16_t record_size = 239);

/// A 1107-byte configuration file: EncodeConfigWithPeriods and the web block
/// naming `web_folder`, written at the literal offset 1003 (the folder at 1007).
std::string EncodeConfigWithWebFolder(const Confrec& config, const PeriodPaths& paths,
                                      const std::string& web_folder,
                                      std::uint16_t record_size = 239);

/// The three paths of a configuration's FIVES block.
struct FivesPaths {
  std::string fives;
  std::string week_fives;
  std::string month_fives;
};

/// A 1411-byte configuration file: EncodeConfigWithWebFolder and the FIVES
/// block holding `paths`, written at the literal offset 1107 (the paths at
/// 1111, 1211 and 1311).
std::string EncodeConfigWithFives(const Confrec& config, const PeriodPaths& periods,
                                  const std::string& web_folder, const FivesPaths& paths,
                                  std::uint16_t record_size = 239);

/// The six point weights of a configuration.
struct PointWeights {
  float kbup = 0.0f;
  float kbdown = 0.0f;
  float call = 0.0f;
  float fileup = 0.0f;
  float filedown = 0.0f;
  float msg = 0.0f;
};

/// Sets the six point weights of `config` to `weights`: the one place where
/// tests set them.
void SetPointWeights(Confrec& config, const PointWeights& weights);

/// Points the four paths of `config` at users.dat, apex.ans, dregs.ans and
/// tally.ans in `dir`.
void SetBoardPaths(Confrec& config, const std::string& dir);

/// A configuration whose four paths name users.dat, apex.ans, dregs.ans and
/// tally.ans in `dir`, with one point per call and every other weight 0, and
/// every colour slot empty.
Confrec PlainConfig(const std::string& dir, std::int16_t userstoshow);

}  // namespace vexal::testing
