/* Decoders for sequences observed through a finite-state machine (a trellis).

   A trellis has S states and L labels (the symbols a transition emits) and is
   observed for T steps. It is described by:
     obs     L x T  likelihood of label l at step t + 1 (column t)
     next    L x S  state reached when state s emits label l, or NULL_INDEX
                    when s cannot emit l
     priors  L x S  probability that state s emits label l
     start   S      probabilities of the initial state
     stop    S      probabilities of the final state
   logviterbi takes every probability as its natural logarithm. The branch
   weight of transition (s, l) at step t is obs[l][t-1] * priors[l][s] (in the
   log domain obs[l][t-1] + priors[l][s]). Only the transitions present in
   next are ever visited.

   The Viterbi decoders return a new ivec of the T labels of the most likely
   path. Among equal candidates into one state the one from the lower state
   wins, and from the same state the lower label; among equal final metrics the
   lowest state wins. When no final state has a metric above -infinity there
   is no path: they warn through zx_warning and return an empty ivec.

   The BCJR decoders return a new L x T mat whose column t holds the
   a-posteriori probabilities of the labels at step t + 1, summing to 1. The
   forward and backward vectors are divided by their sums at every step so that
   long sequences do not underflow. A column whose a-posteriori mass is 0 (no
   path through that step carries weight) is left uniform, 1/L per label, and
   the call warns once through zx_warning.

   Side information: positions (ascending, each in 1 .. T) name the steps at
   which row j of the N x S matrix side holds probabilities of the states.
   viterbi_side applies, after each step t, every unused entry whose position is
   at most t. bcjr_side applies an entry at step t only when its position is
   exactly t: the forward scan stops at the first entry that does not match, so
   entries behind an unmatched one are not applied (the backward scan likewise,
   from the last entry down). Neither takes a final-state vector: viterbi_side
   ends in the best state, bcjr_side starts its backward pass from 1/S.

   Working storage is allocated per call and released before returning;
   arguments are not checked (shapes must agree as described above). */
#ifndef ZX_CODING_TRELLIS_H
#define ZX_CODING_TRELLIS_H

#include "../containers/mat.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Most likely label path; probabilities. New ivec of T labels. */
ivec viterbi(mat obs, imat next, mat priors, vec start, vec stop);
/* Most likely label path; every argument a natural logarithm. */
ivec logviterbi(mat obs, imat next, mat priors, vec start, vec stop);
/* Most likely label path with side information on the states; probabilities. */
ivec viterbi_side(mat obs, imat next, mat priors, vec start, ivec positions, mat side);
/* A-posteriori label probabilities, new L x T mat; probabilities. */
mat bcjr(mat obs, imat next, mat priors, vec start, vec stop);
/* The same with side information on the states. */
mat bcjr_side(mat obs, imat next, mat priors, vec start, ivec positions, mat side);

#ifdef __cplusplus
}
#endif

#endif
