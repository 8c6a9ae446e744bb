// Test support: a console over an input held in memory, for running the
// editor's dialogue in-process (in tests and in the editor's fuzz target).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "editor/console.h"

namespace vexal {

/// A console over an input held in memory that records everything written.
/// With `max_reads`, every key or line read after that many reports the end
/// of input, so a dialogue can be cut off at any read.
class ScriptedConsole : public ByteStreamConsole {
 public:
  explicit ScriptedConsole(std::string input, std::optional<std::size_t> max_reads = std::nullopt)
      : input_(std::move(input)), max_reads_(max_reads) {}

  void Write(std::string_view text) override { output_.append(text); }
  void Flush() override { ++flushes_; }

  /// Everything written so far.
  const std::string& output() const { return output_; }
  /// The number of key and line reads made so far.
  std::size_t reads() const { return reads_; }
  /// The number of flushes so far (every read makes one).
  std::size_t flushes() const { return flushes_; }

 protected:
  Key DoReadKey() override;
  std::optional<std::string> DoReadLine() override;
  std::optional<unsigned char> NextByte() override;

 private:
  /// Counts one read; false once the bound has been reached.
  bool TakeRead();

  std::string input_;
  std::size_t pos_ = 0;
  std::optional<std::size_t> max_reads_;
  std::size_t reads_ = 0;
  std::size_t flushes_ = 0;
  std::string output_;
};

}  // namespace vexal
