#pragma once
// Numbers as the game writes them in logs, file names and URLs: the general format with at most
// 7 significant digits and "." as the decimal mark (37.5, 0.25, 1E-05, 1E+07).
#include <string>

namespace rb {

std::string formatFloat(float value);

}  // namespace rb
