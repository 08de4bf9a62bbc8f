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
        GamePlayerMounts = 12,
        GameSpritesU32 = 18, // sprite ids of the thing data are 32-bit
        GameClientPing = 24, // the client pings on its own; the two ping opcodes swap meaning
        GameExtendedClientPing = 25, // the client pings on its own
        GameBlueNpcNameColor = 33, // a healthy NPC's name and bar are light blue
        GameDriftingAnimatedText = 34, // animated texts drift left as they rise
        GameNewSpeedLaw = 36, // the login reply carries the step speed's constants
        GamePlayerAddons = 44,
        GamePVPMode = 50, // the fight modes carry a PvP mode
        GameAdditionalVipInfo = 52, // VIP entries carry a description, an icon and a login notice
        GameSpritesAlphaChannel = 56, // sprite-file pixels carry an alpha byte
        GameEnhancedAnimations = 59, // animated frame groups carry their phase timing
        GameUnjustifiedPoints = 68,
        GameIdleAnimations = 71, // creatures have idle and moving frame groups
        GameKeepUnawareTiles = 72, // tiles outside the aware area stay on the map
        GameCentreRelativeEffectPatterns = 80, // effect patterns follow the offset from the map centre
        GameNoLyingCorpseTileFlag = 81, // tiles do not mark lying corpses
        GameQuickLoot = 83, // a lying corpse under the cursor offers quick loot
        GameThingUpgradeClassification = 86, // classified items are equipped by id and tier
        GameEquippedItemDurations = 88, // worn items' duration clocks follow their expire flags
        GameVipGroups = 96,
        GameDatWithAppearances = 100, // the thing-data file stays, appearances overlay its item flags
        GameSmoothWalkElevation = 115, // a step's drawn height moves from one tile's elevation to the other's
        GameNegativeOffset = 116, // thing displacements are signed
        GameWingsAurasEffectsShaders = 118,
        GamePlayerFamiliars = 123,
        GameWideAwareTiles = 125, // tiles are kept within four times the aware range
        GameLevelPercentHundredths = 131, // the level percent arrives in hundredths of a percent
        GameProficiency = 135, // items carry a proficiency id; the catalogue names a proficiencies file
        LastGameFeature = 138 // one past the highest feature
    };
}
