#include "platform/ui/draw_list.h"

namespace pv {

void buildUiDrawList(Scene&, int, int, UiDrawList& list) { list.clear(); }

} // namespace pv
