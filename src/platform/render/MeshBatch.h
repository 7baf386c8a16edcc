#pragma once
// Draws many mesh renderers in a couple of draw calls. Every renderer ("piece") gets its own copy
// of its mesh's vertices in one shared buffer, tagged with the piece's index; the pieces' world
// matrices, normal matrices and material ("_Color", emissive, shadow casting) live in a small float
// texture that is rewritten every frame, so moving pieces and new colours cost no draw call. The
// buffer is rebuilt only when the set of pieces changes (a renderer comes, goes, swaps its mesh or
// starts or stops mirroring). Pieces that mirror are kept in a range of their own, drawn with the
// opposite winding. Needs a current GL context for its life.
#include <memory>
#include <vector>

#include "platform/render/Mesh.h"

namespace rb {

class MeshBatch {
public:
    // Texels of a piece's row in the piece texture: 4 world matrix columns, 3 normal matrix
    // columns, the linear colour with alpha, (emissive, casts shadows, 0, 0) and the hit flash
    // (linear colour, amount).
    static constexpr int kTexelsPerPiece = 10;

    MeshBatch();
    ~MeshBatch();
    MeshBatch(const MeshBatch&) = delete;
    MeshBatch& operator=(const MeshBatch&) = delete;

    // Brings the batch up to date with this frame's pieces, in draw order.
    void update(const std::vector<const MeshRenderer*>& pieces);
    // Binds the piece texture to texture unit `unit` (and leaves unit 0 active).
    void bindPieces(int unit) const;
    // Draws the pieces that mirror (or those that do not); returns the triangles drawn, 0 if none.
    long draw(bool mirrored) const;
    // Draws every piece in one call (the shadow pass, which culls nothing); returns the triangles.
    long drawAll() const;
    bool empty() const { return pieces_.empty(); }
    int rebuilds() const { return rebuilds_; }
    // This frame's piece texture: world and normal matrices, colours, flashes of every piece.
    const std::vector<float>& pieceData() const { return pieceData_; }

private:
    struct Piece {
        const MeshRenderer* renderer;
        std::shared_ptr<const MeshData> mesh;  // held so that its address cannot be reused
        bool mirrored;
        bool operator==(const Piece&) const = default;
    };
    void rebuild();
    void uploadPieceData();
    long drawRange(unsigned first, unsigned count) const;

    std::vector<Piece> pieces_;  // plain pieces first, then the mirrored ones
    unsigned vao_ = 0, vbo_ = 0, ebo_ = 0, pieceTex_ = 0;
    unsigned mirroredFirst_ = 0, indexCount_ = 0;  // in indices
    int texRows_ = 0;
    int rebuilds_ = 0;
    std::vector<float> pieceData_;
};

}  // namespace rb
