// The text constructors and readers on any text (the first byte picks one):
// each returns or ends the process through zx_error with status 1, and a
// reader's returned position stays inside the text (or one past its end).
//
// An error path ends the process in the real library, so what it holds is
// never released; here exit comes back to the target, which frees those
// blocks itself (exit_status_releasing) so that they neither pile up over a
// long run nor read as leaks. The first call runs with leak checking off; when
// it returns normally, a second, identical call runs with leak checking on, so
// a leak on a path that returns is still a finding.
#include <sanitizer/lsan_interface.h>

#include <string>

#include "fuzz_support.hpp"
#include "zx.h"

namespace {

// Several vectors from one text, each read where the last one stopped.
template <class V, class Read, class Delete> void read_all(V v, Read read, Delete del, const char *s, const char *stop)
{
  for (const char *p = s; p && p <= stop && *p;) {
    const char *q = read(p, &v);
    zx_fuzz::check(!q || (q > p && q <= stop + 1), "vector reader: position outside the text");
    p = q;
  }
  del(v);
}

void parse(int which, const char *s, const char *stop)
{
  switch (which) {
    case 0: vec_delete(vec_new_string(s)); break;
    case 1: vec_delete(fvec_new_string(s)); break;
    case 2: ivec_delete(ivec_new_string(s)); break;
    case 3: bvec_delete(bvec_new_string(s)); break;
    case 4: cvec_delete(cvec_new_string(s)); break;
    case 5: mat_delete(mat_new_string(s)); break;
    case 6: mat_delete(fmat_new_string(s)); break;
    case 7: imat_delete(imat_new_string(s)); break;
    case 8: bmat_delete(bmat_new_string(s)); break;
    case 9: cmat_delete(cmat_new_string(s)); break;
    case 10: read_all(vec_new_alloc(0, 10), zx_read_vec, vec_delete, s, stop); break;
    case 11: read_all(cvec_new_alloc(0, 10), zx_read_cvec, cvec_delete, s, stop); break;
    default: {  // the token readers, one after another
      for (const char *p = s; p && p < stop && *p;) {
        double d = 0;
        int i = 0;
        cplx c = cplx_0;
        const char *q = (which == 12) ? zx_read_double(p, &d) : (which == 13) ? zx_read_int(p, &i) : zx_read_cplx(p, &c);
        zx_fuzz::check(!q || (q >= p && q <= stop + 1), "token reader: position outside the text");
        if (!q) break;
        p = q == p ? p + 1 : q;  // a separator reads nothing: step over it
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (size < 1) return 0;
  const std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
  const char *s = text.c_str(), *stop = s + std::char_traits<char>::length(s);
  const int which = data[0] % 15;
  __lsan_disable();
  const int status = zx_fuzz::exit_status_releasing([&] { parse(which, s, stop); });
  __lsan_enable();
  zx_fuzz::check(status == -1 || status == 1, "text reader: unexpected exit status");
  if (status == -1)
    zx_fuzz::check(zx_fuzz::exit_status([&] { parse(which, s, stop); }) == -1, "text reader: a second call ended");
  return 0;
}
