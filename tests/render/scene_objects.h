// Small scenes built by hand for picture tests: a material of a given shader and colour, and a
// node drawing a mesh with it.
#pragma once

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/geometry/mesh.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/shader.h"

#include <gtest/gtest.h>

#include <memory>

namespace pvtest {

inline std::shared_ptr<pv::Material> colouredMaterial(pv::Engine& engine, const char* shader,
                                                      pv::Vec4 colour) {
    auto s = pv::loadResourceFor<pv::Shader>(engine, shader);
    EXPECT_TRUE(s.ok()) << s.error();
    auto m = pv::Material::create(*s);
    m->setColour(colour);
    return m;
}

inline pv::MeshRenderer& addObject(pv::Scene& scene, const char* name, std::shared_ptr<pv::Mesh> mesh,
                                   std::shared_ptr<pv::Material> mat, pv::Vec3 pos) {
    pv::Node& n = scene.createNode(name);
    n.setPosition(pos);
    auto& r = n.addComponent<pv::MeshRenderer>();
    r.mesh = std::move(mesh);
    r.sharedMaterials = {std::move(mat)};
    return r;
}

} // namespace pvtest
