/*
 * Builds GL programs from pairs of sources and sets their uniforms. The constructor compiles both
 * stages behind the profile's prelude and links them; the program then belongs to one object and
 * passes on by move. Uniform locations are asked of GL once per name and cached. The set calls
 * write to the program in use, so use() must come first.
 */
#include "platform/render/GlShader.h"

#include <stdexcept>
#include <utility>

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/GlProfile.h"

namespace rb {
namespace {

GLuint compile(GLenum type, std::string_view body) {
    // The prelude goes in front because GLSL wants its version line before any other code.
    const std::string src = std::string(glProfile().shaderPrelude) + std::string(body);
    const char* text = src.c_str();
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        glDeleteShader(s);
        throw std::runtime_error(std::string("shader does not compile: ") + log);
    }
    return s;
}

}  // namespace

GlShader::GlShader(std::string_view vs, std::string_view fs) {
    GLuint v = compile(GL_VERTEX_SHADER, vs);
    GLuint f = compile(GL_FRAGMENT_SHADER, fs);
    program_ = glCreateProgram();
    glAttachShader(program_, v);
    glAttachShader(program_, f);
    glLinkProgram(program_);
    // Attached shaders are only marked for deletion here; GL frees them along with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(program_, sizeof log, nullptr, log);
        // A constructor that throws runs no destructor, so the program is deleted by hand.
        glDeleteProgram(program_);
        program_ = 0;
        throw std::runtime_error(std::string("shader does not link: ") + log);
    }
}

GlShader::~GlShader() {
    if (program_) glDeleteProgram(program_);
}

// The source keeps program 0, so its destructor deletes nothing.
GlShader::GlShader(GlShader&& o) noexcept : program_(std::exchange(o.program_, 0)), locations_(std::move(o.locations_)) {}

GlShader& GlShader::operator=(GlShader&& o) noexcept {
    if (this != &o) {
        if (program_) glDeleteProgram(program_);
        program_ = std::exchange(o.program_, 0);
        locations_ = std::move(o.locations_);
    }
    return *this;
}

void GlShader::use() const { glUseProgram(program_); }

int GlShader::uniform(const char* name) const {
    auto it = locations_.find(name);
    if (it != locations_.end()) return it->second;
    const int loc = glGetUniformLocation(program_, name);
    // An unknown name gives -1, which is cached as well; GL silently ignores values set there.
    locations_.emplace(name, loc);
    return loc;
}

void GlShader::set(const char* n, const Mat4& m) const { glUniformMatrix4fv(uniform(n), 1, GL_FALSE, glm::value_ptr(m)); }
void GlShader::set(const char* n, const Vec4& v) const { glUniform4f(uniform(n), v.x, v.y, v.z, v.w); }
void GlShader::set(const char* n, const Vec3& v) const { glUniform3f(uniform(n), v.x, v.y, v.z); }
void GlShader::set(const char* n, const Vec2& v) const { glUniform2f(uniform(n), v.x, v.y); }
void GlShader::set(const char* n, float v) const { glUniform1f(uniform(n), v); }
void GlShader::set(const char* n, int v) const { glUniform1i(uniform(n), v); }

}  // namespace rb
