// The lane's reflection refuses a texture size a hostile scene file asks for, with an error
// naming the file, the node and the field.
#include "support/engine_fixture.h"

#include "platform/scene/scene_file.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ReflectionLimits, AHugeTextureSizeIsAClearError) {
    pvtest::EngineFixture f;
    auto desc = pv::parseSceneFile(PV_SOURCE_DIR "/tests/fixtures/bad_scenes", "reflection_huge");
    ASSERT_TRUE(desc.ok()) << desc.error();
    auto scene = f.engine.newScene("reflection_huge");
    auto r = pv::buildScene(*desc, *scene);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().find("scenes/reflection_huge.json: "), std::string::npos) << r.error();
    EXPECT_NE(
        r.error().find("node 'lane': DiffuseReflection: m_TextureSize must be a whole number from 16 to "
                       "4096 (got 2147483647)"),
        std::string::npos)
        << r.error();
}

} // namespace
