#pragma once

#include <memory>

#include "platform/ads/RewardedVideoService.h"
#include "platform/core/WorldSystem.h"

namespace lr::platform {

class World;

// Where a world keeps its advertising service. The program installs a LocalAdService set
// from --ads; a world that never installs one gets a LocalAdService that finishes every video.
// The service is advanced once per frame (animation phase), so results arrive on the main
// thread between behaviours' updates.
class AdsSystem : public WorldSystem {
public:
    std::unique_ptr<RewardedVideoService> service;

    void OnAnimate(World& world) override;
};

// The world's service, installing the default one on first use.
RewardedVideoService& Ads(World& world);
// Replaces the world's service (the program's --ads setting, tests with a fixed outcome).
RewardedVideoService& InstallAds(World& world, std::unique_ptr<RewardedVideoService> service);

}  // namespace lr::platform
