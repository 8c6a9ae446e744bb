// Test support: the two records of a board as bytes. Users are written with
// the generator's own Userrec fields (UserrecOf<std::string>, which owns its
// name); every byte that the generator does not read holds kUserFiller, so
// that a reader which strays outside its fields is noticed.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/confrec.h"
#include "generator/userrec.h"

namespace vexal::testing {

/// A user record to be written: a name and the eight figures. The same fields
/// serve both layouts; user273.h writes the 273-byte one.
using User = UserrecOf<std::string>;

inline constexpr unsigned char kUserFiller = 0xA5;

/// The two amounts as the 239-byte layout holds them, in bytes, for a record
/// whose amounts are not whole kilobytes.
struct AmountsInBytes {
  std::uint32_t up = 0;
  std::uint32_t down = 0;
};

/// The 239 bytes of `user`'s record: a name of up to 155 bytes (a shorter name
/// gets its NUL), the six counters (each must fit in 16 bits) and the two
/// amounts, `bytes` when given and otherwise user.kbup and user.kbdown whole
/// kilobytes (which must fit in 32 bits as bytes). Throws std::out_of_range
/// for a figure that the layout cannot hold.
std::string EncodeUser(const User& user, std::optional<AmountsInBytes> bytes = std::nullopt);

/// A user file: one record per user, in order.
std::string UserFile(std::span<const User> users);
std::string UserFile(std::initializer_list<User> users);

/// A user whose only figure is `calls`: with weights that give one point per
/// call, these are the user's points.
User UserWithCalls(std::string_view name, std::uint32_t calls);

/// The 691 bytes of `config`.
std::string EncodeConfig(const Confrec& config);

/// Points the four paths of `config` at users.dat, apex.ans, dregs.ans and
/// tally.ans in `dir`.
void SetBoardPaths(Confrec& config, const std::string& dir);

/// A configuration whose four paths name users.dat, apex.ans, dregs.ans and
/// tally.ans in `dir`, with one point per call and every other weight 0, and
/// every colour slot empty.
Confrec PlainConfig(const std::string& dir, std::int16_t userstoshow);

}  // namespace vexal::testing
