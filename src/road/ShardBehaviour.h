#pragma once

#include "platform/core/Behaviour.h"

namespace lr::road {

// On debris pieces of authored effects: each piece starts at a random orientation.
class ShardBehaviour : public platform::Behaviour {
public:
    void OnStart() override;
};

}  // namespace lr::road
