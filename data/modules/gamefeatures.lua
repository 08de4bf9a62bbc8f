-- The game features each client version switches on, read as
-- "/gamefeatures.lua" once the modules are mounted. Setting the client
-- version clears every feature; the login then switches on each feature of
-- this list whose range holds the version: { feature, first version, last
-- version (none: every later version) }.
--
-- A feature is named as in the GameFeature table (the names the game's code
-- uses; GameFeature.GameSpritesU32 is the number 18 that g_game.enableFeature
-- takes); the comment of a row says what a server of the offered versions
-- (1100 and 1405) sends or expects with it. A feature with no row stays off:
-- the servers of the offered versions do not use it (see the list at the end).
return {
  -- The thing-data and sprite files (things/<version>/Zerth.dat and .spr).
  { GameFeature.GameSpritesU32, 960 },                     -- sprite ids are 32-bit; the sprite file counts its sprites in 32 bits
  { GameFeature.GameEnhancedAnimations, 1050 },            -- animated frame groups carry their phase timing
  { GameFeature.GameIdleAnimations, 1057 },                -- creatures have idle and moving frame groups

  -- The login and the framing.
  { GameFeature.GameLoginEncryption, 770 },                -- the login block is RSA-encrypted and carries the XTEA key
  { GameFeature.GameProtocolChecksum, 830 },               -- frames carry a checksum (a sequence word replaces it once GameSequencedPackets is on)
  { GameFeature.GameAccountNames, 830 },                   -- the account is sent by name
  { GameFeature.GameChallengeOnLogin, 830 },               -- the login waits for the server's challenge
  { GameFeature.GameLoginPacketPadding, 980 },             -- a zero byte stands before the encrypted block
  { GameFeature.GameClientVersionField, 1000 },            -- the login carries the client version as a 32-bit field
  { GameFeature.GameContentRevision, 1012 },               -- the login carries the content revision (read up to 1333, the asset hash after)
  { GameFeature.GameAuthenticator, 1072 },                 -- the login carries the authenticator token
  { GameFeature.GameSessionKey, 1074 },                    -- the login sends a session key in place of account and password
  { GameFeature.GameMessageSizeCheck, 1100, 1404 },        -- the first server message carries its own size (from 1405 a byte in its place)
  { GameFeature.GameSequencedPackets, 1200 },              -- frames carry sequence numbers after the login
  { GameFeature.GameEnterGameOnRequest, 981 },             -- server message 10 is the pending game, 15 starts it; VIP states carry a status
  { GameFeature.GameNewSpeedLaw, 981 },                    -- the login answer carries the step speed's constants
  { GameFeature.GameStoreInitOnLogin, 1080 },              -- the login answer carries the store's image address and coin package size
  { GameFeature.GameExtraFields, 1281 },                   -- the login answer, coin balances and character details carry one more field each

  -- Pings.
  { GameFeature.GameClientPing, 953 },                     -- the client pings; server 29 is the ping, 30 its answer

  -- Creatures, outfits and things on the map.
  { GameFeature.GameLooktypeU16, 770 },                    -- look types are 16-bit
  { GameFeature.GamePlayerAddons, 780 },                   -- outfits carry addons
  { GameFeature.GameNewOutfitProtocol, 780 },              -- the outfit window lists outfits by name
  { GameFeature.GamePlayerMounts, 870 },                   -- outfits carry a mount
  { GameFeature.GamePlayerFamiliars, 1281 },               -- the outfit window lists familiars; a chosen outfit sends one
  { GameFeature.GameCreatureEmblems, 854 },                -- a new creature carries its guild emblem
  { GameFeature.GameThingMarks, 1000 },                    -- creatures carry their type and mark (items a mark up to 1280)
  { GameFeature.GameCreatureIcons, 1036 },                 -- creatures carry their icon byte
  { GameFeature.GameTileLeadingWord, 910, 1280 },          -- a tile's description starts with a word (gone from 1281)
  { GameFeature.GameTileAddStackPos, 841 },                -- an added thing carries its stack position
  { GameFeature.GameItemAnimationPhase, 910, 1280 },       -- animated items carry their phase (gone from 1281)
  { GameFeature.GameContainerTypes, 1281 },                -- containers carry a type byte; corpses offer quick loot
  { GameFeature.GameContainerFlagsByte, 1281 },            -- containers carry a flags byte
  { GameFeature.GameItemPodium, 1281 },                    -- podiums carry what stands on them
  { GameFeature.GameThingUpgradeClassification, 1281 },    -- classified items carry their tier, are equipped by id
  { GameFeature.GameWearOut, 1281 },                       -- wearing-out items carry their charges
  { GameFeature.GameEquippedItemDurations, 1281 },         -- expiring items carry their duration
  { GameFeature.GameEffectU16, 1281 },                     -- effect and missile ids of the effect list are 16-bit
  { GameFeature.GameIgnoredTypedValue, 1281 },             -- server message 133 is no missile any more

  -- Talk and channels.
  { GameFeature.GameMessageStatements, 770 },              -- talk carries the statement id
  { GameFeature.GameMessageLevel, 780 },                   -- talk carries the speaker's level
  { GameFeature.GameChannelPlayerList, 910 },              -- opened channels list their joined and invited players

  -- The player's numbers.
  { GameFeature.GamePlayerStamina, 780 },                  -- statistics carry stamina
  { GameFeature.GameLevelU16, 770 },                       -- statistics carry the level as 16 bits
  { GameFeature.GameSoul, 770 },                           -- statistics carry soul
  { GameFeature.GameFreeCapacityU32, 840 },                -- statistics carry free capacity as 32 bits
  { GameFeature.GameExperienceU64, 870 },                  -- statistics carry experience as 64 bits
  { GameFeature.GameTotalCapacity, 910, 1280 },            -- statistics carry total capacity (from 1281 the skills message does)
  { GameFeature.GameSkillsBase, 910 },                     -- statistics carry base speed; skills carry their base levels
  { GameFeature.GamePlayerRegenerationTime, 910 },         -- statistics carry regeneration time
  { GameFeature.GameOfflineTrainingTime, 960 },            -- statistics carry offline training time
  { GameFeature.GameExperienceRates, 1054 },               -- statistics carry the experience rates
  { GameFeature.GameWideHealthAndMana, 1281 },             -- statistics carry health and mana as 32 bits
  { GameFeature.GameSkillLevelU16, 1035 },                 -- skill levels are 16-bit
  { GameFeature.GameBaseSkillU16, 1035 },                  -- base skill levels are 16-bit
  { GameFeature.GameAdditionalSkills, 1094 },              -- skills carry the special skills
  { GameFeature.GamePairedAdditionalSkills, 1094, 1280 },  -- all six special skills are sent (from 1281 the two leech chances are not)
  { GameFeature.GameSkillsExtraByte, 1281 },               -- skills carry one more byte after the special skills
  { GameFeature.GameExtendedSkills, 1281 },                -- skills carry the skills from 13 on and the capacity
  { GameFeature.GamePlayerStateU16, 780, 1280 },           -- player states are 16-bit (from 1281 their width goes by the version)
  { GameFeature.GamePlayerStateExtraByte, 1281 },          -- player states carry one more byte
  { GameFeature.GamePremiumWord, 1038 },                   -- the premium flag carries the premium's end
  { GameFeature.GameVocationExtraByte, 1281 },             -- the vocation carries one more byte
  { GameFeature.GameSpellIdU16, 1281 },                    -- spell ids are 16-bit
  { GameFeature.GamePenalityOnDeath, 862 },                -- the death message carries a penalty
  { GameFeature.GameDeathType, 1000 },                     -- the death message carries a death type
  { GameFeature.GameUnjustifiedPoints, 1053 },             -- unjustified points are shown
  { GameFeature.GameAttackSequence, 860 },                 -- attack and follow carry a sequence number
  { GameFeature.GamePVPMode, 1000 },                       -- the fight modes carry a PvP mode

  -- Containers, trade, market, store and the rest.
  { GameFeature.GameContainerPagination, 984 },            -- containers open with pages, slots are 16-bit
  { GameFeature.GameContainerFilter, 1281 },               -- open containers carry a filter list
  { GameFeature.GameBrowseField, 984 },                    -- the client may browse a field
  { GameFeature.GameNameOnNpcTrade, 910 },                 -- an NPC's trade window carries the NPC's name
  { GameFeature.GameGoodsMoneyU64, 980, 1280 },            -- an NPC trade's money is 64-bit (from 1281 the balances give it)
  { GameFeature.GameDoubleShopSellAmount, 1281 },          -- NPC trade amounts are 16-bit
  { GameFeature.GameWritableDate, 790 },                   -- an edited text carries its date
  { GameFeature.GameAdditionalVipInfo, 963 },              -- VIP entries carry a description, an icon and a login notice
  { GameFeature.GameVipGroups, 1281 },                     -- VIP entries belong to groups
  { GameFeature.GameMinimapRemove, 1281 },                 -- automap marks can be taken off
  { GameFeature.GameStoreCategoryStates, 1093 },           -- store categories and offers carry their highlight state
  { GameFeature.GameIngameStore, 1092 },                   -- opening the store names a service type
  { GameFeature.GameMarketAttribute16, 1100 },             -- market details carry their sixteenth attribute
  { GameFeature.GameForgeDetails, 1281 },                  -- forge data come in full
  { GameFeature.GameForgeConvergence, 1320 },              -- forge data carry convergence

  -- Drawing.
  { GameFeature.GameNewFluids, 780 },                      -- fluids use the newer colour numbering
  { GameFeature.GameCentreRelativeEffectPatterns, 1100 },  -- every effect pattern has a frame of its own
}

-- Not a version's feature: GameDatWithAppearances says which form of game
-- data a player has, so the data loader (entergame/clientversions.lua) sets it
-- from what the version's folder holds: off for an asset catalogue, on for
-- thing-data and sprite files.
--
-- Off for both offered versions, each for its reason:
--  GameMagicEffectU16 (effect ids of 1100 are a byte; 1405 uses the effect list, GameEffectU16)
--  GameFormatCreatureName (names are shown as the server writes them)
--  GameExtendedClientPing, GameChangeMapAwareRange, GameMapMovePosition: these servers do not speak them
--  GameBlueNpcNameColor, GameDriftingAnimatedText, GameSmoothWalkElevation: not how these versions draw
--  GameSpritesAlphaChannel (sprite pixels are RGB), GameNegativeOffset (displacements are unsigned)
--  GameKeepUnawareTiles, GameWideAwareTiles (the server sends tiles again when they come into view)
--  GameDistanceEffectU16 (1100 missile ids are a byte; 1405 uses the effect list)
--  GameNoLyingCorpseTileFlag (the thing data marks lying corpses)
--  GamePodiumExtraWord, GamePreyRerollsAsWord (message 230 keeps slot and time), GameCountU16 (counts are
--  a byte), GameContainerLayout, GameNoBugReportByte (the login answer carries the bug report flag),
--  GameItemAttribute45Word, GameCombatDetails, GameDefenseExtraWord, GameLevelPercentHundredths,
--  GameEffectSource, GameSoulseals, GameProficiency, GameFightModesWithoutFightMode: later versions
--  GameItemShader, GameCreatureShader, GameCreatureAttachedEffects, GameItemTooltip,
--  GameWingsAurasEffectsShaders, GameCreaturePaperdolls: no server of these versions sends them
