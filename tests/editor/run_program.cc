/*
 * Forks, points the child's standard streams at files and replaces the child with the program; the
 * parent waits and then reads the output files back. Unlike a pipe, a file does not fill up and
 * block a child while nobody reads. If fork or waitpid fails, the result keeps its exit code of
 * -1.
 */
#include "tests/editor/run_program.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vexal::testing {

RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     std::optional<std::string_view> input, const std::string& dir) {
  // The streams go through files in a directory of their own, so that the
  // program's directory holds only what the test puts there.
  TempDir streams;
  const std::string in_path = streams.File("stdin");
  const std::string out_path = streams.File("stdout");
  const std::string err_path = streams.File("stderr");
  WriteFile(in_path, input.value_or(""));

  // execv takes a null-terminated array; its pointers borrow from program and args, which outlive
  // the call.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  RunResult result;
  pid_t pid = ::fork();
  if (pid < 0) return result;
  if (pid == 0) {
    int in = ::open(in_path.c_str(), O_RDONLY);
    int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 ||
        ::dup2(err, 2) < 0 || ::chdir(dir.c_str()) != 0) {
      ::_exit(127);
    }
    // An empty file would give end of input, whereas a closed descriptor makes reads fail.
    if (!input) ::close(0);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return result;
  }
  // Signal 9 gives 137. A failed setup or exec in the child shows up as 127.
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.exit_code = 128 + WTERMSIG(status);
  result.out = ReadFile(out_path).value_or("");
  result.err = ReadFile(err_path).value_or("");
  return result;
}

}  // namespace vexal::testing
