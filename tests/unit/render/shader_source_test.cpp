// Shader sources before the driver: includes expand with their line numbers kept, and hostile
// sources (a line of 300 KB, includes that fan out or nest, a source of megabytes) end in a clear
// error naming the file and the line instead of a crash in the loader or minutes in the compiler.
#include "platform/render/shader_source.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using pv::shader_source::expand;
using pv::shader_source::findUniforms;

// Pieces by name, as an include reader.
pv::shader_source::IncludeReader piecesOf(const std::map<std::string, std::string>& pieces) {
    return [pieces](const std::string& name) -> pv::Result<std::string> {
        auto it = pieces.find(name);
        if (it == pieces.end()) return pv::makeError("include \"" + name + "\" not found");
        return it->second;
    };
}

TEST(ShaderSource, IncludesExpandWithTheirLineNumbers) {
    auto r = expand("a\n  #  include \"p.glsl\"  \nb\n#include\"p.glsl\"\n", "shaders/x.frag",
                    piecesOf({{"p.glsl", "p1\np2\n"}}));
    ASSERT_TRUE(r.ok()) << r.error();
    // The last line has no blank after "include", so it is no include line.
    EXPECT_EQ(*r, "a\n#line 1\np1\np2\n#line 3\nb\n#include\"p.glsl\"\n");
}

TEST(ShaderSource, HostileSourcesAreClearErrors) {
    // Four pieces of 1 KB that include each other 60 times each: 60^4 expansions.
    std::map<std::string, std::string> fanOut;
    for (int i = 0; i < 4; ++i) {
        std::string text(1000, ' ');
        text += "\n";
        for (int n = 0; n < 60; ++n)
            text += "#include \"f" + std::to_string((i + 1) % 4) + ".glsl\"\n";
        fanOut["f" + std::to_string(i) + ".glsl"] = text;
    }
    // Three levels of 60: stopped by the count, not the depth.
    std::map<std::string, std::string> tree{{"t2.glsl", "x\n"}};
    for (int level : {1, 0})
        for (int n = 0; n < 60; ++n)
            tree["t" + std::to_string(level) + ".glsl"] +=
                "#include \"t" + std::to_string(level + 1) + ".glsl\"\n";
    std::map<std::string, std::string> chain{{"c.glsl", "#include \"c.glsl\"\n"}};
    std::string manyIncludes;
    for (int n = 0; n < 65; ++n)
        manyIncludes += "#include \"small.glsl\"\n";
    std::string bigBody;
    for (int n = 0; n < 4000; ++n)
        bigBody += "float v" + std::to_string(n) + " = 1.0; // " + std::string(60, '-') + "\n";
    struct Case {
        const char* what;
        std::string text;
        std::map<std::string, std::string> pieces;
        const char* expected;
    };
    const Case cases[] = {
        {"a line of 300 KB",
         "void main() {}\n" + std::string(300000, 'x') + "\n",
         {},
         "shaders/x.frag:2: a line longer than 4096 bytes"},
        {"a long line in a piece",
         "#include \"long.glsl\"\n",
         {{"long.glsl", "\n" + std::string(5000, '(')}},
         "shaders/long.glsl:2: a line longer than 4096 bytes"},
        {"four pieces that include each other", fanOut["f0.glsl"], fanOut, "includes nest too deep"},
        {"includes that fan out", tree["t0.glsl"], tree, "more than 64 includes"},
        {"an include of itself", "#include \"c.glsl\"\n", chain, "includes nest too deep"},
        {"65 includes", manyIncludes, {{"small.glsl", "x\n"}}, "shaders/x.frag:65: more than 64 includes"},
        {"a source of 330 KB", bigBody, {}, "the source grows past 256 KB with its includes"},
        {"a piece that is missing",
         "\n#include \"none.glsl\"\n",
         {},
         "shaders/x.frag:2: include \"none.glsl\" not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = expand(c.text, "shaders/x.frag", piecesOf(c.pieces));
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.error().find(c.expected), std::string::npos) << r.error();
    }
}

TEST(ShaderSource, UniformDeclarationsAreFoundWithoutRepeats) {
    const std::string src = "uniform sampler2D _MainTex;\n"
                            "uniform  highp\tsampler2D\n_Reflection ;\n"
                            "uniform float _Glossiness; uniform float notMaterial;\n"
                            "uniform vec4 _Colour; uniform mediump vec4 _Colour;\n"
                            "myuniform float _NotOne; uniform lowp float _Bias;\n"
                            "// uniform sampler2D _Commented; is still a declaration to the scanner\n"
                            "uniform sampler2D" +
                            std::string(300000, ' ') + "_Far;\n";
    std::vector<std::string> samplers, floats, vectors;
    findUniforms(src, "sampler2D", false, samplers);
    findUniforms(src, "float", true, floats);
    findUniforms(src, "vec4", true, vectors);
    EXPECT_EQ(samplers, (std::vector<std::string>{"_MainTex", "_Reflection", "_Commented", "_Far"}));
    EXPECT_EQ(floats, (std::vector<std::string>{"_Glossiness", "_Bias"}));
    EXPECT_EQ(vectors, (std::vector<std::string>{"_Colour"}));
}

} // namespace
