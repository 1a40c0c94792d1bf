// Object model: layout words, casts and their failure exit, deletion, and the
// macros compiled as C.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "zx_test.hpp"

namespace {

struct WaveletDelete {
  void operator()(zx_wavelet_t *w) const { zx_delete(w); }
};
using owned_wavelet = std::unique_ptr<zx_wavelet_t, WaveletDelete>;

// A wavelet carries one magic word per level of its ancestry: root, transform and wavelet. The
// root's type word repeats the most derived magic, which is why 0x8ba63118 is expected twice.
TEST(Object, ConstructorWritesEveryLevelsMagicAndTheDynamicType)
{
  owned_wavelet w{zx_new(zx_wavelet_t, zx_wavelet_lifting_97, 3)};
  EXPECT_EQ(w->parent.parent.type, 0x8ba63118u);
  EXPECT_EQ(w->parent.parent.magic, 0x81e73650u);
  EXPECT_EQ(w->parent.magic, 0xaa709ce4u);
  EXPECT_EQ(w->magic, 0x8ba63118u);
  // The wavelet owns storage: its destructor is installed and chains to free.
  EXPECT_EQ(w->base_destructor, &free);
  EXPECT_NE(w->parent.parent.destructor, &free);
  EXPECT_EQ(w->lifting, zx_wavelet_lifting_97);
  EXPECT_EQ(w->levels, 3);
  EXPECT_EQ(w->size, 0);
  EXPECT_EQ(w->level, 0);
}

TEST(Object, AbstractConstructorsChainToTheRoot)
{
  // Both objects here live on the stack. Their installed destructor is free, so they must not
  // reach zx_delete.
  zx_transform2D_t t;
  EXPECT_EQ(zx_transform2D_t_instanciate(&t), &t);
  EXPECT_EQ(t.parent.type, 0x46e2af32u);
  EXPECT_EQ(t.parent.magic, 0x81e73650u);
  EXPECT_EQ(t.magic, 0x46e2af32u);
  EXPECT_EQ(t.parent.destructor, &free);
  zx_object_t o;
  zx_object_t_instanciate(&o);
  EXPECT_EQ(o.type, 0x81e73650u);
  EXPECT_EQ(zx_cast(zx_object_t, &o), &o);
}

TEST(Object, WaveletCastsToItsAncestorsAsTheSamePointer)
{
  owned_wavelet w{zx_new(zx_wavelet_t, zx_wavelet_lifting_53, 1)};
  void *p = w.get();
  EXPECT_EQ(static_cast<void *>(zx_cast(zx_transform_t, w.get())), p);
  EXPECT_EQ(static_cast<void *>(zx_cast(zx_object_t, w.get())), p);
  EXPECT_EQ(static_cast<void *>(zx_cast(zx_wavelet_t, w.get())), p);
}

// The message names the caller's file and line, the object and the type.
std::string cast_failure(const void *obj, const char *type, int line)
{
  char addr[32];
  std::snprintf(addr, sizeof addr, "%p", obj);
  // The result is a regular expression: the asterisks and the dot are escaped, and [^:]* takes
  // whatever directory the compiler put before the file name.
  return std::string("\\*\\*\\* fatal error \\*\\*\\*:[^:]*object_test\\.cpp:") + std::to_string(line) +
         ": object " + addr + " is not of type " + type + "\n";
}

TEST(ObjectDeathTest, WaveletIsNotATransform2D)
{
  owned_wavelet w{zx_new(zx_wavelet_t, zx_wavelet_lifting_53, 1)};
  // The cast must stay on the line right below this one, because the expected message holds that
  // line's number. EXPECT_EXIT runs the cast in a child process, so w survives the abort and is
  // deleted normally.
  const int line = __LINE__ + 1;
  EXPECT_EXIT((void)zx_cast(zx_transform2D_t, w.get()), ::testing::KilledBySignal(SIGABRT),
              cast_failure(w.get(), "zx_transform2D_t", line));
}

// A type of a client, derived directly from the root like the convolutional
// code: its magic sits where the transforms keep theirs.
struct counted_t {
  zx_object_t parent;
  uint32_t magic;
  zx_destructor_fn base_destructor;
  int *deleted;
  double pad[8];
};
const uint32_t counted_magic = 0x12345678u;

void counted_destructor(void *self)
{
  auto *c = static_cast<counted_t *>(self);
  // Count first: the chained destructor frees the object, and the counter's address is stored in
  // it.
  ++*c->deleted;
  c->base_destructor(c);
}

// Builds the object by hand in the order a constructor must keep: the root part first, then the
// derived type and magic over it, then the destructor hook. It uses malloc because the chain ends
// in free.
counted_t *new_counted(int *deleted)
{
  auto *c = static_cast<counted_t *>(std::malloc(sizeof(counted_t)));
  zx_object_t_instanciate(&c->parent);
  c->parent.type = c->magic = counted_magic;
  // Saved before the hook is replaced; the other way round the destructor would call itself
  // without end.
  c->base_destructor = c->parent.destructor;
  c->parent.destructor = counted_destructor;
  c->deleted = deleted;
  return c;
}

TEST(Object, DeleteRunsTheDestructorChainOnce)
{
  int deleted = 0;
  zx_delete(new_counted(&deleted));
  EXPECT_EQ(deleted, 1);
}

TEST(ObjectDeathTest, OtherObjectIsNotATransformAndNullIsNothing)
{
  int deleted = 0;
  // One object serves both casts, since each abort happens in a child process.
  counted_t *c = new_counted(&deleted);
  int line = __LINE__ + 1;
  EXPECT_EXIT((void)zx_cast(zx_transform_t, c), ::testing::KilledBySignal(SIGABRT),
              cast_failure(c, "zx_transform_t", line));
  line = __LINE__ + 1;
  EXPECT_EXIT((void)zx_cast(zx_transform2D_t, c), ::testing::KilledBySignal(SIGABRT),
              cast_failure(c, "zx_transform2D_t", line));
  // Printed null pointers differ between C libraries, so the pattern leaves the address open.
  EXPECT_EXIT((void)zx_cast(zx_object_t, static_cast<void *>(nullptr)), ::testing::KilledBySignal(SIGABRT),
              "object .* is not of type zx_object_t");
  zx_delete(c);
}

TEST(ObjectDeathTest, DeleteOfANonObjectFailsAtTheCaller)
{
  // Zeroed words hold no magic, so zx_delete has to stop at its check before it would free stack
  // memory.
  unsigned junk[8] = {};
  const int line = __LINE__ + 1;
  EXPECT_EXIT(zx_delete(junk), ::testing::KilledBySignal(SIGABRT),
              cast_failure(junk, "zx_object_t", line));
}

TEST(Object, DeleteReleasesTheWorkingVectorsOfASizedWavelet)
{
  // Under the sanitizer build a leak of the working vectors or the object fails here.
  zx_wavelet_t *sized = zx_new(zx_wavelet_t, zx_wavelet_lifting_97, 2);
  __zx_transform_set_size(sized, 100);
  ASSERT_NE(sized->current, nullptr);
  zx_delete(sized);
  zx_delete(zx_new(zx_wavelet_t, zx_wavelet_lifting_97, 2));
  zx_delete(static_cast<void *>(nullptr));
}

TEST(ObjectDeathTest, TwoDimensionalTransformsShareTheInterfaceWord)
{
  zx_wavelet2D_t *d = zx_new(zx_wavelet2D_t, zx_wavelet_lifting_97, 5);
  zx_wavelet_t *w = zx_new(zx_wavelet_t, zx_wavelet_lifting_97, 1);
  zx_separable2D_t *s = zx_new(zx_separable2D_t, zx_cast(zx_transform_t, w));
  EXPECT_EQ(d->parent.parent.type, 0xe5c8ef1au);
  EXPECT_EQ(d->magic, 0xe5c8ef1au);
  EXPECT_EQ(s->parent.parent.type, 0x299270ffu);
  EXPECT_EQ(s->magic, 0x299270ffu);
  EXPECT_EQ(s->line_transform, &w->parent);
  // The separable object owns nothing and keeps the plain release.
  EXPECT_EQ(s->parent.parent.destructor, &free);
  EXPECT_EQ(d->base_destructor, &free);
  EXPECT_EQ(static_cast<void *>(zx_cast(zx_transform2D_t, d)), static_cast<void *>(d));
  EXPECT_EQ(static_cast<void *>(zx_cast(zx_transform2D_t, s)), static_cast<void *>(s));
  EXPECT_EQ(zx_cast(zx_wavelet2D_t, zx_cast(zx_transform2D_t, d)), d);
  EXPECT_EQ(zx_cast(zx_separable2D_t, s), s);
  const int line = __LINE__ + 1;
  EXPECT_EXIT((void)zx_cast(zx_wavelet2D_t, s), ::testing::KilledBySignal(SIGABRT),
              cast_failure(s, "zx_wavelet2D_t", line));
  zx_delete(s);
  zx_delete(w);
  __zx_transform2D_set_size(d, 64, 64);
  zx_delete(d);  // with its buffer
}

// --- the macros from C ------------------------------------------------------

std::string dir_of(const std::string &path) { return path.substr(0, path.rfind('/')); }

// Directory of the running test binary. readlink writes no terminator, so one byte of buf is kept
// back for it; a failed call falls back to the current directory.
std::string self_dir()
{
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  buf[n] = 0;
  return dir_of(buf);
}

// Compiles the C client into a fresh temporary directory before each test and removes the
// directory afterwards. Without a C compiler the tests are skipped.
class ObjectFromC : public ::testing::Test {
protected:
  void SetUp() override
  {
    if (std::system("command -v cc >/dev/null 2>&1") != 0) GTEST_SKIP() << "no C compiler";
    // mkdtemp overwrites the X characters, so the template has to be a writable array.
    char tmpl[] = "/tmp/zx_object_c_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    tmp = tmpl;
    // Three steps up: lib/transform/tests/object_test.cpp gives lib/transform/tests, then
    // lib/transform, then lib.
    const std::string lib = dir_of(dir_of(dir_of(__FILE__)));
    // zx.h includes "zx/<module>/<name>.h": point a zx link at the sources.
    ASSERT_EQ(symlink(lib.c_str(), (tmp + "/zx").c_str()), 0);
    std::string flags = "-std=c11 -pedantic -Wall -Wextra -Werror";
#if defined(__SANITIZE_ADDRESS__)
    // A library built with the sanitizers needs their runtime, which the C driver links only with
    // these flags.
    flags += " -fsanitize=address,undefined";
#endif
    // libzx.a is looked for beside the test binary. The C driver does not add the C++ runtime by
    // itself, so -lstdc++ is named after the archive that needs it.
    const std::string cmd = "cc " + flags + " -I" + tmp + " -I" + lib + " " + dir_of(__FILE__) +
                            "/object_client.c " + self_dir() + "/libzx.a -lstdc++ -lm -o " + tmp +
                            "/client 2>" + tmp + "/cc.log";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << slurp(tmp + "/cc.log");
  }
  void TearDown() override
  {
    // tmp stays empty when SetUp stopped early, and then nothing is removed. rm unlinks the zx
    // symlink without following it, so the sources remain.
    if (!tmp.empty()) std::system(("rm -rf " + tmp).c_str());
  }
  static std::string slurp(const std::string &path)
  {
    std::string s;
    if (std::FILE *f = std::fopen(path.c_str(), "r")) {
      for (int c; (c = std::fgetc(f)) != EOF;) s.push_back(static_cast<char>(c));
      std::fclose(f);
    }
    return s;
  }
  std::string tmp;
};

TEST_F(ObjectFromC, CreatesCastsUsesAndDeletes)
{
  EXPECT_EQ(std::system((tmp + "/client").c_str()), 0);
}

TEST_F(ObjectFromC, FailedCastNamesTheCSourceLineAndAborts)
{
  int status = std::system((tmp + "/client bad-cast 2>" + tmp + "/err.log").c_str());
  // The shell may replace itself with the client, and then the signal shows directly, or wait for
  // it and report 128 + 6 = 134.
  ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGABRT))
      << status;
  // The line of the cast in the client.
  const std::string src = slurp(dir_of(__FILE__) + "/object_client.c");
  // This text must occur first at the cast that fails; the newlines before it plus one give its
  // line number.
  const size_t at = src.find("zx_cast(zx_transform2D_t, w)");
  ASSERT_NE(at, std::string::npos);
  const int line = 1 + static_cast<int>(std::count(src.begin(), src.begin() + at, '\n'));
  const std::string err = slurp(tmp + "/err.log");
  EXPECT_TRUE(std::regex_search(err, std::regex("^\\*\\*\\* fatal error \\*\\*\\*:[^:]*object_client\\.c:" +
                                                std::to_string(line) +
                                                ": object 0x[0-9a-f]+ is not of type zx_transform2D_t\n")))
      << err;
}

}  // namespace
