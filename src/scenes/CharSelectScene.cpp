// Scene data of "charSelect".
#include "platform/core/Registry.h"
#include "platform/core/Scene.h"
#include "scenes/SceneParts.h"

void registerCharSelectScene() {
    rb::Registry::addScene("charSelect", [](rb::Scene&) {});  // placeholder until the scene is built
}
