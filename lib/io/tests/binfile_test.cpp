// Raw records and bit files: the exact bytes written, round trips through
// regular files, memory streams and pipes on both sides of the reading step,
// records of a million elements against a plain decoding of the bytes,
// broken and hostile records, and the bit-file report lines and errors.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "file_support.hpp"
#include "zx_test.hpp"

namespace {

// Each record kind is a small struct (Double, Float, Int, Byte, Cplx) that names its writers,
// readers, random generator and deleters, so one typed test body serves several kinds. Random
// elements go through a writer under written() into a byte vector, which is decoded by hand and
// then replayed by a Stream into the readers. The generators have constant seeds, so a failure can
// be repeated. Enormous records, denied permissions and fatal errors run in child processes,
// because they change process limits or end the process. Expected warnings are compared whole, so
// the location in this prefix must match what the library prints.
const std::string kWarning = "## ZX Warning : io.cpp:80 ##  ";

// Everything f writes to a fresh regular file.
template <class F> bytes written(F &&f)
{
  // The temporary file is open for both writing and reading; C requires a flush or a repositioning
  // between the two, and the rewind also takes reading back to the first byte.
  std::FILE *t = std::tmpfile();
  f(t);
  std::fflush(t);
  std::rewind(t);
  bytes b;
  // c is an int so that a byte of 0xFF, read as 255, stays distinct from EOF.
  for (int c; (c = std::fgetc(t)) != EOF;) b.push_back(static_cast<unsigned char>(c));
  std::fclose(t);
  return b;
}

// A readable stream over bytes: a regular file, a memory stream (no size known
// to the reader), or a pipe fed by a thread.
enum class Source { File, Memory, Pipe };
// Holds the stream together with whatever feeds it. The feeder captures this, so the object has to
// stay where it was built; the thread member rules out copies and the declared destructor rules
// out an implicit move.
struct Stream {
  std::FILE *f = nullptr;
  // A private copy: the memory stream reads directly from this buffer and the feeder thread writes
  // from it, so it must live until the stream is closed and the thread joined.
  bytes data;
  std::thread feeder;
  Stream(const bytes &b, Source s) : data(b)
  {
    if (s == Source::File) {
      f = std::tmpfile();
      if (!data.empty()) std::fwrite(data.data(), 1, data.size(), f);
      std::rewind(f);
    } else if (s == Source::Memory) {
      if (data.empty()) data.push_back(0);  // fmemopen needs a buffer; its size stays b.size()
      f = fmemopen(data.data(), b.size(), "rb");
    } else {
      int fds[2];
      // When no pipe can be made, f stays null and no thread starts; a test sees this as a null
      // stream.
      if (pipe(fds) != 0) return;
      f = fdopen(fds[0], "rb");
      // Writing from the constructor would block as soon as the pipe is full, before a test had
      // the chance to read. The thread writes while the test reads, and it takes the write end by
      // value because fds is gone once the constructor returns.
      feeder = std::thread([fd = fds[1], this] {
        for (size_t off = 0; off < data.size();) {
          // write may take fewer bytes than offered, so the loop advances by what was accepted.
          ssize_t k = write(fd, data.data() + off, data.size() - off);
          if (k <= 0) break;
          off += static_cast<size_t>(k);
        }
        // Closing the write end gives the reader its end of file; without it the read after the
        // last record would wait forever.
        close(fd);
      });
    }
  }
  // The thread is joined before the members are destroyed, because it reads data and because
  // destroying a thread that is still joinable terminates the program.
  ~Stream()
  {
    if (f) std::fclose(f);
    if (feeder.joinable()) feeder.join();
  }
};

// Copies instead of casting the pointer, since a value need not be aligned: the first double of a
// vector record sits at offset 4. There is no range check, so the caller makes sure that off +
// sizeof(S) lies within b.
template <class S> S decode(const bytes &b, size_t off)
{
  S x;
  std::memcpy(&x, b.data() + off, sizeof x);
  return x;
}

// Compares bytes, not values: the random doubles include NaNs, which are unequal to themselves
// under ==, and == would also take -0.0 for 0.0.
bool same_bits(const void *a, const void *b, size_t n) { return std::memcmp(a, b, n) == 0; }

// The public names of each record type, and how its elements are drawn and
// stored. S is the type in the file; the float variants store doubles as floats.
struct Double {
  using E = double;
  using S = double;
  // In each of these structs read fills an existing vector and returns 1 or 0, while new_read and
  // mread create the result and return NULL on failure.
  static constexpr auto write = vec_fwrite;
  static constexpr auto read = vec_fread;
  static constexpr auto new_read = vec_new_fread;
  static constexpr auto mwrite = mat_fwrite;
  static constexpr auto mread = mat_new_fread;
  // Any bit pattern, NaNs included: a record keeps the bytes.
  static E draw(std::mt19937_64 &g)
  {
    uint64_t u = g();
    E x;
    std::memcpy(&x, &u, sizeof x);
    return x;
  }
  static void del(E *v) { vec_delete(v); }
  static void mdel(E **m) { mat_delete(m); }
};
// Takes the element type, the deleters and mread from Double and replaces the rest. The inherited
// mread expects doubles in the file, not the floats that mwrite stores, so this kind is not in the
// list for the matrix round trips.
struct Float : Double {
  using S = float;
  static constexpr auto write = fvec_fwrite;
  static constexpr auto read = fvec_fread;
  static constexpr auto new_read = fvec_new_fread;
  static constexpr auto mwrite = fmat_fwrite;
  // Arbitrary bit patterns will not do here: a double beyond the float range, about 3.4e38, has no
  // defined conversion to float. Values within 1e30 convert with rounding only.
  static E draw(std::mt19937_64 &g) { return std::uniform_real_distribution<double>(-1e30, 1e30)(g); }
};
struct Int {
  using E = int;
  using S = int;
  static constexpr auto write = ivec_fwrite;
  static constexpr auto read = ivec_fread;
  static constexpr auto new_read = ivec_new_fread;
  static constexpr auto mwrite = imat_fwrite;
  static constexpr auto mread = imat_new_fread;
  // The cast keeps the low 32 bits of the 64-bit draw, so negative numbers occur too.
  static E draw(std::mt19937_64 &g) { return static_cast<int>(g()); }
  static void del(E *v) { ivec_delete(v); }
  static void mdel(E **m) { imat_delete(m); }
};
struct Byte {
  using E = byte;
  using S = byte;
  static constexpr auto write = bvec_fwrite;
  static constexpr auto read = bvec_fread;
  static constexpr auto new_read = bvec_new_fread;
  static constexpr auto mwrite = bmat_fwrite;
  static constexpr auto mread = bmat_new_fread;
  static E draw(std::mt19937_64 &g) { return static_cast<byte>(g()); }
  static void del(E *v) { bvec_delete(v); }
  static void mdel(E **m) { bmat_delete(m); }
};
struct Cplx {
  using E = cplx;
  using S = cplx;
  static constexpr auto write = cvec_fwrite;
  static constexpr auto read = cvec_fread;
  static constexpr auto new_read = cvec_new_fread;
  static constexpr auto mwrite = cmat_fwrite;
  static constexpr auto mread = cmat_new_fread;
  // A braced list is evaluated from left to right, so the real part takes the first draw and the
  // imaginary part the second; in a plain function call the order would be open.
  static E draw(std::mt19937_64 &g) { return cplx{Double::draw(g), Double::draw(g)}; }
  static void del(E *v) { cvec_delete(v); }
  static void mdel(E **m) { cmat_delete(m); }
};

// The library allocates by element size and returns an untyped pointer, hence the cast. The caller
// frees the result with K::del.
template <class K> typename K::E *random_vec(int n, std::mt19937_64 &g)
{
  auto *v = static_cast<typename K::E *>(__Vec_new(static_cast<int>(sizeof(typename K::E)), n));
  for (int i = 0; i < n; i++) v[i] = K::draw(g);
  return v;
}

// Draws row by row. With h or w equal to 0 nothing is drawn, but a matrix is still returned, which
// the caller frees with K::mdel.
template <class K> typename K::E **random_mat(int h, int w, std::mt19937_64 &g)
{
  auto **m = static_cast<typename K::E **>(__Mat_new(static_cast<int>(sizeof(typename K::E)), h, w));
  for (int i = 0; i < h; i++)
    for (int j = 0; j < w; j++) m[i][j] = K::draw(g);
  return m;
}

// What the file holds for element x.
template <class K> typename K::S stored(typename K::E x) { return static_cast<typename K::S>(x); }
template <> cplx stored<Cplx>(cplx x) { return x; }

// The record at off decodes, byte by byte, to v; returns the offset after it.
template <class K> size_t expect_vector_record(const bytes &b, size_t off, const typename K::E *v)
{
  using S = typename K::S;
  // The expected length comes from the header that the library keeps with the vector, not from the
  // bytes under test.
  int n = Vec_header_of(v)->length;
  EXPECT_EQ(decode<int>(b, off), n);
  // This check only notes the failure and goes on; the return after it is what stops the loop from
  // decoding past the end of a short b.
  EXPECT_GE(b.size(), off + 4 + sizeof(S) * n);
  if (b.size() < off + 4 + sizeof(S) * n) return b.size();
  for (int i = 0; i < n; i++) {
    // Elements follow the 4-byte length without padding: element 2 of a double record starts at 4
    // + 8 * 2 = 20.
    S want = stored<K>(v[i]), got = decode<S>(b, off + 4 + sizeof(S) * i);
    if (!same_bits(&want, &got, sizeof(S))) {
      // Stops at the first difference; a shifted record would otherwise report nearly each of its
      // elements.
      ADD_FAILURE() << "element " << i << " of " << n;
      break;
    }
  }
  // For three doubles this is off + 4 + 24, so records can be walked back to back.
  return off + 4 + sizeof(S) * n;
}

// a read back holds what the file holds for each element of b.
template <class K> bool read_back_equal(const typename K::E *a, const typename K::E *b, int n)
{
  // The expected value takes the same way as the data, to the file type and back. For Float, 0.1
  // is thus compared with its nearest float widened to double, not with 0.1 itself; for the other
  // kinds the detour changes nothing.
  for (int i = 0; i < n; i++) {
    typename K::E want = static_cast<typename K::E>(stored<K>(b[i]));
    if (!same_bits(&a[i], &want, sizeof want)) return false;
  }
  return true;
}

template <class K> class VectorRecord : public ::testing::Test {};
using Kinds = ::testing::Types<Double, Float, Int, Byte, Cplx>;
TYPED_TEST_SUITE(VectorRecord, Kinds);

// Lengths on both sides of the reader's growth step (16384 elements), several
// records in one stream, read from each kind of stream.
TYPED_TEST(VectorRecord, RoundTripsAndBytes)
{
  using K = TypeParam;
  std::mt19937_64 g(7);
  // 1024 is the float conversion buffer.
  const std::vector<int> lens = {0, 1, 3, 1024, 1025, 16383, 16384, 16385, 40000};
  std::vector<typename K::E *> vs;
  for (int n : lens) vs.push_back(random_vec<K>(n, g));
  // The nine lengths add up to 91205 elements, so even the one-byte kind gives 91205 + 36 = 91241
  // bytes. That is more than the 65536 a Linux pipe holds by default, so the pipe source delivers
  // it in pieces.
  bytes b = written([&](std::FILE *f) {
    for (auto *v : vs) K::write(f, v);
  });
  size_t off = 0;
  for (auto *v : vs) off = expect_vector_record<K>(b, off, v);
  // Ending exactly at the size shows that nothing stands between the records or after the last
  // one.
  EXPECT_EQ(off, b.size());

  for (Source s : {Source::File, Source::Memory, Source::Pipe}) {
    Stream st(b, s);
    ASSERT_NE(st.f, nullptr);
    for (size_t k = 0; k < vs.size(); k++) {
      // Alternate the creating and the in-place readers along the stream.
      auto *copy = static_cast<typename K::E *>(__Vec_new(static_cast<int>(sizeof(typename K::E)), lens[k]));
      auto *got = copy;
      // The in-place reader needs a vector of the announced length, which copy already has. Odd
      // positions use it (lengths 1, 1024, 16383 and 16385); even positions (0, 3, 1025, 16384 and
      // 40000) create a new vector, and copy is deleted unused.
      if (k % 2) {
        ASSERT_EQ(K::read(st.f, copy), 1) << "n=" << lens[k];
      } else {
        got = K::new_read(st.f);
        ASSERT_NE(got, nullptr) << "n=" << lens[k];
        K::del(copy);
      }
      EXPECT_EQ(Vec_header_of(got)->length, lens[k]);
      EXPECT_TRUE(read_back_equal<K>(got, vs[k], lens[k])) << "n=" << lens[k] << " source " << static_cast<int>(s);
      K::del(got);
    }
    // The stream is used up: no length to read, NULL without a warning.
    std::string err = capture_stderr([&] { EXPECT_EQ(K::new_read(st.f), nullptr); });
    EXPECT_EQ(err, "");
  }
  for (auto *v : vs) K::del(v);
}

// A million elements, against a plain decoding of the file's bytes.
TYPED_TEST(VectorRecord, MillionElements)
{
  using K = TypeParam;
  std::mt19937_64 g(11);
  const int n = 1000000;
  auto *v = random_vec<K>(n, g);
  ScratchDir dir;
  std::string path = dir.file("million.bin");
  std::FILE *f = std::fopen(path.c_str(), "wb");
  K::write(f, v);
  // Closing flushes the stdio buffer; without it read_file, which opens the path anew, could miss
  // the tail of the record.
  std::fclose(f);
  bytes b = read_file(path);
  // 8000004 bytes for Double, 4000004 for Float, 1000004 for Byte.
  EXPECT_EQ(b.size(), 4 + sizeof(typename K::S) * n);
  expect_vector_record<K>(b, 0, v);
  f = std::fopen(path.c_str(), "rb");
  auto *got = K::new_read(f);
  std::fclose(f);
  ASSERT_NE(got, nullptr);
  // Has to stop the test on a mismatch, because the comparison below reads n elements of got.
  ASSERT_EQ(Vec_header_of(got)->length, n);
  EXPECT_TRUE(read_back_equal<K>(got, v, n));
  K::del(got);
  K::del(v);
}

TYPED_TEST(VectorRecord, BrokenRecords)
{
  using K = TypeParam;
  using E = typename K::E;
  std::mt19937_64 g(3);
  E *two = random_vec<K>(2, g);
  bytes rec = written([&](std::FILE *f) { K::write(f, two); });
  // Only the last byte is dropped: the length still announces 2, but the second element is
  // incomplete. For Double that leaves 19 of 20 bytes.
  bytes cut(rec.begin(), rec.end() - 1);
  for (Source s : {Source::File, Source::Memory}) {
    // In place: a length that differs leaves the vector unchanged; a record
    // cut short, or no record at all, gives 0. Nothing is printed.
    E *three = random_vec<K>(3, g);
    // Kept to show that a refused read changes none of the three elements.
    E *before = static_cast<E *>(Vec_clone(three));
    std::string err = capture_stderr([&] {
      Stream a(rec, s), c(cut, s), e(bytes{}, s);
      EXPECT_EQ(K::read(a.f, three), 0);
      EXPECT_TRUE(same_bits(three, before, 3 * sizeof(E)));
      // This vector has the announced length of 2, so the failure below comes from the missing
      // byte and not from the length check.
      E *other = random_vec<K>(2, g);
      EXPECT_EQ(K::read(c.f, other), 0);
      EXPECT_EQ(K::read(e.f, other), 0);
      K::del(other);
    });
    EXPECT_EQ(err, "");
    K::del(three);
    K::del(before);

    // Creating: a cut record and a negative length give NULL and one warning.
    Stream c(cut, s);
    err = capture_stderr([&] { EXPECT_EQ(K::new_read(c.f), nullptr); });
    // Of the two line ends, one belongs to the message and one is added by zx_warning itself.
    EXPECT_EQ(err, kWarning + "Truncated vector record: 2 elements announced, fewer in the stream\n\n");
    int neg = -5;
    // The record is nothing but the four bytes of the length, in the byte order of the machine, as
    // the writers store it.
    bytes nb(reinterpret_cast<unsigned char *>(&neg), reinterpret_cast<unsigned char *>(&neg) + 4);
    Stream n(nb, s);
    err = capture_stderr([&] { EXPECT_EQ(K::new_read(n.f), nullptr); });
    EXPECT_EQ(err, kWarning + "Invalid vector record: length -5\n\n");
  }
  K::del(two);
}

TEST(VectorRecord, ExactBytes)
{
  owned_vec empty{vec_new(0)};
  // The parentheses matter: bytes(4, 0) is four zero bytes, while bytes{4, 0} would be the two
  // bytes 4 and 0.
  EXPECT_EQ(written([&](std::FILE *f) { vec_fwrite(f, empty.get()); }), bytes(4, 0));
  Stream s(bytes(4, 0), Source::File);
  owned_vec back{vec_new_fread(s.f)};
  ASSERT_NE(back.get(), nullptr);
  EXPECT_EQ(vec_length(back.get()), 0);

  owned_vec v{vec_new(2)};
  v.get()[0] = 1.0;
  v.get()[1] = 2.0;
  // Four bytes of length and two doubles of eight. The float form below takes 4 + 2 * 4 = 12, and
  // 1.0 and 2.0 are exact in both types, so no rounding enters.
  bytes want(20);
  int n = 2;
  double d[2] = {1.0, 2.0};
  std::memcpy(want.data(), &n, 4);
  std::memcpy(want.data() + 4, d, 16);
  EXPECT_EQ(written([&](std::FILE *f) { vec_fwrite(f, v.get()); }), want);
  float fl[2] = {1.0f, 2.0f};
  bytes wantf(12);
  std::memcpy(wantf.data(), &n, 4);
  std::memcpy(wantf.data() + 4, fl, 8);
  EXPECT_EQ(written([&](std::FILE *f) { fvec_fwrite(f, v.get()); }), wantf);

  owned_cvec c{cvec_new(1)};
  c.get()[0] = cplx{3.0, -4.0};
  bytes bc = written([&](std::FILE *f) { cvec_fwrite(f, c.get()); });
  // Checked first because the second decode reads bytes 12 to 19.
  ASSERT_EQ(bc.size(), 20u);
  EXPECT_EQ(decode<double>(bc, 4), 3.0);  // real part first
  EXPECT_EQ(decode<double>(bc, 12), -4.0);
}

template <class K> class MatrixRecord : public ::testing::Test {};
using MatKinds = ::testing::Types<Double, Int, Byte, Cplx>;
TYPED_TEST_SUITE(MatrixRecord, MatKinds);

// Empty shapes, a row longer than the growth step, a 512 x 512 image and a
// thousand-row record, through each kind of stream, against the bytes.
TYPED_TEST(MatrixRecord, RoundTripsAndBytes)
{
  using K = TypeParam;
  using S = typename K::S;
  std::mt19937_64 g(5);
  const std::vector<std::pair<int, int>> shapes = {{0, 0}, {2, 0}, {0, 3}, {1, 1}, {3, 5}, {1, 40000}, {512, 512}, {1000, 3}};
  std::vector<typename K::E **> ms;
  for (auto [h, w] : shapes) ms.push_back(random_mat<K>(h, w, g));
  // The shapes hold 305160 elements and eight headers of 8 bytes, which makes 305224 bytes for
  // Byte and 2441344 for Double.
  bytes b = written([&](std::FILE *f) {
    for (auto **m : ms) K::mwrite(f, m);
  });
  size_t off = 0;
  for (size_t k = 0; k < ms.size(); k++) {
    auto [h, w] = shapes[k];
    EXPECT_EQ(decode<int>(b, off), h);
    EXPECT_EQ(decode<int>(b, off + 4), w);
    off += 8;
    // An empty shape contributes its 8 header bytes and nothing more, so off then already stands
    // at the next record.
    for (int i = 0; i < h && w > 0; i++)
      for (int j = 0; j < w; j++, off += sizeof(S)) {
        S got = decode<S>(b, off);
        ASSERT_TRUE(same_bits(&got, &ms[k][i][j], sizeof(S))) << h << "x" << w << " at " << i << "," << j;
      }
  }
  EXPECT_EQ(off, b.size());

  for (Source s : {Source::File, Source::Memory, Source::Pipe}) {
    Stream st(b, s);
    for (size_t k = 0; k < ms.size(); k++) {
      auto [h, w] = shapes[k];
      auto **m = K::mread(st.f);
      ASSERT_NE(m, nullptr) << h << "x" << w;
      EXPECT_EQ(Vec_header_of(m)->length, h);
      // m[0] is looked at even when there are no rows: a 0 x 3 matrix keeps its width of 3 in the
      // header of that row.
      EXPECT_EQ(Vec_header_of(m[0])->length, w);
      if (h > 0 && w > 0) {
        // Random double matrices contain NaNs, so the 1 expected here relies on Mat_eq not
        // comparing the elements with ==.
        EXPECT_EQ(Mat_eq(m, ms[k]), 1) << h << "x" << w << " source " << static_cast<int>(s);
      }
      K::mdel(m);
    }
    EXPECT_EQ(K::mread(st.f), nullptr);
  }
  for (auto **m : ms) K::mdel(m);
}

TYPED_TEST(MatrixRecord, BrokenRecords)
{
  using K = TypeParam;
  std::mt19937_64 g(9);
  auto **m = random_mat<K>(4, 3, g);
  bytes rec = written([&](std::FILE *f) { K::mwrite(f, m); });
  for (Source s : {Source::File, Source::Memory}) {
    // One byte short of 4 x 3 elements; the header is whole, so the reader can name the shape in
    // its warning.
    Stream c(bytes(rec.begin(), rec.end() - 1), s);
    std::string err = capture_stderr([&] { EXPECT_EQ(K::mread(c.f), nullptr); });
    EXPECT_EQ(err, kWarning + "Truncated matrix record: 4 x 3 elements announced, fewer in the stream\n\n");
    // Six of the eight header bytes: the height is complete, the width is cut in half.
    Stream h(bytes(rec.begin(), rec.begin() + 6), s);
    err = capture_stderr([&] { EXPECT_EQ(K::mread(h.f), nullptr); });
    EXPECT_EQ(err, "");  // no header: NULL, silently
    // Empty shapes are built up to 65536 rows or columns.
    for (auto [hh, ww] : {std::pair{65536, 0}, std::pair{0, 65536}}) {
      int hw[2] = {hh, ww};
      Stream e(bytes(reinterpret_cast<unsigned char *>(hw), reinterpret_cast<unsigned char *>(hw) + 8), s);
      auto **em = K::mread(e.f);
      ASSERT_NE(em, nullptr);
      EXPECT_EQ(Vec_header_of(em)->length, hh);
      EXPECT_EQ(Vec_header_of(em[0])->length, ww);
      K::mdel(em);
    }
    // A negative number on either side, and one step past the limit on either side. An empty shape
    // has no elements to be missing, so the amount of data in the stream cannot bound it and the
    // fixed limit has to.
    for (auto [hh, ww] : {std::pair{-1, 3}, std::pair{2, -3}, std::pair{65537, 0}, std::pair{0, 65537}}) {
      int hw[2] = {hh, ww};
      Stream n(bytes(reinterpret_cast<unsigned char *>(hw), reinterpret_cast<unsigned char *>(hw) + 8), s);
      err = capture_stderr([&] { EXPECT_EQ(K::mread(n.f), nullptr); });
      EXPECT_EQ(err, kWarning + "Invalid matrix record: " + std::to_string(hh) + " x " + std::to_string(ww) + "\n\n");
    }
  }
  K::mdel(m);
}

TEST(MatrixRecord, FloatMatrixAndEmptyShapes)
{
  owned_mat m{mat_new(2, 2)};
  double x[4] = {0.1, -2.5, 1e30, 3};
  // Fills row by row: i = 2 gives row 1, column 0.
  for (int i = 0; i < 4; i++) m.get()[i / 2][i % 2] = x[i];
  bytes b = written([&](std::FILE *f) { Float::mwrite(f, m.get()); });  // fmat_fwrite
  ASSERT_EQ(b.size(), 8u + 16u);
  EXPECT_EQ(decode<int>(b, 0), 2);
  EXPECT_EQ(decode<int>(b, 4), 2);
  // 0.1 and 1e30 are not exact in float, so the file is compared with the rounded value.
  for (int i = 0; i < 4; i++) EXPECT_EQ(decode<float>(b, 8 + 4 * i), static_cast<float>(x[i]));

  owned_mat e{mat_new(2, 0)};
  bytes be = written([&](std::FILE *f) { mat_fwrite(f, e.get()); });
  EXPECT_EQ(be.size(), 8u);
  EXPECT_EQ(decode<int>(be, 0), 2);
  EXPECT_EQ(decode<int>(be, 4), 0);
}

TEST(MatrixRecord, MillionElementsAgainstTheBytes)
{
  std::mt19937_64 g(21);
  auto **m = random_mat<Double>(1000, 1000, g);
  ScratchDir dir;
  std::string path = dir.file("mat.bin");
  std::FILE *f = std::fopen(path.c_str(), "wb");
  mat_fwrite(f, m);
  std::fclose(f);
  bytes b = read_file(path);
  ASSERT_EQ(b.size(), 8u + 8000000u);
  for (int i = 0; i < 1000; i++)
    for (int j = 0; j < 1000; j++) {
      // Rows follow each other without a gap after the 8-byte header: element (1, 0) is at 8 + 8 *
      // 1000 = 8008, and the last one starts at 8000000.
      double got = decode<double>(b, 8 + 8 * (1000 * i + j));
      ASSERT_TRUE(same_bits(&got, &m[i][j], 8)) << i << "," << j;
    }
  f = std::fopen(path.c_str(), "rb");
  owned_mat back{mat_new_fread(f)};
  std::fclose(f);
  ASSERT_NE(back.get(), nullptr);
  EXPECT_EQ(Mat_eq(back.get(), m), 1);
  mat_delete(m);
}

// A few bytes announcing an enormous record: each creating reader returns
// NULL with one warning, without allocating what was announced. Outside the
// sanitizers the child's address space is capped, so a large allocation
// would end it through the allocation-failure error instead.
template <class F> void expect_refused_cheaply(const bytes &b, F read, const char *what)
{
  for (Source s : {Source::File, Source::Memory}) {
    // Runs in a child process, so neither the memory cap nor the exit touches the other tests. The
    // cap is the child's present size plus 256 MiB, less than even INT_MAX one-byte elements would
    // need. The captured warning is written to stderr again because the expected text is matched
    // against the child's stderr. Status 3 stands for a result other than NULL or for anything but
    // two lines.
    EXPECT_EXIT(
        {
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_UNDEFINED__)
          long pages = 0;
          if (std::FILE *sm = std::fopen("/proc/self/statm", "r")) {
            // The first number in statm is the size of the process in pages. If it cannot be read,
            // the cap is 256 MiB alone.
            if (std::fscanf(sm, "%ld", &pages) != 1) pages = 0;
            std::fclose(sm);
          }
          struct rlimit lim;
          lim.rlim_cur = lim.rlim_max = static_cast<rlim_t>(pages) * 4096 + (256u << 20);
          setrlimit(RLIMIT_AS, &lim);
#endif
          Stream st(b, s);
          void *r = nullptr;
          std::string err = capture_stderr([&] { r = read(st.f); });
          std::fputs(err.c_str(), stderr);
          size_t lines = 0;
          for (char c : err) lines += c == '\n';
          std::exit(r == nullptr && lines == 2 ? 0 : 3);  // one warning: message line and blank line
        },
        ::testing::ExitedWithCode(0), what);
  }
}

// Builds a header from ints in the machine's byte order, followed by pad filler bytes that pass
// for the start of the elements.
bytes ints(std::initializer_list<int> xs, size_t pad)
{
  bytes b;
  for (int x : xs) b.insert(b.end(), reinterpret_cast<unsigned char *>(&x), reinterpret_cast<unsigned char *>(&x) + 4);
  b.resize(b.size() + pad, 0x5a);
  return b;
}

TEST(HostileRecordDeathTest, EnormousAnnouncedSizes)
{
  // The 12 filler bytes make one and a half doubles, so the double reader meets some data before
  // the stream ends.
  bytes vecrec = ints({INT_MAX}, 12);
  const char *vmsg = "Truncated vector record: 2147483647 elements announced";
  // The lambda turns each reader's own pointer type into void *, which lets one helper serve them
  // all.
  expect_refused_cheaply(vecrec, [](std::FILE *f) -> void * { return vec_new_fread(f); }, vmsg);
  expect_refused_cheaply(vecrec, [](std::FILE *f) -> void * { return fvec_new_fread(f); }, vmsg);
  expect_refused_cheaply(vecrec, [](std::FILE *f) -> void * { return ivec_new_fread(f); }, vmsg);
  expect_refused_cheaply(vecrec, [](std::FILE *f) -> void * { return bvec_new_fread(f); }, vmsg);
  expect_refused_cheaply(vecrec, [](std::FILE *f) -> void * { return cvec_new_fread(f); }, vmsg);
  // INT_MAX x INT_MAX is about 4.6e18 elements. As doubles they take about 3.7e19 bytes, more than
  // 64 bits can count, so a size computed without care would wrap to a smaller one.
  for (auto [h, w] : {std::pair{INT_MAX, INT_MAX}, std::pair{1, INT_MAX}, std::pair{INT_MAX, 1}}) {
    bytes matrec = ints({h, w}, 12);
    std::string msg = "Truncated matrix record: " + std::to_string(h) + " x " + std::to_string(w);
    expect_refused_cheaply(matrec, [](std::FILE *f) -> void * { return mat_new_fread(f); }, msg.c_str());
    expect_refused_cheaply(matrec, [](std::FILE *f) -> void * { return imat_new_fread(f); }, msg.c_str());
    expect_refused_cheaply(matrec, [](std::FILE *f) -> void * { return bmat_new_fread(f); }, msg.c_str());
    expect_refused_cheaply(matrec, [](std::FILE *f) -> void * { return cmat_new_fread(f); }, msg.c_str());
  }
  // With a zero on one side no elements are missing, so the refusal has to come from the shape
  // check and the message says invalid, not truncated.
  expect_refused_cheaply(ints({0, INT_MAX}, 0), [](std::FILE *f) -> void * { return cmat_new_fread(f); },
                         "Invalid matrix record: 0 x 2147483647");
  expect_refused_cheaply(ints({INT_MAX, 0}, 0), [](std::FILE *f) -> void * { return mat_new_fread(f); },
                         "Invalid matrix record: 2147483647 x 0");
}

TEST(MemoryRecord, SreadStepsThroughRecords)
{
  // Two records back to back, starting at an odd address.
  std::vector<unsigned char> buf(1 + 28 + 12);
  // The first record takes bytes 1 to 28 (4 + 3 * 8), the second bytes 29 to 40 (4 + 2 * 4).
  // Neither the ints nor the doubles are aligned at these addresses.
  int n3 = 3, n2 = 2;
  double d[3] = {1.5, -2, 1e300};
  int k[2] = {7, -9};
  std::memcpy(&buf[1], &n3, 4);
  std::memcpy(&buf[5], d, 24);
  std::memcpy(&buf[29], &n2, 4);
  std::memcpy(&buf[33], k, 8);
  owned_vec v{vec_new_zeros(4)};
  // The return value is the number of bytes used, so adding it to the pointer gives the next
  // record: 1 + 28 = 29. The vector may be longer than the record; its fourth element keeps its 0.
  EXPECT_EQ(vec_sread(&buf[1], v.get()), 28);
  EXPECT_EQ(vec_length(v.get()), 4);  // unchanged
  EXPECT_EQ(std::vector<double>(v.get(), v.get() + 4), (std::vector<double>{1.5, -2, 1e300, 0}));
  owned_ivec iv{ivec_new_zeros(2)};
  EXPECT_EQ(ivec_sread(&buf[1 + 28], iv.get()), 12);
  EXPECT_EQ(iv.get()[0], 7);
  EXPECT_EQ(iv.get()[1], -9);

  // A record longer than the vector would overflow it: refused.
  owned_vec small{vec_new_zeros(2)};
  // Starts at -1 so that the 0 checked below can only come from the call.
  int r = -1;
  std::string err = capture_stderr([&] { r = vec_sread(&buf[1], small.get()); });
  EXPECT_EQ(r, 0);
  EXPECT_EQ(err, kWarning + "A record of 3 elements does not fit a vector of 2\n\n");
  EXPECT_EQ(small.get()[0], 0.0);
}

TEST(MemoryRecord, SreadMillionElements)
{
  std::mt19937_64 g(2);
  const int n = 1000000;
  owned_vec v{random_vec<Double>(n, g)};
  bytes b = written([&](std::FILE *f) { vec_fwrite(f, v.get()); });
  owned_vec back{vec_new_zeros(n)};
  EXPECT_EQ(vec_sread(b.data(), back.get()), 4 + 8 * n);
  EXPECT_TRUE(same_bits(back.get(), v.get(), 8u * n));
}

bvec bits_of(std::initializer_list<int> xs)
{
  // Pushing may move the vector, so its result has to replace v each time. The caller owns the
  // final vector.
  bvec v = bvec_new(0);
  for (int x : xs) v = _bvec_push(v, static_cast<byte>(x));
  return v;
}
std::vector<int> values(bvec v) { return std::vector<int>(v, v + bvec_length(v)); }

TEST(BitFile, PackingReportAndReadBack)
{
  ScratchDir dir;
  std::string path = dir.file("b.bits");
  owned_bvec v{bits_of({1, 0, 1, 1})};
  std::string out = capture_stdout([&] { bvec_file_write_bits(path.c_str(), v.get()); });
  EXPECT_EQ(out, "bvec_length(v)   = 4\nbvec_length(buf) = 1\nreturn_code      = 1\n");
  // The first element goes to the highest bit and the unused low bits are 0: 1, 0, 1, 1 becomes
  // 1011 0000, which is 0xB0.
  EXPECT_EQ(read_file(path), bytes{0xB0});
  owned_bvec four{bvec_file_read_bits(path.c_str(), 4)};
  EXPECT_EQ(values(four.get()), (std::vector<int>{1, 0, 1, 1}));
  // A count of 0 asks for the whole file. The format keeps no bit count, so the four padding bits
  // come back as elements.
  owned_bvec all{bvec_file_read_bits(path.c_str(), 0)};
  EXPECT_EQ(values(all.get()), (std::vector<int>{1, 0, 1, 1, 0, 0, 0, 0}));

  // Only the lowest bit of each element counts; 13 bits take 2 bytes.
  owned_bvec odd{bits_of({3, 2, 255, 0, 0, 0, 0, 1, 1, 0, 0, 0, 1})};
  out = capture_stdout([&] { bvec_file_write_bits(path.c_str(), odd.get()); });
  EXPECT_EQ(out, "bvec_length(v)   = 13\nbvec_length(buf) = 2\nreturn_code      = 1\n");
  // The low bits of the first eight elements are 1 0 1 0 0 0 0 1, which is 0xA1; the other five, 1
  // 0 0 0 1, are filled up to 1000 1000, which is 0x88.
  EXPECT_EQ(read_file(path), (bytes{0xA1, 0x88}));

  // An empty vector writes an empty file and succeeds.
  owned_bvec none{bvec_new(0)};
  out = capture_stdout([&] { bvec_file_write_bits(path.c_str(), none.get()); });
  EXPECT_EQ(out, "bvec_length(v)   = 0\nbvec_length(buf) = 0\nreturn_code      = 1\n");
  // The same path held two bytes before, so this also shows that writing replaces the old
  // contents.
  EXPECT_EQ(read_file(path), bytes{});
  owned_bvec back{bvec_file_read_bits(path.c_str(), 0)};
  EXPECT_EQ(bvec_length(back.get()), 0);
}

TEST(BitFile, MillionBitsAgainstTheBytes)
{
  std::mt19937_64 g(4);
  // 8 * 125000 + 3, so the last of the 125001 bytes carries three bits and five of padding.
  const int n = 1000003;
  owned_bvec v{bvec_new(n)};
  for (int i = 0; i < n; i++) v.get()[i] = static_cast<byte>(g() & 1);
  ScratchDir dir;
  std::string path = dir.file("m.bits");
  std::string out = capture_stdout([&] { bvec_file_write_bits(path.c_str(), v.get()); });
  EXPECT_EQ(out, "bvec_length(v)   = 1000003\nbvec_length(buf) = 125001\nreturn_code      = 1\n");
  bytes b = read_file(path);
  ASSERT_EQ(b.size(), 125001u);
  // Bit i is in byte i / 8, counted from the top: i = 10 is in byte 1 at shift 7 - 2 = 5.
  for (int i = 0; i < n; i++) ASSERT_EQ((b[i / 8] >> (7 - i % 8)) & 1, v.get()[i]) << i;
  for (int i = n; i < 8 * 125001; i++) ASSERT_EQ((b[i / 8] >> (7 - i % 8)) & 1, 0) << "padding " << i;
  owned_bvec back{bvec_file_read_bits(path.c_str(), n)};
  EXPECT_EQ(bvec_eq(back.get(), v.get()), 1);
}

TEST(BitFileDeathTest, ReadOnlyFileIsReadable)
{
  ScratchDir dir;
  std::string path = write_bytes(dir, "ro.bits", bytes{0xB0});
  // Nobody may write the file, so the read below works only if the reader does not ask for write
  // access.
  chmod(path.c_str(), 0444);
  if (!can_drop_write_rights()) GTEST_SKIP() << "running as root without the right to change user";
  // The rights are dropped in a child because the change of user would otherwise last for the
  // tests that follow. They go before the read, since root ignores the mode bits. Status 2 means
  // wrong bits and 3 a failed change of user.
  EXPECT_EXIT(
      {
        drop_write_rights();
        bvec v = bvec_file_read_bits(path.c_str(), 4);
        std::exit(bvec_length(v) == 4 && v[0] == 1 && v[1] == 0 && v[2] == 1 && v[3] == 1 ? 0 : 2);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(BitFileDeathTest, FailuresEndTheProcess)
{
  ScratchDir dir;
  std::string path = write_bytes(dir, "one.bits", bytes{0x01});
  // Twelve bits need two bytes and the file has one.
  EXPECT_EXIT(bvec_file_read_bits(path.c_str(), 12), ::testing::ExitedWithCode(1),
              "## ZX Error : io\\.cpp:96 ##  Incorrect number of bits read from file .*one\\.bits\n");
  // Far more bits than the file holds fail before any buffer is made.
  EXPECT_EXIT(bvec_file_read_bits(path.c_str(), INT_MAX), ::testing::ExitedWithCode(1), "Incorrect number of bits");
  EXPECT_EXIT(bvec_file_read_bits("absent.bits", 8), ::testing::ExitedWithCode(1),
              "## ZX Error : .*Unable to open file absent\\.bits");
  owned_bvec v{bits_of({1})};
  EXPECT_EXIT(bvec_file_write_bits("no_such_dir/x.bits", v.get()), ::testing::ExitedWithCode(1),
              "Unable to create the file no_such_dir/x\\.bits");
  // A full device takes the block into the stream's buffer and then refuses
  // it: the report says so before the error.
  std::string report = dir.file("full.out");
  // The death test matches only stderr, so the child sends stdout to a file that is read
  // afterwards. Statuses 4 (no redirection) and 5 (the writer returned) both differ from the
  // expected 1.
  EXPECT_EXIT(
      {
        if (!std::freopen(report.c_str(), "w", stdout)) std::exit(4);
        bvec_file_write_bits("/dev/full", v.get());
        std::exit(5);
      },
      ::testing::ExitedWithCode(1), "The bit vector was not written to file /dev/full");
  // Complete by now: the child has ended, and its normal exit flushed stdout into the file.
  bytes rep = read_file(report);
  EXPECT_EQ(std::string(rep.begin(), rep.end()), "bvec_length(v)   = 1\nbvec_length(buf) = 1\nreturn_code      = 0\n");
}

}  // namespace
