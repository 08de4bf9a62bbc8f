-- The client versions the login offers, set up as the login sets them up:
-- the features of the shared table and the version's game data files.
local Modules = dofile("/runner/datamodules.lua")

local function u16(v) return string.char(v % 256, math.floor(v / 256) % 256) end
local function u32(v) return u16(v % 65536) .. u16(math.floor(v / 65536)) end

local Item = 100

-- A thing-data file of one item (no attributes, one 1 x 1 frame of sprite 1,
-- its id 32-bit) and a sprite file of that one sprite (32-bit count), both
-- in the layout of the version's files.
local function thingData()
  return u32(0x4A10) .. u16(Item) .. u16(0) .. u16(0) .. u16(0) .. string.char(255, 1, 1, 1, 1, 1, 1, 1) .. u32(1)
end
local function sprites()
  local runs = u16(0) .. u16(2) .. string.char(255, 0, 0, 255, 0, 0)
  return u32(0x5A20) .. u32(1) .. u32(12) .. string.char(0, 0, 0) .. u16(#runs) .. runs
end

-- Feature numbers as g_game.enableFeature takes them.
local LooktypeU16, PlayerAddons, PlayerMounts, MessageStatements, MessageLevel, CreatureIcons = 42, 44, 12, 45, 46, 54
local DatWithAppearances = 100

describe("a client version the login offers", function()
  local item
  beforeEach(function()
    Modules.load("client", "entergame")
    -- A login refuses a version without its files: both offered ones get them.
    g_resources.makeDir("/things")
    for _, version in ipairs({ "1100", "1405" }) do
      g_resources.makeDir("/things/" .. version)
      expect(g_resources.writeFileContents("/things/" .. version .. "/Zerth.dat", thingData())).toBe(true)
      expect(g_resources.writeFileContents("/things/" .. version .. "/Zerth.spr", sprites())).toBe(true)
    end
  end)
  afterEach(function()
    if item then item:destroy() item = nil end
    g_sprites.unload()
    g_game.setClientVersion(0)
    g_game.setProtocolVersion(0)
    Modules.unload("client", "entergame")
  end)

  it("1405 reads its thing-data and sprite files, never the asset catalogue", function()
    local ok, problem = ClientVersions.apply(1405)
    expect(problem).toBeNil()
    expect(ok).toBe(true)
    expect(g_game.getClientVersion()).toBe(1405)
    expect(g_game.getFeature(DatWithAppearances)).toBe(true)
    expect(g_game.isUsingProtobuf()).toBe(false)
    expect(g_things.isDatLoaded()).toBe(true)
    expect(g_things.getThingType(Item, 0):getSprites()).toEqual({ 1 })
    expect(g_sprites.isLoaded()).toBe(true)
    expect(g_sprites.getSpritesCount()).toBe(1)

    -- Drawn, the item's sprite comes from the sprite file: no fetch fails.
    local lines = captureLog(function()
      item = UIItem.create()
      item:setSize({ width = 32, height = 32 })
      item:setItemId(Item)
      g_ui.getRootWidget():addChild(item)
      waitTicks(2)
    end)
    for _, line in ipairs(lines) do
      expect(line.text).never.toContain("Failed to fetch sprite")
    end
  end)

  it("switches on for 1100 and 1405 what the servers of both send in every session", function()
    local cases = {
      { version = 1100, on = { LooktypeU16, PlayerAddons, PlayerMounts, MessageStatements, MessageLevel, CreatureIcons }, off = { DatWithAppearances } },
      { version = 1405, on = { LooktypeU16, PlayerAddons, PlayerMounts, MessageStatements, MessageLevel, CreatureIcons, DatWithAppearances }, off = {} },
    }
    for _, case in ipairs(cases) do
      expect(ClientVersions.apply(case.version)).toBe(true)
      for _, feature in ipairs(case.on) do
        expect({ case.version, feature, g_game.getFeature(feature) }).toEqual({ case.version, feature, true })
      end
      for _, feature in ipairs(case.off) do
        expect({ case.version, feature, g_game.getFeature(feature) }).toEqual({ case.version, feature, false })
      end
    end
  end)

  it("reads a table whose every row is { feature, first version, last version or none }", function()
    local rows = ClientVersions.loadFeatureTable()
    expect(#rows).toBeGreaterThan(0)
    local seen = {}
    for i, row in ipairs(rows) do
      local feature, first, last = row[1], row[2], row[3]
      local where = "row " .. i
      expect({ where, type(feature), type(first) }).toEqual({ where, "number", "number" })
      expect({ where, feature >= 0 and feature < 138 }).toEqual({ where, true })
      expect({ where, last == nil or last >= first }).toEqual({ where, true })
      expect({ where, seen[feature] }).toEqual({ where, nil })
      seen[feature] = true
    end
  end)
end)
