// Numbers of a text file, read as a run of fscanf(f, "%lf", &x) calls reads
// them, and numbers written as printf's "%lf" writes them, both in large
// blocks instead of one stdio call per number.
#pragma once

#include <cstddef>
#include <cstdio>

namespace vantile {

// Reads numbers from a stream from its current position on. A regular file is
// read in blocks of kBlock bytes: a plain decimal number (optional sign,
// digits with an optional point, an optional exponent with digits) followed
// by white space or the end of the file is converted in place, correctly
// rounded as the library's own conversion rounds it. Every other token (hex
// numbers, inf and nan spellings, partial numbers such as 1e+ or -, junk, or
// a value out of the double range) goes to the library's "%lf" conversion on
// the bytes held from there on, so results, return values and the text
// position are those of fscanf. A token longer than the bytes held (at least
// kAhead of them) is converted by fscanf on the stream itself. Other streams
// (pipes, terminals) are read with fscanf throughout.
class TextNumbers {
 public:
  static constexpr std::size_t kBlock = std::size_t{1} << 18;
  // Bytes kept ahead of the position before a token is looked at.
  static constexpr std::size_t kAhead = 4096;

  explicit TextNumbers(std::FILE *f);
  ~TextNumbers();
  TextNumbers(const TextNumbers &) = delete;
  TextNumbers &operator=(const TextNumbers &) = delete;

  // What fscanf(f, "%lf", x) returns: 1 with *x set; 0 when the text at the
  // position is no number (the position moves past what the conversion
  // consumed); EOF at the end of the input or on a read error.
  int next(double *x);
  // A white-space directive of a scanf pattern: skips blanks, tabs,
  // newlines, vertical tabs, form feeds and carriage returns.
  void skip_space();
  // Offset of the next character to read, as ftell gives it (-1 where the
  // stream has no position).
  long position() const;

 private:
  bool fill();
  int scan_in_memory(double *x);
  int scan_on_stream(double *x);

  std::FILE *f_;
  char *buf_ = nullptr;  // null: the stream is read with fscanf
  long base_ = 0;        // file offset of buf_[0]
  std::size_t pos_ = 0, end_ = 0;
  bool eof_ = false;  // nothing more comes from the stream (end or read error)
};

// Characters of x as "%lf" prints them (fixed notation, six decimals; "nan",
// "-nan", "inf", "-inf"), written at p; returns the end. p needs kLfMax bytes.
inline constexpr int kLfMax = 330;
char *put_lf(char *p, double x);

}  // namespace vantile
