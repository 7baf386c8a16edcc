#pragma once
// Builds objects from model files (assets/models/NAME.json, format in docs/formats.md): one object
// per node with its transform, a MeshRenderer for its mesh, its Colliders and its Rigidbody.
#include <filesystem>
#include <string>
#include <string_view>

namespace rb {

class GameObject;

// The assets folder: $RALLYBRAWL_ASSETS when set, else the installed game's or the build tree's
// (AssetFolder.h).
std::filesystem::path assetsDir();

// Adds the model's root node's parts to `root` (its name, position and rotation stay as the
// caller made them) and its children below it. Files are parsed once; meshes are shared.
// False (and a log line) when the file is missing or malformed.
bool loadModelInto(GameObject& root, std::string_view modelName);

// Parses the model file now, so that the first loadModelInto of it only builds objects (a large
// file, such as the campaign map, costs a noticeable pause to parse). False as loadModelInto.
bool preloadModel(std::string_view modelName);

// What keeps the model file at `file` from loading (a parse error, a node that is not one), read
// whole as loadModelInto reads it; empty when it is sound.
std::string modelFileProblem(const std::filesystem::path& file);

}  // namespace rb
