/*
 * Adds the interface's component classes to the type registry, each under a string equal to its
 * class name.
 */
#include "platform/register_types.h"

#include "platform/core/reflection.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/layout.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace pv {

// Has to run before one of these types is looked up by name. The strings are separate from the
// template arguments, so renaming a class leaves its registered name unchanged.
void registerUiTypes() {
    types().add<Canvas>("Canvas");
    types().add<RectTransform>("RectTransform");
    types().add<CanvasGroup>("CanvasGroup");
    types().add<Text>("Text");
    types().add<Image>("Image");
    types().add<RawImage>("RawImage");
    types().add<Button>("Button");
    types().add<Toggle>("Toggle");
    types().add<Slider>("Slider");
    types().add<InputField>("InputField");
    types().add<LayoutElement>("LayoutElement");
    types().add<VerticalLayoutGroup>("VerticalLayoutGroup");
    types().add<ContentSizeFitter>("ContentSizeFitter");
}

} // namespace pv
