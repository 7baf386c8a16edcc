#pragma once
// A linked GL program built from sources written for both GLSL 3.30 core and GLSL ES 3.00: the
// version line and default precision are prepended here, so the sources carry neither.
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/Math.h"

namespace rb {

class GlShader {
public:
    GlShader() = default;
    // Compiles and links; throws std::runtime_error with the driver's log on failure.
    GlShader(std::string_view vertexSource, std::string_view fragmentSource);
    ~GlShader();
    GlShader(GlShader&& o) noexcept;
    GlShader& operator=(GlShader&& o) noexcept;
    GlShader(const GlShader&) = delete;
    GlShader& operator=(const GlShader&) = delete;

    // False for a default-constructed one, which holds no program yet.
    bool linked() const { return program_ != 0; }
    void use() const;
    int uniform(const char* name) const;
    void set(const char* name, const Mat4& m) const;
    void set(const char* name, const Vec4& v) const;
    void set(const char* name, const Vec3& v) const;
    void set(const char* name, const Vec2& v) const;
    void set(const char* name, float v) const;
    void set(const char* name, int v) const;

private:
    unsigned program_ = 0;
    mutable std::unordered_map<std::string, int> locations_;
};

}  // namespace rb
