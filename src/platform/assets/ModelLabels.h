#pragma once
// Texts that a model file places at points of the model (the campaign map names its states this
// way: docs/formats.md, "labels"). Read with the model itself, so the file is parsed once.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace rb {

struct ModelLabel {
    std::string state;      // the node it names (the state table's name)
    Vec3 position{0};       // model space
    std::string shortName;  // compact form ("NY"); empty when the file has none
    std::string title;      // full form ("New York"); empty when the file has none
    std::vector<std::string> neighbours;  // the states it borders (the map's); empty when the file has none
};

// The labels of assets/models/NAME.json in file order; empty when it has none, and empty with a
// log line when the file is missing or malformed.
std::vector<ModelLabel> loadModelLabels(std::string_view modelName);

}  // namespace rb
