// Test support: the named ANSI texts that keep expected bulletins readable, a
// sink that keeps what a bulletin writer writes.
#pragma once

#include <string>
#include <string_view>

#include "generator/text_out.h"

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

/// A ByteSink that keeps what it is given.
class StringSink : public ByteSink {
 public:
  void Put(std::string_view bytes) override { text.append(bytes); }
  std::string text;
};

}  // namespace vexal::testing
