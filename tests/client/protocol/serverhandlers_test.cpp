#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "protocoltestsupport.h"

using namespace protocoltest;

namespace
{
    using Op = Bsq::ServerOpcode;

    struct Taken
    {
        Op::Value opcode;
        const char* handler;
    };

    // The handlers that no version or feature of the login's versions changes.
    const Taken EveryVersion[] = {
        { Op::GMActions, "parseGMActions" },
        { Op::EnterGame, "parseEnterGame" },
        { Op::UpdateNeeded, "parseUpdateNeeded" },
        { Op::LoginError, "parseLoginError" },
        { Op::LoginAdvice, "parseLoginAdvice" },
        { Op::LoginWait, "parseLoginWait" },
        { Op::Login, "parseLogin" },
        { Op::SessionEnd, "parseSessionEnd" },
        { Op::Skipped25, "skipOpcode25" },
        { Op::CanReportBugs, "parseCanReportBugs" },
        { Op::OfflineTrainingDialog, "parseOfflineTrainingDialog" },
        { Op::NpcChatWindow, "parseNpcChatWindow" },
        { Op::Challenge, "parseChallenge" },
        { Op::Death, "parseDeath" },
        { Op::SupplyStash, "parseSupplyStash" },
        { Op::SupplyStashAvailable, "parseSupplyStashAvailable" },
        { Op::PartyAnalyzer, "parsePartyAnalyzer" },
        { Op::ExtendedOpcode, "parseExtendedOpcode" },
        { Op::MapChangeAwareRange, "parseMapChangeAwareRange" },
        { Op::AttachedEffect, "parseAttachedEffect" },
        { Op::DetachEffect, "parseDetachEffect" },
        { Op::CreatureShader, "parseCreatureShader" },
        { Op::MapShader, "parseMapShader" },
        { Op::CreatureTyping, "parseCreatureTyping" },
        { Op::AttachPaperdoll, "parseAttachPaperdoll" },
        { Op::DetachPaperdoll, "parseDetachPaperdoll" },
        { Op::Features, "parseFeatures" },
        { Op::FloorDescription, "parseFloorDescription" },
        { Op::TaskBoardData, "parseTaskBoardData" },
        { Op::WeaponProficiencyExperience, "parseWeaponProficiencyExperience" },
        { Op::ImbuementTracker, "parseImbuementTracker" },
        { Op::PassiveData, "parsePassiveData" },
        { Op::OpenWheelWindow, "parseOpenWheelWindow" },
        { Op::Skipped97, "skipOpcode97" },
        { Op::BosstiarySlots, "parseBosstiarySlots" },
        { Op::Skipped99, "skipOpcode99" },
        { Op::MapDescription, "parseMapDescription" },
        { Op::MapMoveNorth, "parseMapMoveNorth" },
        { Op::MapMoveEast, "parseMapMoveEast" },
        { Op::MapMoveSouth, "parseMapMoveSouth" },
        { Op::MapMoveWest, "parseMapMoveWest" },
        { Op::UpdateTile, "parseUpdateTile" },
        { Op::TileAddThing, "parseTileAddThing" },
        { Op::TileTransformThing, "parseTileTransformThing" },
        { Op::TileRemoveThing, "parseTileRemoveThing" },
        { Op::CreatureMove, "parseCreatureMove" },
        { Op::OpenContainer, "parseOpenContainer" },
        { Op::CloseContainer, "parseCloseContainer" },
        { Op::ContainerAddItem, "parseContainerAddItem" },
        { Op::ContainerUpdateItem, "parseContainerUpdateItem" },
        { Op::ContainerRemoveItem, "parseContainerRemoveItem" },
        { Op::BosstiaryTracker, "parseBosstiaryTracker" },
        { Op::ClientEvent, "parseClientEvent" },
        { Op::Inspection, "parseInspection" },
        { Op::InspectionState, "parseInspectionState" },
        { Op::AddInventoryItem, "parseAddInventoryItem" },
        { Op::RemoveInventoryItem, "parseRemoveInventoryItem" },
        { Op::OpenNpcTrade, "parseOpenNpcTrade" },
        { Op::PlayerGoods, "parsePlayerGoods" },
        { Op::CloseNpcTrade, "parseCloseNpcTrade" },
        { Op::OwnTrade, "parseOwnTrade" },
        { Op::CounterTrade, "parseCounterTrade" },
        { Op::CloseTrade, "parseCloseTrade" },
        { Op::WorldLight, "parseWorldLight" },
        { Op::MagicEffect, "parseMagicEffect" },
        { Op::ForgeHistory, "parseForgeHistory" },
        { Op::CloseForge, "parseCloseForge" },
        { Op::CreatureData, "parseCreatureData" },
        { Op::CreatureHealth, "parseCreatureHealth" },
        { Op::CreatureLight, "parseCreatureLight" },
        { Op::CreatureOutfit, "parseCreatureOutfit" },
        { Op::CreatureSpeed, "parseCreatureSpeed" },
        { Op::CreatureSkulls, "parseCreatureSkulls" },
        { Op::CreatureShields, "parseCreatureShields" },
        { Op::CreatureUnpass, "parseCreatureUnpass" },
        { Op::CreaturesMark, "parseCreaturesMark" },
        { Op::PlayerHelpers, "parsePlayerHelpers" },
        { Op::CreatureType, "parseCreatureType" },
        { Op::EditText, "parseEditText" },
        { Op::EditList, "parseEditList" },
        { Op::Skipped152, "skipOpcode152" },
        { Op::BlessDialog, "parseBlessDialog" },
        { Op::Blessings, "parseBlessings" },
        { Op::Skipped157, "skipOpcode157" },
        { Op::IgnoredByteList, "parseIgnoredByteList" },
        { Op::PremiumAndSpells, "parsePremiumAndSpells" },
        { Op::PlayerStats, "parsePlayerStats" },
        { Op::PlayerSkills, "parsePlayerSkills" },
        { Op::PlayerState, "parsePlayerState" },
        { Op::PlayerCancelAttack, "parsePlayerCancelAttack" },
        { Op::SpellCooldown, "parseSpellCooldown" },
        { Op::SpellGroupCooldown, "parseSpellGroupCooldown" },
        { Op::MultiUseCooldown, "parseMultiUseCooldown" },
        { Op::PlayerModes, "parsePlayerModes" },
        { Op::Skipped168, "skipOpcode168" },
        { Op::RestingAreaState, "parseRestingAreaState" },
        { Op::Talk, "parseTalk" },
        { Op::ChannelList, "parseChannelList" },
        { Op::OpenChannel, "parseOpenChannel" },
        { Op::OpenPrivateChannel, "parseOpenPrivateChannel" },
        { Op::RuleViolationChannel, "parseRuleViolationChannel" },
        { Op::RuleViolationCancel, "parseRuleViolationCancel" },
        { Op::OpenOwnPrivateChannel, "parseOpenOwnPrivateChannel" },
        { Op::CloseChannel, "parseCloseChannel" },
        { Op::TextMessage, "parseTextMessage" },
        { Op::CancelWalk, "parseCancelWalk" },
        { Op::WalkWait, "parseWalkWait" },
        { Op::UnjustifiedStats, "parseUnjustifiedStats" },
        { Op::PvpSituations, "parsePvpSituations" },
        { Op::CyclopediaTracker, "parseCyclopediaTracker" },
        { Op::Soulseals, "parseSoulseals" },
        { Op::Skipped187, "skipOpcode187" },
        { Op::BossCooldown, "parseBossCooldown" },
        { Op::FloorChangeUp, "parseFloorChangeUp" },
        { Op::FloorChangeDown, "parseFloorChangeDown" },
        { Op::QuickLootContainers, "parseQuickLootContainers" },
        { Op::VirtueData, "parseVirtueData" },
        { Op::Skipped195, "skipOpcode195" },
        { Op::WeaponProficiencyInfo, "parseWeaponProficiencyInfo" },
        { Op::Skipped198, "skipOpcode198" },
        { Op::Skipped199, "skipOpcode199" },
        { Op::OpenOutfitWindow, "parseOpenOutfitWindow" },
        { Op::ExivaOptions, "parseExivaOptions" },
        { Op::ImpactTracker, "parseImpactTracker" },
        { Op::Skipped205, "skipOpcode205" },
        { Op::SupplyTracker, "parseSupplyTracker" },
        { Op::LootStats, "parseLootStats" },
        { Op::QuestTracker, "parseQuestTracker" },
        { Op::KillTracker, "parseKillTracker" },
        { Op::VipAdd, "parseVipAdd" },
        { Op::VipState, "parseVipState" },
        { Op::VipGroups, "parseVipGroups" },
        { Op::BestiaryRaces, "parseBestiaryRaces" },
        { Op::BestiaryOverview, "parseBestiaryOverview" },
        { Op::BestiaryMonsterData, "parseBestiaryMonsterData" },
        { Op::BestiaryCharmsData, "parseBestiaryCharmsData" },
        { Op::Skipped217, "skipOpcode217" },
        { Op::CyclopediaCharacterInfo, "parseCyclopediaCharacterInfo" },
        { Op::TutorialHint, "parseTutorialHint" },
        { Op::AutomapFlag, "parseAutomapFlag" },
        { Op::DailyRewardCollectionState, "parseDailyRewardCollectionState" },
        { Op::CoinBalance, "parseCoinBalance" },
        { Op::StoreError, "parseStoreError" },
        { Op::Skipped225, "skipOpcode225" },
        { Op::OpenRewardWall, "parseOpenRewardWall" },
        { Op::DailyReward, "parseDailyReward" },
        { Op::RewardHistory, "parseRewardHistory" },
        { Op::PreyTimeLeft, "parsePreyTimeLeft" },
        { Op::PreyData, "parsePreyData" },
        { Op::PreyRerollPrice, "parsePreyRerollPrice" },
        { Op::StoreOfferDescription, "parseStoreOfferDescription" },
        { Op::ImbuementWindow, "parseImbuementWindow" },
        { Op::CloseImbuementWindow, "parseCloseImbuementWindow" },
        { Op::ServerError, "parseServerError" },
        { Op::ResourceBalance, "parseResourceBalance" },
        { Op::WorldTime, "parseWorldTime" },
        { Op::QuestLog, "parseQuestLog" },
        { Op::QuestLine, "parseQuestLine" },
        { Op::CoinBalanceUpdating, "parseCoinBalanceUpdating" },
        { Op::ChannelEvent, "parseChannelEvent" },
        { Op::ItemInfo, "parseItemInfo" },
        { Op::PlayerInventory, "parsePlayerInventory" },
        { Op::MarketEnter, "parseMarketEnter" },
        { Op::MarketDetail, "parseMarketDetail" },
        { Op::MarketBrowse, "parseMarketBrowse" },
        { Op::ModalDialog, "parseModalDialog" },
        { Op::StoreCategories, "parseStoreCategories" },
        { Op::StoreOffers, "parseStoreOffers" },
        { Op::StoreTransactionHistory, "parseStoreTransactionHistory" },
        { Op::StoreCompletePurchase, "parseStoreCompletePurchase" },
    };

    // The login's versions, with the features the shipped table gives them,
    // and the handlers that differ between them.
    struct VersionCase
    {
        uint16_t version;
        std::vector<Taken> own;
    };
    const VersionCase LoginVersions[] = {
        { 1100,
          {
              { Op::PendingGame, "parsePendingGame" },
              { Op::Ping, "parsePing" },
              { Op::PingBack, "parsePingBack" },
              { Op::AnimatedText, "parseAnimatedText" },
              { Op::DistanceMissile, "parseDistanceMissile" },
              { Op::CreatureMark, "parseCreatureMark" },
              { Op::Trappers, "parseTrappers" },
              { Op::ForgeResult, "readsNothing" },
              { Op::Skipped154, "readsNothing" },
              { Op::RuleViolationRemove, "parseRuleViolationRemove" },
              { Op::RuleViolationLock, "parseRuleViolationLock" },
              { Op::PreyFreeRerolls, "parsePreyFreeRerolls" },
          } },
        { 1405,
          {
              { Op::PendingGame, "parsePendingGame" },
              { Op::Ping, "parsePing" },
              { Op::PingBack, "parsePingBack" },
              { Op::RemoveMagicEffect, "parseRemoveMagicEffect" },
              { Op::IgnoredTypedValue, "parseIgnoredTypedValue" },
              { Op::ForgeData, "parseForgeData" },
              { Op::OpenForge, "parseOpenForge" },
              { Op::ForgeResult, "parseForgeResult" },
              { Op::Skipped154, "readsNothing" },
              { Op::Skipped175, "skipOpcode175" },
              { Op::Highscores, "parseHighscores" },
              { Op::PreyFreeRerolls, "parsePreyFreeRerolls" },
          } },
    };

    // One line per handled opcode: "opcode handler".
    std::string listing(const std::vector<Taken>& taken)
    {
        std::string text;
        for (int opcode = 0; opcode < 256; ++opcode) {
            for (const Taken& entry : taken) {
                if (entry.opcode == opcode)
                    text += fmt::format("{} {}\n", opcode, entry.handler);
            }
        }
        return text;
    }

    std::string listingOf(const GameFeatures& features)
    {
        std::string text;
        for (int opcode = 0; opcode < 256; ++opcode) {
            if (const ServerHandler* handler = ProtocolGame::handlerFor(static_cast<uint8_t>(opcode), features))
                text += fmt::format("{} {}\n", opcode, handler->name);
        }
        return text;
    }

    // The versions and features the table's rules name.
    std::set<uint16_t> ruleValues(HandlerRule::Kind first, HandlerRule::Kind second)
    {
        std::set<uint16_t> values;
        for (const ServerHandler& row : ProtocolGame::serverHandlers()) {
            if (row.rule.kind == first || row.rule.kind == second)
                values.insert(row.rule.value);
        }
        return values;
    }
}

using ServerHandlerTest = ProtocolGameTest;

TEST_F(ServerHandlerTest, EachLoginVersionHandsEachOpcodeToItsHandler)
{
    for (const VersionCase& c : LoginVersions) {
        useTableVersion(c.version);
        std::vector<Taken> expected(std::begin(EveryVersion), std::end(EveryVersion));
        expected.insert(expected.end(), c.own.begin(), c.own.end());
        EXPECT_EQ(listingOf(g_gameFeatures), listing(expected)) << "version " << c.version;
    }
}

TEST_F(ServerHandlerTest, TheFeaturesThatDecideChooseTheOtherMessage)
{
    struct Case
    {
        uint16_t version;
        Bsq::GameFeature feature;
        bool enabled;
        Op::Value opcode;
        const char* handler;
    };
    const Case cases[] = {
        { 1100, Bsq::GameEnterGameOnRequest, false, Op::PendingGame, "parseLogin" },
        { 1100, Bsq::GameClientPing, false, Op::Ping, "parsePingBack" },
        { 1100, Bsq::GameClientPing, false, Op::PingBack, "parsePing" },
        { 1100, Bsq::GameIgnoredTypedValue, true, Op::IgnoredTypedValue, "parseIgnoredTypedValue" },
        { 1405, Bsq::GameIgnoredTypedValue, false, Op::DistanceMissile, "parseDistanceMissile" },
        { 1405, Bsq::GamePreyRerollsAsWord, true, Op::PreyFreeRerolls, "dropPreyRerollsWord" },
    };
    for (const Case& c : cases) {
        useTableVersion(c.version);
        g_gameFeatures.setFeature(c.feature, c.enabled);
        const ServerHandler* handler = ProtocolGame::handlerFor(c.opcode, g_gameFeatures);
        ASSERT_NE(handler, nullptr) << c.handler;
        EXPECT_EQ(std::string(handler->name), c.handler) << "version " << c.version;
    }
}

TEST_F(ServerHandlerTest, NoOpcodeIsTakenByTwoRowsUnderAnyVersionOrFeatures)
{
    // Each version a rule names and the one below it, and the oldest, cover
    // every version; every on and off of the features the rules name.
    std::set<uint16_t> versions{ GameConfig::MinSupportedVersion };
    for (const uint16_t version : ruleValues(HandlerRule::FromVersion, HandlerRule::BelowVersion)) {
        versions.insert(version);
        versions.insert(static_cast<uint16_t>(version - 1));
    }
    const auto featureSet = ruleValues(HandlerRule::WithFeature, HandlerRule::WithoutFeature);
    const std::vector<uint16_t> features(featureSet.begin(), featureSet.end());
    for (const uint16_t version : versions) {
        for (uint32_t mask = 0; mask < (1u << features.size()); ++mask) {
            GameFeatures state;
            state.storeClientVersion(version);
            for (size_t i = 0; i < features.size(); ++i)
                state.setFeature(features[i], (mask >> i) & 1u);
            int taking[256] = {};
            for (const ServerHandler& row : ProtocolGame::serverHandlers()) {
                if (row.rule.holds(state) && ++taking[row.opcode] == 2)
                    ADD_FAILURE() << "opcode " << int(row.opcode) << " is taken twice at version " << version << ", feature mask " << mask
                                  << "; the second by " << row.name;
            }
        }
    }
}
