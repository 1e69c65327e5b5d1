// The SERVER entry of SETTINGS and the text field under it: typing, pasting and editing at
// the caret within the length cap, RETURN or a tap elsewhere keeping the text and ESCAPE giving
// it back; an address accepted is stored and played on at once, one refused is said and
// nothing is stored, an empty field is the offline game, and --server stays the session's.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "menu/SettingsScreen.h"
#include "online/LeaderboardClient.h"
#include "platform/input/Input.h"
#include "platform/ui/AccessibleScreen.h"
#include "platform/ui/ButtonView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiFocus.h"
#include "support/FrontEndWorld.h"

namespace lr {
namespace {

using platform::TextEdit;

// What the program's transport would be: it keeps the servers it was made for and the
// requests sent, and never answers.
struct Made {
    std::vector<std::string> servers;
    std::vector<std::string> requests;
};

class RecordingTransport : public online::HttpTransport {
public:
    explicit RecordingTransport(std::shared_ptr<Made> made) : made(std::move(made)) {}
    void Send(online::HttpRequest request, Done) override { made->requests.push_back(request.path); }
    void Poll() override {}
    int pending() const override { return 0; }

private:
    std::shared_ptr<Made> made;
};

struct ServerRowWorld {
    std::shared_ptr<Made> made = std::make_shared<Made>();
    test::FrontEndWorld f;
    platform::TextField* field = nullptr;
    platform::TextLabel* message = nullptr;

    explicit ServerRowWorld(std::string stored = {}, std::string commandLine = {})
        : f(0, [&](platform::World& w) {
              if (!stored.empty()) w.store->SetString("server", stored);
              auto& setup = w.GetOrAddSystem<online::OnlineSetup>();
              setup.commandLineServer = commandLine;
              auto record = made;
              setup.makeTransport = [record](const std::string& server) {
                  record->servers.push_back(server);
                  return std::make_unique<RecordingTransport>(record);
              };
          }) {
        f.world.Seconds(1.5);
        auto* screen = f->FindObjectOfType<menu::SettingsScreen>(true);
        if (!screen) throw std::runtime_error("no settings panel");
        screen->Open();
        f.world.Frames(1);
        platform::SceneObject* row = screen->panel->FindInDescendants("SERVER");
        if (!row) throw std::runtime_error("no SERVER row");
        field = row->FindInDescendants("Field")->Get<platform::TextField>();
        message = row->FindInDescendants("Message")->Get<platform::TextLabel>();
    }
    platform::World& world() { return *f; }
    // The field's button pressed, as a tap or the pad's A on its focus would.
    void Edit() {
        field->button->Click();
        f.world.Frames(1);
    }
    void Type(const std::string& text) {
        world().input.TypeText(text);
        f.world.Frames(1);
    }
    void Key(TextEdit edit) {
        world().input.EditText(edit);
        f.world.Frames(1);
    }
    void Press(platform::Key key) {
        world().input.PressKey(key);
        f.world.Frames(1);
        world().input.ReleaseKey(key);
        f.world.Frames(1);
    }
    // Types an address into the emptied field and ends it with RETURN.
    void Enter(const std::string& address) {
        Edit();
        for (std::size_t i = 0, n = field->text().size(); i < n; ++i)
            world().input.EditText(TextEdit::Backspace);
        Type(address);
        Press(platform::Key::Return);
    }
    std::string stored() { return world().store->GetString("server"); }
};

TEST(TextField, EditsAtTheCaretWithinItsCapAndTakesOnlyItsCharacters) {
    ServerRowWorld w;
    auto& field = *w.field;
    EXPECT_FALSE(field.editing());
    EXPECT_NE(field.label->text().find("offline"), std::string::npos) << "the empty field says what it means";
    w.Edit();
    ASSERT_TRUE(field.editing());
    EXPECT_TRUE(w.world().input.textInputWanted) << "the keyboard comes up";
    EXPECT_TRUE(w.world().GetOrAddSystem<platform::UiFocus>().suspended) << "the keys are the field's";

    w.Type("http://lcalhost");
    EXPECT_EQ(field.text(), "http://lcalhost");
    // Back to after the "l", an "o" in, then the end again.
    for (int i = 0; i < 7; ++i) w.world().input.EditText(TextEdit::Left);
    w.Type("o");
    EXPECT_EQ(field.text(), "http://localhost");
    EXPECT_EQ(field.caret(), std::string("http://lo").size());
    w.Key(TextEdit::End);
    w.Type(":80877");
    w.Key(TextEdit::Backspace);
    EXPECT_EQ(field.text(), "http://localhost:8087");
    w.Key(TextEdit::Home);
    w.Key(TextEdit::Delete);
    EXPECT_EQ(field.text(), "ttp://localhost:8087");
    w.Type("h");
    // A space, a '<' (the label's markup) and letters of another script are no address's.
    w.world().input.EditText(TextEdit::End);
    w.Type(" <b>é");
    EXPECT_EQ(field.text(), "http://localhost:8087b");
    w.Key(TextEdit::Backspace);
    EXPECT_NE(field.label->text().find("http://localhost:8087"), std::string::npos)
        << "the label shows the text";

    // A paste longer than the cap is cut at it.
    w.Type(std::string(400, 'a'));
    EXPECT_EQ(field.text().size(), field.maxLength);

    // ESCAPE gives back what was there before, and the keys go back to the menu.
    w.Press(platform::Key::Escape);
    EXPECT_FALSE(field.editing());
    EXPECT_EQ(field.text(), "");
    EXPECT_FALSE(w.world().input.textInputWanted);
    EXPECT_FALSE(w.world().GetOrAddSystem<platform::UiFocus>().suspended);
    EXPECT_EQ(w.stored(), "");
}

TEST(TextField, ATapElsewhereOrThePadsAKeepsWhatWasTyped) {
    ServerRowWorld w;
    w.Edit();
    w.Type("http://127.0.0.1:9");
    // A tap anywhere off the field ends it as RETURN does.
    w.f.Tap(glm::vec2(5, 5));
    EXPECT_FALSE(w.field->editing());
    EXPECT_EQ(w.stored(), "http://127.0.0.1:9");

    w.Edit();
    w.Type("1");
    w.world().input.AddPad(1);
    w.world().input.PressPadButton(platform::PadButton::A);
    w.f.world.Frames(1);
    w.world().input.ReleasePadButton(platform::PadButton::A);
    w.f.world.Frames(1);
    EXPECT_FALSE(w.field->editing());
    EXPECT_EQ(w.stored(), "http://127.0.0.1:91");

    // The pad's B gives up the editing.
    w.Edit();
    w.Type("2");
    w.world().input.PressPadButton(platform::PadButton::B);
    w.f.world.Frames(1);
    w.world().input.ReleasePadButton(platform::PadButton::B);
    w.f.world.Frames(1);
    EXPECT_FALSE(w.field->editing());
    EXPECT_EQ(w.field->text(), "http://127.0.0.1:91");
    EXPECT_EQ(w.stored(), "http://127.0.0.1:91");
}

TEST(ServerSetting, AnAcceptedAddressIsStoredAndPlayedOnAtOnce) {
    ServerRowWorld w;
    EXPECT_FALSE(online::Client(w.world())) << "no server: the offline game";
    w.Enter("  https://board.example.org/ ");
    EXPECT_EQ(w.stored(), "https://board.example.org/");
    auto* client = online::Client(w.world());
    ASSERT_TRUE(client);
    EXPECT_EQ(client->server(), "https://board.example.org");
    ASSERT_EQ(w.made->servers.size(), 1u);
    EXPECT_EQ(w.made->servers[0], "https://board.example.org/");
    EXPECT_NE(w.message->text().find("https://board.example.org"), std::string::npos) << w.message->text();

    // Another server: the same client, on a transport of its own.
    w.Enter("http://127.0.0.1:8087");
    EXPECT_EQ(w.stored(), "http://127.0.0.1:8087");
    ASSERT_EQ(online::Client(w.world()), client);
    EXPECT_EQ(client->server(), "http://127.0.0.1:8087");
    ASSERT_EQ(w.made->servers.size(), 2u);
    // The board asked for now goes to it.
    client->RequestBoard("2027-01-02", {});
    EXPECT_EQ(w.made->requests.back(), "/v1/boards/2027-01-02");

    // Emptied: offline at once, and the key is gone.
    w.Enter("");
    EXPECT_FALSE(w.world().store->HasKey("server"));
    EXPECT_FALSE(online::Client(w.world()));
    EXPECT_NE(w.message->text().find("offline"), std::string::npos) << w.message->text();
}

TEST(ServerSetting, ARefusedAddressIsSaidAndNothingIsStored) {
    struct Case {
        const char* typed;
        const char* says;
    };
    for (const Case c :
         {Case{"board.example.org", "Not a server address"},
          Case{"ftp://board.example.org", "Not a server address"}, Case{"http://", "Not a server address"},
          Case{"http://:8087", "Not a server address"}, Case{"http://a..b", "Not a server address"},
          Case{"https://board.example.org/v1/boards", "without a path"}, Case{"http://127.0.0.1:0", "port"},
          Case{"http://127.0.0.1:65536", "port"}, Case{"http://127.0.0.1:", "Not a server address"},
          Case{"http://[::1", "Not a server address"}}) {
        ServerRowWorld w("http://127.0.0.1:9");
        w.Enter(c.typed);
        EXPECT_EQ(w.stored(), "http://127.0.0.1:9") << c.typed;
        EXPECT_EQ(w.field->text(), c.typed) << "what was typed stays to be mended";
        EXPECT_NE(w.message->text().find(c.says), std::string::npos) << c.typed << ": " << w.message->text();
        EXPECT_TRUE(w.made->servers.empty()) << c.typed;
    }
    for (const char* good : {"http://127.0.0.1:8087", "https://board.example.org", "http://[::1]:8087",
                             "https://a-b.example:443/", "http://localhost"}) {
        std::string why;
        EXPECT_TRUE(online::ValidServerAddress(good, why)) << good << ": " << why;
        EXPECT_EQ(why, "") << good << ": a good address has nothing to warn of";
    }
}

TEST(ServerSetting, TheCommandLinesServerStaysTheSessions) {
    ServerRowWorld w("http://127.0.0.1:9", "http://127.0.0.1:7000");
    EXPECT_EQ(w.field->text(), "http://127.0.0.1:9") << "the field shows the profile's entry";
    EXPECT_NE(w.message->text().find("--server"), std::string::npos);
    w.Enter("http://127.0.0.1:8087");
    EXPECT_EQ(w.stored(), "http://127.0.0.1:8087") << "kept for the next start";
    EXPECT_TRUE(w.made->servers.empty()) << "and this session does not switch";
    EXPECT_NE(w.message->text().find("--server"), std::string::npos);
}

// The page's text box over the field finds it by the reader layer's id, and its words are
// what the layer reads: the row's caption and the field's text.
TEST(ServerSetting, TheReaderLayerListsTheFieldWithItsTextForThePagesBox) {
    ServerRowWorld w("http://127.0.0.1:9");
    // The settings panel's own list: the menu's missions list scrolls too.
    platform::ScrollView* list = nullptr;
    for (platform::SceneObject* o = w.field->object().parent(); o && !list; o = o->parent())
        list = o->Get<platform::ScrollView>();
    ASSERT_TRUE(list) << "the SERVER row lies in the settings panel's list";
    list->SetVerticalNormalizedPosition(0);
    w.f.world.Frames(2);
    const auto items = platform::DescribeScreen(w.world());
    const platform::AccessibleItem* found = nullptr;
    for (const auto& item : items)
        if (item.role == platform::AccessibleItem::Role::Field) found = &item;
    ASSERT_TRUE(found) << "the SERVER field is on screen once its list is at the bottom";
    EXPECT_EQ(found->name, "SERVER");
    EXPECT_EQ(found->value, "http://127.0.0.1:9");
    EXPECT_EQ(platform::FieldOf(w.world(), found->id), w.field);
    EXPECT_FALSE(platform::FieldOf(w.world(), "Settings/Panel/Close Button")) << "a button is no field";

    // What the page's box hands over is the field's, and the row's word on it is read out.
    w.field->BeginEdit();
    w.field->SetText("ftp://nowhere");
    w.field->EndEdit(true);
    w.f.world.Frames(1);
    bool said = false;
    for (const auto& item : platform::DescribeScreen(w.world()))
        if (item.role == platform::AccessibleItem::Role::Text && item.name.find("Not a server address") == 0)
            said = true;
    EXPECT_TRUE(said);
    EXPECT_EQ(w.stored(), "http://127.0.0.1:9");
}

}  // namespace
}  // namespace lr
