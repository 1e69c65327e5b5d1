#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Color.h"

namespace lr::platform {

class SpriteCanvas;

// A sprite's picture, drawn in code onto a square canvas (platform/ui/SpriteCanvas.h).
using SpriteArt = std::function<void(SpriteCanvas&)>;

// A sprite of the canvas sprite set, by name; an empty name is no sprite. The canvas's sprite
// set says what the name looks like, so this is all a widget needs to hold.
struct Sprite {
    std::string name;

    Sprite() = default;
    Sprite(std::string n) : name(std::move(n)) {}  // NOLINT: implicit, sprites are authored by name
    Sprite(const char* n) : name(n ? n : "") {}    // NOLINT

    bool empty() const { return name.empty(); }
    explicit operator bool() const { return !name.empty(); }
    bool operator==(const Sprite&) const = default;
};

// What the renderer and the text layout know about one sprite.
struct SpriteRecord {
    std::string name;
    float aspect = 1.0f;      // width / height; inline sprites are a line high
    Color color{1.0f};        // tints the picture's own colours
    SpriteArt art = nullptr;  // none: the sprite is a plain panel
};

// Names to sprite records. Look-ups take the first record with the name.
class SpriteSet {
public:
    SpriteSet() = default;
    SpriteSet(std::initializer_list<SpriteRecord> list) : items(list) {}

    void Add(SpriteRecord record) { items.push_back(std::move(record)); }
    const SpriteRecord* Find(std::string_view name) const {
        for (const auto& r : items)
            if (r.name == name) return &r;
        return nullptr;
    }
    bool Has(std::string_view name) const { return Find(name) != nullptr; }
    const std::vector<SpriteRecord>& records() const { return items; }

private:
    std::vector<SpriteRecord> items;
};

}  // namespace lr::platform
