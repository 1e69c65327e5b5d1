/*
 * Covers the upgrade shop from what its labels show to what a purchase changes. Most tests build a
 * GarageWorld with a chosen balance, call the garage manager or click a button directly, and
 * compare labels, live profile and store; the last one goes through real taps. A purchase has two
 * stages, which the tests keep apart: BuyUpgradeModal checks the balance and arms the confirm
 * button, and BuyUpgrade, reached through that button, charges and raises the level. Expected
 * amounts follow from the base price times the level being bought.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GarageWorld.h"
#include "content/FaderContent.h"
#include "garage/GarageManager.h"
#include "garage/UpgradeRow.h"
#include "platform/anim/AnimationController.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/ui/ButtonView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/TextLabel.h"

namespace lr {
namespace {

using garage::GarageManager;
using test::GarageWorld;
using test::Profile;
using Section = GarageManager::GarageSection;

TEST(UpgradeShop, StartUpShowsBalancesAndMissionPoints) {
    GarageWorld g({.coins = 12345, .sapphires = 7, .missionPoints = 9});
    // The icon stands before the number for coins and after it for sapphires, and thousands are
    // separated by commas.
    EXPECT_EQ(g->coins->text(), "<sprite name=\"Coin\">12,345");
    EXPECT_EQ(g->sapphires->text(), "7<sprite name=\"Sapphire\">");
    EXPECT_EQ(g->missionPoints->text(), "9 MP (MISSION POINTS)");
}

TEST(UpgradeShop, LevelLabelHasARankLineOnlyFromTheFirstRankOn) {
    struct Case {
        int level, resets;
        const char* text;
    };
    // Resets are the rank: with 0 the label stays on one line, and from 1 on a second line is
    // added.
    for (const Case& c : {Case{5, 0, "Lv. 5"}, Case{12, 0, "Lv. 12"}, Case{7, 2, "Lv. 7\nRank 2"},
                          Case{1, 3, "Lv. 1\nRank 3"}}) {
        GarageWorld g({.level = c.level, .resets = c.resets});
        EXPECT_EQ(g->level->text(), c.text);
    }
}

TEST(UpgradeShop, RowsFollowTheCatalogueWithBonusesAndPrices) {
    GarageWorld g({.missionPoints = 20});
    auto& content = *g->upgradesContent;
    const auto& upgrades = g.global().upgrades;
    ASSERT_EQ(content.ChildCount(), upgrades.size());
    for (std::size_t i = 0; i < upgrades.size(); ++i)
        EXPECT_EQ(upgrades[i].row, content.Child(i)->Get<garage::UpgradeRow>()) << "row " << i;

    struct Case {
        int id;
        const char* name;
        const char* description;
        const char* price;
    };
    // The struck-out figure is the bonus now and the coloured one the bonus after buying. Steering
    // at level 2 has 2 x 5 = 10 % and would get 15 %, for 150 x 3 = 450. Coin Magnet is left out
    // because it is at its maximum and has a different form.
    const std::vector<Case> cases = {
        {1, "Steering", "<s>+10 %</s> <color=#00C851>+15 %</color>", "<sprite name=\"Coin\">450"},
        {3, "Gem Magnet", "<s>+0 %</s> <color=#00C851>+10 %</color>", "<sprite name=\"Sapphire\">3"},
        {2, "Acceleration", "<s>+0 %</s> <color=#00C851>+5 %</color>", "<sprite name=\"Coin\">1,200"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& row = *g.upgrade(c.id).row;
        EXPECT_EQ(row.upgradeName->text(), c.name);
        EXPECT_EQ(row.upgradeDescription->text(), c.description);
        EXPECT_EQ(row.upgradePrice->text(), c.price);
        EXPECT_TRUE(row.buyButton->object().activeSelf());
    }
}

TEST(UpgradeShop, MissionPointLockRefusesTheButtonButShowsTheUpgrade) {
    // One point short of the 20 needed, with far more coins than the price of 1,200, so the lock
    // alone can be the cause of the refusal.
    GarageWorld g({.coins = 100000, .missionPoints = 19});
    auto& locked = *g.upgrade(2).row;  // needs 20
    EXPECT_EQ(locked.buyButtonText->text(), "Unlocked at 20 MP");
    EXPECT_EQ(locked.buyButtonImage->color, g.global().deniedColor);
    // The refusal works by attaching no listener, so the click below reaches nothing.
    EXPECT_EQ(locked.buyButton->listenerCount(), 0u);
    EXPECT_FALSE(locked.upgradeDescription->text().empty());
    EXPECT_EQ(locked.upgradePrice->text(), "<sprite name=\"Coin\">1,200");
    locked.buyButton->Click();
    EXPECT_FALSE(g->alert->activeSelf()) << "a tap on a locked row does nothing";

    // Steering needs no mission points and serves as the counterpart: same world, same balance,
    // but the click opens the alert.
    auto& open = *g.upgrade(1).row;
    EXPECT_EQ(open.buyButtonImage->color, g.global().confirmColor);
    EXPECT_EQ(open.buyButtonText->text(), "UPGRADE") << "the template's caption stays";
    open.buyButton->Click();
    EXPECT_TRUE(g->alert->activeSelf());
}

TEST(UpgradeShop, MaxLevelShowsTheMaximumFormEvenWhenLocked) {
    // With 0 points this upgrade would also be locked, so the test settles which form wins when
    // both conditions hold.
    GarageWorld g({.missionPoints = 0});
    auto& row = *g.upgrade(4).row;  // level 3 of 3, needs 30 MP
    EXPECT_EQ(row.upgradeDescription->text(), "+30 % <color=#00C851>- Max reached</color>");
    EXPECT_EQ(row.upgradePrice->text(), "");
    EXPECT_FALSE(row.buyButton->object().activeSelf());
}

// The balance decides the alert: enough (also exactly enough) arms the confirm button beside
// the cancel button; short, the cancel button is alone from the left edge.
TEST(UpgradeShop, BalanceDecidesTheConfirmation) {
    struct Case {
        const char* name;
        int coins, sapphires, id;
        bool offered;
        const char* text;
    };
    // The amounts sit on both sides of the limit: 450 coins pay for Steering and 449 do not. In
    // the last case 1000 coins do not make up for the missing third sapphire.
    const std::vector<Case> cases = {
        {"coins equal to the price", 450, 0, 1, true,
         "Are you sure you want to upgrade the Steering for 450 <sprite name=Coin>?"},
        {"one coin short", 449, 0, 1, false, "You don't have enough <sprite name=Coin> to buy this upgrade."},
        {"sapphires equal to the price", 0, 3, 3, true,
         "Are you sure you want to upgrade the Gem Magnet for 3 <sprite name=Sapphire>?"},
        {"coins do not pay for sapphires", 1000, 2, 3, false,
         "You don't have enough <sprite name=Sapphire> to buy this upgrade."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GarageWorld g({.coins = c.coins, .sapphires = c.sapphires});
        // Called by id without going through the row, so the alert is tested apart from the row's
        // own button.
        g->BuyUpgradeModal(c.id);
        EXPECT_TRUE(g->alert->activeSelf());
        EXPECT_EQ(g->alertText->text(), c.text);
        EXPECT_EQ(g->alertConfirm->activeSelf(), c.offered);
        // Exactly one listener when the purchase is offered, as a second would buy twice, and none
        // when it is refused, so that a hidden button cannot buy.
        EXPECT_EQ(g.confirm().listenerCount(), c.offered ? 1u : 0u);
        const glm::vec2 cancelStart = g->alertCancel->Get<platform::LayoutRect>()->anchorMin;
        // Anchors are fractions of the parent: 0.5 starts the cancel button in the middle, leaving
        // the left half to the confirm button, and 0 starts it at the left edge.
        EXPECT_EQ(cancelStart, c.offered ? glm::vec2(0.5f, 0) : glm::vec2(0, 0));
        // Opening the alert is only a question; the sound belongs to the completed purchase.
        EXPECT_FALSE(g.SoundPlaying("Upgrade Bought"));
    }
}

TEST(UpgradeShop, ConfirmedPurchaseChargesTheCurrentLevelThenRaisesItAndStoresEveryUpgrade) {
    GarageWorld g({.coins = 500, .sapphires = 4});
    g.f.world.Frames(2);  // rows laid out
    g->BuyUpgradeModal(1);
    g.confirm().Click();

    EXPECT_EQ(g.global().coins, 50) << "150 x (2 + 1), the price of the level being bought";
    EXPECT_EQ(g.world().store->GetInt("coins"), 50);
    EXPECT_EQ(g.global().sapphires, 4);
    EXPECT_EQ(g.upgrade(1).level, 3);
    // All four upgrades are written, in catalogue order, although only the first one changed. Each
    // entry is "id,level".
    EXPECT_EQ(g.prefs().GetStringArray("upgrades"), (std::vector<std::string>{"1,3", "3,0", "2,0", "4,3"}));
    EXPECT_FALSE(g->alert->activeSelf());
    EXPECT_EQ(g->coins->text(), "<sprite name=\"Coin\">50");
    EXPECT_EQ(g.upgrade(1).row->upgradeDescription->text(), "<s>+15 %</s> <color=#00C851>+20 %</color>");
    // The row already shows the next price: at level 3 that is 150 x 4 = 600.
    EXPECT_EQ(g.upgrade(1).row->upgradePrice->text(), "<sprite name=\"Coin\">600");
    EXPECT_TRUE(g.SoundPlaying("Upgrade Bought"));
    EXPECT_TRUE(g->particles->isAlive());
    // The burst is placed on the name of the upgrade just bought. This compares laid-out
    // positions, which is why the test ran frames before buying.
    EXPECT_EQ(g->particles->transform().position(),
              platform::UiWorldPosition(g.upgrade(1).row->upgradeName->object()));

    // A second purchase in the other currency: 4 - 3 leaves 1 sapphire, and the 50 coins must stay
    // untouched.
    g->BuyUpgradeModal(3);
    g.confirm().Click();
    EXPECT_EQ(g.global().sapphires, 1);
    EXPECT_EQ(g.world().store->GetInt("sapphires"), 1);
    EXPECT_EQ(g.global().coins, 50);
    EXPECT_EQ(g.prefs().GetStringArray("upgrades"), (std::vector<std::string>{"1,3", "3,1", "2,0", "4,3"}));
}

TEST(UpgradeShop, APriceBeyondTheBalanceOrOutOfRangeNeverBuysNorAddsCoins) {
    // Prices that 32-bit arithmetic would wrap (2,147,483,647 x 2 is -2) and balances at the
    // stored maximum: a purchase either takes the exact price or changes nothing.
    struct Case {
        const char* name;
        int basePrice;
        int level;
        int coins;
        bool bought;
    };
    // In the third case 1,100,000,000 x 2 is 2,200,000,000, above the 32-bit limit of
    // 2,147,483,647. In the last, 500,000,000 x 2 equals the balance exactly and leaves 0.
    const Case cases[] = {
        {"the largest base price at level 1 (would wrap to -2)", 2147483647, 1, 1000, false},
        {"the largest base price at level 0", 2147483647, 0, 1'000'000'000, false},
        {"a base price whose next level passes 2^31", 1'100'000'000, 1, 1'000'000'000, false},
        {"exactly the balance", 500'000'000, 1, 1'000'000'000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GarageWorld g({.coins = c.coins}, [&](profile::GlobalController& global) {
            // Index 0 is Steering, the upgrade with id 1 used below. The change is made before the
            // first frame, so the row is built with the extreme price.
            global.upgrades[0].basePrice = c.basePrice;
            global.upgrades[0].level = c.level;
        });
        g.f.world.Frames(2);
        // A negative price would pass any check against the balance, and subtracting it would add
        // coins: 1000 - (-2) is 1002.
        EXPECT_GE(g.upgrade(1).GetPrice(), 0);
        g->BuyUpgrade(1);  // as a confirm left armed from an earlier alert would
        EXPECT_EQ(g.global().coins, c.bought ? 0 : c.coins);
        // The store is compared as well, so that a refused purchase leaves the saved balance alone
        // and a completed one is saved.
        EXPECT_EQ(g.world().store->GetInt("coins"), c.bought ? 0 : c.coins);
        EXPECT_EQ(g.upgrade(1).level, c.level + (c.bought ? 1 : 0));
        EXPECT_EQ(g.SoundPlaying("Upgrade Bought"), c.bought);
    }
}

TEST(UpgradeShop, TheLastLevelHidesTheBuyButtonAtOnce) {
    // Level 9 of 10 is one purchase away from the maximum; it costs 150 x 10 = 1500.
    GarageWorld g({.coins = 5000}, [](profile::GlobalController& global) { global.upgrades[0].level = 9; });
    g->BuyUpgradeModal(1);
    g.confirm().Click();
    auto& row = *g.upgrade(1).row;
    EXPECT_EQ(g.upgrade(1).level, 10);
    EXPECT_EQ(g.global().coins, 5000 - 1500);
    // The row must change its form within the click itself, as no frame runs between the purchase
    // and this check.
    EXPECT_FALSE(row.buyButton->object().activeSelf());
    EXPECT_EQ(row.upgradeDescription->text(), "+50 % <color=#00C851>- Max reached</color>");
    EXPECT_EQ(row.upgradePrice->text(), "");
}

TEST(UpgradeShop, ReopenedAlertArmsOnlyTheLastUpgrade) {
    GarageWorld g({.coins = 5000, .sapphires = 10});
    // This alert arms the confirm button for Steering. If closing or reopening left that listener
    // attached, the single click below would buy both: Steering would reach level 3 and the coins
    // would drop to 4550.
    g->BuyUpgradeModal(1);
    g->CloseAlert();
    g->BuyUpgradeModal(3);
    g.confirm().Click();
    EXPECT_EQ(g.upgrade(1).level, 2);
    EXPECT_EQ(g.upgrade(3).level, 1);
    EXPECT_EQ(g.global().coins, 5000);
}

TEST(UpgradeShop, SectionsSwitchPanelsAndTheCloseLook) {
    struct Case {
        int section;
        bool upgradesShown;
        bool closeLook;
        Section recorded;
    };
    // Sections 0 and 1 look the same, with the upgrade panel in the wide view, and differ only in
    // the section recorded.
    const std::vector<Case> cases = {
        {0, true, false, Section::Shop},
        {1, true, false, Section::Upgrades},
        {2, false, true, Section::Cars},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section);
        GarageWorld g;
        // From the other view, so that every switch has something to change.
        g->SwitchGarageSectionHandler(c.section == 2 ? 1 : 2);
        g->SwitchGarageSectionHandler(c.section);
        EXPECT_EQ(g->upgradesPanel->activeSelf(), c.upgradesShown);
        // The two panels exclude each other, so exactly one is active after a switch.
        EXPECT_EQ(g->carSelect->activeSelf(), !c.upgradesShown);
        EXPECT_EQ(g->cameraAnimator->GetBool("Close Look"), c.closeLook);
        EXPECT_EQ(g->selectedSection(), c.recorded);
    }
}

TEST(UpgradeShop, UnknownSectionChangesNothing) {
    GarageWorld g;
    // Starts from the car view, so that an invalid number falling back to the first section would
    // be noticed. The values tried next lie just outside the valid range of 0 to 2, one on each
    // side.
    g->SwitchGarageSectionHandler(2);
    g->SwitchGarageSectionHandler(3);
    g->SwitchGarageSectionHandler(-1);
    EXPECT_FALSE(g->upgradesPanel->activeSelf());
    EXPECT_TRUE(g->carSelect->activeSelf());
    EXPECT_TRUE(g->cameraAnimator->GetBool("Close Look"));
    EXPECT_EQ(g->selectedSection(), Section::Cars);
}

TEST(UpgradeShop, ExitFadesToTheMenu) {
    GarageWorld g;
    g->Exit();
    EXPECT_TRUE(g.SoundPlaying("Cancel"));
    // The two waits straddle the end of the fade: 0.1 s before it the garage is still active, and
    // 0.1 s after it the menu is.
    g.f.world.Seconds(content::kFaderFadeSeconds - 0.1);
    EXPECT_EQ(g.world().scenes.activeSceneIndex(), 2);
    g.f.world.Seconds(0.2);
    EXPECT_EQ(g.world().scenes.activeSceneIndex(), 0);
    // The upgrades live in the global controller and outlast the scene, so their row pointers have
    // to be cleared or they would dangle.
    for (const auto& u : g.global().upgrades) EXPECT_EQ(u.row, nullptr) << "rows went with the garage";
}

}  // namespace
}  // namespace lr

namespace lr {
namespace {

// The whole purchase by taps, as a player makes it: the row's button, then the alert's.
TEST(UpgradeShop, TapsBuyThroughTheAlertAndCancelClosesIt) {
    test::GarageWorld g({.coins = 1000});
    // Taps wait until the fader has revealed the scene; unlike the direct clicks in the tests
    // above, they have to reach the widget through the screen.
    g.f.world.Seconds(content::kFaderRevealSeconds + 0.1);
    auto& row = *g.upgrade(1).row;

    g.f.Tap(row.buyButton->object());
    ASSERT_TRUE(g->alert->activeSelf());
    g.f.Tap(*g->alertCancel);
    EXPECT_FALSE(g->alert->activeSelf());
    // Cancelling leaves the level at its starting value of 2 and must also leave the row's button
    // working, which the second round of taps relies on.
    EXPECT_EQ(g.upgrade(1).level, 2);

    g.f.Tap(row.buyButton->object());
    g.f.Tap(*g->alertConfirm);
    EXPECT_FALSE(g->alert->activeSelf());
    EXPECT_EQ(g.upgrade(1).level, 3);
    // Only the confirmed round is charged: 1000 - 150 x 3 = 550.
    EXPECT_EQ(g.global().coins, 550);
}

}  // namespace
}  // namespace lr
