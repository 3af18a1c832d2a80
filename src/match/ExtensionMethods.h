// ExtensionMethods: replace one component of a node's position, Euler angles or scale (or, for
// AddPosition, add to all three), or of an interface element's anchored position or size delta,
// keeping the others as they are.
#pragma once

namespace pv {
class Node;
class RectTransform;
} // namespace pv

class ExtensionMethods {
public:
    static void SetPositionX(pv::Node& node, float x);
    static void SetPositionY(pv::Node& node, float y);
    static void SetPositionZ(pv::Node& node, float z);
    static void AddPosition(pv::Node& node, float x, float y, float z);
    static void SetEulerAnglesZ(pv::Node& node, float z);
    static void SetLocalEulerAnglesY(pv::Node& node, float y);
    static void SetScaleX(pv::Node& node, float x);
    static void SetScaleY(pv::Node& node, float y);
    static void SetScaleZ(pv::Node& node, float z);
    static void SetAnchoredPositionX(pv::RectTransform& rect, float x);
    static void SetAnchoredPositionY(pv::RectTransform& rect, float y);
    static void SetSizeDeltaX(pv::RectTransform& rect, float x);
    static void SetSizeDeltaY(pv::RectTransform& rect, float y);
};
