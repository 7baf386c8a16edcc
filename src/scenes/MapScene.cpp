// Scene data of "map".
#include "platform/core/Registry.h"
#include "platform/core/Scene.h"
#include "scenes/SceneParts.h"

void registerMapScene() {
    rb::Registry::addScene("map", [](rb::Scene&) {});  // placeholder until the scene is built
}
