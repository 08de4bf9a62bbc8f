#pragma once

#include <cstdint>

namespace Bsq
{
    // A bit of the game's feature set. The scripts switch features on by
    // number for the client version they choose; the data readers, the model
    // and the protocol test them by name. Add a name where code first tests
    // its bit, one per line, in numeric order.
    enum GameFeature : uint8_t
    {
        GameProtocolChecksum = 1,
        GameAccountNames = 2,
        GameChallengeOnLogin = 3,
        GamePenalityOnDeath = 4,
        GameNameOnNpcTrade = 5,
        GameFreeCapacityU32 = 6,
        GameExperienceU64 = 7,
        GameTotalCapacity = 8,
        GameSkillsBase = 9,
        GamePlayerRegenerationTime = 10,
        GameChannelPlayerList = 11, // opened channels list their joined and invited players
        GamePlayerMounts = 12,
        GameTileLeadingWord = 13,
        GameCreatureEmblems = 14,
        GameItemAnimationPhase = 15,
        GameMagicEffectU16 = 16,
        GameSpritesU32 = 18, // sprite ids of the thing data are 32-bit
        GameOfflineTrainingTime = 20,
        GameFormatCreatureName = 22,
        GameClientPing = 24, // the client pings on its own; the two ping opcodes swap meaning
        GameExtendedClientPing = 25, // the client pings on its own
        GameWideHealthAndMana = 28,
        GameSkillLevelU16 = 29,
        GameChangeMapAwareRange = 30,
        GameMapMovePosition = 31,
        GameAttackSequence = 32,
        GameBlueNpcNameColor = 33, // a healthy NPC's name and bar are light blue
        GameDriftingAnimatedText = 34, // animated texts drift left as they rise
        GameEnterGameOnRequest = 35, // server message 10 is the pending game, and 15 starts it; VIP states carry a status
        GameNewSpeedLaw = 36, // the login reply carries the step speed's constants
        GameMinimapRemove = 38, // automap marks can be taken off
        GameDoubleShopSellAmount = 39,
        GameContainerPagination = 40,
        GameThingMarks = 41,
        GameLooktypeU16 = 42,
        GamePlayerStamina = 43,
        GamePlayerAddons = 44,
        GameMessageStatements = 45,
        GameMessageLevel = 46,
        GameNewFluids = 47, // fluid kinds map to the newer sprite colours
        GamePlayerStateU16 = 48,
        GameNewOutfitProtocol = 49, // the outfit window lists outfits by name
        GamePVPMode = 50, // the fight modes carry a PvP mode
        GameWritableDate = 51,
        GameAdditionalVipInfo = 52, // VIP entries carry a description, an icon and a login notice
        GameBaseSkillU16 = 53,
        GameCreatureIcons = 54,
        GameSpritesAlphaChannel = 56, // sprite-file pixels carry an alpha byte
        GamePremiumWord = 57,
        GameBrowseField = 58,
        GameEnhancedAnimations = 59, // animated frame groups carry their phase timing
        GameMessageSizeCheck = 61,
        GameLoginPacketPadding = 62,
        GameLoginEncryption = 63,
        GameClientVersionField = 64,
        GameContentRevision = 65,
        GameExperienceRates = 66,
        GameAuthenticator = 67,
        GameUnjustifiedPoints = 68,
        GameSessionKey = 69,
        GameDeathType = 70,
        GameIdleAnimations = 71, // creatures have idle and moving frame groups
        GameKeepUnawareTiles = 72, // tiles outside the aware area stay on the map
        GameStoreInitOnLogin = 73,
        GameStoreCategoryStates = 74,
        GameIngameStore = 75,
        GameAdditionalSkills = 76,
        GameDistanceEffectU16 = 77,
        GameLevelU16 = 78,
        GameSoul = 79,
        GameCentreRelativeEffectPatterns = 80, // effect patterns follow the offset from the map centre
        GameNoLyingCorpseTileFlag = 81, // tiles do not mark lying corpses
        GameVocationExtraByte = 82,
        GameContainerTypes = 83, // containers carry a type byte; a lying corpse under the cursor offers quick loot
        GameContainerFlagsByte = 84,
        GameItemPodium = 85,
        GameThingUpgradeClassification = 86, // classified items are equipped by id and tier
        GameWearOut = 87,
        GameEquippedItemDurations = 88, // worn items' duration clocks follow their expire flags
        GamePodiumExtraWord = 89,
        GameSequencedPackets = 90,
        GameSpellIdU16 = 91,
        GameExtraFields = 92, // the login answer, coin balances, character details and exiva options carry one more field each
        GameForgeDetails = 93,
        GameSkillsExtraByte = 94,
        GameIgnoredTypedValue = 95,
        GameVipGroups = 96,
        GamePreyRerollsAsWord = 97,
        GameGoodsMoneyU64 = 98,
        GameDatWithAppearances = 100, // the thing-data file stays, appearances overlay its item flags
        GameItemShader = 101, // items carry a shader name, so an edited text names its item whole
        GameCreatureShader = 102,
        GameCreatureAttachedEffects = 103,
        GameCountU16 = 104,
        GameEffectU16 = 105,
        GameContainerLayout = 106,
        GamePlayerStateExtraByte = 108,
        GamePairedAdditionalSkills = 109,
        GameMarketAttribute16 = 110,
        GameNoBugReportByte = 111,
        GameItemAttribute45Word = 112,
        GameContainerFilter = 113,
        GameSmoothWalkElevation = 115, // a step's drawn height moves from one tile's elevation to the other's
        GameNegativeOffset = 116, // thing displacements are signed
        GameItemTooltip = 117,
        GameWingsAurasEffectsShaders = 118,
        GameForgeConvergence = 119,
        GamePlayerFamiliars = 123,
        GameTileAddStackPos = 124,
        GameWideAwareTiles = 125, // tiles are kept within four times the aware range
        GameExtendedSkills = 126,
        GameCombatDetails = 127,
        GameCreaturePaperdolls = 128,
        GameDefenseExtraWord = 130, // defence details carry one more word; the wheel one more byte
        GameLevelPercentHundredths = 131, // the level percent arrives in hundredths of a percent
        GameEffectSource = 132,
        GameSoulseals = 134, // soulseals come as a set of races; prey rerolls carry no extras; the wheel one more word
        GameProficiency = 135, // items carry a proficiency id; the catalogue names a proficiencies file
        GameFightModesWithoutFightMode = 136,
        LastGameFeature = 138 // one past the highest feature
    };
}
