// Numbers, vectors and matrices read from text.
#include "io/parse.h"

#include "io/parse_impl.hpp"

using namespace zx::detail;

namespace {
// Used for the integer, byte and complex matrices too. It is raised only when the text has no
// opening bracket or none matching it; a malformed element exits with its token reader's message
// instead.
constexpr char kDoubleMatrix[] = "Unable to read a matrix of double in string %s\n";
constexpr char kFloatMatrix[] = "Unable to read a matrix of float in string %s\n";
}

extern "C" {

// The run of number characters must reach the first separator, so 1e5 is read but 1E5 exits: the
// run stops after 1 while the token is three characters long.
const char *zx_read_double(const char *s, double *x) { return read_number(s, x, kRealChars, "Unable to read a double in string %s\n"); }
const char *zx_read_float(const char *s, float *x) { return read_number(s, x, kRealChars, "Unable to read a float in string %s\n"); }
// A decimal point is not an integer character, so 3.7 exits rather than being truncated to 3.
const char *zx_read_int(const char *s, int *x) { return read_number(s, x, kIntChars, "Bad integer numbers in string %s\n"); }
// Takes no message because the reader holds its own. It zeroes *x first, so even blank text
// overwrites it.
const char *zx_read_cplx(const char *s, cplx *x) { return read_cplx(s, x); }

const char *zx_read_vec(const char *s, vec *v) { return read_vector<DoubleTokens>(s, v); }
// Each token is parsed as a float, then widened into the vector's double elements.
const char *zx_read_fvec(const char *s, vec *v) { return read_vector<FloatTokens>(s, v); }
const char *zx_read_ivec(const char *s, ivec *v) { return read_vector<IntTokens>(s, v); }
// Tokens are parsed as int before narrowing: 300 is stored as 44 and -1 as 255, each with a
// warning.
const char *zx_read_bvec(const char *s, bvec *v) { return read_vector<ByteTokens>(s, v); }
const char *zx_read_cvec(const char *s, cvec *v) { return read_vector<CplxTokens>(s, v); }

const char *zx_read_mat(const char *s, mat *m) { return read_matrix<DoubleTokens>(s, m, kDoubleMatrix); }
// Rows go through the double reader: a float matrix keeps full precision.
const char *zx_read_fmat(const char *s, mat *m) { return read_matrix<DoubleTokens>(s, m, kFloatMatrix); }
const char *zx_read_imat(const char *s, imat *m) { return read_matrix<IntTokens>(s, m, kDoubleMatrix); }
const char *zx_read_bmat(const char *s, bmat *m) { return read_matrix<ByteTokens>(s, m, kDoubleMatrix); }
const char *zx_read_cmat(const char *s, cmat *m) { return read_matrix<CplxTokens>(s, m, kDoubleMatrix); }

// The message serves the case where zx_read_vec would return NULL, such as [1 2; 3 4].
vec vec_new_string(const char *s) { return new_vector<DoubleTokens>(s, "Unable to read a vector of double in string %s\n"); }
vec fvec_new_string(const char *s) { return new_vector<FloatTokens>(s, "Unable to read a vector of float in string %s\n"); }
ivec ivec_new_string(const char *s) { return new_vector<IntTokens>(s, "Unable to read a vector of integers in string %s\n"); }
bvec bvec_new_string(const char *s) { return new_vector<ByteTokens>(s, "Unable to read a vector of bytes in string %s\n"); }
cvec cvec_new_string(const char *s) { return new_vector<CplxTokens>(s, "Unable to read a vector of complexes in string %s\n"); }
mat mat_new_string(const char *s) { return new_matrix<DoubleTokens>(s, kDoubleMatrix); }
mat fmat_new_string(const char *s) { return new_matrix<DoubleTokens>(s, kFloatMatrix); }
imat imat_new_string(const char *s) { return new_matrix<IntTokens>(s, kDoubleMatrix); }
bmat bmat_new_string(const char *s) { return new_matrix<ByteTokens>(s, kDoubleMatrix); }
cmat cmat_new_string(const char *s) { return new_matrix<CplxTokens>(s, kDoubleMatrix); }

}  // extern "C"
