#pragma once

#include <string>

#include "platform/core/Color.h"

namespace lr::platform {
struct Material;
}

namespace lr::profile {

// A paint job of the catalog; kept with the catalog, not offered anywhere yet.
struct Skin {
    std::string name;
    platform::Color solidColor{1, 1, 1, 1};
    platform::Material* material = nullptr;
    int price = 0;
};

}  // namespace lr::profile
