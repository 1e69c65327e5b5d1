#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/ObjectTemplate.h"

namespace lr::profile {

// In every scene: the first one created brings up the GlobalController; later ones find it
// alive and do nothing.
class Loader : public platform::Behaviour {
public:
    platform::ObjectTemplate globalController;

    void OnCreate() override;
};

}  // namespace lr::profile
