#include "app/StartUp.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "content/DataLoader.h"
#include "content/MenuContent.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/i18n/Language.h"
#include "platform/store/ProfileFile.h"
#include "platform/ui/ButtonView.h"

namespace lr::app {

using lr::platform::i18n::Tr;

namespace {

namespace fs = std::filesystem;

// The name a path leads to: symbolic links followed (also one whose target does not exist
// yet), "." and ".." resolved.
fs::path Resolved(fs::path p) {
    std::error_code ec;
    for (int hops = 0; hops < 40 && fs::is_symlink(p, ec); ++hops) {
        const fs::path target = fs::read_symlink(p, ec);
        if (ec) break;
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    const fs::path resolved = fs::weakly_canonical(p, ec);
    return ec ? fs::absolute(p, ec).lexically_normal() : resolved;
}

// Two names for one file. When both exist the file system decides (hard links included);
// otherwise the resolved names are compared, since a profile that does not exist yet is
// created before any output is written.
bool SameFile(const fs::path& a, const fs::path& b) {
    std::error_code ea, eb;
    if (fs::exists(a, ea) && fs::exists(b, eb)) return fs::equivalent(a, b, ea);
    return Resolved(a) == Resolved(b);
}

}  // namespace

std::string ProfilePathOf(const Options& options) {
    return options.profilePath.empty() ? platform::DefaultProfilePath("lanerush") : options.profilePath;
}

bool CheckOutputPaths(const Options& options, std::string& error) {
    struct Output {
        const char* option;
        std::string path;
    };
    std::vector<Output> outputs;
    if (!options.reportPath.empty()) outputs.push_back({"--report", options.reportPath});
    if (!options.audioOut.empty()) outputs.push_back({"--audio-out", options.audioOut});
    for (const ScreenshotRequest& shot : options.screenshots) outputs.push_back({"--screenshot", shot.file});
    if (!options.exportReplayFile.empty()) outputs.push_back({"--export-replay", options.exportReplayFile});
    if (outputs.empty()) return true;

    const std::string profile = ProfilePathOf(options);
    // SQLite keeps the recent changes of the profile in the files beside it.
    const std::vector<std::string> profileFiles = {profile, profile + "-wal", profile + "-shm",
                                                   profile + "-journal"};
    for (const Output& out : outputs)
        for (const std::string& file : profileFiles)
            if (SameFile(out.path, file)) {
                error = std::string(out.option) + " " + out.path + " is the profile" +
                        (file == profile ? std::string() : " (" + file + ")") +
                        "; writing there would destroy it. Choose another file.";
                return false;
            }
    return true;
}

bool LoadGameData(std::string& error) {
    // Every data file, the tuning and the spawn grids included, goes through the one reader.
    return content::LoadedGameData(&error) != nullptr;
}

std::unique_ptr<platform::World> BuildProblemWorld(const std::string& message) {
    auto world = std::make_unique<platform::World>(0);
    platform::World& w = *world;
    w.app.targetFrameRate = 60;
    auto& root = content::AddScreenCanvas(w, "Start-up Problem");
    auto& panel = content::AddWidget(root, "Panel", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    content::AddPanel(panel, content::kScreenBackground, 0);
    auto& title = content::AddWidget(root, "Title", {0, 1}, {1, 1}, {60, -420}, {-60, -240});
    content::AddLabel(title, Tr("LANE RUSH CANNOT START"),
                      {64, content::kAccentColor, platform::HorizontalAlign::Center,
                       platform::VerticalAlign::Middle, true});
    // The message is data text (file names, fields): no markup in it.
    std::string plain = message;
    for (char& c : plain)
        if (c == '<') c = '(';
    auto& body = content::AddWidget(root, "Message", {0, 0}, {1, 1}, {80, 520}, {-80, -480});
    content::AddLabel(
        body, plain + "\n\n" + Tr("Mend the file and start the game again."),
        {48, platform::Color{1.0f}, platform::HorizontalAlign::Center, platform::VerticalAlign::Top, false});
    auto& quit = content::AddWidget(root, "Quit", {0.5f, 0}, {0.5f, 0}, {-240, 200}, {240, 380});
    content::AddButton(quit, Tr("QUIT"), content::kButtonColor, 64, [&w] { w.app.Quit(); });
    return world;
}

}  // namespace lr::app
