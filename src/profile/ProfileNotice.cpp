#include "profile/ProfileNotice.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/TextLabel.h"

namespace lr::profile {

void ProfileNotice::OnStart() {
    lastRetry = world().time.realtimeSinceStartup;
    Refresh();
}

void ProfileNotice::OnUpdate() {
    platform::SettingsStore* store = world().store.get();
    if (!store) return;
    // Real time: a paused game (time scale 0) must still save once the file lets it.
    const double now = world().time.realtimeSinceStartup;
    if (now - lastRetry >= retryEverySeconds) {
        lastRetry = now;
        store->RetryWaitingChanges();
    }
    if (store->problemSerial() != shownSerial) Refresh();
}

void ProfileNotice::Refresh() {
    platform::SettingsStore* store = world().store.get();
    const std::string_view line = store ? store->SaveProblem() : std::string_view();
    shownSerial = store ? store->problemSerial() : 0;
    // The line may quote the file (a table's name): no markup of its own.
    std::string plain(line);
    for (char& c : plain)
        if (c == '<') c = '(';
    if (text) text->SetText(std::move(plain));
    if (panel) panel->SetActive(!line.empty());
}

}  // namespace lr::profile
