// A live scene with one canvas on a 640 x 1136 screen (one canvas unit per pixel), helpers to
// make elements and to script the pointer.
#pragma once

#include "support/engine_fixture.h"

#include "platform/core/node.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

#include <gtest/gtest.h>

namespace pvtest {

inline pv::EngineDesc uiDesc(int w = 640, int h = 1136) {
    pv::EngineDesc d = EngineFixture::headlessDesc();
    d.assetsDir = PV_SOURCE_DIR "/tests/fixtures/assets";
    d.screenWidth = w;
    d.screenHeight = h;
    return d;
}

class UiTest : public ::testing::Test {
protected:
    UiTest() : env(uiDesc()), canvas(env.scene().createNode("Canvas")) { canvas.addComponent<pv::Canvas>(); }

    pv::Scene& scene() { return env.scene(); }
    pv::Input& input() { return env.engine.input(); }

    // An element with the given anchors (both at anchor), pivot, position and size.
    pv::RectTransform& element(const std::string& name, pv::Node* parent, pv::Vec2 anchor, pv::Vec2 pivot,
                               pv::Vec2 pos, pv::Vec2 size) {
        pv::Node& n = scene().createNode(name, parent ? parent : &canvas);
        auto& rt = n.addComponent<pv::RectTransform>();
        rt.anchorMin = rt.anchorMax = anchor;
        rt.pivot = pivot;
        rt.anchoredPosition = pos;
        rt.sizeDelta = size;
        return rt;
    }
    // A box from its bottom-left corner, with an image to hit.
    pv::Node& box(const std::string& name, pv::Vec2 min, pv::Vec2 size, pv::Node* parent = nullptr) {
        pv::Node& n = element(name, parent, {0, 0}, {0, 0}, min, size).node();
        n.addComponent<pv::Image>();
        return n;
    }
    void press(pv::Vec2 p) {
        input().pointerDown(p);
        env.frames(1);
    }
    void dragTo(pv::Vec2 p) {
        input().pointerMove(p);
        env.frames(1);
    }
    void release(pv::Vec2 p) {
        input().pointerUp(p);
        env.frames(1);
    }
    void click(pv::Vec2 p) {
        press(p);
        release(p);
    }

    EngineFixture env;
    pv::Node& canvas;
};

} // namespace pvtest
