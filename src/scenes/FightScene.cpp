// Scene data of "fightScene".
#include "platform/core/Registry.h"
#include "platform/core/Scene.h"
#include "scenes/SceneParts.h"

void registerFightScene() {
    rb::Registry::addScene("fightScene", [](rb::Scene&) {});  // placeholder until the scene is built
}
