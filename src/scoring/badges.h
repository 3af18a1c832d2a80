// The badge a ball earns (strike, spare, double, turkey, gutter), read from the sheet just before
// the ball is recorded on it. Plain data in, one value out: no node and no scene.
#pragma once

#include "scoring/sheet.h"

namespace scoring {

enum class Badge { None, Strike, Spare, Double, Turkey, Gutter };

// shot and rackDown as for recordBall; gutter: the ball went through a gutter. A turkey moves
// sheet.lastTurkeyHappened on, so that the next strike starts a new run.
Badge chooseBadge(Sheet& sheet, int shot, int rackDown, bool gutter);

} // namespace scoring
