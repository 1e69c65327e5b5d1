#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/ads/AdResult.h"

namespace lr::platform {

// A video advertising service. Results always arrive later on the main thread, from a frame
// of the world that owns the service, never from inside Show.
class RewardedVideoService {
public:
    using Callback = std::function<void(AdResult)>;

    virtual ~RewardedVideoService() = default;
    virtual void Initialize(std::string_view gameId, bool testMode) = 0;
    virtual bool IsInitialized() const = 0;
    virtual bool IsShowing() const = 0;
    virtual void Show(std::string_view placement, Callback callback) = 0;
    // Called once per frame with the real time since start (pending results are delivered here).
    virtual void Advance(double /*realtimeSinceStartup*/) {}
};

}  // namespace lr::platform
