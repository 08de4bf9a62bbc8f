-- g_game and g_gameConfig as scripts call them while no game runs, and the
-- global functions of positions and outfit colours.

-- Versions and features are settings of the process: each test leaves them unset.
local function resetVersions()
  g_gameConfig.setLastSupportedVersion(740)
  g_game.setClientVersion(0)
  g_game.setProtocolVersion(0)
end

describe("g_game versions", function()
  afterEach(resetVersions)

  it("take 0 or a version from 740 up to the last supported one", function()
    expect(function() g_game.setProtocolVersion(739) end).toThrow("Protocol version 739 not supported")
    expect(function() g_game.setProtocolVersion(741) end).toThrow("Protocol version 741 not supported")
    expect(function() g_game.setClientVersion(1100) end).toThrow("Client version 1100 not supported")
    expect(g_game.getProtocolVersion()).toBe(0)
    g_game.setProtocolVersion(740)
    expect(g_game.getProtocolVersion()).toBe(740)
    g_game.setProtocolVersion(0)
    expect(g_game.getProtocolVersion()).toBe(0)
    g_gameConfig.setLastSupportedVersion(1412)
    g_game.setClientVersion(1405)
    expect(g_game.getClientVersion()).toBe(1405)
  end)

  it("raise their change events only for a new value", function()
    local heard = {}
    g_game.onProtocolVersionChange = function(version) table.insert(heard, version) end
    g_game.setProtocolVersion(740)
    g_game.setProtocolVersion(740)
    g_game.onProtocolVersionChange = nil
    expect(heard).toEqual({ 740 })
  end)

  it("refuse a login without a protocol version, leaving the game as it was", function()
    expect(function() g_game.loginWorld("account", "secret", "World", "127.0.0.1", 7172, "Knight", "", "", "") end)
      .toThrow("Must set a valid game protocol version before logging.")
    expect(g_game.isLogging()).toBe(false)
    expect(g_game.getLocalPlayer()).toBeNil()
    expect(g_game.getProtocolGame()).toBeNil()
    expect(g_game.getCharacterName()).toBe("")
  end)
end)

describe("g_game features", function()
  afterEach(resetVersions)

  it("are named by the low 8 bits of their number", function()
    g_game.enableFeature(261)
    expect(g_game.getFeature(5)).toBe(true)
    expect(g_game.getFeature(261)).toBe(true)
    g_game.setFeature(5 + 512, false)
    expect(g_game.getFeature(5)).toBe(false)
    g_game.setFeature(5, true)
    g_game.disableFeature(5)
    expect(g_game.getFeature(5)).toBe(false)
  end)

  it("from 138 to 255 raise the bitset error and change nothing", function()
    for _, call in ipairs({ "getFeature", "setFeature", "enableFeature", "disableFeature" }) do
      expect(function() g_game[call](138, true) end).toThrow("invalid bitset position")
      expect(function() g_game[call](255, true) end).toThrow("invalid bitset position")
    end
    expect(g_game.getFeature(137)).toBe(false)
  end)

  it("are cleared by a new client version and kept by the same one", function()
    g_gameConfig.setLastSupportedVersion(1412)
    g_game.setClientVersion(1100)
    g_game.enableFeature(30)
    g_game.setClientVersion(1100)
    expect(g_game.getFeature(30)).toBe(true)
    g_game.setClientVersion(1405)
    expect(g_game.getFeature(30)).toBe(false)
  end)
end)

describe("g_game offline", function()
  it("refuses every request without a game: no event, the plain result", function()
    local events = {}
    for _, name in ipairs({ "onWalk", "onForceWalk", "onUse", "onChaseModeChange", "onMarketLeave", "onAttackingCreatureChange" }) do
      g_game[name] = function() table.insert(events, name) end
    end
    expect(g_game.walk(0)).toBe(false)
    g_game.forceWalk(1)
    g_game.turn(2)
    expect(g_game.open(nil, nil)).toBe(-1)
    g_game.setChaseMode(1)
    g_game.leaveMarket()
    g_game.talk("hello")
    g_game.ping()
    for _, name in ipairs({ "onWalk", "onForceWalk", "onUse", "onChaseModeChange", "onMarketLeave", "onAttackingCreatureChange" }) do
      g_game[name] = nil
    end
    expect(events).toEqual({})
    expect(g_game.getChaseMode()).toBe(0)
  end)

  it("answers the state of no game", function()
    expect(g_game.isOnline()).toBe(false)
    expect(g_game.isConnectionOk()).toBe(false)
    expect(g_game.getPing()).toBe(-1)
    expect(g_game.getRecivedPacketsCount()).toBe(0)
    expect(g_game.getRecivedPacketsSize()).toBe(0)
    expect(g_game.getContainers()).toEqual({})
    expect(g_game.getVips()).toEqual({})
    expect(g_game.getGMActions()).toEqual({})
    expect(g_game.isGM()).toBe(false)
    expect(g_game.getAttackingCreature()).toBeNil()
    expect(g_game.getUnjustifiedPoints()).toEqual({ killsDay = 0, killsDayRemaining = 0, killsWeek = 0, killsWeekRemaining = 0,
      killsMonth = 0, killsMonthRemaining = 0, skullTime = 0 })
  end)

  it("reports the platform's operating system unless a custom one is set", function()
    expect(g_game.getOs()).toBe(10)
    g_game.setCustomOs(20)
    expect(g_game.getOs()).toBe(20)
    g_game.setCustomOs(0)
    expect(g_game.getOs()).toBe(10)
  end)

  it("keeps the process settings it is given", function()
    g_game.setWalkMaxSteps(257)
    expect(g_game.getWalkMaxSteps()).toBe(1)
    g_game.setWalkMaxSteps(3)
    expect(g_game.getWalkMaxSteps()).toBe(3)
    g_game.setWalkMaxSteps(1)
    g_game.enableTileThingLuaCallback(true)
    expect(g_game.isTileThingLuaCallbackEnabled()).toBe(true)
    g_game.enableTileThingLuaCallback(false)
  end)

  it("fails a wrong argument with the cast error before the member runs", function()
    expect(function() g_game.setWalkMaxSteps({}) end).toThrow("attempt to cast a 'table' lua value to 'unsigned char'")
    expect(g_game.getWalkMaxSteps()).toBe(1)
    expect(function() g_game.autoWalk({ 1 }, nil) end).toThrow("attempt to cast a 'nil' lua value to 'struct Position'")
    expect(function() g_game.attack(3) end).toThrow("attempt to cast a 'number' lua value to")
  end)
end)

describe("g_gameConfig", function()
  it("answers its setup", function()
    expect(g_gameConfig.getSpriteSize()).toBeType("number")
    expect(g_gameConfig.isExtendedViewUI()).toBeType("boolean")
    expect(g_gameConfig.getShieldBlinkTicks()).toBeType("number")
    expect(g_gameConfig.getWidgetTextFontName()).toBeType("string")
  end)
end)

describe("the position globals", function()
  local from = { x = 100, y = 100, z = 7 }
  local North, East, South, West, NorthEast, SouthEast, SouthWest, NorthWest = 0, 1, 2, 3, 4, 5, 6, 7
  local cases = {
    { "north", { x = 100, y = 99, z = 7 }, North, math.pi / 2 },
    { "east", { x = 101, y = 100, z = 7 }, East, 0 },
    { "south", { x = 100, y = 101, z = 7 }, South, 3 * math.pi / 2 },
    { "west", { x = 99, y = 100, z = 7 }, West, math.pi },
    { "north-east", { x = 101, y = 99, z = 7 }, NorthEast, math.pi / 4 },
    { "south-east", { x = 101, y = 101, z = 7 }, SouthEast, 7 * math.pi / 4 },
    { "south-west", { x = 99, y = 101, z = 7 }, SouthWest, 5 * math.pi / 4 },
    { "north-west", { x = 99, y = 99, z = 7 }, NorthWest, 3 * math.pi / 4 },
    { "east, below the north-east sector", { x = 103, y = 99, z = 7 }, East, math.atan2(1, 3) },
    { "north-east, just inside its sector", { x = 102, y = 99, z = 7 }, NorthEast, math.atan2(1, 2) },
    { "the same place", { x = 100, y = 100, z = 7 }, East, -1 },
    { "the same place on another floor", { x = 100, y = 100, z = 3 }, East, -1 },
    { "east on another floor", { x = 101, y = 100, z = 8 }, East, 0 },
  }
  for _, case in ipairs(cases) do
    it("give " .. case[1], function()
      expect(getDirectionFromPos(from, case[2])).toBe(case[3])
      expect(getAngleFromPos(from, case[2])).toBeCloseTo(case[4], 1e-6)
    end)
  end

  it("need two positions", function()
    expect(function() getDirectionFromPos(from) end).toThrow("attempt to cast a 'nil' lua value to 'struct Position'")
    expect(function() getAngleFromPos(nil, from) end).toThrow("attempt to cast a 'nil' lua value to 'struct Position'")
  end)
end)

describe("getOutfitColor", function()
  it("takes any index outside the palette as its first entry", function()
    expect(getOutfitColor(133)).toEqual(getOutfitColor(0))
    expect(getOutfitColor(-1)).toEqual(getOutfitColor(0))
    expect(getOutfitColor(133 + 256)).toEqual(getOutfitColor(0))
    expect(getOutfitColor(132)).never.toEqual(getOutfitColor(0))
    expect(getOutfitColor(7.9)).toEqual(getOutfitColor(7))
  end)

  it("names its argument's type when it is no number", function()
    expect(function() getOutfitColor({}) end).toThrow("attempt to cast a 'table' lua value to 'int'")
  end)
end)
