/*
 * Notes the level time in start() and destroys its own object once lifetime seconds of it have
 * passed.
 */
#include "fight/TimedRemovalScript.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

void TimedRemovalScript::start() { bornAt_ = engine().time().levelTime; }

void TimedRemovalScript::update() {
    if (engine().time().levelTime - bornAt_ >= lifetime) gameObject().scene().destroy(gameObject());
}
