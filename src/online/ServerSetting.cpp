/*
 * Fills the leaderboard address field from the profile and carries out what the player commits
 * there. Commit trims the text, checks it, stores it or deletes the key, then asks for the switch
 * and reports the outcome through Tell. The check comes before any write, so a refused address
 * leaves the stored one as it was.
 */
#include "online/ServerSetting.h"

#include "audio/ProfileKeys.h"
#include "online/LeaderboardClient.h"
#include "platform/core/World.h"
#include "platform/i18n/Language.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextLabel.h"

namespace lr::online {

namespace {

using platform::i18n::Tr;
using platform::i18n::TrF;

// Empty text goes in without the colour tags, which is how OnEnable clears a message left from
// before.
void Tell(platform::TextLabel* label, const std::string& text, const char* color) {
    if (label) label->SetText(text.empty() ? text : std::string("<color=") + color + ">" + text + "</color>");
}

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    // Blank text stops here, so npos never reaches substr. For "  a b " the first index is 2 and
    // the last 4, giving the 3 characters "a b".
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

void ServerSetting::OnEnable() {
    // A field being edited is left alone, so enabling the entry again does not overwrite
    // half-typed text.
    if (field && !field->editing() && world().store) field->SetText(world().store->GetString(keys::kServer));
    const auto* setup = world().GetSystem<OnlineSetup>();
    Tell(message,
         setup && !setup->commandLineServer.empty() ? Tr("This session uses the server given by --server")
                                                    : std::string(),
         "#90A4AE");
}

void ServerSetting::Commit(const std::string& typed) {
    auto* store = world().store.get();
    if (!store) return;
    const std::string server = Trimmed(typed);
    if (field && server != typed) field->SetText(server);
    std::string why;
    // Empty skips the check because it is a valid choice, the offline game. The message is picked
    // by words inside `why`, with "port" looked for before "path", so rewording the validator's
    // reasons can change what the player reads.
    if (!server.empty() && !ValidServerAddress(server, why)) {
        // Refused: the stored address stays, the typed one stays in the field to be mended.
        Tell(message,
             why.find("port") != std::string::npos ? Tr("A port is a number from 1 to 65535")
             : why.find("path") != std::string::npos
                 ? Tr("Only the server's address, without a path")
                 : Tr("Not a server address: use one such as https://board.example.org"),
             "#FF8A80");
        return;
    }
    if (server.empty())
        store->DeleteKey(keys::kServer);
    else
        store->SetString(keys::kServer, server);
    const bool switched = SwitchServer(world(), server);
    const auto* setup = world().GetSystem<OnlineSetup>();
    // Tested before `switched`: with a command-line server the stored address matters only from
    // the next start, whatever SwitchServer returned.
    if (setup && !setup->commandLineServer.empty())
        Tell(message, Tr("Saved for the next start: this session uses --server"), "#90A4AE");
    else if (!switched)
        Tell(message, Tr("Saved for the next start"), "#90A4AE");
    else if (server.empty())
        Tell(message, Tr("No server: the game plays offline"), "#69F0AE");
    else
        // TRANSLATORS: {0} the server's address as the player typed it.
        Tell(message, TrF("Saved: the leaderboard is now {0}", server), "#69F0AE");
}

}  // namespace lr::online
