// Every way a run of the built vexal fails before or while it writes the
// bulletins and the web pages, in one table: the console text, the run log,
// the reason on standard error and what is left of each bulletin and page.
// A case that fails before anything is written is also run as vexal --check,
// which must say the same console line and reason and touch nothing. The
// permission cases only mean something without root's override, so when the
// tests run as root each run is made as nobody, on files given to nobody.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>

#include "common/path.h"
#include "common/unique_fd.h"
#include "tests/faults/fault_env.h"
#include "tests/support/bulletin_text.h"
#include "tests/support/version.h"

namespace vexal::faults {
namespace {

constexpr char kOldApex[] = "old APEX\r\n";
constexpr char kOldDregs[] = "old DREGS\r\n";
constexpr char kOldTally[] = "old TALLY\r\n";
constexpr char kOldPage[] = "<p>yesterday's page</p>\n";

/// What a bulletin holds after the run.
enum class Left {
  kOld,      // its content from before the run
  kEmpty,    // emptied, nothing written
  kWritten,  // a whole bulletin
  kAbsent,   // no file: none was there, and the run left none
  kBroken,   // the board's path is what the case broke (a directory): not looked at
};

/// What a case needs of the machine beyond the board.
enum class Needs {
  kNothing,
  kRoot,         // to give a file to an account that is neither the run's nor root
  kFullDevice,   // a writable device on which every write fails
  kFailingRead,  // /proc/self/mem, whose read at offset 0 fails
};

struct Case {
  const char* name;
  Needs needs;
  /// Breaks the board (already in place with old bulletins); returns the path
  /// that the messages name. A case that clears config_path runs vexal
  /// without an argument. `held` may keep a descriptor open for the run.
  std::function<std::string(const TempDir&, Board&, std::optional<UniqueFd>& held)> setup;
  // The texts, with every "%s" standing for that path:
  const char* console;
  /// The log after the version line; nullptr when no log is written.
  const char* log;
  /// The line on standard error; "" when there is none.
  const char* reason;
  Left apex, dregs, tally;
  /// Runs after the board has been given to nobody, when something must
  /// belong to yet another account.
  std::function<void(const TempDir&, Board&)> after_give = nullptr;
  /// Bulletins beyond APEX, DREGS and TALLY that the run must have written
  /// whole and new: each file (in the board's folder) with its title.
  std::vector<std::pair<const char*, const char*>> written_too = {};
};

/// An account that is neither root nor nobody, for a file of another user.
constexpr uid_t kOtherUid = 4242;

UniqueFd LockedFile(const std::string& path, int how) {
  UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT, 0644));
  if (::flock(fd.get(), how) != 0) ADD_FAILURE() << "cannot lock " << path;
  return fd;
}

/// The bytes of the configuration at `path` when it is a plain file: a FIFO
/// or a device is not read.
std::optional<std::string> ConfigBytes(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return ReadFile(path);
}

#define APEX_BLOCK                                                                              \
  "* APEX bulletin is now being written" CRLF "confrec.userstoshow=1" CRLF "usercounter=0" CRLF \
  "APEX header written" CRLF "User added to bulletin" CRLF "usercounter=1" CRLF                 \
  "APEX footer written" CRLF

#define DREGS_AND_TALLY_BLOCKS                                                                    \
  "* DREGS bulleting is now being written" CRLF "confrec.userstoshow=1" CRLF "usercounter=0" CRLF \
  "DREGS header written" CRLF "User added to bulletin" CRLF "usercounter=1" CRLF                  \
  "DREGS footer written" CRLF "* DREGS bulletin has been created" CRLF                            \
  "* TALLY bulletin is now being written" CRLF "TALLY header written" CRLF                        \
  "TALLY first part written" CRLF "TALLY second part written" CRLF

/// Gives the board WEEK and MONTH bulletins and a snapshot folder in `dir`.
testing::PeriodPaths& WithPeriods(const TempDir& dir, Board& b) {
  b.periods = testing::PeriodPaths{
      .week = dir.File("week.ans"), .month = dir.File("month.ans"), .snapshots = dir.File("snaps")};
  return *b.periods;
}

/// Gives the board the FIVES bulletins fives.ans, weekfives.ans and
/// monthfives.ans in `dir`.
testing::FivesPaths& WithFives(const TempDir& dir, Board& b) {
  b.fives = testing::FivesPaths{.fives = dir.File("fives.ans"),
                                .week_fives = dir.File("weekfives.ans"),
                                .month_fives = dir.File("monthfives.ans")};
  return *b.fives;
}

/// Gives the board a web folder `web` (within `dir` unless absolute, made
/// when `made`) holding yesterday's pages of APEX, DREGS and TALLY.
std::string WithWeb(const TempDir& dir, Board& b, const std::string& web, bool made = true) {
  b.web_folder = web.starts_with("/") || web == "." ? web : dir.File(web);
  if (made) {
    if (!testing::FileExists(*b.web_folder)) MakeDirectory(*b.web_folder, 0755);
    for (const char* page : {"apex.html", "dregs.html", "tally.html", "index.html"}) {
      const std::string path = PathInFolder(*b.web_folder, page);
      if (!testing::FileExists(path)) WriteFile(path, kOldPage);
    }
  }
  b.WriteConfig();
  return *b.web_folder;
}

constexpr char kFolderOpen[] = "Can't open folder %s!\n";
constexpr char kFolderOpenLog[] = "* ERROR: Can't open snapshot folder %s!" CRLF;
constexpr char kWebFolderOpenLog[] = "* ERROR: Can't open web folder %s!" CRLF;
constexpr char kConfigOpen[] = "Can't open file %s for rb!\n";
constexpr char kConfigOpenLog[] = "* ERROR: Can't open file %s for binary read!" CRLF;
constexpr char kConfigRead[] = "FATAL ERROR: CAN'T READ CONFIGURATION FILE %s!!!\n";
constexpr char kConfigReadLog[] = "* ERROR: Can't read configuration file %s!" CRLF;
constexpr char kUserOpen[] = "FATAL ERROR: CAN'T OPEN BBBS USER FILE %s!!!\n";
constexpr char kUserOpenLog[] = "* ERROR: Can't open BBBS user file %s for binary read!" CRLF;
constexpr char kBulletinOpen[] = "Can't open file %s for writing!\n";
constexpr char kBulletinOpenLog[] = "* ERROR: Can't open file %s for text write!" CRLF;

using L = Left;

const Case kCases[] =
    {
        {"no argument", Needs::kNothing,
         [](auto&, Board& b, auto&) {
           b.config_path.clear();
           return std::string();
         },
         "Error: Not enough parameters!\nUSAGE: APEX <cfgfile>\n",
         "* ERROR: Not enough parameters!" CRLF, "", L::kOld, L::kOld, L::kOld},
        {"configuration missing", Needs::kNothing,
         [](const TempDir& dir, Board& b, auto&) { return b.config_path = dir.File("none.cfg"); },
         kConfigOpen, kConfigOpenLog, "vexal: %s: No such file or directory\n", L::kOld, L::kOld,
         L::kOld},
        {"configuration path is a directory", Needs::kNothing,
         [](const TempDir& dir, Board& b, auto&) {
           b.config_path = dir.File("cfgdir");
           MakeDirectory(b.config_path, 0755);
           return b.config_path;
         },
         kConfigOpen, kConfigOpenLog, "vexal: %s: Is a directory\n", L::kOld, L::kOld, L::kOld},
        {"configuration without read permission", Needs::kNothing,
         [](auto&, Board& b, auto&) {
           ::chmod(b.config_path.c_str(), 0);
           return b.config_path;
         },
         kConfigOpen, kConfigOpenLog, "vexal: %s: Permission denied\n", L::kOld, L::kOld, L::kOld},
        {"configuration held exclusively by the editor", Needs::kNothing,
         [](auto&, Board& b, auto& held) {
           held.emplace(LockedFile(b.config_path, LOCK_EX));
           return b.config_path;
         },
         kConfigOpen, kConfigOpenLog, "vexal: %s: locked by another process\n", L::kOld, L::kOld,
         L::kOld},
        {"configuration of 690 bytes", Needs::kNothing,
         [](auto&, Board& b, auto&) {
           WriteFile(b.config_path, b.ConfigImage().substr(0, kConfrecSize - 1));
           return b.config_path;
         },
         "FATAL ERROR: CAN'T READ CONFIGURATION FILE %s!!!\n",
         "* ERROR: Can't read configuration file %s!" CRLF,
         "vexal: %s is not a configuration file (690 bytes)\n", L::kOld, L::kOld, L::kOld},
        {"configuration path names a bulletin", Needs::kNothing,
         [](auto&, Board& b, auto&) {
           WriteFile(b.config_path, std::string(kConfrecSize, 'x') + "\x1b[0m\r\n");
           return b.config_path;
         },
         "FATAL ERROR: CAN'T READ CONFIGURATION FILE %s!!!\n",
         "* ERROR: Can't read configuration file %s!" CRLF,
         "vexal: %s is not a configuration file (697 bytes)\n", L::kOld, L::kOld, L::kOld},
        {"configuration that cannot be read", Needs::kNothing,
         [](const TempDir& dir, Board& b, auto&) {
           // Its start is no mapped address: every read of it fails. A link to
           // it keeps the run log in the board's folder.
           b.config_path = dir.File("mem.cfg");
           std::filesystem::create_symlink("/proc/self/mem", b.config_path);
           return b.config_path;
         },
         "FATAL ERROR: CAN'T READ CONFIGURATION FILE %s!!!\n",
         "* ERROR: Can't read configuration file %s!" CRLF, "vexal: %s: Input/output error\n",
         L::kOld, L::kOld, L::kOld},
        // Refused by its kind, at once: a FIFO without a writer holds nothing up,
        // a device that reads zeros without end is not read.
        {"configuration path is a FIFO", Needs::kNothing,
         [](auto&, Board& b, auto&) {
           ::unlink(b.config_path.c_str());
           EXPECT_EQ(::mkfifo(b.config_path.c_str(), 0644), 0);
           return b.config_path;
         },
         kConfigRead, kConfigReadLog, "vexal: %s: not a regular file\n", L::kOld, L::kOld,
         L::kOld},
        {"configuration path is a socket", Needs::kNothing,
         [](auto&, Board& b, auto&) {
           ::unlink(b.config_path.c_str());
           MakeSocket(b.config_path);
           return b.config_path;
         },
         kConfigRead, kConfigReadLog, "vexal: %s: not a regular file\n", L::kOld, L::kOld,
         L::kOld},
        {"configuration path is a device", Needs::kNothing,
         [](const TempDir& dir, Board& b, auto&) {
           // A link keeps the run log in the board's folder.
           b.config_path = dir.File("zero.cfg");
           std::filesystem::create_symlink("/dev/zero", b.config_path);
           return b.config_path;
         },
         kConfigRead, kConfigReadLog, "vexal: %s: not a regular file\n", L::kOld, L::kOld,
         L::kOld},
        {"user file missing", Needs::kNothing,
         [](auto&, Board& b, auto&) {
           ::unlink(b.user_path.c_str());
           return b.user_path;
         },
         kUserOpen, kUserOpenLog, "vexal: %s: No such file or directory\n", L::kOld, L::kOld,
         L::kOld},
        {"user file path empty", Needs::kNothing,
         [](auto&, Board& b, auto&) {
           SetFieldText(b.config.userfile, "");
           b.WriteConfig();
           return std::string();
         },
         kUserOpen, kUserOpenLog, "vexal: : No such file or directory\n", L::kOld, L::kOld,
         L::kOld},
        {"user file is a directory", Needs::kNothing,
         [](auto&, Board& b, auto&) {
           ::unlink(b.user_path.c_str());
           MakeDirectory(b.user_path, 0755);
           return b.user_path;
         },
         kUserOpen, kUserOpenLog, "vexal: %s: Is a directory\n", L::kOld, L::kOld, L::kOld},
        {"user file is a device that never ends", Needs::kNothing,
         [](auto&, Board& b, auto&) {
           SetFieldText(b.config.userfile, "/dev/zero");
           b.WriteConfig();
           return std::string("/dev/zero");
         },
         kUserOpen, kUserOpenLog, "vexal: %s: not a regular file\n", L::kOld, L::kOld, L::kOld},
        // Read while every bulletin is held but none emptied: yesterday's lists
        // stay, and the DREGS file that the run created is removed again.
        {"user file that cannot be read, DREGS new", Needs::kFailingRead,
         [](auto&, Board& b, auto&) {
           ::unlink(b.dregs_path.c_str());
           SetFieldText(b.config.userfile, "/proc/self/mem");
           b.WriteConfig();
           return std::string("/proc/self/mem");
         },
         "FATAL ERROR: CAN'T READ BBBS USER FILE %s!!!\n",
         "* ERROR: Can't read BBBS user file %s!" CRLF, "vexal: %s: Input/output error\n", L::kOld,
         L::kAbsent, L::kOld},
        // The other layout's records, plainly: lists of it would be garbage.
        {"user file of 273-byte records where 239 are configured", Needs::kNothing,
         [](auto&, Board& b, auto&) {
           WriteFile(b.user_path, std::string(2 * 273, '\0'));
           return b.user_path;
         },
         "FATAL ERROR: BBBS USER FILE %s HOLDS 273-BYTE RECORDS!!!\n",
         "* ERROR: %s holds 273-byte records, not 239-byte ones; set the record size with key N of "
         "vexalcfg!" CRLF,
         "vexal: %s holds 273-byte records, not 239-byte ones; set the record size with key N of "
         "vexalcfg\n",
         L::kOld, L::kOld, L::kOld},
        {"user file without read permission", Needs::kNothing,
         [](auto&, Board& b, auto&) {
           ::chmod(b.user_path.c_str(), 0);
           return b.user_path;
         },
         kUserOpen, kUserOpenLog, "vexal: %s: Permission denied\n", L::kOld, L::kOld, L::kOld},
        {"APEX in a missing directory", Needs::kNothing,
         [](const TempDir& dir, Board& b, auto&) {
           SetFieldText(b.config.toplistfile, dir.File("no/apex.ans"));
           b.WriteConfig();
           return dir.File("no/apex.ans");
         },
         kBulletinOpen, kBulletinOpenLog, "vexal: %s: No such file or directory\n", L::kOld,
         L::kOld, L::kOld},
        {"APEX file is read-only", Needs::kNothing,
         [](auto&, Board& b, auto&) {
           ::chmod(b.apex_path.c_str(), 0444);
           return b.apex_path;
         },
         kBulletinOpen, kBulletinOpenLog, "vexal: %s: Permission denied\n", L::kOld, L::kOld,
         L::kOld},
        {"APEX held by another writer", Needs::kNothing,
         [](auto&, Board& b, auto& held) {
           held.emplace(LockedFile(b.apex_path, LOCK_SH));
           return b.apex_path;
         },
         kBulletinOpen, kBulletinOpenLog, "vexal: %s: locked by another process\n", L::kOld,
         L::kOld, L::kOld},
        // A bulletin that names one of the board's own files, or an earlier
        // bulletin, is refused before anything is touched.
        {"APEX path is the configuration file", Needs::kNothing,
         [](auto&, Board& b, auto&) {
           SetFieldText(b.config.toplistfile, b.config_path);
           b.WriteConfig();
           return b.config_path;
         },
         kBulletinOpen, kBulletinOpenLog, "vexal: %s: the configuration file, not a bulletin\n",
         L::kOld, L::kOld, L::kOld},
        {"DREGS path is the APEX file", Needs::kNothing,
         [](auto&, Board& b, auto&) {
           SetFieldText(b.config.bottomlistfile, b.apex_path);
           b.WriteConfig();
           return b.apex_path;
         },
         kBulletinOpen, kBulletinOpenLog, "vexal: %s: also the APEX bulletin\n", L::kOld, L::kOld,
         L::kOld},
        {"TALLY path is the user file", Needs::kNothing,
         [](auto&, Board& b, auto&) {
           SetFieldText(b.config.statsfile, b.user_path);
           b.WriteConfig();
           return b.user_path;
         },
         kBulletinOpen, "Can't open file %s for text write!" CRLF,
         "vexal: %s: the BBBS user file, not a bulletin\n", L::kOld, L::kOld, L::kOld},
        {"DREGS path is the run log", Needs::kNothing,
         [](auto&, Board& b, auto&) {
           SetFieldText(b.config.bottomlistfile, b.log_path);
           b.WriteConfig();
           return b.log_path;
         },
         kBulletinOpen, kBulletinOpenLog, "vexal: %s: the run log, not a bulletin\n", L::kOld,
         L::kOld, L::kOld},
        // Not there yet, and named two ways: the same path once resolved.
        {"new TALLY path is the new DREGS path", Needs::kNothing,
         [](const TempDir& dir, Board& b, auto&) {
           ::unlink(b.dregs_path.c_str());
           MakeDirectory(dir.File("sub"), 0755);
           SetFieldText(b.config.statsfile, dir.File("sub/../dregs.ans"));
           b.WriteConfig();
           return dir.File("sub/../dregs.ans");
         },
         kBulletinOpen, "Can't open file %s for text write!" CRLF,
         "vexal: %s: also the DREGS bulletin\n", L::kOld, L::kAbsent, L::kOld},
        {"APEX path is a FIFO", Needs::kNothing,
         [](auto&, Board& b, auto&) {
           ::unlink(b.apex_path.c_str());
           EXPECT_EQ(::mkfifo(b.apex_path.c_str(), 0644), 0);
           return b.apex_path;
         },
         kBulletinOpen, kBulletinOpenLog, "vexal: %s: not a regular file\n", L::kBroken, L::kOld,
         L::kOld},
        // With a reader the open would not fail: refused all the same, by its kind.
        {"DREGS path is a FIFO that someone reads", Needs::kNothing,
         [](auto&, Board& b, auto& held) {
           ::unlink(b.dregs_path.c_str());
           EXPECT_EQ(::mkfifo(b.dregs_path.c_str(), 0644), 0);
           held.emplace(::open(b.dregs_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
           return b.dregs_path;
         },
         kBulletinOpen, kBulletinOpenLog, "vexal: %s: not a regular file\n", L::kOld, L::kBroken,
         L::kOld},
        // Another account's link could point a root run at any file: refused,
        // and neither the link nor what it points at is touched.
        {"APEX path is another user's symbolic link", Needs::kRoot,
         [](const TempDir& dir, Board& b, auto&) {
           WriteFile(dir.File("target.ans"), "not a bulletin");
           ::unlink(b.apex_path.c_str());
           EXPECT_EQ(::symlink("target.ans", b.apex_path.c_str()), 0);
           return b.apex_path;
         },
         kBulletinOpen, kBulletinOpenLog, "vexal: %s: a symbolic link owned by another user\n",
         L::kBroken, L::kOld, L::kOld,
         [](const TempDir& dir, Board& b) {
           EXPECT_EQ(::lchown(b.apex_path.c_str(), kOtherUid, kOtherUid), 0);
           EXPECT_EQ(::lchown(dir.File("target.ans").c_str(), kOtherUid, kOtherUid), 0);
         }},
        // The run's own link is followed: its target replaced, the link kept.
        {"DREGS path is the run's own link, TALLY cannot be held", Needs::kNothing,
         [](const TempDir& dir, Board& b, auto&) {
           WriteFile(dir.File("real-dregs.ans"), kOldDregs);
           ::unlink(b.dregs_path.c_str());
           EXPECT_EQ(::symlink("real-dregs.ans", b.dregs_path.c_str()), 0);
           ::unlink(b.tally_path.c_str());
           MakeDirectory(b.tally_path, 0755);
           return b.tally_path;
         },
         kBulletinOpen, "Can't open file %s for text write!" CRLF, "vexal: %s: Is a directory\n",
         L::kOld, L::kOld, L::kBroken},
        {"DREGS path is a directory", Needs::kNothing,
         [](auto&, Board& b, auto&) {
           ::unlink(b.dregs_path.c_str());
           MakeDirectory(b.dregs_path, 0755);
           return b.dregs_path;
         },
         kBulletinOpen, kBulletinOpenLog, "vexal: %s: Is a directory\n", L::kOld, L::kBroken,
         L::kOld},
        {"DREGS in a read-only directory", Needs::kNothing,
         [](const TempDir& dir, Board& b, auto&) {
           MakeDirectory(dir.File("ro"), 0555);
           b.dregs_path = dir.File("ro/dregs.ans");
           SetFieldText(b.config.bottomlistfile, b.dregs_path);
           b.WriteConfig();
           return b.dregs_path;
         },
         kBulletinOpen, kBulletinOpenLog, "vexal: %s: Permission denied\n", L::kOld, L::kAbsent,
         L::kOld},
        // The TALLY line has no "* ERROR: " in front. The DREGS file that the run
        // created before it met the TALLY path is removed again.
        {"TALLY path is a directory, DREGS new", Needs::kNothing,
         [](auto&, Board& b, auto&) {
           ::unlink(b.dregs_path.c_str());
           ::unlink(b.tally_path.c_str());
           MakeDirectory(b.tally_path, 0755);
           return b.tally_path;
         },
         kBulletinOpen, "Can't open file %s for text write!" CRLF, "vexal: %s: Is a directory\n",
         L::kOld, L::kAbsent, L::kBroken},
        {"APEX on a full device", Needs::kFullDevice,
         [](auto&, Board& b, auto&) {
           SetFieldText(b.config.toplistfile, testing::kFullDevice);
           b.WriteConfig();
           return std::string(testing::kFullDevice);
         },
         "Can't write file %s!\n", APEX_BLOCK "* ERROR: Can't write file %s!" CRLF,
         "vexal: %s: No space left on device\n", L::kOld, L::kOld, L::kOld},
        {"TALLY on a full device: no success line before the failure", Needs::kFullDevice,
         [](auto&, Board& b, auto&) {
           SetFieldText(b.config.statsfile, testing::kFullDevice);
           b.WriteConfig();
           return std::string(testing::kFullDevice);
         },
         "Can't write file %s!\n",
         APEX_BLOCK
         "* APEX bulletin has been created" CRLF "* DREGS bulleting is now being written" CRLF
         "confrec.userstoshow=1" CRLF "usercounter=0" CRLF "DREGS header written" CRLF
         "User added to bulletin" CRLF "usercounter=1" CRLF "DREGS footer written" CRLF
         "* DREGS bulletin has been created" CRLF "* TALLY bulletin is now being written" CRLF
         "TALLY header written" CRLF "TALLY first part written" CRLF
         "TALLY second part written" CRLF "* ERROR: Can't write file %s!" CRLF,
         "vexal: %s: No space left on device\n", L::kWritten, L::kWritten, L::kOld},
        // Nobody reads it: the open fails at once instead of waiting.
    {"run log is a FIFO", Needs::kNothing,
     [](auto&, Board& b, auto&) {
       EXPECT_EQ(::mkfifo(b.log_path.c_str(), 0644), 0);
       return b.log_path;
     },
     "Can't open file %s for at!\n", nullptr, "vexal: %s: No such device or address\n", L::kOld,
     L::kOld, L::kOld},
    {"run log in a read-only directory", Needs::kNothing,
         [](const TempDir& dir, Board& b, auto&) {
           // The log lies beside the configuration, in a folder it cannot write.
           MakeDirectory(dir.File("ro"), 0755);
           b.config_path = dir.File("ro/board.cfg");
           b.log_path = dir.File("ro/vexal.log");
           b.WriteConfig();
           ::chmod(dir.File("ro").c_str(), 0555);
           return b.log_path;
         },
         "Can't open file %s for at!\n", nullptr, "vexal: %s: Permission denied\n", L::kOld,
         L::kOld, L::kOld},
    // The snapshot folder is made or opened, and listed, before any bulletin
    // is touched.
    {"snapshot folder is a file", Needs::kNothing,
     [](const TempDir& dir, Board& b, auto&) {
       const std::string folder = WithPeriods(dir, b).snapshots;
       WriteFile(folder, "x");
       b.WriteConfig();
       return folder;
     },
     kFolderOpen, kFolderOpenLog, "vexal: %s: Not a directory\n", L::kOld, L::kOld, L::kOld},
    {"snapshot folder two levels down a missing one", Needs::kNothing,
     [](const TempDir& dir, Board& b, auto&) {
       const std::string folder = WithPeriods(dir, b).snapshots = dir.File("gone/snaps/");
       b.WriteConfig();
       return folder;
     },
     kFolderOpen, kFolderOpenLog, "vexal: %s: No such file or directory\n", L::kOld, L::kOld,
     L::kOld},
    {"WEEK path is the APEX file", Needs::kNothing,
     [](const TempDir& dir, Board& b, auto&) {
       WithPeriods(dir, b).week = b.apex_path;
       b.WriteConfig();
       return b.apex_path;
     },
     kBulletinOpen, kBulletinOpenLog, "vexal: %s: also the APEX bulletin\n", L::kOld, L::kOld,
     L::kOld},
    {"MONTH path is the WEEK file", Needs::kNothing,
     [](const TempDir& dir, Board& b, auto&) {
       testing::PeriodPaths& paths = WithPeriods(dir, b);
       paths.month = paths.week;
       b.WriteConfig();
       return paths.week;
     },
     kBulletinOpen, kBulletinOpenLog, "vexal: %s: also the WEEK bulletin\n", L::kOld, L::kOld,
     L::kOld},
    // The bulletins before it are written; the day's snapshot is not.
    {"WEEK on a full device", Needs::kFullDevice,
     [](const TempDir& dir, Board& b, auto&) {
       WithPeriods(dir, b).week = testing::kFullDevice;
       b.WriteConfig();
       return std::string(testing::kFullDevice);
     },
     "Can't write file %s!\n",
     APEX_BLOCK "* APEX bulletin has been created" CRLF DREGS_AND_TALLY_BLOCKS
                "* TALLY bulletin has been created" CRLF "* WEEK bulletin is now being written" CRLF
                "compared with this run's reading" CRLF "confrec.userstoshow=1" CRLF
                "usercounter=0" CRLF "WEEK header written" CRLF "WEEK footer written" CRLF
                "* ERROR: Can't write file %s!" CRLF,
     "vexal: %s: No space left on device\n", L::kWritten, L::kWritten, L::kWritten},
    // The FIVES bulletins are held and refused as every bulletin is.
    {"FIVES path is the user file", Needs::kNothing,
     [](const TempDir& dir, Board& b, auto&) {
       WithFives(dir, b).fives = b.user_path;
       b.WriteConfig();
       return b.user_path;
     },
     kBulletinOpen, kBulletinOpenLog, "vexal: %s: the BBBS user file, not a bulletin\n", L::kOld,
     L::kOld, L::kOld},
    {"WEEK FIVES path is the APEX file", Needs::kNothing,
     [](const TempDir& dir, Board& b, auto&) {
       WithPeriods(dir, b);
       WithFives(dir, b).week_fives = b.apex_path;
       b.WriteConfig();
       return b.apex_path;
     },
     kBulletinOpen, kBulletinOpenLog, "vexal: %s: also the APEX bulletin\n", L::kOld, L::kOld,
     L::kOld},
    // The last bulletin: all before it are written, the day's snapshot is not.
    {"MONTH FIVES on a full device", Needs::kFullDevice,
     [](const TempDir& dir, Board& b, auto&) {
       WithPeriods(dir, b);
       WithFives(dir, b).month_fives = testing::kFullDevice;
       b.WriteConfig();
       return std::string(testing::kFullDevice);
     },
     "Can't write file %s!\n",
     APEX_BLOCK "* APEX bulletin has been created" CRLF DREGS_AND_TALLY_BLOCKS
                "* TALLY bulletin has been created" CRLF "* WEEK bulletin is now being written" CRLF
                "compared with this run's reading" CRLF "confrec.userstoshow=1" CRLF
                "usercounter=0" CRLF "WEEK header written" CRLF "WEEK footer written" CRLF
                "* WEEK bulletin has been created" CRLF "* MONTH bulletin is now being written" CRLF
                "compared with this run's reading" CRLF "confrec.userstoshow=1" CRLF
                "usercounter=0" CRLF "MONTH header written" CRLF "MONTH footer written" CRLF
                "* MONTH bulletin has been created" CRLF "* FIVES bulletin is now being written" CRLF
                "* FIVES bulletin has been created" CRLF
                "* WEEK FIVES bulletin is now being written" CRLF
                "compared with this run's reading" CRLF "* WEEK FIVES bulletin has been created" CRLF
                "* MONTH FIVES bulletin is now being written" CRLF
                "compared with this run's reading" CRLF "* ERROR: Can't write file %s!" CRLF,
     "vexal: %s: No space left on device\n", L::kWritten, L::kWritten, L::kWritten, nullptr,
     {{"week.ans", "WEEK v1.0beta"},
      {"month.ans", "MONTH v1.0beta"},
      {"fives.ans", "FIVES v1.0beta"},
      {"weekfives.ans", "WEEK FIVES v1.0beta"}}},
    // The web pages go through the bulletins' refusals before anything is
    // written: a board file, an earlier output, a link of another account.
    {"web index page is the user file", Needs::kNothing,
     [](const TempDir& dir, Board& b, auto&) {
       WithWeb(dir, b, "web");
       b.user_path = dir.File("web/index.html");
       SetFieldText(b.config.userfile, b.user_path);
       b.WriteUsers(std::vector<User>{{.username = "Ann", .calls = 5}});
       b.WriteConfig();
       return b.user_path;
     },
     kBulletinOpen, kBulletinOpenLog, "vexal: %s: the BBBS user file, not a web page\n", L::kOld,
     L::kOld, L::kOld},
    {"APEX page is the configuration file", Needs::kNothing,
     [](const TempDir& dir, Board& b, auto&) {
       WithWeb(dir, b, "web");
       ::unlink(dir.File("web/apex.html").c_str());
       b.config_path = dir.File("web/apex.html");
       b.log_path = dir.File("web/vexal.log");
       b.WriteConfig();
       return b.config_path;
     },
     kBulletinOpen, kBulletinOpenLog, "vexal: %s: the configuration file, not a web page\n",
     L::kOld, L::kOld, L::kOld},
    {"DREGS page is the run log that VEXAL_LOG names", Needs::kNothing,
     [](const TempDir& dir, Board& b, auto&) {
       WithWeb(dir, b, "web");
       b.log_path = dir.File("web/dregs.html");
       ::unlink(b.log_path.c_str());  // the run makes the log there
       return b.log_path;
     },
     kBulletinOpen, kBulletinOpenLog, "vexal: %s: the run log, not a web page\n", L::kOld, L::kOld,
     L::kOld},
    {"APEX named apex.html with the web folder .", Needs::kNothing,
     [](const TempDir& dir, Board& b, auto&) {
       b.apex_path = dir.File("apex.html");
       WriteFile(b.apex_path, kOldApex);
       SetFieldText(b.config.toplistfile, b.apex_path);
       WithWeb(dir, b, ".", false);
       return std::string("./apex.html");
     },
     kBulletinOpen, kBulletinOpenLog, "vexal: %s: also the APEX bulletin\n", L::kOld, L::kOld,
     L::kOld},
    {"TALLY named index.html in the web folder", Needs::kNothing,
     [](const TempDir& dir, Board& b, auto&) {
       MakeDirectory(dir.File("web"), 0755);
       b.tally_path = dir.File("web/index.html");
       WriteFile(b.tally_path, kOldTally);
       SetFieldText(b.config.statsfile, b.tally_path);
       WithWeb(dir, b, "web");
       return b.tally_path;
     },
     kBulletinOpen, kBulletinOpenLog, "vexal: %s: also the TALLY bulletin\n", L::kOld, L::kOld,
     L::kOld},
    {"APEX page is a folder", Needs::kNothing,
     [](const TempDir& dir, Board& b, auto&) {
       MakeDirectory(dir.File("web"), 0755);
       MakeDirectory(dir.File("web/apex.html"), 0755);
       WithWeb(dir, b, "web");
       return dir.File("web/apex.html");
     },
     kBulletinOpen, kBulletinOpenLog, "vexal: %s: Is a directory\n", L::kOld, L::kOld, L::kOld},
    {"TALLY page is a FIFO", Needs::kNothing,
     [](const TempDir& dir, Board& b, auto&) {
       MakeDirectory(dir.File("web"), 0755);
       EXPECT_EQ(::mkfifo(dir.File("web/tally.html").c_str(), 0644), 0);
       WithWeb(dir, b, "web");
       return dir.File("web/tally.html");
     },
     kBulletinOpen, kBulletinOpenLog, "vexal: %s: not a regular file\n", L::kOld, L::kOld,
     L::kOld},
    {"DREGS page is another user's symbolic link", Needs::kRoot,
     [](const TempDir& dir, Board& b, auto&) {
       WithWeb(dir, b, "web");
       WriteFile(dir.File("theirs.txt"), "not a page");
       ::unlink(dir.File("web/dregs.html").c_str());
       EXPECT_EQ(::symlink("../theirs.txt", dir.File("web/dregs.html").c_str()), 0);
       return dir.File("web/dregs.html");
     },
     kBulletinOpen, kBulletinOpenLog, "vexal: %s: a symbolic link owned by another user\n",
     L::kOld, L::kOld, L::kOld,
     [](const TempDir& dir, Board&) {
       EXPECT_EQ(::lchown(dir.File("web/dregs.html").c_str(), kOtherUid, kOtherUid), 0);
       EXPECT_EQ(::lchown(dir.File("theirs.txt").c_str(), kOtherUid, kOtherUid), 0);
     }},
    // The web folder is checked as a folder before anything is written.
    {"web folder is another user's symbolic link", Needs::kRoot,
     [](const TempDir& dir, Board& b, auto&) {
       WithWeb(dir, b, "theirs");
       EXPECT_EQ(::symlink("theirs", dir.File("web").c_str()), 0);
       WithWeb(dir, b, "web", false);
       return dir.File("web");
     },
     kFolderOpen, kWebFolderOpenLog, "vexal: %s: a symbolic link owned by another user\n", L::kOld,
     L::kOld, L::kOld,
     [](const TempDir& dir, Board&) {
       EXPECT_EQ(::lchown(dir.File("web").c_str(), kOtherUid, kOtherUid), 0);
       EXPECT_EQ(::lchown(dir.File("theirs").c_str(), kOtherUid, kOtherUid), 0);
     }},
    {"web folder is the APEX bulletin", Needs::kNothing,
     [](const TempDir& dir, Board& b, auto&) { return WithWeb(dir, b, b.apex_path, false); },
     kFolderOpen, kWebFolderOpenLog, "vexal: %s: Not a directory\n", L::kOld, L::kOld, L::kOld},
    {"web folder is the run log", Needs::kNothing,
     [](const TempDir& dir, Board& b, auto&) {
       WriteFile(b.log_path, "");
       return WithWeb(dir, b, b.log_path, false);
     },
     kFolderOpen, kWebFolderOpenLog, "vexal: %s: Not a directory\n", L::kOld, L::kOld, L::kOld},
    {"web folder is the configuration file", Needs::kNothing,
     [](const TempDir& dir, Board& b, auto&) { return WithWeb(dir, b, b.config_path, false); },
     kFolderOpen, kWebFolderOpenLog, "vexal: %s: Not a directory\n", L::kOld, L::kOld, L::kOld},
    {"web folder is where a new APEX bulletin goes", Needs::kNothing,
     [](const TempDir& dir, Board& b, auto&) {
       ::unlink(b.apex_path.c_str());
       b.apex_path = dir.File("pages");
       SetFieldText(b.config.toplistfile, b.apex_path);
       return WithWeb(dir, b, "pages", false);
     },
     kFolderOpen, kWebFolderOpenLog, "vexal: %s: also the APEX bulletin\n", L::kAbsent, L::kOld,
     L::kOld},
    {"web folder two levels down a missing one", Needs::kNothing,
     [](const TempDir& dir, Board& b, auto&) { return WithWeb(dir, b, "gone/web", false); },
     kFolderOpen, kWebFolderOpenLog, "vexal: %s: No such file or directory\n", L::kOld, L::kOld,
     L::kOld},
    {"snapshot folder is another user's symbolic link", Needs::kRoot,
     [](const TempDir& dir, Board& b, auto&) {
       MakeDirectory(dir.File("theirs"), 0755);
       const std::string folder = WithPeriods(dir, b).snapshots;
       EXPECT_EQ(::symlink("theirs", folder.c_str()), 0);
       b.WriteConfig();
       return folder;
     },
     kFolderOpen, kFolderOpenLog, "vexal: %s: a symbolic link owned by another user\n", L::kOld,
     L::kOld, L::kOld,
     [](const TempDir& dir, Board& b) {
       EXPECT_EQ(::lchown(b.periods->snapshots.c_str(), kOtherUid, kOtherUid), 0);
       EXPECT_EQ(::lchown(dir.File("theirs").c_str(), kOtherUid, kOtherUid), 0);
     }},
    {"run log is a directory", Needs::kNothing,
     [](auto&, Board& b, auto&) {
       MakeDirectory(b.log_path, 0755);
       return b.log_path;
     },
     "Can't open file %s for at!\n", nullptr, "vexal: %s: Is a directory\n", L::kOld, L::kOld,
     L::kOld},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

/// Whether a read at offset 0 of /proc/self/mem fails here, as it does where
/// the start of the address space is not mapped.
bool ReadOfProcessMemoryFails() {
  UniqueFd fd(::open("/proc/self/mem", O_RDONLY | O_CLOEXEC));
  char byte;
  return fd && ::pread(fd.get(), &byte, 1, 0) < 0;
}

/// Every file below `dir` (a name relative to it) with its content, or what
/// it is when it is no regular file: links and FIFOs are not followed.
std::map<std::string, std::string> Tree(const std::string& dir) {
  std::map<std::string, std::string> tree;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    const std::string name = std::filesystem::relative(it->path(), dir).string();
    const std::filesystem::file_status status = it->symlink_status();
    if (std::filesystem::is_regular_file(status)) {
      tree[name] = ReadFile(it->path().string()).value_or("<unreadable>");
    } else if (std::filesystem::is_symlink(status)) {
      tree[name] = "<link to " + std::filesystem::read_symlink(it->path(), ec).string() + ">";
    } else {
      tree[name] = std::filesystem::is_directory(status) ? "<folder>" : "<other>";
    }
  }
  return tree;
}

class GeneratorFailure : public ::testing::TestWithParam<Case> {};

TEST_P(GeneratorFailure, ReportsAndLeavesTheRightFiles) {
  const Case& c = GetParam();
  SCOPED_TRACE(c.name);
  if (c.needs == Needs::kFullDevice && ::access(testing::kFullDevice, W_OK) != 0) {
    GTEST_SKIP() << "needs a writable full device: " << c.name;
  }
  if (c.needs == Needs::kRoot && !RunningAsRoot()) {
    GTEST_SKIP() << "giving a file to another account needs root: " << c.name;
  }
  if (c.needs == Needs::kFailingRead && !ReadOfProcessMemoryFails()) {
    GTEST_SKIP() << "a read of /proc/self/mem at offset 0 does not fail here: " << c.name;
  }
  TempDir dir;
  Board board(dir);
  const User users[] = {{.username = "Ann", .calls = 5}};
  board.config.userstoshow = 1;
  board.WriteUsers(users);
  WriteFile(board.apex_path, kOldApex);
  WriteFile(board.dregs_path, kOldDregs);
  WriteFile(board.tally_path, kOldTally);
  board.WriteConfig();
  std::optional<UniqueFd> held;
  const std::string path = c.setup(dir, board, held);
  GiveToNobody(dir);  // ownership only: the modes set above stay
  if (c.after_give) c.after_give(dir, board);
  const std::optional<std::string> config = ConfigBytes(board.config_path);
  // The log lies beside the configuration unless the case names another.
  const std::string beside_config =
      board.config_path.empty() ? dir.File("vexal.log")
                                : PathInFolder(SplitPath(board.config_path).folder, "vexal.log");
  std::vector<std::string> env;
  if (board.log_path != beside_config) env.push_back("VEXAL_LOG=" + board.log_path);
  const RunOptions as_nobody = {.dir = dir.path(), .as_nobody = true, .env = env};

  // A case that fails before anything is written fails the dry run the same
  // way, and the dry run touches nothing.
  const bool fails_before_writing =
      !board.config_path.empty() &&
      (c.log == nullptr ||
       std::string_view(c.log).find("is now being written") == std::string::npos);
  const std::map<std::string, std::string> before = Tree(dir.path());
  if (fails_before_writing) {
    RunResult check = RunProgram({board.program, "--check", board.config_path}, as_nobody);
    EXPECT_EQ(check.exit_code, 99) << "--check";
    EXPECT_EQ(check.errors, WithPath(c.console, path) + WithPath(c.reason, path)) << "--check";
    EXPECT_EQ(Tree(dir.path()), before) << "--check changed a file";
  }

  std::vector<std::string> args = {board.program};
  if (!board.config_path.empty()) args.push_back(board.config_path);
  // In the board's folder: a run without an argument logs there.
  RunResult r = RunProgram(args, as_nobody);
  EXPECT_EQ(r.exit_code, 99);
  EXPECT_EQ(r.output, WithPath(c.console, path));
  EXPECT_EQ(r.errors, WithPath(c.reason, path));
  if (c.log != nullptr) {
    const std::optional<std::string> log = ReadFile(board.log_path);
    constexpr std::string_view kVersionLine = LOG_VERSION_LINE;
    const std::string text = log.value_or("");
    const std::size_t start = text.find(kVersionLine);
    ASSERT_NE(start, std::string::npos) << text;
    EXPECT_EQ(text.find("--------------------  "), 0u);
    EXPECT_EQ(text.substr(start + kVersionLine.size()), WithPath(c.log, path));
  } else {
    struct stat st;
    EXPECT_TRUE(::stat(board.log_path.c_str(), &st) != 0 || S_ISFIFO(st.st_mode) ||
                S_ISDIR(st.st_mode))
        << "a log written";
  }
  if (board.periods && std::filesystem::is_directory(board.periods->snapshots)) {
    EXPECT_EQ(testing::FileNamesIn(board.periods->snapshots), std::vector<std::string>{})
        << "a snapshot after a failed run";
  }
  if (!board.config_path.empty()) {
    EXPECT_EQ(ConfigBytes(board.config_path), config) << "the configuration changed";
  }

  for (const auto& [name, content] : Tree(dir.path())) {
    EXPECT_EQ(name.find(".vexal-"), std::string::npos) << "a temporary file was left: " << name;
    EXPECT_FALSE(name.ends_with(".tmp")) << "a temporary file was left: " << name;
  }
  if (fails_before_writing && board.web_folder) {
    const std::map<std::string, std::string> after = Tree(dir.path());
    for (const auto& [name, content] : before) {
      if (content == kOldPage) {
        EXPECT_EQ(after.at(name), kOldPage) << "a page was written: " << name;
      }
    }
  }
  const struct {
    const std::string& path;
    const char* old;
    const char* written;  // a text that only the whole new bulletin holds
    Left left;
  } bulletins[] = {{board.apex_path, kOldApex, "Points given:", c.apex},
                   {board.dregs_path, kOldDregs, "Points given:", c.dregs},
                   {board.tally_path, kOldTally, "Total calls", c.tally}};
  for (const auto& [file, title] : c.written_too) {
    EXPECT_NE(ReadFile(dir.File(file)).value_or("").find(title), std::string::npos)
        << file << " not written";
  }
  for (const auto& b : bulletins) {
    SCOPED_TRACE(b.path);
    switch (b.left) {
      case Left::kOld:
        EXPECT_EQ(ReadFile(b.path), b.old);
        break;
      case Left::kEmpty:
        EXPECT_EQ(ReadFile(b.path), "");
        break;
      case Left::kWritten:
        EXPECT_NE(ReadFile(b.path).value_or("").find(b.written), std::string::npos);
        break;
      case Left::kAbsent:
        EXPECT_FALSE(testing::FileExists(b.path));
        break;
      case Left::kBroken:
        break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryCase, GeneratorFailure, ::testing::ValuesIn(kCases));

}  // namespace
}  // namespace vexal::faults
