/*
 * Changes single components of a node's transform or a rectangle's layout and leaves the others as
 * they were. The Node helpers read the whole vector, replace one component and write it back
 * through the setter; the RectTransform helpers assign the field directly.
 */
#include "match/ExtensionMethods.h"

#include "platform/core/node.h"
#include "platform/ui/rect_transform.h"

using pv::Node;
using pv::Vec3;

void ExtensionMethods::SetPositionX(Node& node, float x) {
    Vec3 p = node.position();
    p.x = x;
    node.setPosition(p);
}

void ExtensionMethods::SetPositionY(Node& node, float y) {
    Vec3 p = node.position();
    p.y = y;
    node.setPosition(p);
}

void ExtensionMethods::SetPositionZ(Node& node, float z) {
    Vec3 p = node.position();
    p.z = z;
    node.setPosition(p);
}

// Moves by an offset, so repeated calls add up, unlike the Set helpers.
void ExtensionMethods::AddPosition(Node& node, float x, float y, float z) {
    node.setPosition(node.position() + Vec3(x, y, z));
}

// Works on eulerAngles, whereas SetLocalEulerAnglesY uses localEulerAngles; reading from one and
// writing to the other would mix two sets of angles.
void ExtensionMethods::SetEulerAnglesZ(Node& node, float z) {
    Vec3 e = node.eulerAngles();
    e.z = z;
    node.setEulerAngles(e);
}

void ExtensionMethods::SetLocalEulerAnglesY(Node& node, float y) {
    Vec3 e = node.localEulerAngles();
    e.y = y;
    node.setLocalEulerAngles(e);
}

void ExtensionMethods::SetScaleX(Node& node, float x) {
    Vec3 s = node.localScale();
    s.x = x;
    node.setLocalScale(s);
}

void ExtensionMethods::SetScaleY(Node& node, float y) {
    Vec3 s = node.localScale();
    s.y = y;
    node.setLocalScale(s);
}

void ExtensionMethods::SetScaleZ(Node& node, float z) {
    Vec3 s = node.localScale();
    s.z = z;
    node.setLocalScale(s);
}

void ExtensionMethods::SetAnchoredPositionX(pv::RectTransform& rect, float x) {
    rect.anchoredPosition.x = x;
}

void ExtensionMethods::SetAnchoredPositionY(pv::RectTransform& rect, float y) {
    rect.anchoredPosition.y = y;
}

void ExtensionMethods::SetSizeDeltaX(pv::RectTransform& rect, float x) {
    rect.sizeDelta.x = x;
}

void ExtensionMethods::SetSizeDeltaY(pv::RectTransform& rect, float y) {
    rect.sizeDelta.y = y;
}
