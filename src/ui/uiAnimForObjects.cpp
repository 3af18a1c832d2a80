/*
 * Writes 1 - mainScript::btnAnimValue to the chosen axes at activation and in each update: a value
 * of 0.25 gives scale 0.75. The scene's own scale on those axes is overwritten; the other axes
 * keep theirs.
 */
#include "ui/uiAnimForObjects.h"

#include "match/ExtensionMethods.h"
#include "match/mainScript.h"

void uiAnimForObjects::follow() {
    const float s = 1 - mainScript::btnAnimValue;
    if (animScaleX) ExtensionMethods::SetScaleX(node(), s);
    if (animScaleY) ExtensionMethods::SetScaleY(node(), s);
    if (animScaleZ) ExtensionMethods::SetScaleZ(node(), s);
}

void uiAnimForObjects::bind(pv::TypeBuilder<uiAnimForObjects>& t) {
    t.field("animScaleX", &uiAnimForObjects::animScaleX)
        .field("animScaleY", &uiAnimForObjects::animScaleY)
        .field("animScaleZ", &uiAnimForObjects::animScaleZ);
}
