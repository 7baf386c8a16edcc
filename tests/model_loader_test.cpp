// Model loading: the node tree with exact names and transforms, shared meshes, colliders, the
// rigid body and the layer from a tiny model file; missing and malformed files.
#include <gtest/gtest.h>

#include "FixtureAssets.h"
#include "TestEngine.h"
#include "platform/assets/ModelLoader.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/BurstScale.h"
#include "platform/render/Mesh.h"
#include "platform/render/ParticleEmitter.h"

using rb::Collider;
using rb::GameObject;

namespace {

// Loads the model into a new object called Copy in a fresh scene and passes the loader's result
// out through ok. The lambda has run by the time loadScene returns, so ok is set and Copy can be
// found. The reference belongs to the engine's current scene, so another call on the same engine
// makes the earlier one out of date.
GameObject& loadInto(rb::Engine& e, const char* model, bool& ok) {
    rbtest::loadScene(e, "model", [model, &ok](rb::Scene& s) { ok = rb::loadModelInto(s.createObject("Copy"), model); });
    return *e.scene()->find("Copy");
}

}  // namespace

TEST(ModelLoader, AssetsDirFollowsTheEnvironment) {
    // Declared first in the tests that read the fixture models, so that the asset folder is
    // switched before anything is loaded.
    rbtest::FixtureAssets assets;
    EXPECT_EQ(rb::assetsDir(), std::filesystem::path(RB_SOURCE_DIR "/tests/fixtures/assets"));
}

TEST(ModelLoader, BuildsTheNodeTreeWithItsParts) {
    rbtest::FixtureAssets assets;
    rb::Engine e;
    bool ok = false;
    GameObject& root = loadInto(e, "Fixture", ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(root.name(), "Copy");  // the caller's object keeps its name
    // Layer, body and capsule belong to the model's top node and land on the caller's object
    // itself, not on an extra child below it.
    EXPECT_EQ(root.layer(), 3);
    const auto* body = root.getComponent<rb::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->mass, 1.2f);
    EXPECT_FALSE(body->useGravity);
    EXPECT_TRUE(body->freezeRotationX && body->freezeRotationY && body->freezeRotationZ);
    const auto* capsule = root.getComponent<Collider>();
    ASSERT_NE(capsule, nullptr);
    EXPECT_EQ(capsule->shape, Collider::Shape::Capsule);
    EXPECT_FLOAT_EQ(capsule->height, 1.7f);
    EXPECT_EQ(capsule->center, rb::Vec3(0, 0.9f, 0));
    EXPECT_FALSE(capsule->isTrigger);

    ASSERT_EQ(root.children().size(), 1u);
    GameObject& hips = *root.children()[0];
    EXPECT_EQ(hips.name(), "Hips");
    EXPECT_EQ(hips.transform().localPosition(), rb::Vec3(0, 1, 0));
    const auto* renderer = hips.getComponent<rb::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    // The fixture mesh is a single triangle: three positions, used once each in the order 0, 1, 2.
    EXPECT_EQ(renderer->mesh->positions.size(), 3u);
    EXPECT_EQ(renderer->mesh->indices, (std::vector<unsigned>{0, 1, 2}));

    ASSERT_EQ(hips.children().size(), 2u);
    EXPECT_EQ(hips.children()[0]->name(), "Spine");
    // The angle is worked out from the stored rotation, so it is compared with a tolerance, while
    // positions and scales must match exactly.
    EXPECT_NEAR(hips.children()[0]->transform().localEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_TRUE(hips.children()[0]->getComponent<Collider>()->isTrigger);
    EXPECT_EQ(hips.children()[0]->getComponent<Collider>()->size, rb::Vec3(0.3f, 0.4f, 0.2f));
    GameObject& hand = *hips.children()[1];
    EXPECT_EQ(hand.name(), "RightHand");
    // A mirrored bone keeps its negative x scale as the file gives it.
    EXPECT_EQ(hand.transform().localScale(), rb::Vec3(-1, 1, 1));
    EXPECT_EQ(hand.getComponent<Collider>()->shape, Collider::Shape::Sphere);
    // The collider's body is the root's.
    EXPECT_EQ(hand.getComponent<Collider>()->attachedRigidbody(), body);
}

TEST(ModelLoader, CopiesShareTheirMeshes) {
    rbtest::FixtureAssets assets;
    rb::Engine e;
    rbtest::loadScene(e, "two", [](rb::Scene& s) {
        rb::loadModelInto(s.createObject("A"), "Fixture");
        rb::loadModelInto(s.createObject("B"), "Fixture");
    });
    // The meshes are compared by identity, not by content: a loader that built the triangle anew
    // for each copy would give equal data and still fail here.
    auto mesh = [&](const char* n) { return e.scene()->find(n)->findDescendant("Hips")->getComponent<rb::MeshRenderer>()->mesh; };
    EXPECT_EQ(mesh("A"), mesh("B"));
}

TEST(ModelLoader, MissingOrMalformedModelLogsAndAddsNothing) {
    rbtest::FixtureAssets assets;
    rb::Engine e;
    rbtest::LogCapture cap;
    // Nowhere has no model file, while Broken has one that names a collider shape the loader does
    // not know.
    for (const char* name : {"Nowhere", "Broken"}) {
        // Starts as the opposite of the expected result, so a loader that never reported failure
        // could not pass.
        bool ok = true;
        GameObject& root = loadInto(e, name, ok);
        EXPECT_FALSE(ok) << name;
        // A model that fails partway must leave the caller's object as it was, with neither
        // children nor components from the part already read.
        EXPECT_TRUE(root.children().empty());
        EXPECT_TRUE(root.components().empty());
    }
    EXPECT_TRUE(cap.contains("Model not found: Nowhere"));
    EXPECT_TRUE(cap.contains("Model Broken is malformed: unknown collider shape cone"));
}

TEST(ModelLoader, TheHitBurstGlowsSparksOnceAndPopsAway) {
    rb::Engine e;
    bool ok = false;
    // No FixtureAssets is declared here, so the model is looked up in the asset folder used
    // without it.
    GameObject& root = loadInto(e, "dhamaka", ok);
    ASSERT_TRUE(ok);
    const auto* flash = root.getComponent<rb::MeshRenderer>();
    ASSERT_NE(flash, nullptr);
    EXPECT_FLOAT_EQ(flash->emissive, 1.0f);  // "material": {"emissive": true}
    EXPECT_FALSE(flash->castShadows);
    const auto* sparks = root.getComponent<rb::ParticleEmitter>();
    ASSERT_NE(sparks, nullptr);
    // The emitter is off while its 28 particles are alive: it has fired its one burst and will add
    // no more.
    EXPECT_FALSE(sparks->emitting);
    EXPECT_EQ(sparks->particles().size(), 28u);  // the file's count, once, when the copy appears
    const auto* pop = root.getComponent<rb::BurstScale>();
    ASSERT_NE(pop, nullptr);
    // The flash grows until growSeconds and then shrinks for shrinkSeconds, so its scale is zero
    // at the sum of the two.
    EXPECT_LT(pop->scaleAt(0), pop->scaleAt(pop->growSeconds));
    EXPECT_FLOAT_EQ(pop->scaleAt(pop->growSeconds + pop->shrinkSeconds), 0.0f);
}
