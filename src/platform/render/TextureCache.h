#pragma once
// Interface pictures by name (assets/ui/NAME.png, loaded with stb_image), uploaded once. A missing
// picture is logged once and drawn as a plain colour. Needs a current GL context for its life.
#include <string>
#include <unordered_map>

namespace rb {

class TextureCache {
public:
    TextureCache() = default;
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;
    // GL texture of the sprite, or 0 when there is none.
    unsigned get(const std::string& sprite);

private:
    std::unordered_map<std::string, unsigned> textures_;
};

}  // namespace rb
