#include "fight/ControllerScript.h"

std::shared_ptr<State> ControllerScript::currentState;
float ControllerScript::lastMenuMusicTime = 3.0f;
