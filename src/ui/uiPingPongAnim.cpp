/*
 * Moves the element by working out its x anew from the clock each frame, so no error adds up.
 * awake() has to store the RectTransform and the rest x first, as update() uses both unchecked;
 * without a RectTransform the behaviour switches itself off.
 */
#include "ui/uiPingPongAnim.h"

#include "match/ExtensionMethods.h"
#include "platform/base/math.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/time.h"
#include "platform/ui/rect_transform.h"

void uiPingPongAnim::awake() {
    rectTransform = node().getComponent<pv::RectTransform>();
    if (!rectTransform) {
        pv::log("uiPingPongAnim on '", node().path(), "': needs a RectTransform");
        setEnabled(false);
        return;
    }
    startPosX = rectTransform->anchoredPosition.x;
}

void uiPingPongAnim::update() {
    const float t = static_cast<float>(time().realtimeSinceStartup);
    // Half the distance is taken off to centre the swing: the defaults 30 and 10 give -5 to 5,
    // there and back in 20 / 30 = 0.67 s.
    const float p = pv::pingPong(t * speedVal, distanceVal) - 0.5f * distanceVal;
    ExtensionMethods::SetAnchoredPositionX(*rectTransform, isFlipped ? startPosX + p : startPosX - p);
}

void uiPingPongAnim::bind(pv::TypeBuilder<uiPingPongAnim>& t) {
    t.field("isFlipped", &uiPingPongAnim::isFlipped)
        .field("speedVal", &uiPingPongAnim::speedVal)
        .field("distanceVal", &uiPingPongAnim::distanceVal);
}
