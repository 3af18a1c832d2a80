#include "platform/render/shader.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/gl_context.h"

#include <epoxy/gl.h>

#include <fstream>
#include <regex>
#include <sstream>

namespace pv {

namespace {

Result<std::string> readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return makeError(file.string() + ": cannot read shader");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> findUniforms(const std::string& a, const std::string& b, const std::regex& re) {
    std::vector<std::string> out;
    for (const std::string* src : {&a, &b})
        for (auto it = std::sregex_iterator(src->begin(), src->end(), re); it != std::sregex_iterator();
             ++it) {
            std::string name = (*it)[1];
            if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
        }
    return out;
}

Result<GLuint> compileStage(GLenum stage, const std::string& source, const std::string& file) {
    GLuint s = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        std::string msg(std::max(1, len), '\0');
        glGetShaderInfoLog(s, len, nullptr, msg.data());
        glDeleteShader(s);
        while (!msg.empty() && (msg.back() == '\0' || msg.back() == '\n'))
            msg.pop_back();
        return makeError(file + ": shader does not compile: " + msg);
    }
    return s;
}

} // namespace

std::string Shader::header(bool es, bool fragment) {
    std::string h = es ? "#version 300 es\n" : "#version 330 core\n";
    if (fragment) h += "precision mediump float;\n";
    return h + "#line 1\n";
}

Result<std::shared_ptr<Shader>> Shader::loadResource(Engine& engine, const std::string& name) {
    auto vert = engine.resources().resolve("shaders/" + name + ".vert", {});
    auto frag = engine.resources().resolve("shaders/" + name + ".frag", {});
    if (!vert || !frag)
        return makeError("shader '" + name + "': shaders/" + name + (vert ? ".frag" : ".vert") +
                         " not found under " + engine.resources().assetsDir().string());
    auto v = readText(*vert);
    if (!v) return makeError(v.error());
    auto f = readText(*frag);
    if (!f) return makeError(f.error());
    // Messages name the files as found, so a compiler error points at the file to fix.
    auto shader = fromSource((vert->parent_path() / name).string(), *v, *f);
    if (gl::hasContext()) {
        auto r = shader->compile();
        if (!r) return makeError(r.error());
    }
    return shader;
}

std::shared_ptr<Shader> Shader::fromSource(std::string label, std::string vertex, std::string fragment) {
    std::shared_ptr<Shader> s(new Shader());
    s->label_ = std::move(label);
    static const std::regex samplers(R"(uniform\s+(?:(?:lowp|mediump|highp)\s+)?sampler2D\s+(\w+)\s*;)");
    static const std::regex floats(R"(uniform\s+(?:(?:lowp|mediump|highp)\s+)?float\s+(_\w+)\s*;)");
    static const std::regex vectors(R"(uniform\s+(?:(?:lowp|mediump|highp)\s+)?vec4\s+(_\w+)\s*;)");
    s->samplers_ = findUniforms(vertex, fragment, samplers);
    s->floats_ = findUniforms(vertex, fragment, floats);
    s->vectors_ = findUniforms(vertex, fragment, vectors);
    s->vertex_ = std::move(vertex);
    s->fragment_ = std::move(fragment);
    return s;
}

Shader::~Shader() {
    release();
}

void Shader::release() {
    if (program_ && gl::alive(glGeneration_)) glDeleteProgram(program_);
    program_ = 0;
    uniforms_.clear();
}

bool Shader::hasTextureProperty(const std::string& name) const {
    return std::find(samplers_.begin(), samplers_.end(), name) != samplers_.end();
}

Result<void> Shader::compile(bool es) {
    if (!gl::hasContext()) return makeError(label_ + ": no GL context to compile in");
    auto vs = compileStage(GL_VERTEX_SHADER, header(es, false) + vertex_, label_ + ".vert");
    if (!vs) return makeError(vs.error());
    auto fs = compileStage(GL_FRAGMENT_SHADER, header(es, true) + fragment_, label_ + ".frag");
    if (!fs) {
        glDeleteShader(*vs);
        return makeError(fs.error());
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, *vs);
    glAttachShader(p, *fs);
    glLinkProgram(p);
    glDeleteShader(*vs);
    glDeleteShader(*fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::string msg(std::max(1, len), '\0');
        glGetProgramInfoLog(p, len, nullptr, msg.data());
        glDeleteProgram(p);
        return makeError(label_ + ": shader does not link: " + msg);
    }
    if (es) {
        // A check only: the desktop program stays the one in use.
        glDeleteProgram(p);
        return {};
    }
    release();
    program_ = p;
    glGeneration_ = gl::generation();
    // Samplers take texture units in declaration order.
    glUseProgram(p);
    for (size_t i = 0; i < samplers_.size(); ++i) {
        GLint loc = glGetUniformLocation(p, samplers_[i].c_str());
        if (loc >= 0) glUniform1i(loc, GLint(i));
    }
    failed_ = false;
    return {};
}

unsigned Shader::program() {
    if (program_ && gl::alive(glGeneration_)) return program_;
    if (program_) {
        program_ = 0; // from a context that is gone
        uniforms_.clear();
        failed_ = false;
    }
    if (failed_ || !gl::hasContext()) return 0;
    auto r = compile();
    if (!r) {
        log(r.error());
        failed_ = true;
        return 0;
    }
    return program_;
}

int Shader::uniform(const std::string& name) {
    if (!program()) return -1;
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    int loc = glGetUniformLocation(program_, name.c_str());
    uniforms_.emplace(name, loc);
    return loc;
}

} // namespace pv
