// Test helpers for the generator: a deterministic builder of user files and
// configurations, and the named ANSI texts that keep expected bulletins
// readable.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/confrec.h"
#include "generator/text_out.h"
#include "generator/userrec.h"
#include "tests/support/files.h"

namespace vexal::testing {

// Named escapes, so that expected bulletin text reads like the bulletin.
#define ESC "\x1b"
#define BOLD_WHITE ESC "[1;37m"
#define BOLD_CYAN ESC "[1;36m"
#define BOLD_GREEN ESC "[1;32m"
#define BOLD_RED ESC "[1;31m"
#define WHITE ESC "[0;37m"
#define CRLF "\r\n"
// 79 and 76 CP437 horizontal line bytes: the rules of the list and TALLY bulletins.
#define RULE10 "\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4"
#define LIST_RULE \
  RULE10 RULE10 RULE10 RULE10 RULE10 RULE10 RULE10 "\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4"
#define TALLY_RULE RULE10 RULE10 RULE10 RULE10 RULE10 RULE10 RULE10 "\xc4\xc4\xc4\xc4\xc4\xc4"

/// A device on which every write fails with ENOSPC.
inline constexpr char kFullDevice[] = "/dev/full";

/// Appends one encoded record per user, in order.
std::string EncodeUsers(const std::vector<UserrecFields>& users);

/// A user whose only figure is `calls`: with weights that give one point per
/// call, these are the user's points.
UserrecFields UserWithCalls(std::string name, std::uint16_t calls);

/// A configuration whose four paths name users.dat, apex.ans, dregs.ans and
/// tally.ans in `dir`, with one point per call and every other weight 0, and
/// every colour slot empty.
Confrec PlainConfig(const std::string& dir, std::int16_t userstoshow);

std::string EncodeConfig(const Confrec& config);

/// A ByteSink that keeps what it is given.
class StringSink : public ByteSink {
 public:
  void Put(std::string_view bytes) override { text.append(bytes); }
  std::string text;
};

}  // namespace vexal::testing
