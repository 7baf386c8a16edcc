// Scene data of "mainMenu".
#include "data/ConstantsScript.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/Scene.h"
#include "scenes/SceneParts.h"

void registerMainMenuScene() {
    rb::Registry::addScene("mainMenu", [](rb::Scene& s) {
        auto& cs = s.createObject("ConstantsHolder").addComponent<ConstantsScript>();
        cs.characterPrefabArray = {{"Emmerich"}, {"Marisol"}, {"Osgood"}, {"Dunmere"}};
    });
}
