/*
 * Turns model JSON into scene objects in two stages. parseModelFile builds a tree of plain Node
 * values with labels and an optional burst, and throws on input it rejects; build then walks the
 * tree, adding components and child objects to a GameObject. The parsed ModelFile is held const in
 * one shared cache, which loadModelInto, preloadModel and loadModelLabels all draw on, while each
 * copy of a model gets objects of its own. modelFileProblem uses the same parser but goes round
 * the cache.
 */
#include "platform/assets/ModelLoader.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/assets/ModelLabels.h"
#include "platform/core/AssetCache.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/BurstScale.h"
#include "platform/render/Mesh.h"
#include "platform/render/ParticleEmitter.h"

namespace rb {
namespace {

using nlohmann::json;

// The fallback covers only a missing key. A list with fewer than three numbers throws from at(),
// which rejects the whole model.
Vec3 vec3(const json& j, const char* key, Vec3 fallback) {
    if (!j.contains(key)) return fallback;
    const auto& a = j.at(key);
    return {a.at(0).get<float>(), a.at(1).get<float>(), a.at(2).get<float>()};
}

Quat quat(const json& j, const char* key) {
    if (!j.contains(key)) return Quat(1, 0, 0, 0);
    const auto& a = j.at(key);
    // The file stores x, y, z, w while the constructor takes w first, hence index 3 in front: [0,
    // 0, 0, 1] is no rotation. Normalizing removes the rounding of the written numbers, so the
    // rotation does not scale as well.
    return glm::normalize(Quat(a.at(3).get<float>(), a.at(0).get<float>(), a.at(1).get<float>(), a.at(2).get<float>()));
}

std::vector<Vec3> triples(const json& mesh, const char* key) {
    std::vector<Vec3> out;
    if (!mesh.contains(key)) return out;
    const auto flat = mesh.at(key).get<std::vector<float>>();
    // A length that is no multiple of three, say 7, means a value is missing or extra, and every
    // triple after it would be shifted. A missing key is allowed and gives an empty list.
    if (flat.size() % 3) throw std::runtime_error(std::string(key) + " is not a list of triples");
    for (std::size_t i = 0; i + 2 < flat.size(); i += 3) out.emplace_back(flat[i], flat[i + 1], flat[i + 2]);
    return out;
}

std::shared_ptr<const MeshData> parseMesh(const json& j) {
    auto mesh = std::make_shared<MeshData>();
    mesh->positions = triples(j, "positions");
    mesh->normals = triples(j, "normals");
    mesh->colors = triples(j, "colors");
    mesh->indices = j.value("indices", std::vector<unsigned>{});
    // Checked once here so that later users of the mesh can index positions directly: with 8
    // positions, 0 to 7 pass and 8 throws.
    for (unsigned i : mesh->indices)
        if (i >= mesh->positions.size()) throw std::runtime_error("mesh index out of range");
    return mesh;
}

Collider::Shape shapeNamed(const std::string& s) {
    if (s == "box") return Collider::Shape::Box;
    if (s == "sphere") return Collider::Shape::Sphere;
    if (s == "capsule") return Collider::Shape::Capsule;
    if (s == "mesh") return Collider::Shape::Mesh;
    throw std::runtime_error("unknown collider shape " + s);
}

// A parsed node; meshes are shared by every copy of the model.
struct Node {
    std::string name;
    Vec3 position{0}, scale{1};
    Quat rotation{1, 0, 0, 0};
    std::shared_ptr<const MeshData> mesh;
    // Colliders and the rigidbody stay as JSON and are read again by build for each copy. A null
    // rigidbody means the node has none.
    json colliders = json::array();
    json rigidbody;
    int layer = 0;
    float emissive = 0;  // "material": unlit glow and opacity
    float opacity = 1;
    std::vector<Node> children;
};

// A burst of sparks emitted once when a copy of the model appears, with the pop of its flash.
struct Burst {
    // These values double as the fallbacks parseBurst passes for keys the file leaves out.
    int count = 0;
    float lifetime = 0.6f, speed = 1.5f, gravity = 0;
    float startSize = 0.15f, endSize = 0.02f;
    Color startColor{1, 1, 1, 1}, endColor{1, 1, 1, 0};
    std::uint32_t seed = 0;
    float flashSeconds = 0, flashRadius = 0;  // the root mesh grows to this radius, then shrinks away
};

// Reads one node and, by recursion, everything below it. Only "name" is required; without it at()
// throws and the model is refused.
Node parseNode(const json& j) {
    Node n;
    n.name = j.at("name").get<std::string>();
    n.position = vec3(j, "position", Vec3(0));
    n.rotation = quat(j, "rotation");
    n.scale = vec3(j, "scale", Vec3(1));
    if (j.contains("mesh")) n.mesh = parseMesh(j.at("mesh"));
    if (j.contains("colliders")) n.colliders = j.at("colliders");
    for (const auto& c : n.colliders) shapeNamed(c.value("shape", "box"));  // reject bad shapes early
    if (j.contains("rigidbody")) n.rigidbody = j.at("rigidbody");
    n.layer = j.value("layer", 0);
    if (j.contains("material")) {
        const json& m = j.at("material");
        // The file says yes or no, but the renderer's field is a number, so true becomes full
        // strength.
        n.emissive = m.value("emissive", false) ? 1.0f : 0.0f;
        // Values outside the range are pulled in, not refused: 1.4 becomes 1.
        n.opacity = std::clamp(m.value("opacity", 1.0f), 0.0f, 1.0f);
    }
    for (const auto& c : j.value("children", json::array())) n.children.push_back(parseNode(c));
    return n;
}

// An index past the end takes the last colour, so a list with one colour serves for both start and
// end and the sparks only fade. The alpha comes from the caller; a fourth channel in the file is
// ignored.
Color colorAt(const json& colors, std::size_t i, float alpha) {
    if (!colors.is_array() || colors.empty()) return {1, 1, 1, alpha};
    const auto c = colors.at(std::min(i, colors.size() - 1)).get<std::vector<float>>();
    if (c.size() < 3) throw std::runtime_error("a particle colour needs three channels");
    return {c[0], c[1], c[2], alpha};
}

// [min, max] of a burst setting, or {fallback, fallback}.
std::pair<float, float> span(const json& j, const char* key, float fallback) {
    if (!j.contains(key)) return {fallback, fallback};
    const auto v = j.at(key).get<std::vector<float>>();
    if (v.size() != 2) throw std::runtime_error(std::string("particles ") + key + " needs [min, max]");
    return {v[0], v[1]};
}

Burst parseBurst(const json& j) {
    Burst b;
    b.count = j.value("count", 0);
    b.seed = j.value("seed", 0u);
    b.lifetime = span(j, "lifetime", b.lifetime).second;  // particles live 0.5 to 1 of it
    // Like the lifetime, only the upper bound is kept: [0.5, 2] gives 2.
    b.speed = span(j, "speed", b.speed).second;
    // The sign flips between the two conventions: -9.8 in the file becomes 9.8 here.
    b.gravity = -j.value("gravity", 0.0f);  // the file gives it along y, the emitter downwards
    // The pair is read as small then large, and sparks shrink over their life: [0.02, 0.1] starts
    // at 0.1 and ends at 0.02.
    const auto [small, large] = span(j, "size", b.startSize);
    b.startSize = large;
    b.endSize = small;
    const json colors = j.value("colors", json::array());
    b.startColor = colorAt(colors, 0, 1);
    b.endColor = colorAt(colors, 1, 0);
    // Without "flash" the duration stays 0, and addBurst then adds no BurstScale.
    if (j.contains("flash")) {
        b.flashSeconds = j.at("flash").value("duration", 0.0f);
        b.flashRadius = j.at("flash").value("radius", 0.0f);
    }
    return b;
}

void addCollider(GameObject& o, const json& j, const Node& n) {
    auto& c = o.addComponent<Collider>();
    c.shape = shapeNamed(j.value("shape", "box"));
    c.isTrigger = j.value("trigger", false);
    c.center = vec3(j, "center", Vec3(0));
    c.size = vec3(j, "size", Vec3(1));
    c.radius = j.value("radius", 0.5f);
    c.height = j.value("height", 2.0f);
    c.axis = j.value("axis", 1);
    // A mesh collider has no geometry of its own in the file; it shares the mesh of the node it
    // sits on.
    if (c.shape == Collider::Shape::Mesh) c.mesh = n.mesh;
}

void addRigidbody(GameObject& o, const json& j) {
    auto& b = o.addComponent<Rigidbody>();
    b.mass = j.value("mass", 1.0f);
    b.useGravity = j.value("useGravity", true);
    b.isKinematic = j.value("isKinematic", false);
    b.drag = j.value("drag", 0.0f);
    b.angularDrag = j.value("angularDrag", 0.05f);
    // A list shorter than three leaves the remaining axes free: [true] freezes X alone. The size
    // tests below keep the reads inside the list.
    const auto freeze = j.value("freezeRotation", std::vector<bool>{false, false, false});
    b.freezeRotationX = freeze.size() > 0 && freeze[0];
    b.freezeRotationY = freeze.size() > 1 && freeze[1];
    b.freezeRotationZ = freeze.size() > 2 && freeze[2];
}

// The node's parts on `o` (its transform is set by the caller), then its children below it.
void build(GameObject& o, const Node& n) {
    o.setLayer(n.layer);
    if (n.mesh) {
        auto& mr = o.addComponent<MeshRenderer>();
        mr.mesh = n.mesh;
        mr.emissive = n.emissive;
        mr.color.a = n.opacity;
        mr.castShadows = n.emissive == 0;  // glowing parts light themselves: no shadow under a spark
    }
    if (!n.rigidbody.is_null()) addRigidbody(o, n.rigidbody);
    for (const auto& c : n.colliders) addCollider(o, c, n);
    for (const Node& child : n.children) {
        // The child is created under `o` before its transform is set, as the file's position,
        // rotation and scale are relative to the parent. The recursion then adds its parts and its
        // own children.
        GameObject& co = o.scene().createObject(child.name, &o);
        co.transform().setLocalPosition(child.position);
        co.transform().setLocalRotation(child.rotation);
        co.transform().setLocalScale(child.scale);
        build(co, child);
    }
}

std::filesystem::path modelPath(std::string_view name) {
    return assetsDir() / "models" / (std::string(name) + ".json");
}

// Only "state" is required. The other keys fall back to the origin or to empty values, so a label
// may lack them without spoiling the model.
ModelLabel parseLabel(const json& j) {
    ModelLabel l;
    l.state = j.at("state").get<std::string>();
    l.position = vec3(j, "position", Vec3(0));
    l.shortName = j.value("short", std::string());
    l.title = j.value("title", std::string());
    l.neighbours = j.value("neighbours", std::vector<std::string>{});
    return l;
}

// A parsed model file: its node tree, its labels and its burst.
struct ModelFile {
    Node root;
    std::vector<ModelLabel> labels;
    std::optional<Burst> burst;
};

// The distance of the farthest vertex from the mesh's own origin, not from its middle, because
// scaling the object stretches the mesh about that origin.
float meshRadius(const MeshData& m) {
    float r = 0;
    for (const Vec3& p : m.positions) r = std::max(r, glm::length(p));
    return r;
}

void addBurst(GameObject& root, const Burst& b, const Node& n) {
    auto& pe = root.addComponent<ParticleEmitter>();
    // Continuous emission is off, so the sparks come from the single burst of `count` set on the
    // next line.
    pe.emitting = false;
    pe.burstOnAwake = b.count;
    pe.lifetime = b.lifetime;
    pe.speed = b.speed;
    pe.gravity = b.gravity;
    pe.startSize = b.startSize;
    pe.endSize = b.endSize;
    pe.startColor = b.startColor;
    pe.endColor = b.endColor;
    pe.reseed(b.seed);
    // The pop scales the root's mesh, so it needs both a duration and a mesh to act on.
    if (b.flashSeconds > 0 && n.mesh) {
        auto& pop = root.addComponent<BurstScale>();
        pop.growSeconds = b.flashSeconds;
        const float r = meshRadius(*n.mesh);
        // The scale that brings the mesh to the wanted radius: a flash of 2 on a mesh of radius
        // 0.5 gives 4. A mesh with no extent keeps 1, which avoids dividing by zero.
        pop.peakScale = r > 0 ? b.flashRadius / r : 1.0f;
    }
}

// The model document read from `in`; throws (with the reason) when it is not a whole, sound model.
std::shared_ptr<ModelFile> parseModelFile(std::istream& in) {
    // Parsing runs to the end of the stream, so a file cut short throws here before a node is
    // built.
    const json doc = json::parse(in);
    if (doc.value("format", "") != "rallybrawl-model") throw std::runtime_error("not a rallybrawl-model");
    auto file = std::make_shared<ModelFile>();
    file->root = parseNode(doc.at("root"));
    for (const auto& j : doc.value("labels", json::array())) file->labels.push_back(parseLabel(j));
    if (doc.contains("particles")) file->burst = parseBurst(doc.at("particles"));
    return file;
}

// Turns every failure into a log line and a null pointer, so the callers above the cache test for
// null and need not catch parse errors.
std::shared_ptr<const ModelFile> readModelFile(std::string_view name) {
    std::ifstream in(modelPath(name));
    if (!in) {
        log(LogLevel::Warning, "Model not found: " + std::string(name));
        return nullptr;
    }
    try {
        return parseModelFile(in);
    } catch (const std::exception& e) {
        log(LogLevel::Warning, "Model " + std::string(name) + " is malformed: " + e.what());
        return nullptr;
    }
}

std::shared_ptr<const ModelFile> loadModelFile(std::string_view name) {
    // A single static cache for models and labels alike, so asking for a model's labels and
    // building it use the same parsed file.
    static AssetCache<ModelFile> cache;
    return cache.get(name, [name] { return readModelFile(name); });
}

}  // namespace

// Fails before touching `root`, so on false the object is as it was. On success the parts are
// added to `root` itself, but the position, rotation and scale the file gives its root node are
// not applied; placing the object is left to the caller.
bool loadModelInto(GameObject& root, std::string_view modelName) {
    const auto model = loadModelFile(modelName);
    if (!model) return false;
    build(root, model->root);
    if (model->burst) addBurst(root, *model->burst, model->root);
    return true;
}

bool preloadModel(std::string_view modelName) { return loadModelFile(modelName) != nullptr; }

// Takes a path instead of a model name and returns the reason instead of logging it. Since it
// skips the cache, checking a file neither reuses an earlier parse nor keeps the result.
std::string modelFileProblem(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) return "cannot be read";
    try {
        parseModelFile(in);
        return {};
    } catch (const std::exception& e) {
        return e.what();
    }
}

// Returns a copy, so the caller may change the list without touching the cached model. An empty
// list alone does not tell a failed load from a model without labels.
std::vector<ModelLabel> loadModelLabels(std::string_view modelName) {
    const auto model = loadModelFile(modelName);
    return model ? model->labels : std::vector<ModelLabel>{};
}

}  // namespace rb
