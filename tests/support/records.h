// Test support: the two records of a board as bytes. Users are written with
// the generator's own Userrec fields (UserrecOf<std::string>, which owns its
// name); every byte that the generator does not read holds kUserFiller, so
// that a reader which strays outside its fields is noticed.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "common/confrec.h"
#include "generator/userrec.h"

namespace vexal::testing {

/// A user record to be written: a name of up to 155 bytes (shorter names get
/// their NUL) and the eight figures.
using User = UserrecOf<std::string>;

inline constexpr unsigned char kUserFiller = 0xA5;

/// The 239 bytes of `user`'s record.
std::string EncodeUser(const User& user);

/// A user file: one record per user, in order.
std::string UserFile(std::span<const User> users);
std::string UserFile(std::initializer_list<User> users);

/// A user whose only figure is `calls`: with weights that give one point per
/// call, these are the user's points.
User UserWithCalls(std::string_view name, std::uint16_t calls);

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
