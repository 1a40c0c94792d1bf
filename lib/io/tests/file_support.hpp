// Helpers of the file-format tests: whole-file bytes, the committed
// fixtures, and a run with write permission dropped.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "scratch_dir.hpp"
#include "zx_test.hpp"

using bytes = std::vector<unsigned char>;

inline bytes read_file(const std::string &path)
{
  const std::string s = ScratchDir::read_path(path);
  EXPECT_EQ(access(path.c_str(), R_OK), 0) << path;
  return bytes(s.begin(), s.end());
}

inline bytes operator+(bytes a, const bytes &b)
{
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
inline bytes as_bytes(const std::string &s) { return bytes(s.begin(), s.end()); }
inline std::string write_bytes(const ScratchDir &dir, const std::string &name, const bytes &b)
{
  return dir.write(name, std::string(b.begin(), b.end()));
}

inline std::string fixture(const std::string &name) { return std::string(ZX_TEST_DATA) + "/" + name; }

// Goes on as an unprivileged user when run as root, so that a file without
// write permission really cannot be opened for writing; for forked children.
inline void drop_write_rights()
{
  if (geteuid() == 0 && setuid(65534) != 0) _exit(3);
}
// Whether drop_write_rights can work here (a root without the right to
// change user cannot test write permission).
inline bool can_drop_write_rights()
{
  if (geteuid() != 0) return true;
  const pid_t pid = fork();
  if (pid == 0) _exit(setuid(65534) == 0 ? 0 : 1);
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Whether a command is on the PATH.
inline bool have_tool(const std::string &name)
{
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Sample i of channel c of the sox fixtures (data/make_fixtures.sh).
inline int fixture_sample(int i, int c, int depth)
{
  if (i < 4) {
    const int64_t lo = -(int64_t{1} << (depth - 1)), vals[4] = {lo, -lo - 1, 0, -1};
    return static_cast<int>(vals[i]);
  }
  int64_t v = ((static_cast<uint64_t>(i) * 2654435761u + static_cast<uint64_t>(c) * 97u) & 0xFFFFFFFFu) >> (32 - depth);
  if (v >= int64_t{1} << (depth - 1)) v -= int64_t{1} << depth;
  return static_cast<int>(v);
}
