/*
 * Keeps one video service per world, creates a default lazily and drives it with real time.
 * Installing a null service also ends up with the default, because InstallAds returns through Ads.
 */
#include "platform/ads/AdsSystem.h"

#include "platform/ads/LocalAdService.h"
#include "platform/core/World.h"

namespace lr::platform {

void AdsSystem::OnAnimate(World& world) {
    if (service) service->Advance(world.time.realtimeSinceStartup);
}

RewardedVideoService& Ads(World& world) {
    auto& system = world.GetOrAddSystem<AdsSystem>();
    if (!system.service) {
        auto local = std::make_unique<LocalAdService>(LocalAdService::Mode::Finish);
        local->log = &world.log;
        system.service = std::move(local);
    }
    return *system.service;
}

RewardedVideoService& InstallAds(World& world, std::unique_ptr<RewardedVideoService> service) {
    auto& system = world.GetOrAddSystem<AdsSystem>();
    // The previous service dies here, so references from earlier Ads calls become invalid.
    system.service = std::move(service);
    return Ads(world);
}

}  // namespace lr::platform
