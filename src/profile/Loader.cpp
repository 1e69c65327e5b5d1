/*
 * Brings up the controller from its template; a missing template is logged only when no controller
 * exists yet.
 */
#include "profile/Loader.h"

#include "platform/core/World.h"
#include "profile/GlobalController.h"

namespace lr::profile {

void Loader::OnCreate() {
    if (GlobalController::instance) return;
    if (!globalController) {
        world().log.Error("Loader: no GlobalController template authored");
        return;
    }
    world().Clone(globalController);
}

}  // namespace lr::profile
