-- The GameFeature table: the game features by the names the game's code
-- gives them, each standing for the number g_game's feature calls take.

-- Every named feature with its number, as the game's list named them when the
-- table came: a script's name stays valid while the list keeps it.
local Named = {
  GameProtocolChecksum = 1, GameAccountNames = 2, GameChallengeOnLogin = 3, GamePenalityOnDeath = 4,
  GameNameOnNpcTrade = 5, GameFreeCapacityU32 = 6, GameExperienceU64 = 7, GameTotalCapacity = 8,
  GameSkillsBase = 9, GamePlayerRegenerationTime = 10, GameChannelPlayerList = 11, GamePlayerMounts = 12,
  GameTileLeadingWord = 13, GameCreatureEmblems = 14, GameItemAnimationPhase = 15, GameMagicEffectU16 = 16,
  GameSpritesU32 = 18, GameOfflineTrainingTime = 20, GameFormatCreatureName = 22, GameClientPing = 24,
  GameExtendedClientPing = 25, GameWideHealthAndMana = 28, GameSkillLevelU16 = 29,
  GameChangeMapAwareRange = 30, GameMapMovePosition = 31, GameAttackSequence = 32, GameBlueNpcNameColor = 33,
  GameDriftingAnimatedText = 34, GameEnterGameOnRequest = 35, GameNewSpeedLaw = 36, GameMinimapRemove = 38,
  GameDoubleShopSellAmount = 39, GameContainerPagination = 40, GameThingMarks = 41, GameLooktypeU16 = 42,
  GamePlayerStamina = 43, GamePlayerAddons = 44, GameMessageStatements = 45, GameMessageLevel = 46,
  GameNewFluids = 47, GamePlayerStateU16 = 48, GameNewOutfitProtocol = 49, GamePVPMode = 50,
  GameWritableDate = 51, GameAdditionalVipInfo = 52, GameBaseSkillU16 = 53, GameCreatureIcons = 54,
  GameSpritesAlphaChannel = 56, GamePremiumWord = 57, GameBrowseField = 58, GameEnhancedAnimations = 59,
  GameMessageSizeCheck = 61, GameLoginPacketPadding = 62, GameLoginEncryption = 63,
  GameClientVersionField = 64, GameContentRevision = 65, GameExperienceRates = 66, GameAuthenticator = 67,
  GameUnjustifiedPoints = 68, GameSessionKey = 69, GameDeathType = 70, GameIdleAnimations = 71,
  GameKeepUnawareTiles = 72, GameStoreInitOnLogin = 73, GameStoreCategoryStates = 74, GameIngameStore = 75,
  GameAdditionalSkills = 76, GameDistanceEffectU16 = 77, GameLevelU16 = 78, GameSoul = 79,
  GameCentreRelativeEffectPatterns = 80, GameNoLyingCorpseTileFlag = 81, GameVocationExtraByte = 82,
  GameContainerTypes = 83, GameContainerFlagsByte = 84, GameItemPodium = 85,
  GameThingUpgradeClassification = 86, GameWearOut = 87, GameEquippedItemDurations = 88,
  GamePodiumExtraWord = 89, GameSequencedPackets = 90, GameSpellIdU16 = 91, GameExtraFields = 92,
  GameForgeDetails = 93, GameSkillsExtraByte = 94, GameIgnoredTypedValue = 95, GameVipGroups = 96,
  GamePreyRerollsAsWord = 97, GameGoodsMoneyU64 = 98, GameDatWithAppearances = 100, GameItemShader = 101,
  GameCreatureShader = 102, GameCreatureAttachedEffects = 103, GameCountU16 = 104, GameEffectU16 = 105,
  GameContainerLayout = 106, GamePlayerStateExtraByte = 108, GamePairedAdditionalSkills = 109,
  GameMarketAttribute16 = 110, GameNoBugReportByte = 111, GameItemAttribute45Word = 112,
  GameContainerFilter = 113, GameSmoothWalkElevation = 115, GameNegativeOffset = 116, GameItemTooltip = 117,
  GameWingsAurasEffectsShaders = 118, GameForgeConvergence = 119, GamePlayerFamiliars = 123,
  GameTileAddStackPos = 124, GameWideAwareTiles = 125, GameExtendedSkills = 126, GameCombatDetails = 127,
  GameCreaturePaperdolls = 128, GameDefenseExtraWord = 130, GameLevelPercentHundredths = 131,
  GameEffectSource = 132, GameSoulseals = 134, GameProficiency = 135, GameFightModesWithoutFightMode = 136,
}

-- Features the outfit's script form follows: the key shows while the feature is on.
local OutfitCases = {
  { name = "GamePlayerAddons", number = 44, key = "addons" },
  { name = "GamePlayerMounts", number = 12, key = "mount" },
  { name = "GamePlayerFamiliars", number = 123, key = "familiar" },
  { name = "GameWingsAurasEffectsShaders", number = 118, key = "wings" },
}

describe("GameFeature", function()
  -- Features are settings of the process: each test leaves them off.
  afterEach(function()
    for _, case in ipairs(OutfitCases) do g_game.disableFeature(case.number) end
  end)

  it("names every feature of the game's list with its number, and nothing else", function()
    expect(GameFeature).toEqual(Named)
  end)

  it("switches by name the feature its number switches", function()
    local creature = Creature.create()
    for _, case in ipairs(OutfitCases) do
      for _, by in ipairs({ "name", "number" }) do
        local where = case.name .. " by " .. by
        g_game.enableFeature(by == "name" and GameFeature[case.name] or case.number)
        expect({ where, g_game.getFeature(case.number), g_game.getFeature(GameFeature[case.name]) })
          .toEqual({ where, true, true })
        expect({ where, creature:getOutfit()[case.key] ~= nil }).toEqual({ where, true })
        g_game.disableFeature(by == "name" and case.number or GameFeature[case.name])
        expect({ where, creature:getOutfit()[case.key] }).toEqual({ where, nil })
      end
    end
  end)
end)
