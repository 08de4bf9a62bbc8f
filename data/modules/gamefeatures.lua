-- The game features each client version switches on, read as
-- "/gamefeatures.lua" once the modules are mounted. Setting the client
-- version clears every feature; the login then switches on each feature of
-- this list whose range holds the version: { feature, first version, last
-- version (none: every later version) }.
--
-- g_game.enableFeature takes the feature's number; the comment of a row
-- gives the feature's name in the game's list where it has one, and what a
-- server of the offered versions (1100 and 1405) sends or expects with it.
-- A feature with no row stays off: the servers of the offered versions do
-- not use it (see the list at the end).
return {
  -- The thing-data and sprite files (things/<version>/Zerth.dat and .spr).
  { 18, 960 },          -- GameSpritesU32: sprite ids are 32-bit; the sprite file counts its sprites in 32 bits
  { 59, 1050 },         -- GameEnhancedAnimations: animated frame groups carry their phase timing
  { 71, 1057 },         -- GameIdleAnimations: creatures have idle and moving frame groups

  -- The login and the framing.
  { 63, 770 },          -- the login block is RSA-encrypted and carries the XTEA key
  { 1, 830 },           -- frames carry a checksum (a sequence word replaces it once 90 is on)
  { 2, 830 },           -- the account is sent by name
  { 3, 830 },           -- the login waits for the server's challenge
  { 62, 980 },          -- a zero byte stands before the encrypted block
  { 64, 1000 },         -- the login carries the client version as a 32-bit field
  { 65, 1012 },         -- the login carries the content revision (read up to 1333, the asset hash after)
  { 67, 1072 },         -- the login carries the authenticator token
  { 69, 1074 },         -- the login sends a session key in place of account and password
  { 61, 1100, 1404 },   -- the first server message carries its own size (from 1405 a byte in its place)
  { 90, 1200 },         -- frames carry sequence numbers after the login
  { 35, 981 },          -- GameEnterGameOnRequest: server message 10 is the pending game, 15 starts it; VIP states carry a status
  { 36, 981 },          -- GameNewSpeedLaw: the login answer carries the step speed's constants
  { 73, 1080 },         -- the login answer carries the store's image address and coin package size
  { 92, 1281 },         -- the login answer, coin balances and character details carry one more field each

  -- Pings.
  { 24, 953 },          -- GameClientPing: the client pings; server 29 is the ping, 30 its answer

  -- Creatures, outfits and things on the map.
  { 42, 770 },          -- GameLooktypeU16: look types are 16-bit
  { 44, 780 },          -- GamePlayerAddons: outfits carry addons
  { 49, 780 },          -- GameNewOutfitProtocol: the outfit window lists outfits by name
  { 12, 870 },          -- GamePlayerMounts: outfits carry a mount
  { 123, 1281 },        -- GamePlayerFamiliars: the outfit window lists familiars; a chosen outfit sends one
  { 14, 854 },          -- GameCreatureEmblems: a new creature carries its guild emblem
  { 41, 1000 },         -- GameThingMarks: creatures carry their type and mark (items a mark up to 1280)
  { 54, 1036 },         -- GameCreatureIcons: creatures carry their icon byte
  { 13, 910, 1280 },    -- GameTileLeadingWord: a tile's description starts with a word (gone from 1281)
  { 124, 841 },         -- GameTileAddStackPos: an added thing carries its stack position
  { 15, 910, 1280 },    -- GameItemAnimationPhase: animated items carry their phase (gone from 1281)
  { 83, 1281 },         -- GameContainerTypes: containers carry a type byte; corpses offer quick loot
  { 84, 1281 },         -- GameContainerFlagsByte: containers carry a flags byte
  { 85, 1281 },         -- GameItemPodium: podiums carry what stands on them
  { 86, 1281 },         -- GameThingUpgradeClassification: classified items carry their tier, are equipped by id
  { 87, 1281 },         -- GameWearOut: wearing-out items carry their charges
  { 88, 1281 },         -- GameEquippedItemDurations: expiring items carry their duration
  { 105, 1281 },        -- GameEffectU16: effect and missile ids of the effect list are 16-bit
  { 95, 1281 },         -- GameIgnoredTypedValue: server message 133 is no missile any more

  -- Talk and channels.
  { 45, 770 },          -- GameMessageStatements: talk carries the statement id
  { 46, 780 },          -- GameMessageLevel: talk carries the speaker's level
  { 11, 910 },          -- GameChannelPlayerList: opened channels list their joined and invited players

  -- The player's numbers.
  { 43, 780 },          -- statistics carry stamina
  { 78, 770 },          -- statistics carry the level as 16 bits
  { 79, 770 },          -- statistics carry soul
  { 6, 840 },           -- statistics carry free capacity as 32 bits
  { 7, 870 },           -- statistics carry experience as 64 bits
  { 8, 910, 1280 },     -- statistics carry total capacity (from 1281 the skills message does)
  { 9, 910 },           -- statistics carry base speed; skills carry their base levels
  { 10, 910 },          -- statistics carry regeneration time
  { 20, 960 },          -- statistics carry offline training time
  { 66, 1054 },         -- statistics carry the experience rates
  { 28, 1281 },         -- statistics carry health and mana as 32 bits
  { 29, 1035 },         -- skill levels are 16-bit
  { 53, 1035 },         -- base skill levels are 16-bit
  { 76, 1094 },         -- skills carry the special skills
  { 109, 1094, 1280 },  -- all six special skills are sent (from 1281 the two leech chances are not)
  { 94, 1281 },         -- skills carry one more byte after the special skills
  { 126, 1281 },        -- skills carry the skills from 13 on and the capacity
  { 48, 780, 1280 },    -- player states are 16-bit (from 1281 their width goes by the version)
  { 108, 1281 },        -- player states carry one more byte
  { 57, 1038 },         -- the premium flag carries the premium's end
  { 82, 1281 },         -- the vocation carries one more byte
  { 91, 1281 },         -- spell ids are 16-bit
  { 4, 862 },           -- the death message carries a penalty
  { 70, 1000 },         -- the death message carries a death type
  { 68, 1053 },         -- GameUnjustifiedPoints: unjustified points are shown
  { 32, 860 },          -- GameAttackSequence: attack and follow carry a sequence number
  { 50, 1000 },         -- GamePVPMode: the fight modes carry a PvP mode

  -- Containers, trade, market, store and the rest.
  { 40, 984 },          -- GameContainerPagination: containers open with pages, slots are 16-bit
  { 113, 1281 },        -- GameContainerFilter: open containers carry a filter list
  { 58, 984 },          -- GameBrowseField: the client may browse a field
  { 5, 910 },           -- an NPC's trade window carries the NPC's name
  { 98, 980, 1280 },    -- an NPC trade's money is 64-bit (from 1281 the balances give it)
  { 39, 1281 },         -- GameDoubleShopSellAmount: NPC trade amounts are 16-bit
  { 51, 790 },          -- an edited text carries its date
  { 52, 963 },          -- GameAdditionalVipInfo: VIP entries carry a description, an icon and a login notice
  { 96, 1281 },         -- GameVipGroups: VIP entries belong to groups
  { 38, 1281 },         -- GameMinimapRemove: automap marks can be taken off
  { 74, 1093 },         -- store categories and offers carry their highlight state
  { 75, 1092 },         -- GameIngameStore: opening the store names a service type
  { 110, 1100 },        -- market details carry their sixteenth attribute
  { 93, 1281 },         -- forge data come in full
  { 119, 1320 },        -- forge data carry convergence

  -- Drawing.
  { 47, 780 },          -- fluids use the newer colour numbering
  { 80, 1100 },         -- GameCentreRelativeEffectPatterns: every effect pattern has a frame of its own
}

-- Not a version's feature: 100 GameDatWithAppearances says which form of game
-- data a player has, so the data loader (entergame/clientversions.lua) sets it
-- from what the version's folder holds: off for an asset catalogue, on for
-- thing-data and sprite files.
--
-- Off for both offered versions, each for its reason:
--  16 GameMagicEffectU16 (effect ids of 1100 are a byte; 1405 uses the effect list, 105)
--  22 GameFormatCreatureName (names are shown as the server writes them)
--  25 GameExtendedClientPing, 30 (aware range requests), 31 GameMapMovePosition: these servers do not speak them
--  33 GameBlueNpcNameColor, 34 GameDriftingAnimatedText, 115 GameSmoothWalkElevation: not how these versions draw
--  56 GameSpritesAlphaChannel (sprite pixels are RGB), 116 GameNegativeOffset (displacements are unsigned)
--  72 GameKeepUnawareTiles, 125 GameWideAwareTiles (the server sends tiles again when they come into view)
--  77 GameDistanceEffectU16 (1100 missile ids are a byte; 1405 uses the effect list)
--  81 GameNoLyingCorpseTileFlag (the thing data marks lying corpses)
--  89 GamePodiumExtraWord, 97 (message 230 keeps slot and time), 104 GameCountU16 (counts are a byte),
--  106 GameContainerLayout, 111 (the login answer carries the bug report flag), 112 GameItemAttribute45Word,
--  127, 130, 131 GameLevelPercentHundredths, 132 GameEffectSource, 134, 135 GameProficiency,
--  136 GameFightModesWithoutFightMode: later versions
--  101 GameItemShader, 102 GameCreatureShader, 103 GameCreatureAttachedEffects, 117 GameItemTooltip,
--  118 GameWingsAurasEffectsShaders, 128 GameCreaturePaperdolls: no server of these versions sends them
