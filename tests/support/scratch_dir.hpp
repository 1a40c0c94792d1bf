// A fresh directory for the files of one test, removed with them at the end.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

// Under TMPDIR (or /tmp), readable by everyone so that a test may also read
// it as an unprivileged user.
class ScratchDir {
 public:
  ScratchDir()
  {
    const char *base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/zx_test_XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    char *p = mkdtemp(buf.data());
    EXPECT_NE(p, nullptr);
    path_ = p ? p : "";
    chmod(path_.c_str(), 0755);
  }
  ~ScratchDir()
  {
    int rc = std::system(("rm -rf '" + path_ + "'").c_str());
    (void)rc;
  }
  ScratchDir(const ScratchDir &) = delete;
  ScratchDir &operator=(const ScratchDir &) = delete;

  const std::string &path() const { return path_; }
  std::string file(const std::string &name) const { return path_ + "/" + name; }
  bool exists(const std::string &name) const { return access(file(name).c_str(), F_OK) == 0; }
  // Writes the bytes of s to name; returns its path.
  std::string write(const std::string &name, const std::string &s) const
  {
    std::FILE *f = std::fopen(file(name).c_str(), "wb");
    EXPECT_NE(f, nullptr) << name;
    if (f) {
      std::fwrite(s.data(), 1, s.size(), f);
      std::fclose(f);
    }
    return file(name);
  }
  // The bytes of name, empty when it cannot be read.
  std::string read(const std::string &name) const { return read_path(file(name)); }
  static std::string read_path(const std::string &path)
  {
    std::string s;
    std::FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) return s;
    for (int c; (c = std::fgetc(f)) != EOF;) s.push_back(static_cast<char>(c));
    std::fclose(f);
    return s;
  }

 private:
  std::string path_;
};
