/*
 * Registers the scene change under the name in `method`, which must therefore be set before
 * awake(); `scene` is read only when the call comes.
 */
#include "screens/shared/SceneLink.h"

#include "platform/core/Engine.h"

void SceneLink::awake() {
    registerMethod(method, [this] { engine().loadScene(scene); });
}
