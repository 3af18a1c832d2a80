// Ray: an origin and a unit direction in world space (from Camera::screenPointToRay, for ray casts).
#pragma once

#include "platform/base/math.h"

namespace pv {

struct Ray {
    Vec3 origin{0};
    Vec3 direction{0, 0, 1};
    Vec3 point(float distance) const { return origin + direction * distance; }
};

} // namespace pv
