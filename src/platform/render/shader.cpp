/*
 * Turns a pair of GLSL sources into GL programs, one per variant, built when first asked for.
 * Loading expands the includes, then scans the text for uniforms and for the names that tell which
 * variants exist. Asking for a program returns the one already built while its GL context lives;
 * otherwise it compiles, taking a cached binary before compiling and linking the stages. Uniform
 * lookups go through the same path, so they can trigger a build too. Each program remembers the
 * context generation it came from, which decides whether its id may still be used or deleted.
 */
#include "platform/render/shader.h"

#include "platform/core/engine.h"
#include "platform/core/file_read.h"
#include "platform/core/log.h"
#include "platform/render/gl_context.h"
#include "platform/render/program_cache.h"
#include "platform/render/shader_source.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <sstream>

namespace pv {

namespace {

Result<std::string> readText(const std::filesystem::path& file) {
    return readFileCapped(file, shader_source::kMaxFileBytes, file.string());
}

// The driver's log of a shader or program, without the terminating NUL and trailing newlines.
template <class GetLength, class GetLog>
std::string infoLog(GLuint object, GetLength getLength, GetLog getLog) {
    // The buffer holds at least one byte even when the driver reports length 0, and the count it
    // says it wrote is clamped to the buffer before the string is cut to it.
    GLint len = 0;
    getLength(object, GL_INFO_LOG_LENGTH, &len);
    std::string msg(size_t(std::max(1, len)), '\0');
    GLsizei written = 0;
    getLog(object, GLsizei(msg.size()), &written, msg.data());
    msg.resize(size_t(std::clamp<GLsizei>(written, 0, GLsizei(msg.size()))));
    while (!msg.empty() && (msg.back() == '\0' || msg.back() == '\n'))
        msg.pop_back();
    return msg.empty() ? "(the driver gives no reason)" : msg;
}

// On success the caller owns the shader object and has to delete it; on failure it is deleted
// here, after its log has been read.
Result<GLuint> compileStage(GLenum stage, const std::string& source, const std::string& file) {
    GLuint s = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        std::string msg = infoLog(s, glGetShaderiv, glGetShaderInfoLog);
        glDeleteShader(s);
        return makeError(file + ": shader does not compile: " + msg);
    }
    return s;
}

// Each include is looked up by name under shaders/, and a missing or unreadable one comes back as
// an error through the expansion.
Result<std::string> expandIncludes(const Resources& res, const std::string& text, const std::string& file) {
    return shader_source::expand(text, file, [&](const std::string& name) -> Result<std::string> {
        auto path = res.resolve("shaders/" + name, {});
        if (!path) return makeError("include \"" + name + "\" not found");
        return readText(*path);
    });
}

} // namespace

// The version line has to come first in GLSL, so the defines follow it. StaticWithKeyLight, for
// example, adds two of them, STATIC_LIT and WITH_KEY_LIGHT. The closing #line makes the file's own
// first line count as 1 however many lines were put in front, so line numbers in compiler messages
// fit the expanded source.
std::string Shader::header(bool es, bool fragment, ShaderVariant variant) {
    std::string h = es ? "#version 300 es\n" : "#version 330 core\n";
    if (fragment) h += "precision mediump float;\n";
    if (const char* names = kVariantDefines[int(variant)]) {
        std::istringstream words(names);
        for (std::string name; words >> name;)
            h += "#define " + name + " 1\n";
    }
    return h + "#line 1\n";
}

Result<std::shared_ptr<Shader>> Shader::loadResource(Engine& engine, const std::string& name) {
    auto vert = engine.resources().resolve("shaders/" + name + ".vert", {});
    auto frag = engine.resources().resolve("shaders/" + name + ".frag", {});
    // When both files are missing, the message names the .vert.
    if (!vert || !frag)
        return makeError("shader '" + name + "': shaders/" + name + (vert ? ".frag" : ".vert") +
                         " not found under " + engine.resources().assetsDir().string());
    auto vText = readText(*vert);
    if (!vText) return makeError(vText.error());
    auto fText = readText(*frag);
    if (!fText) return makeError(fText.error());
    auto v = expandIncludes(engine.resources(), *vText, "shaders/" + name + ".vert");
    if (!v) return makeError(v.error());
    auto f = expandIncludes(engine.resources(), *fText, "shaders/" + name + ".frag");
    if (!f) return makeError(f.error());
    // Messages name the files as found, so a compiler error points at the file to fix.
    auto shader = fromSource((vert->parent_path() / name).string(), *v, *f);
    // Only the base variant is built here; the others wait for program().
    if (gl::hasContext()) {
        auto r = shader->compile();
        if (!r) return makeError(r.error());
    }
    return shader;
}

std::shared_ptr<Shader> Shader::fromSource(std::string label, std::string vertex, std::string fragment) {
    std::shared_ptr<Shader> s(new Shader());
    s->label_ = std::move(label);
    for (const std::string* src : {&vertex, &fragment}) {
        shader_source::findUniforms(*src, "sampler2D", false, s->samplers_);
        shader_source::findUniforms(*src, "float", true, s->floats_);
        shader_source::findUniforms(*src, "vec4", true, s->vectors_);
    }
    // A plain text search over both stages together, so a name used in just one of them is enough,
    // and includes must be expanded beforehand to be seen. A variant with two names needs both.
    // The loop starts at 1 because the base has no names to read and exists anyway.
    const std::string all = vertex + fragment;
    for (int v = 1; v < kVariants; ++v) {
        std::istringstream words(kVariantDefines[v]);
        s->variants_[v] = true;
        for (std::string name; words >> name;)
            s->variants_[v] = s->variants_[v] && all.find(name) != std::string::npos;
    }
    s->vertex_ = std::move(vertex);
    s->fragment_ = std::move(fragment);
    return s;
}

Shader::~Shader() {
    for (Program& p : programs_)
        release(p);
}

// An id from a lost context is only forgotten: in the present context the same number could belong
// to another program. The cached locations go as well, since they hold for that one program.
void Shader::release(Program& p) {
    if (p.id && gl::alive(p.glGeneration)) glDeleteProgram(p.id);
    p.id = 0;
    p.uniforms.clear();
}

bool Shader::hasVariant(ShaderVariant v) const {
    return variants_[int(v)];
}

bool Shader::hasTextureProperty(const std::string& name) const {
    return std::find(samplers_.begin(), samplers_.end(), name) != samplers_.end();
}

// Compiles and links the two stages; the error names the file and quotes the compiler.
Result<unsigned> Shader::link(const std::string& vertex, const std::string& fragment) const {
    auto vs = compileStage(GL_VERTEX_SHADER, vertex, label_ + ".vert");
    if (!vs) return makeError(vs.error());
    auto fs = compileStage(GL_FRAGMENT_SHADER, fragment, label_ + ".frag");
    if (!fs) {
        // The vertex stage has already compiled, so it must be given up here or it would leak.
        glDeleteShader(*vs);
        return makeError(fs.error());
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, *vs);
    glAttachShader(p, *fs);
    program_cache::prepareLink(p);
    glLinkProgram(p);
    // Detached, the compiled stages (and the compiler's tree of each) go with the delete.
    glDetachShader(p, *vs);
    glDetachShader(p, *fs);
    glDeleteShader(*vs);
    glDeleteShader(*fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        // The log belongs to the program object, so it is read before the delete.
        std::string msg = infoLog(p, glGetProgramiv, glGetProgramInfoLog);
        glDeleteProgram(p);
        return makeError(label_ + ": shader does not link: " + msg);
    }
    return unsigned(p);
}

Result<void> Shader::compile(bool es, ShaderVariant variant) {
    if (!gl::hasContext()) return makeError(label_ + ": no GL context to compile in");
    // In a GL ES context es = true is just the normal build, so its program is kept; only on
    // desktop GL does it mean a check.
    const bool check = es && !gl::isEs();
    es = es || gl::isEs();
    const std::string vertex = header(es, false, variant) + vertex_;
    const std::string fragment = header(es, true, variant) + fragment_;
    // A check compiles for real; a program for use comes from an earlier run's binary if it can.
    GLuint p = check ? 0 : program_cache::load(vertex, fragment);
    if (!p) {
        auto linked = link(vertex, fragment);
        if (!linked) return makeError(linked.error());
        p = *linked;
        if (check) {
            // A check only: the desktop program stays the one in use.
            glDeleteProgram(p);
            return {};
        }
        // Stored under the full texts, header included, so variants and the two languages do not
        // share an entry.
        program_cache::store(p, vertex, fragment);
    }
    Program& prog = programs_[int(variant)];
    // The old program is released only now that the new one exists, so a failed rebuild leaves the
    // earlier one in use.
    release(prog);
    prog.id = p;
    prog.glGeneration = gl::generation();
    prog.failed = false;
    // Samplers take texture units in declaration order.
    GLint previous = 0;
    // glUniform1i acts on the program in use, so this one is bound for a moment and the caller's
    // is put back afterwards.
    glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
    glUseProgram(p);
    for (size_t i = 0; i < samplers_.size(); ++i) {
        // A sampler that this variant does not use has no location, but its place in the list
        // still counts: with three samplers and the second unused, the third keeps unit 2. Units
        // therefore agree between variants.
        GLint loc = glGetUniformLocation(p, samplers_[i].c_str());
        if (loc >= 0) glUniform1i(loc, GLint(i));
    }
    glUseProgram(GLuint(previous));
    return {};
}

unsigned Shader::program(ShaderVariant variant) {
    Program& p = programs_[int(variant)];
    if (p.id && gl::alive(p.glGeneration)) return p.id;
    // Reached only when the id's context is gone. It is dropped without a GL delete, and the
    // variant gets a new try in the present context.
    if (p.id) {
        p.id = 0; // from a context that is gone
        p.uniforms.clear();
        p.failed = false;
    }
    // A remembered failure returns 0 at once instead of compiling and logging again on each call.
    // Having no context is not recorded as a failure, so a later call can still build.
    if (p.failed || !gl::hasContext() || !hasVariant(variant)) return 0;
    auto r = compile(false, variant);
    if (!r) {
        log(r.error());
        p.failed = true;
        return 0;
    }
    return p.id;
}

int Shader::uniform(const std::string& name, ShaderVariant variant) {
    // Must come before the cache is read, because it may rebuild the program and clear the old
    // locations.
    unsigned id = program(variant);
    if (!id) return -1;
    auto& cache = programs_[int(variant)].uniforms;
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    int loc = glGetUniformLocation(id, name.c_str());
    // A missing uniform is cached too, as -1, so the driver is asked once per name and program; GL
    // ignores values set at location -1.
    cache.emplace(name, loc);
    return loc;
}

} // namespace pv
