/*
 * Finds states, parameters and event names by exact, case-sensitive match in a linear scan. The
 * result is the index that the builder stores in place of the name, or -1 when nothing matches.
 */
#include "platform/anim/ControllerDefinition.h"

namespace lr::platform {

int ControllerDefinition::FindState(std::string_view stateName) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

int ControllerDefinition::FindParameter(std::string_view parameterName) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == parameterName) return static_cast<int>(i);
    return -1;
}

int ControllerDefinition::FindEvent(std::string_view eventName) const {
    for (std::size_t i = 0; i < eventNames.size(); ++i)
        if (eventNames[i] == eventName) return static_cast<int>(i);
    return -1;
}

}  // namespace lr::platform
