#include "protocolgame.h"

#include <array>
#include <vector>

// Who takes each server message. An opcode has one row, or one per client
// version or game feature that decides between its messages; those rows
// exclude one another, so their order carries no meaning. The dispatcher
// (ProtocolGame::dispatch) asks for the row that holds at every opcode, as a
// message may switch features on for the opcodes after it.

namespace
{
    using Op = Bsq::ServerOpcode;

    constexpr HandlerRule always{};
    constexpr HandlerRule from(uint16_t version) { return { HandlerRule::FromVersion, version }; }
    constexpr HandlerRule below(uint16_t version) { return { HandlerRule::BelowVersion, version }; }
    constexpr HandlerRule with(Bsq::GameFeature feature) { return { HandlerRule::WithFeature, feature }; }
    constexpr HandlerRule without(Bsq::GameFeature feature) { return { HandlerRule::WithoutFeature, feature }; }

    template <void (ProtocolGame::*Parse)(InputMessage&)>
    void call(ProtocolGame& protocol, InputMessage& message)
    {
        (protocol.*Parse)(message);
    }

    // An opcode accepted without fields.
    void readsNothing(ProtocolGame&, InputMessage&) {}
}

// The member that reads the message, and its name.
#define HANDLER(parse) call<&ProtocolGame::parse>, #parse

std::span<const ServerHandler> ProtocolGame::serverHandlers()
{
    static constexpr ServerHandler rows[] = {
        // The session: login, ping, errors, extended opcodes and features.
        { Op::PendingGame, with(Bsq::GameEnterGameOnRequest), HANDLER(parsePendingGame) },
        { Op::PendingGame, without(Bsq::GameEnterGameOnRequest), HANDLER(parseLogin) }, // the login answer, in its older place
        { Op::GMActions, always, HANDLER(parseGMActions) },
        { Op::Ping, with(Bsq::GameClientPing), HANDLER(parsePing) },
        { Op::Ping, without(Bsq::GameClientPing), HANDLER(parsePingBack) },
        { Op::PingBack, with(Bsq::GameClientPing), HANDLER(parsePingBack) },
        { Op::PingBack, without(Bsq::GameClientPing), HANDLER(parsePing) },
        { Op::Highscores, from(1310), HANDLER(parseHighscores) },
        { Op::EnterGame, always, HANDLER(parseEnterGame) },
        { Op::UpdateNeeded, always, HANDLER(parseUpdateNeeded) },
        { Op::LoginError, always, HANDLER(parseLoginError) },
        { Op::LoginAdvice, always, HANDLER(parseLoginAdvice) },
        { Op::LoginWait, always, HANDLER(parseLoginWait) },
        { Op::SessionEnd, always, HANDLER(parseSessionEnd) },
        { Op::Challenge, always, HANDLER(parseChallenge) },
        { Op::Death, always, HANDLER(parseDeath) },
        { Op::ExtendedOpcode, always, HANDLER(parseExtendedOpcode) },
        { Op::Features, always, HANDLER(parseFeatures) },
        { Op::Skipped97, always, HANDLER(skipOpcode97) },
        { Op::Skipped154, always, readsNothing, "readsNothing" },
        { Op::Skipped217, always, HANDLER(skipOpcode217) },
        { Op::ServerError, always, HANDLER(parseServerError) },

        // The world: the map, tiles, creatures, effects and decorations.
        { Op::MapChangeAwareRange, always, HANDLER(parseMapChangeAwareRange) },
        { Op::AttachedEffect, always, HANDLER(parseAttachedEffect) },
        { Op::DetachEffect, always, HANDLER(parseDetachEffect) },
        { Op::CreatureShader, always, HANDLER(parseCreatureShader) },
        { Op::MapShader, always, HANDLER(parseMapShader) },
        { Op::CreatureTyping, always, HANDLER(parseCreatureTyping) },
        { Op::AttachPaperdoll, always, HANDLER(parseAttachPaperdoll) },
        { Op::DetachPaperdoll, always, HANDLER(parseDetachPaperdoll) },
        { Op::FloorDescription, always, HANDLER(parseFloorDescription) },
        { Op::MapDescription, always, HANDLER(parseMapDescription) },
        { Op::MapMoveNorth, always, [](ProtocolGame& p, InputMessage& m) { p.parseMapMove(m, 0, -1); }, "parseMapMoveNorth" },
        { Op::MapMoveEast, always, [](ProtocolGame& p, InputMessage& m) { p.parseMapMove(m, 1, 0); }, "parseMapMoveEast" },
        { Op::MapMoveSouth, always, [](ProtocolGame& p, InputMessage& m) { p.parseMapMove(m, 0, 1); }, "parseMapMoveSouth" },
        { Op::MapMoveWest, always, [](ProtocolGame& p, InputMessage& m) { p.parseMapMove(m, -1, 0); }, "parseMapMoveWest" },
        { Op::UpdateTile, always, HANDLER(parseUpdateTile) },
        { Op::TileAddThing, always, HANDLER(parseTileAddThing) },
        { Op::TileTransformThing, always, HANDLER(parseTileTransformThing) },
        { Op::TileRemoveThing, always, HANDLER(parseTileRemoveThing) },
        { Op::CreatureMove, always, HANDLER(parseCreatureMove) },
        { Op::WorldLight, always, HANDLER(parseWorldLight) },
        { Op::MagicEffect, always, HANDLER(parseMagicEffect) },
        { Op::RemoveMagicEffect, from(1320), HANDLER(parseRemoveMagicEffect) },
        { Op::AnimatedText, below(1320), HANDLER(parseAnimatedText) },
        { Op::IgnoredTypedValue, with(Bsq::GameIgnoredTypedValue), HANDLER(parseIgnoredTypedValue) },
        { Op::DistanceMissile, without(Bsq::GameIgnoredTypedValue), HANDLER(parseDistanceMissile) },
        { Op::CreatureMark, below(1281), HANDLER(parseCreatureMark) }, // from 1281 the forge's
        { Op::Trappers, below(1281), HANDLER(parseTrappers) }, // from 1281 the forge's
        { Op::CreatureData, always, HANDLER(parseCreatureData) },
        { Op::CreatureHealth, always, HANDLER(parseCreatureHealth) },
        { Op::CreatureLight, always, HANDLER(parseCreatureLight) },
        { Op::CreatureOutfit, always, HANDLER(parseCreatureOutfit) },
        { Op::CreatureSpeed, always, HANDLER(parseCreatureSpeed) },
        { Op::CreatureSkulls, always, HANDLER(parseCreatureSkulls) },
        { Op::CreatureShields, always, HANDLER(parseCreatureShields) },
        { Op::CreatureUnpass, always, HANDLER(parseCreatureUnpass) },
        { Op::CreaturesMark, always, HANDLER(parseCreaturesMark) },
        { Op::CreatureType, always, HANDLER(parseCreatureType) },
        { Op::FloorChangeUp, always, HANDLER(parseFloorChangeUp) },
        { Op::FloorChangeDown, always, HANDLER(parseFloorChangeDown) },

        // The player: login data, containers, inventory, trade, statistics, state and cooldowns.
        { Op::Login, always, HANDLER(parseLogin) },
        { Op::Skipped25, always, HANDLER(skipOpcode25) },
        { Op::CanReportBugs, always, HANDLER(parseCanReportBugs) },
        { Op::OfflineTrainingDialog, always, HANDLER(parseOfflineTrainingDialog) },
        { Op::OpenContainer, always, HANDLER(parseOpenContainer) },
        { Op::CloseContainer, always, HANDLER(parseCloseContainer) },
        { Op::ContainerAddItem, always, HANDLER(parseContainerAddItem) },
        { Op::ContainerUpdateItem, always, HANDLER(parseContainerUpdateItem) },
        { Op::ContainerRemoveItem, always, HANDLER(parseContainerRemoveItem) },
        { Op::AddInventoryItem, always, HANDLER(parseAddInventoryItem) },
        { Op::RemoveInventoryItem, always, HANDLER(parseRemoveInventoryItem) },
        { Op::OpenNpcTrade, always, HANDLER(parseOpenNpcTrade) },
        { Op::PlayerGoods, always, HANDLER(parsePlayerGoods) },
        { Op::CloseNpcTrade, always, HANDLER(parseCloseNpcTrade) },
        { Op::OwnTrade, always, HANDLER(parseOwnTrade) },
        { Op::CounterTrade, always, HANDLER(parseCounterTrade) },
        { Op::CloseTrade, always, HANDLER(parseCloseTrade) },
        { Op::PlayerHelpers, always, HANDLER(parsePlayerHelpers) },
        { Op::EditText, always, HANDLER(parseEditText) },
        { Op::EditList, always, HANDLER(parseEditList) },
        { Op::Blessings, always, HANDLER(parseBlessings) },
        { Op::Skipped157, always, HANDLER(skipOpcode157) },
        { Op::IgnoredByteList, always, HANDLER(parseIgnoredByteList) },
        { Op::PremiumAndSpells, always, HANDLER(parsePremiumAndSpells) },
        { Op::PlayerStats, always, HANDLER(parsePlayerStats) },
        { Op::PlayerSkills, always, HANDLER(parsePlayerSkills) },
        { Op::PlayerState, always, HANDLER(parsePlayerState) },
        { Op::PlayerCancelAttack, always, HANDLER(parsePlayerCancelAttack) },
        { Op::SpellCooldown, always, HANDLER(parseSpellCooldown) },
        { Op::SpellGroupCooldown, always, HANDLER(parseSpellGroupCooldown) },
        { Op::MultiUseCooldown, always, HANDLER(parseMultiUseCooldown) },
        { Op::PlayerModes, always, HANDLER(parsePlayerModes) },
        { Op::Skipped168, always, HANDLER(skipOpcode168) },
        { Op::RestingAreaState, always, HANDLER(parseRestingAreaState) },
        { Op::CancelWalk, always, HANDLER(parseCancelWalk) },
        { Op::WalkWait, always, HANDLER(parseWalkWait) },
        { Op::UnjustifiedStats, always, HANDLER(parseUnjustifiedStats) },
        { Op::PvpSituations, always, HANDLER(parsePvpSituations) },
        { Op::VirtueData, always, HANDLER(parseVirtueData) },
        { Op::Skipped225, always, HANDLER(skipOpcode225) },
        { Op::ResourceBalance, always, HANDLER(parseResourceBalance) },
        { Op::WorldTime, always, HANDLER(parseWorldTime) },

        // Social: talk, channels, rule violations, quests, the outfit window, contacts.
        { Op::NpcChatWindow, always, HANDLER(parseNpcChatWindow) },
        { Op::Talk, always, HANDLER(parseTalk) },
        { Op::ChannelList, always, HANDLER(parseChannelList) },
        { Op::OpenChannel, always, HANDLER(parseOpenChannel) },
        { Op::OpenPrivateChannel, always, HANDLER(parseOpenPrivateChannel) },
        { Op::RuleViolationChannel, always, HANDLER(parseRuleViolationChannel) },
        { Op::Skipped175, from(1200), HANDLER(skipOpcode175) },
        { Op::RuleViolationRemove, below(1200), HANDLER(parseRuleViolationRemove) },
        { Op::RuleViolationCancel, always, HANDLER(parseRuleViolationCancel) },
        { Op::RuleViolationLock, below(1310), HANDLER(parseRuleViolationLock) }, // from 1310 the highscores
        { Op::OpenOwnPrivateChannel, always, HANDLER(parseOpenOwnPrivateChannel) },
        { Op::CloseChannel, always, HANDLER(parseCloseChannel) },
        { Op::TextMessage, always, HANDLER(parseTextMessage) },
        { Op::OpenOutfitWindow, always, HANDLER(parseOpenOutfitWindow) },
        { Op::ExivaOptions, always, HANDLER(parseExivaOptions) },
        { Op::QuestTracker, always, HANDLER(parseQuestTracker) },
        { Op::KillTracker, always, HANDLER(parseKillTracker) },
        { Op::VipAdd, always, HANDLER(parseVipAdd) },
        { Op::VipState, always, HANDLER(parseVipState) },
        { Op::VipGroups, always, HANDLER(parseVipGroups) },
        { Op::TutorialHint, always, HANDLER(parseTutorialHint) },
        { Op::AutomapFlag, always, HANDLER(parseAutomapFlag) },
        { Op::QuestLog, always, HANDLER(parseQuestLog) },
        { Op::QuestLine, always, HANDLER(parseQuestLine) },
        { Op::ChannelEvent, always, HANDLER(parseChannelEvent) },
        { Op::ItemInfo, always, HANDLER(parseItemInfo) },
        { Op::PlayerInventory, always, HANDLER(parsePlayerInventory) },
        { Op::ModalDialog, always, HANDLER(parseModalDialog) },

        // Commerce: the forge, the store, the market and imbuements.
        { Op::ForgeData, from(1281), HANDLER(parseForgeData) },
        { Op::OpenForge, from(1281), HANDLER(parseOpenForge) },
        { Op::ForgeHistory, always, HANDLER(parseForgeHistory) },
        { Op::CloseForge, always, HANDLER(parseCloseForge) },
        { Op::ForgeResult, from(1281), HANDLER(parseForgeResult) },
        { Op::ForgeResult, below(1281), readsNothing, "readsNothing" }, // the older form carries nothing
        { Op::CoinBalance, always, HANDLER(parseCoinBalance) },
        { Op::StoreError, always, HANDLER(parseStoreError) },
        { Op::StoreOfferDescription, always, HANDLER(parseStoreOfferDescription) },
        { Op::ImbuementWindow, always, HANDLER(parseImbuementWindow) },
        { Op::CloseImbuementWindow, always, HANDLER(parseCloseImbuementWindow) },
        { Op::CoinBalanceUpdating, always, HANDLER(parseCoinBalanceUpdating) },
        { Op::MarketEnter, always, HANDLER(parseMarketEnter) },
        { Op::MarketDetail, always, HANDLER(parseMarketDetail) },
        { Op::MarketBrowse, always, HANDLER(parseMarketBrowse) },
        { Op::StoreCategories, always, HANDLER(parseStoreCategories) },
        { Op::StoreOffers, always, HANDLER(parseStoreOffers) },
        { Op::StoreTransactionHistory, always, HANDLER(parseStoreTransactionHistory) },
        { Op::StoreCompletePurchase, always, HANDLER(parseStoreCompletePurchase) },

        // Rewards: stash, analysers and trackers, the wheel, weapon proficiency, bosses, client events, daily rewards, prey.
        { Op::SupplyStash, always, HANDLER(parseSupplyStash) },
        { Op::SupplyStashAvailable, always, HANDLER(parseSupplyStashAvailable) },
        { Op::PartyAnalyzer, always, HANDLER(parsePartyAnalyzer) },
        { Op::WeaponProficiencyExperience, always, HANDLER(parseWeaponProficiencyExperience) },
        { Op::ImbuementTracker, always, HANDLER(parseImbuementTracker) },
        { Op::PassiveData, always, HANDLER(parsePassiveData) },
        { Op::OpenWheelWindow, always, HANDLER(parseOpenWheelWindow) },
        { Op::BosstiarySlots, always, HANDLER(parseBosstiarySlots) },
        { Op::Skipped99, always, HANDLER(skipOpcode99) },
        { Op::ClientEvent, always, HANDLER(parseClientEvent) },
        { Op::Skipped152, always, HANDLER(skipOpcode152) },
        { Op::BlessDialog, always, HANDLER(parseBlessDialog) },
        { Op::Skipped187, always, HANDLER(skipOpcode187) },
        { Op::BossCooldown, always, HANDLER(parseBossCooldown) },
        { Op::QuickLootContainers, always, HANDLER(parseQuickLootContainers) },
        { Op::Skipped195, always, HANDLER(skipOpcode195) },
        { Op::WeaponProficiencyInfo, always, HANDLER(parseWeaponProficiencyInfo) },
        { Op::Skipped198, always, HANDLER(skipOpcode198) },
        { Op::Skipped199, always, HANDLER(skipOpcode199) },
        { Op::ImpactTracker, always, HANDLER(parseImpactTracker) },
        { Op::Skipped205, always, HANDLER(skipOpcode205) },
        { Op::SupplyTracker, always, HANDLER(parseSupplyTracker) },
        { Op::LootStats, always, HANDLER(parseLootStats) },
        { Op::DailyRewardCollectionState, always, HANDLER(parseDailyRewardCollectionState) },
        { Op::OpenRewardWall, always, HANDLER(parseOpenRewardWall) },
        { Op::DailyReward, always, HANDLER(parseDailyReward) },
        { Op::RewardHistory, always, HANDLER(parseRewardHistory) },
        { Op::PreyFreeRerolls, with(Bsq::GamePreyRerollsAsWord), [](ProtocolGame&, InputMessage& m) { m.getU32(); }, "dropPreyRerollsWord" },
        { Op::PreyFreeRerolls, without(Bsq::GamePreyRerollsAsWord), HANDLER(parsePreyFreeRerolls) },
        { Op::PreyTimeLeft, always, HANDLER(parsePreyTimeLeft) },
        { Op::PreyData, always, HANDLER(parsePreyData) },
        { Op::PreyRerollPrice, always, HANDLER(parsePreyRerollPrice) },

        // The cyclopedia: the task board, inspections, trackers, soul seals, the bestiary, the character sheet.
        { Op::TaskBoardData, always, HANDLER(parseTaskBoardData) },
        { Op::BosstiaryTracker, always, HANDLER(parseBosstiaryTracker) },
        { Op::Inspection, always, HANDLER(parseInspection) },
        { Op::InspectionState, always, HANDLER(parseInspectionState) },
        { Op::CyclopediaTracker, always, HANDLER(parseCyclopediaTracker) },
        { Op::Soulseals, always, HANDLER(parseSoulseals) },
        { Op::BestiaryRaces, always, HANDLER(parseBestiaryRaces) },
        { Op::BestiaryOverview, always, HANDLER(parseBestiaryOverview) },
        { Op::BestiaryMonsterData, always, HANDLER(parseBestiaryMonsterData) },
        { Op::BestiaryCharmsData, always, HANDLER(parseBestiaryCharmsData) },
        { Op::CyclopediaCharacterInfo, always, HANDLER(parseCyclopediaCharacterInfo) },
    };
    return rows;
}

#undef HANDLER

const ServerHandler* ProtocolGame::handlerFor(uint8_t opcode, const GameFeatures& features)
{
    // The table's rows by opcode, gathered once: an opcode's rows lie from
    // first[opcode] up to first[opcode + 1].
    struct Index
    {
        std::array<uint16_t, 257> first{};
        std::vector<const ServerHandler*> rows;
    };
    static const Index index = [] {
        Index built;
        const auto table = serverHandlers();
        for (const ServerHandler& row : table)
            ++built.first[row.opcode + 1];
        for (size_t i = 1; i < built.first.size(); ++i)
            built.first[i] += built.first[i - 1];
        built.rows.resize(table.size());
        auto next = built.first;
        for (const ServerHandler& row : table)
            built.rows[next[row.opcode]++] = &row;
        return built;
    }();
    for (uint16_t i = index.first[opcode]; i < index.first[opcode + 1]; ++i) {
        if (index.rows[i]->rule.holds(features))
            return index.rows[i];
    }
    return nullptr;
}
