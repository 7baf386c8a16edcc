/*
 * Merges many meshes into one vertex and one index buffer, so that they draw in one or two calls.
 * An update lists the pieces and rebuilds the buffers only when that list has changed, while
 * transforms and materials go into a texture every time. Each vertex carries its piece's index,
 * which is also the texture row holding that piece's data. Draws show what the last update
 * uploaded.
 */
#include "platform/render/MeshBatch.h"

#include <algorithm>
#include <cmath>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_inverse.hpp>

#include "platform/core/GameObject.h"
#include "platform/render/RenderOrder.h"

namespace rb {
namespace {

constexpr int kFloatsPerVertex = 10;  // position, normal, colour, piece index

// Approximates sRGB to linear: 0.5 becomes about 0.22.
Vec3 linear(const Color& c) { return {std::pow(c.r, 2.2f), std::pow(c.g, 2.2f), std::pow(c.b, 2.2f)}; }

}  // namespace

MeshBatch::MeshBatch() {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ebo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    constexpr GLsizei stride = kFloatsPerVertex * sizeof(float);
    for (GLuint a = 0; a < 3; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(a * 3 * sizeof(float)));
    }
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(9 * sizeof(float)));
    glBindVertexArray(0);
    glGenTextures(1, &pieceTex_);
    glBindTexture(GL_TEXTURE_2D, pieceTex_);
    // Texels are plain data, so they must not be blended. The default minifying filter would also
    // want mipmaps, which this texture lacks.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
}

MeshBatch::~MeshBatch() {
    glDeleteTextures(1, &pieceTex_);
    glDeleteBuffers(1, &ebo_);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

void MeshBatch::update(const std::vector<const MeshRenderer*>& renderers) {
    std::vector<Piece> now;
    now.reserve(renderers.size());
    for (const MeshRenderer* r : renderers) now.push_back({r, r->mesh, mirrors(r->transform().localToWorld())});
    // Mirroring reverses the winding of triangles, so mirrored pieces go last, where one call can
    // draw them apart. The stable partition keeps the given order within each group.
    std::stable_partition(now.begin(), now.end(), [](const Piece& p) { return !p.mirrored; });
    if (now != pieces_) {
        pieces_ = std::move(now);
        rebuild();
    }
    uploadPieceData();
}

void MeshBatch::rebuild() {
    ++rebuilds_;
    std::vector<float> verts;
    std::vector<unsigned> indices;
    mirroredFirst_ = 0;
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        const MeshData& m = *pieces_[i].mesh;
        // Ends as the index count of all unmirrored pieces, since these come first: pieces of 36
        // and 12 indices before a mirrored one give 48. It stays 0 when there are none.
        if (!pieces_[i].mirrored) mirroredFirst_ = static_cast<unsigned>(indices.size() + m.indices.size());
        const auto base = static_cast<unsigned>(verts.size() / kFloatsPerVertex);
        const auto piece = static_cast<float>(i);
        for (std::size_t v = 0; v < m.positions.size(); ++v) {
            const Vec3 p = m.positions[v];
            // A mesh may have fewer normals or colours than positions; the gaps get an upward
            // normal and white.
            const Vec3 n = v < m.normals.size() ? m.normals[v] : Vec3(0, 1, 0);
            const Vec3 c = v < m.colors.size() ? m.colors[v] : Vec3(1);
            verts.insert(verts.end(), {p.x, p.y, p.z, n.x, n.y, n.z, c.x, c.y, c.z, piece});
        }
        // Indices count from the mesh's own first vertex: after a mesh of 24 vertices, index 5
        // becomes 29.
        for (unsigned idx : m.indices) indices.push_back(base + idx);
    }
    indexCount_ = static_cast<unsigned>(indices.size());
    // Keeps the element buffer binding below from changing a vertex array that was left bound.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(float)), verts.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(unsigned)), indices.data(),
                 GL_STATIC_DRAW);
    // The element buffer binding belongs to the vertex array: bind it there again.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glBindVertexArray(0);
}

void MeshBatch::uploadPieceData() {
    // Texels of a row, in the order written: 0-3 the model matrix by columns, 4-6 the normal
    // matrix padded to four floats, 7 the linear colour and alpha, 8 the emissive value and shadow
    // flag, 9 the linear flash colour and strength. The flag is 0 for pieces with alpha below 1.
    // What is written here must match kTexelsPerPiece and the shaders' reads.
    pieceData_.resize(pieces_.size() * kTexelsPerPiece * 4);
    float* out = pieceData_.data();
    for (const Piece& p : pieces_) {
        const Mat4 model = p.renderer->transform().localToWorld();
        // The inverse transpose keeps normals perpendicular to surfaces under uneven scale.
        const glm::mat3 normal = glm::inverseTranspose(glm::mat3(model));
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) *out++ = model[c][r];
        for (int c = 0; c < 3; ++c) {
            for (int r = 0; r < 3; ++r) *out++ = normal[c][r];
            *out++ = 0;
        }
        const Color& col = p.renderer->color;
        const Vec3 lin = linear(col);
        out = std::copy_n(&lin.x, 3, out);
        *out++ = col.a;
        *out++ = p.renderer->emissive;
        *out++ = p.renderer->castShadows && col.a >= 1.0f ? 1.0f : 0.0f;
        *out++ = 0;
        *out++ = 0;
        const Color& flash = p.renderer->flash;
        const Vec3 flashLin = linear(flash);
        out = std::copy_n(&flashLin.x, 3, out);
        *out++ = flash.a;
    }
    // An empty batch still gets one row, as a texture of no height could not be sampled.
    const int rows = std::max(1, static_cast<int>(pieces_.size()));
    glBindTexture(GL_TEXTURE_2D, pieceTex_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Storage is made anew only when the row count changes; otherwise the rows are overwritten in
    // place.
    if (rows != texRows_) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kTexelsPerPiece, rows, 0, GL_RGBA, GL_FLOAT, nullptr);
        texRows_ = rows;
    }
    if (!pieces_.empty())
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kTexelsPerPiece, static_cast<GLsizei>(pieces_.size()), GL_RGBA, GL_FLOAT,
                        pieceData_.data());
    glBindTexture(GL_TEXTURE_2D, 0);
}

void MeshBatch::bindPieces(int unit) const {
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, pieceTex_);
    // Later texture calls act on the active unit, so unit 0 is put back.
    glActiveTexture(GL_TEXTURE0);
}

long MeshBatch::drawRange(unsigned first, unsigned count) const {
    if (count == 0) return 0;
    glBindVertexArray(vao_);
    // GL takes the start in bytes: first = 48 becomes 192.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<std::size_t>(first) * sizeof(unsigned)));
    return count / 3;
}

long MeshBatch::draw(bool mirrored) const {
    return mirrored ? drawRange(mirroredFirst_, indexCount_ - mirroredFirst_) : drawRange(0, mirroredFirst_);
}

long MeshBatch::drawAll() const { return drawRange(0, indexCount_); }

}  // namespace rb
