#pragma once
// Builds objects from model files (assets/models/NAME.json, format in docs/formats.md): one object
// per node with its transform, a MeshRenderer for its mesh, its Colliders and its Rigidbody.
#include <filesystem>
#include <string_view>

namespace rb {

class GameObject;

// Folder that holds assets/ (the source tree, or RALLYBRAWL_ASSETS when set).
std::filesystem::path assetsDir();

// Adds the model's root node's parts to `root` (its name is kept) and its children below it.
// False (and a log line) when the file is missing or malformed.
bool loadModelInto(GameObject& root, std::string_view modelName);

}  // namespace rb
