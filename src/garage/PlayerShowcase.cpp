/*
 * Turns the object by speed times frame time, so the rate holds at any frame rate.
 */
#include "garage/PlayerShowcase.h"

#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace lr::garage {

void PlayerShowcase::OnUpdate() {
    transform().RotateAround({0, 0, 0}, {0, 1, 0}, rotationSpeed * world().time.deltaTime);
}

}  // namespace lr::garage
