#include "app/GameWorld.h"

#include <chrono>

#include "app/Ghosts.h"
#include "app/OnlineModes.h"
#include "app/StartUp.h"
#include "content/LanguageContent.h"
#include "content/Scenes.h"
#include "content/SoundLibrary.h"
#include "history/DailyRoad.h"
#include "history/RunHistory.h"
#include "history/RunLog.h"
#include "platform/ads/AdsSystem.h"
#include "platform/ads/LocalAdService.h"
#include "platform/i18n/Language.h"
#include "platform/store/ProfileFile.h"

#ifdef LR_HAVE_OPENAL
#include "platform/backends/openal/OpenAlMixer.h"
#endif

namespace lr::app {

namespace {

platform::LocalAdService::Mode AdsMode(const std::string& mode) {
    using Mode = platform::LocalAdService::Mode;
    if (mode == "skip") return Mode::Skip;
    if (mode == "fail") return Mode::Fail;
    if (mode == "off") return Mode::Off;
    return Mode::Finish;
}

}  // namespace

int FirstScene(const Options& options) {
    if (options.scene == "menu") return 0;
    if (options.scene == "game") return 1;
    if (options.scene == "garage") return 2;
    return options.autopilot || !options.inputScript.empty() || options.daily ? 1 : 0;
}

GameWorld BuildGameWorld(const Options& options, std::shared_ptr<const history::GhostPath> ghost) {
    GameWorld g;
    g.seed =
        options.seed
            ? *options.seed
            : static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    g.world = std::make_unique<platform::World>(g.seed);
    platform::World& world = *g.world;
    world.app.isDebugBuild = options.dev;
    world.input.screenWidth = options.width;
    world.input.screenHeight = options.height;

    world.store =
        platform::OpenProfileStore(ProfilePathOf(options), world.log, &history::RunHistory::Schema());
    // Before the first scene, so every text is built in it.
    content::ShowLanguage(
        world,
        content::BootLanguage(options.language, world,
                              options.systemLanguages ? platform::i18n::SplitList(*options.systemLanguages)
                                                      : platform::i18n::SystemPreferences()));
    // Every run is recorded and, when saved, written to the history with its replay.
    auto runLog = std::make_unique<history::RunLog>();
    runLog->adsMode = options.adsMode;
    if (options.daily) runLog->nextDaily = options.daily->empty() ? history::TodayUtc() : *options.daily;
    if (ghost && options.daily) {
        if (options.daily->empty()) runLog->nextDaily = ghost->daily;
        runLog->nextGhost = std::move(ghost);
    }
    runLog->nextRanked = options.ranked;
    InstallGhostMaker(*runLog);
    world.AddSystem(std::move(runLog));
    // The online parts, only with a server (after the run log: the client reads what it saw).
    InstallLeaderboardClient(world, options);

    auto ads = std::make_unique<platform::LocalAdService>(AdsMode(options.adsMode));
    ads->log = &world.log;
    platform::InstallAds(world, std::move(ads));

    // Sound goes through OpenAL whenever it can be heard or recorded; a headless run without a
    // wave file keeps the silent clock, which is all the game needs to know what is playing.
#ifdef LR_HAVE_OPENAL
    if (!options.audioOut.empty() || !options.headless) {
        auto mixer = std::make_unique<platform::OpenAlMixer>(world.log, options.audioOut);
        g.mixer = mixer.get();
        world.AddSystem(std::move(mixer));
    }
#endif

    // The first frame does not wait for the sounds: they are made while the game runs.
    auto background = std::make_unique<content::BackgroundSynthesis>();
    background->waitForAskedSounds = !options.audioOut.empty();
    background->makeSounds = !options.headless || !options.audioOut.empty();
    world.AddSystem(std::move(background));
    content::RegisterScenes(world);
    // The road of the day must not depend on what a boot draws for this profile: boot in the
    // menu first, so the day's seed is the first thing the run draws from.
    if (options.daily && FirstScene(options) == 1) {
        world.scenes.LoadScene(0);
        world.FlushSceneLoad();
    }
    world.scenes.LoadScene(FirstScene(options));
    world.FlushSceneLoad();
    // A first launch sends the player straight into the game from boot. --scene overrides that
    // jump: the scene asked for is the one shown, and the tutorial (which the game scene marks
    // as seen) waits for the first real run. Otherwise the jump is taken now, so that the first
    // frame already plays in the scene the player will see.
    if (world.scenes.loadPending()) {
        if (!options.scene.empty())
            world.scenes.CancelPendingLoad();
        else
            world.FlushSceneLoad();
    }
    return g;
}

std::string AudioOutProblem(const Options& options, const GameWorld& game) {
    if (options.audioOut.empty()) return {};
#ifdef LR_HAVE_OPENAL
    if (game.mixer) return game.mixer->recordingError();
#else
    (void)game;
#endif
    return "--audio-out needs the OpenAL mixer, which this build lacks";
}

void FinishAudioOut(GameWorld& game) {
#ifdef LR_HAVE_OPENAL
    if (game.mixer) game.mixer->Finish();
#else
    (void)game;
#endif
}

}  // namespace lr::app
