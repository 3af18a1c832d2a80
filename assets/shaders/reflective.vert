// The lane: the standard lit surface blended with a planar reflection. _ReflectionTex is drawn
// from the mirrored camera and sampled at this fragment's screen position; the vertex stage is
// the standard one.
#include "standard.vert"
