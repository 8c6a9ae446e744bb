/*
 * Encodes user accounts as 273-byte records and joins them into a file image. EncodeUser273 fills
 * a record with the filler, then writes the name, the state and the figures over it, so that bytes
 * outside those fields keep the filler. UserFile273 appends the records in order and leaves the
 * filler at its default.
 */
#include "tests/support/user273.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace vexal::testing {
namespace {

/// Writes `value` little-endian into `bytes` bytes at `offset`.
void Put(std::string& record, std::size_t offset, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    record[offset + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xff);
  }
}

}  // namespace

std::string EncodeUser273(const User273& account, unsigned char filler) {
  const User& u = account.user;
  // Two bytes hold the time bank, and Put would drop the higher bits of a larger value without
  // notice: 65536 would become 0.
  if (u.timeinbank > 0xFFFF) throw std::out_of_range("a 273-byte record holds a 16-bit time bank");
  std::string record(273, static_cast<char>(filler));
  const std::size_t n = std::min<std::size_t>(u.username.size(), 30);
  record.replace(0, n, u.username, 0, n);
  // A name of 30 bytes or more is cut to 30 and gets no NUL.
  if (n < 30) record[n] = '\0';
  record[142] = static_cast<char>(account.state);
  Put(record, 157, u.timeinbank, 2);
  Put(record, 161, u.calls, 4);
  Put(record, 169, u.msgsleft, 4);
  Put(record, 193, u.filesup, 4);
  Put(record, 201, u.filesdown, 4);
  Put(record, 209, u.kbup, 4);
  Put(record, 217, u.kbdown, 4);
  Put(record, 225, u.resume, 4);
  return record;
}

std::string UserFile273(std::span<const User273> accounts) {
  std::string bytes;
  bytes.reserve(accounts.size() * 273);
  for (const User273& account : accounts) bytes += EncodeUser273(account);
  return bytes;
}

std::string UserFile273(std::initializer_list<User273> accounts) {
  return UserFile273(std::span<const User273>(accounts.begin(), accounts.size()));
}

}  // namespace vexal::testing
