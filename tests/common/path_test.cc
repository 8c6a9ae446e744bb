/*
 * Checks the two path helpers, one joining a folder and a file name, the other splitting a path,
 * by comparing plain strings from tables.
 */
#include "common/path.h"

#include <gtest/gtest.h>

namespace vexal {
namespace {

TEST(Path, NamesAFileInAFolderAsTheLinesShowIt) {
  struct Case {
    const char* folder;
    const char* name;
    const char* path;
  } cases[] = {
      {"web", "apex.html", "web/apex.html"},
      {"web/", "apex.html", "web/apex.html"},
      {"/", "index.html", "/index.html"},
      {"", "apex.html", "apex.html"},
      {"/bbs/snapshots", "2026-12-26.snapshot", "/bbs/snapshots/2026-12-26.snapshot"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PathInFolder(c.folder, c.name), c.path) << c.folder << " + " << c.name;
  }
}

TEST(Path, SplitsAtTheLastSlash) {
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
  } cases[] = {
      {"apex.ans", ".", "apex.ans"},
      {"/apex.ans", "/", "apex.ans"},
      {"/bbs/vexal/apex.ans", "/bbs/vexal", "apex.ans"},
      {"bulletins/", "bulletins", ""},
      {"", ".", ""},
  };
  // A path without a slash gives "." and one whose only slash comes first gives "/", so the folder
  // is non-empty in every row; the name is empty after a closing slash.
  for (const Case& c : cases) {
    const PathParts parts = SplitPath(c.path);
    EXPECT_EQ(parts.folder, c.folder) << c.path;
    EXPECT_EQ(parts.name, c.name) << c.path;
  }
}

}  // namespace
}  // namespace vexal
