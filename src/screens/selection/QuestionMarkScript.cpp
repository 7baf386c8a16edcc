/*
 * Adds a fixed yaw on each update, whatever time the frame took.
 */
#include "screens/selection/QuestionMarkScript.h"

#include "platform/core/Transform.h"

void QuestionMarkScript::update() { transform().rotate({0, kDegreesPerTick, 0}); }
