#pragma once

#include "platform/core/Behaviour.h"

namespace lr::platform {

// What a missing authored link (a pointer content sets when it builds the scene) does.
enum class MissingLink {
    Stop,  // print which object lacks which field and stop: development and test builds
    Log,   // log the same message and let the caller go on without the feature: release builds
};

#ifdef NDEBUG
inline constexpr MissingLink kOnMissingLink = MissingLink::Log;
#else
inline constexpr MissingLink kOnMissingLink = MissingLink::Stop;
#endif

// True when `link` is set. Otherwise "Wiring: OBJECT (TYPE): FIELD is not set", then stops or
// logs as `onMissing` says.
bool CheckLink(const Behaviour& owner, const void* link, const char* field,
               MissingLink onMissing = kOnMissingLink);

}  // namespace lr::platform

// Checks an authored link of a behaviour by its field's name, in the behaviour's OnStart
// (content has wired the whole scene by then):
//   LR_CHECK_LINK(*this, playerComponent);
// A forgotten wiring line in content then stops a development build at the scene's first frame
// naming the object and the field, where a null guard would switch the feature off unseen.
#define LR_CHECK_LINK(owner, field) ::lr::platform::CheckLink((owner), (owner).field, #field)
