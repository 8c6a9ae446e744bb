// Test support: user files of the board's current 273-byte layout. The
// records are written byte by byte at offsets of their own, not taken from
// the generator's sources, so that a decoder that reads the wrong offset is
// caught. As in records.h, every byte the generator does not read holds
// kUserFiller unless a test asks for another filler.
#pragma once

#include <initializer_list>
#include <span>
#include <string>

#include "tests/support/records.h"

namespace vexal::testing {

/// A user of a 273-byte user file: the fields of a User (a name of up to 30
/// bytes, a time bank that fits in 16 bits) and the account state that this
/// layout adds; states 2 and 3 are deleted accounts.
struct User273 {
  User user;
  unsigned char state = 0;
};

/// The 273 bytes of `account`'s record. Throws std::out_of_range for a time
/// bank above 65535.
std::string EncodeUser273(const User273& account, unsigned char filler = kUserFiller);

/// A 273-byte user file: one record per account, in order.
std::string UserFile273(std::span<const User273> accounts);
std::string UserFile273(std::initializer_list<User273> accounts);

}  // namespace vexal::testing
