#pragma once

#include <functional>
#include <string>
#include <utility>

namespace lr::platform {

class SceneObject;

// An authored object tree: a builder that fills a fresh root object with children, behaviours
// and their authored values. Cloning runs it and then creates the behaviours.
class ObjectTemplate {
public:
    using Builder = std::function<void(SceneObject& root)>;

    ObjectTemplate() = default;
    ObjectTemplate(std::string name, Builder build) : name(std::move(name)), build(std::move(build)) {}

    std::string name;
    Builder build;

    explicit operator bool() const { return static_cast<bool>(build); }
};

}  // namespace lr::platform
