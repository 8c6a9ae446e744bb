// Why a file could not be opened, read or written, in the words the programs
// report: the system's reason for an errno value, or one of the few reasons
// that the programs find themselves.
#pragma once

#include <string>

namespace vexal {

class FileError {
 public:
  /// No error yet; filled in by whatever fails.
  FileError() = default;
  /// The error that errno holds now.
  static FileError FromErrno();
  /// The error with errno value `code`.
  static FileError Of(int code);
  /// A lock that another process holds on the file.
  static FileError Locked();
  /// A device, pipe or socket where a file that can be reread is needed.
  static FileError NotRegular();
  /// A symbolic link that belongs to another account than the user who runs
  /// the program and root, which a program that writes does not follow.
  static FileError ForeignLink();
  /// A reason that the program found itself, such as "the run log, not a
  /// bulletin".
  static FileError Because(std::string reason);

  /// The reason as the programs report it: the C library's text for an errno
  /// value ("No such file or directory"), "locked by another process" or "not
  /// a regular file", "a symbolic link owned by another user", or the reason
  /// given to Because.
  std::string Reason() const;

  /// True for the errno value `code`.
  bool IsErrno(int code) const { return kind_ == Kind::kErrno && code_ == code; }
  /// True for a lock that another process holds.
  bool IsLocked() const { return kind_ == Kind::kLocked; }
  /// True for a device, pipe or socket refused as not a regular file.
  bool IsNotRegular() const { return kind_ == Kind::kNotRegular; }

 private:
  enum class Kind { kErrno, kLocked, kNotRegular, kForeignLink, kOwn };
  FileError(Kind kind, int code) : kind_(kind), code_(code) {}

  Kind kind_ = Kind::kErrno;
  int code_ = 0;
  std::string reason_;  // for kOwn
};

}  // namespace vexal
