// Scene data of "privacyScene".
#include "platform/core/Registry.h"
#include "platform/core/Scene.h"
#include "scenes/SceneParts.h"

void registerPrivacyScene() {
    rb::Registry::addScene("privacyScene", [](rb::Scene&) {});  // placeholder until the scene is built
}
