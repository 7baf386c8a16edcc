#pragma once
// Scene data helper: offers one method by name that loads a scene (a button of a scene without
// any game component of its own, such as the privacy text's way back).
#include <string>

#include "platform/core/Component.h"

class SceneLink : public rb::Component {
public:
    std::string method;  // the name buttons bind to
    std::string scene;   // the scene it loads

    void awake() override;
};
