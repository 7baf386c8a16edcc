/* What musl's own build gives its math sources (src/include/features.h), for compiling them into
 * the game. The C library's <math.h> comes first; then musl's internal helpers get names of their
 * own, so that they never meet the C library's (glibc's math.h declares __sin, __cos, ... itself),
 * and stay inside the program that links them. */
#ifndef RB_MUSL_SHIM_H
#define RB_MUSL_SHIM_H
#define _GNU_SOURCE 1
#include <math.h>
#define hidden __attribute__((__visibility__("hidden")))
#define __sindf rb_musl_sindf
#define __cosdf rb_musl_cosdf
#define __tandf rb_musl_tandf
#define __rem_pio2f rb_musl_rem_pio2f
#define __rem_pio2_large rb_musl_rem_pio2_large
#define __sin rb_musl_sin
#define __cos rb_musl_cos
#define __tan rb_musl_tan
#define __sinl rb_musl_sinl
#define __cosl rb_musl_cosl
#define __tanl rb_musl_tanl
#endif
