// The resolve of four samples a pixel, the usual count (resolve.frag).
#define FOUR_SAMPLES 1
#include "resolve.frag"
