/* Preloaded into both engines by compare.sh: every srand() call seeds the C
 * library's generator with one fixed value, so that the hash keys (drawn
 * after a seed taken from the clock) and the book's choices are the same in
 * every run. */
#define _GNU_SOURCE
#include <dlfcn.h>

void srand(unsigned seed) {
    (void)seed;
    void (*real_srand)(unsigned) = (void (*)(unsigned))dlsym(RTLD_NEXT, "srand");
    real_srand(12345u);
}
