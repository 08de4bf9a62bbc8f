#pragma once

#include <cstdint>
#include <string_view>

// The game's features, one a line in numeric order: the name and the bit, and
// what the bit switches where the name does not say it. The scripts switch
// features on by number or by these names (the GameFeature table); the data
// readers, the model and the protocol test them by name. Add a name where
// code or a script first needs its bit.
#define BRISQUEL_GAME_FEATURES(X) \
    X(GameProtocolChecksum, 1) \
    X(GameAccountNames, 2) \
    X(GameChallengeOnLogin, 3) \
    X(GamePenalityOnDeath, 4) \
    X(GameNameOnNpcTrade, 5) \
    X(GameFreeCapacityU32, 6) \
    X(GameExperienceU64, 7) \
    X(GameTotalCapacity, 8) \
    X(GameSkillsBase, 9) \
    X(GamePlayerRegenerationTime, 10) \
    X(GameChannelPlayerList, 11) /* opened channels list their joined and invited players */ \
    X(GamePlayerMounts, 12) \
    X(GameTileLeadingWord, 13) \
    X(GameCreatureEmblems, 14) \
    X(GameItemAnimationPhase, 15) \
    X(GameMagicEffectU16, 16) \
    X(GameSpritesU32, 18) /* sprite ids of the thing data are 32-bit */ \
    X(GameOfflineTrainingTime, 20) \
    X(GameFormatCreatureName, 22) \
    X(GameClientPing, 24) /* the client pings on its own; the two ping opcodes swap meaning */ \
    X(GameExtendedClientPing, 25) /* the client pings on its own */ \
    X(GameWideHealthAndMana, 28) \
    X(GameSkillLevelU16, 29) \
    X(GameChangeMapAwareRange, 30) \
    X(GameMapMovePosition, 31) \
    X(GameAttackSequence, 32) \
    X(GameBlueNpcNameColor, 33) /* a healthy NPC's name and bar are light blue */ \
    X(GameDriftingAnimatedText, 34) /* animated texts drift left as they rise */ \
    X(GameEnterGameOnRequest, 35) /* server message 10 is the pending game, and 15 starts it; VIP states carry a status */ \
    X(GameNewSpeedLaw, 36) /* the login reply carries the step speed's constants */ \
    X(GameMinimapRemove, 38) /* automap marks can be taken off */ \
    X(GameDoubleShopSellAmount, 39) \
    X(GameContainerPagination, 40) \
    X(GameThingMarks, 41) \
    X(GameLooktypeU16, 42) \
    X(GamePlayerStamina, 43) \
    X(GamePlayerAddons, 44) \
    X(GameMessageStatements, 45) \
    X(GameMessageLevel, 46) \
    X(GameNewFluids, 47) /* fluid kinds map to the newer sprite colours */ \
    X(GamePlayerStateU16, 48) \
    X(GameNewOutfitProtocol, 49) /* the outfit window lists outfits by name */ \
    X(GamePVPMode, 50) /* the fight modes carry a PvP mode */ \
    X(GameWritableDate, 51) \
    X(GameAdditionalVipInfo, 52) /* VIP entries carry a description, an icon and a login notice */ \
    X(GameBaseSkillU16, 53) \
    X(GameCreatureIcons, 54) \
    X(GameSpritesAlphaChannel, 56) /* sprite-file pixels carry an alpha byte */ \
    X(GamePremiumWord, 57) \
    X(GameBrowseField, 58) \
    X(GameEnhancedAnimations, 59) /* animated frame groups carry their phase timing */ \
    X(GameMessageSizeCheck, 61) \
    X(GameLoginPacketPadding, 62) \
    X(GameLoginEncryption, 63) \
    X(GameClientVersionField, 64) \
    X(GameContentRevision, 65) \
    X(GameExperienceRates, 66) \
    X(GameAuthenticator, 67) \
    X(GameUnjustifiedPoints, 68) \
    X(GameSessionKey, 69) \
    X(GameDeathType, 70) \
    X(GameIdleAnimations, 71) /* creatures have idle and moving frame groups */ \
    X(GameKeepUnawareTiles, 72) /* tiles outside the aware area stay on the map */ \
    X(GameStoreInitOnLogin, 73) \
    X(GameStoreCategoryStates, 74) \
    X(GameIngameStore, 75) \
    X(GameAdditionalSkills, 76) \
    X(GameDistanceEffectU16, 77) \
    X(GameLevelU16, 78) \
    X(GameSoul, 79) \
    X(GameCentreRelativeEffectPatterns, 80) /* effect patterns follow the offset from the map centre */ \
    X(GameNoLyingCorpseTileFlag, 81) /* tiles do not mark lying corpses */ \
    X(GameVocationExtraByte, 82) \
    X(GameContainerTypes, 83) /* containers carry a type byte; a lying corpse under the cursor offers quick loot */ \
    X(GameContainerFlagsByte, 84) \
    X(GameItemPodium, 85) \
    X(GameThingUpgradeClassification, 86) /* classified items are equipped by id and tier */ \
    X(GameWearOut, 87) \
    X(GameEquippedItemDurations, 88) /* worn items' duration clocks follow their expire flags */ \
    X(GamePodiumExtraWord, 89) \
    X(GameSequencedPackets, 90) \
    X(GameSpellIdU16, 91) \
    X(GameExtraFields, 92) /* the login answer, coin balances, character details and exiva options carry one more field each */ \
    X(GameForgeDetails, 93) \
    X(GameSkillsExtraByte, 94) \
    X(GameIgnoredTypedValue, 95) \
    X(GameVipGroups, 96) \
    X(GamePreyRerollsAsWord, 97) \
    X(GameGoodsMoneyU64, 98) \
    X(GameDatWithAppearances, 100) /* the thing-data file stays, appearances overlay its item flags */ \
    X(GameItemShader, 101) /* items carry a shader name, so an edited text names its item whole */ \
    X(GameCreatureShader, 102) \
    X(GameCreatureAttachedEffects, 103) \
    X(GameCountU16, 104) \
    X(GameEffectU16, 105) \
    X(GameContainerLayout, 106) \
    X(GamePlayerStateExtraByte, 108) \
    X(GamePairedAdditionalSkills, 109) \
    X(GameMarketAttribute16, 110) \
    X(GameNoBugReportByte, 111) \
    X(GameItemAttribute45Word, 112) \
    X(GameContainerFilter, 113) \
    X(GameSmoothWalkElevation, 115) /* a step's drawn height moves from one tile's elevation to the other's */ \
    X(GameNegativeOffset, 116) /* thing displacements are signed */ \
    X(GameItemTooltip, 117) \
    X(GameWingsAurasEffectsShaders, 118) \
    X(GameForgeConvergence, 119) \
    X(GamePlayerFamiliars, 123) \
    X(GameTileAddStackPos, 124) \
    X(GameWideAwareTiles, 125) /* tiles are kept within four times the aware range */ \
    X(GameExtendedSkills, 126) \
    X(GameCombatDetails, 127) \
    X(GameCreaturePaperdolls, 128) \
    X(GameDefenseExtraWord, 130) /* defence details carry one more word; the wheel one more byte */ \
    X(GameLevelPercentHundredths, 131) /* the level percent arrives in hundredths of a percent */ \
    X(GameEffectSource, 132) \
    X(GameSoulseals, 134) /* soulseals come as a set of races; prey rerolls carry no extras; the wheel one more word */ \
    X(GameProficiency, 135) /* items carry a proficiency id; the catalogue names a proficiencies file */ \
    X(GameFightModesWithoutFightMode, 136)

namespace Bsq
{
    // A bit of the game's feature set.
    enum GameFeature : uint8_t
    {
#define BRISQUEL_GAME_FEATURE_ENUMERATOR(name, number) name = number,
        BRISQUEL_GAME_FEATURES(BRISQUEL_GAME_FEATURE_ENUMERATOR)
#undef BRISQUEL_GAME_FEATURE_ENUMERATOR
        LastGameFeature = 138 // one past the highest feature
    };

    struct GameFeatureName
    {
        std::string_view name;
        GameFeature feature;
    };

    // Every named feature with its name as written above, in numeric order.
    inline constexpr GameFeatureName GameFeatureNames[] = {
#define BRISQUEL_GAME_FEATURE_NAME(name, number) { #name, name },
        BRISQUEL_GAME_FEATURES(BRISQUEL_GAME_FEATURE_NAME)
#undef BRISQUEL_GAME_FEATURE_NAME
    };
}
