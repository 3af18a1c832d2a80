// Shader errors as the driver reports them: the message names the file and quotes the driver's
// log as plain text (the log's terminating NUL used to end up inside the message).
#include "picture_support.h"

#include "platform/render/shader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ShaderErrors, NameTheFileAndHoldNoNulByte) {
    auto run = pvtest::openPictureRun(8, 8);
    ASSERT_TRUE(run.ok()) << run.error();
    struct Case {
        const char* what;
        const char* vertex;
        const char* fragment;
        const char* expected;
    };
    const Case cases[] = {
        {"both stages empty", "", "", "probe.vert: shader does not compile: "},
        {"a vertex stage without main", "void f() {}", "out vec4 c;\nvoid main() { c = vec4(1.0); }",
         "probe: shader does not link: "},
        {"a fragment stage that does not compile", "void main() { gl_Position = vec4(0.0); }",
         "void main() { undeclared = 1.0; }", "probe.frag: shader does not compile: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto shader = pv::Shader::fromSource("probe", c.vertex, c.fragment);
        auto r = shader->compile();
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().find('\0'), std::string::npos) << r.error();
        EXPECT_NE(r.error().find(c.expected), std::string::npos) << r.error();
        // The driver's reason follows, not nothing.
        EXPECT_GT(r.error().size(), std::string(c.expected).size() + 3) << r.error();
    }
}

} // namespace
