/*
 * Turns user and configuration values into the exact bytes the generator reads, so a test can
 * write them to disk and run over them. A list of n users gives n * kUserrecSize bytes, and an
 * empty list an empty string.
 */
#include "board.h"

#include <gtest/gtest.h>

namespace vexal::testing {

std::string EncodeUsers(const std::vector<UserrecFields>& users) {
  std::string bytes;
  std::array<unsigned char, kUserrecSize> record;
  for (const UserrecFields& user : users) {
    EncodeUserrec(user, record);
    // The explicit size keeps NUL bytes inside a record, and the copy leaves the buffer free for
    // the next user.
    bytes.append(reinterpret_cast<const char*>(record.data()), record.size());
  }
  return bytes;
}

UserrecFields UserWithCalls(std::string name, std::uint16_t calls) {
  UserrecFields user;
  user.name = std::move(name);
  user.calls = calls;
  return user;
}

Confrec PlainConfig(const std::string& dir, std::int16_t userstoshow) {
  Confrec c;
  c.userstoshow = userstoshow;
  c.callpoints = 1.0f;
  SetFieldText(c.userfile, dir + "/users.dat");
  SetFieldText(c.toplistfile, dir + "/apex.ans");
  SetFieldText(c.bottomlistfile, dir + "/dregs.ans");
  SetFieldText(c.statsfile, dir + "/tally.ans");
  return c;
}

std::string EncodeConfig(const Confrec& config) {
  ConfrecImage image = EncodeConfrec(config);
  return std::string(reinterpret_cast<const char*>(image.data()), image.size());
}

}  // namespace vexal::testing
