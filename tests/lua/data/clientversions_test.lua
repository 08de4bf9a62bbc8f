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

-- A protocol-buffers message written by hand: varints and length-delimited
-- fields of the appearances schema.
local function varint(v)
  local out = ""
  repeat
    local byte = v % 128
    v = math.floor(v / 128)
    out = out .. string.char(v > 0 and byte + 128 or byte)
  until v == 0
  return out
end
local function number(field, v) return varint(field * 8) .. varint(v) end
local function nested(field, bytes) return varint(field * 8 + 2) .. varint(#bytes) .. bytes end

-- Appearances { object = { id = Item, frame_group = { sprite_info = { 1 x 1, sprite 1 } },
-- flags = { take = true } } }: a pickupable item of one sprite.
local function appearances()
  local spriteInfo = number(1, 1) .. number(2, 1) .. number(3, 1) .. number(4, 1) .. number(5, 1)
  local frameGroup = number(1, 2) .. nested(3, spriteInfo)
  local flags = number(18, 1)
  return nested(1, number(1, Item) .. nested(2, frameGroup) .. nested(3, flags))
end
local CatalogueIndex = '[{"type":"appearances","file":"appearances-test.dat"}]'

-- Feature numbers as g_game.enableFeature takes them.
local LooktypeU16, PlayerAddons, PlayerMounts, MessageStatements, MessageLevel, CreatureIcons = 42, 44, 12, 45, 46, 54
local DatWithAppearances = 100

describe("a client version the login offers", function()
  local item
  local function put(version, name, bytes)
    g_resources.makeDir("/things")
    g_resources.makeDir("/things/" .. version)
    expect(g_resources.writeFileContents("/things/" .. version .. "/" .. name, bytes)).toBe(true)
  end
  local function putFiles(version)
    put(version, "Zerth.dat", thingData())
    put(version, "Zerth.spr", sprites())
  end
  local function clear(version)
    for _, name in ipairs({ "Zerth.dat", "Zerth.spr", "catalog-content.json", "appearances-test.dat", "appearances.dat" }) do
      g_resources.deleteFile("/things/" .. version .. "/" .. name)
    end
  end
  beforeEach(function()
    Modules.load("client", "entergame")
    -- A login refuses a version without its files: both offered ones get them.
    putFiles(1100)
    putFiles(1405)
  end)
  afterEach(function()
    if item then item:destroy() item = nil end
    clear(1100)
    clear(1405)
    g_sprites.unload()
    g_game.setClientVersion(0)
    g_game.setProtocolVersion(0)
    Modules.unload("client", "entergame")
  end)

  it("1405 reads thing-data and sprite files where the folder holds them", function()
    local ok, problem
    local lines = captureLog(function() ok, problem = ClientVersions.apply(1405) end)
    expect(problem).toBeNil()
    expect(ok).toBe(true)
    expect(g_game.getClientVersion()).toBe(1405)
    expect(g_game.getFeature(DatWithAppearances)).toBe(true)
    expect(g_game.isUsingProtobuf()).toBe(false)
    expect(g_things.isDatLoaded()).toBe(true)
    expect(g_things.getThingType(Item, 0):getSprites()).toEqual({ 1 })
    expect(g_things.getThingType(Item, 0):isPickupable()).toBe(false)
    expect(g_sprites.isLoaded()).toBe(true)
    expect(g_sprites.getSpritesCount()).toBe(1)
    local said = {}
    for _, line in ipairs(lines) do
      if line.text:find("reads its game data") then said[#said + 1] = line.text end
    end
    expect(#said).toBe(1)
    expect(said[1]).toContain("Zerth.dat and Zerth.spr")

    -- Drawn, the item's sprite comes from the sprite file: no fetch fails.
    lines = captureLog(function()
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

  it("1405 lays the flags of an appearances file beside the thing-data files over their items", function()
    put(1405, "appearances.dat", appearances())
    local ok, problem
    local lines = captureLog(function() ok, problem = ClientVersions.apply(1405) end)
    expect(problem).toBeNil()
    expect(ok).toBe(true)
    expect(g_game.getFeature(DatWithAppearances)).toBe(true)
    expect(g_things.getThingType(Item, 0):isPickupable()).toBe(true)
    expect(g_sprites.isLoaded()).toBe(true)
    local said
    for _, line in ipairs(lines) do
      if line.text:find("reads its game data") then said = line.text end
    end
    expect(said).toContain("appearances.dat")
  end)

  it("1405 reads the asset catalogue where the folder holds its index, even beside thing-data files", function()
    put(1405, "catalog-content.json", CatalogueIndex)
    put(1405, "appearances-test.dat", appearances())
    local ok, problem
    local lines = captureLog(function() ok, problem = ClientVersions.apply(1405) end)
    expect(problem).toBeNil()
    expect(ok).toBe(true)
    expect(g_game.getFeature(DatWithAppearances)).toBe(false)
    expect(g_game.isUsingProtobuf()).toBe(true)
    expect(g_things.isDatLoaded()).toBe(true)
    local thing = g_things.getThingType(Item, 0)
    expect(thing:isPickupable()).toBe(true)
    expect(thing:getSprites()).toEqual({ 1 })
    local said = {}
    for _, line in ipairs(lines) do
      if line.text:find("reads its game data") then said[#said + 1] = line.text end
    end
    expect(#said).toBe(1)
    expect(said[1]).toContain("asset catalogue")
  end)

  it("1405 without either form, or with one that does not load, names both forms and the folder", function()
    local cases = {
      { what = "an empty folder", setup = function() clear(1405) end, says = "is missing" },
      { what = "a sprite file alone", setup = function() clear(1405) put(1405, "Zerth.spr", sprites()) end,
        says = "lacks Zerth.dat" },
      { what = "a damaged thing-data file", setup = function() put(1405, "Zerth.dat", "short") end,
        says = "Zerth.dat could not be read" },
      { what = "an index naming no appearances file", setup = function() put(1405, "catalog-content.json", "[]") end,
        says = "asset catalogue could not be read" },
      { what = "a damaged appearances file", setup = function() put(1405, "appearances.dat", "\255\255\255") end,
        says = "appearances.dat could not be read" },
    }
    for _, case in ipairs(cases) do
      putFiles(1405)
      case.setup()
      local ok, problem = ClientVersions.apply(1405)
      expect({ case.what, ok }).toEqual({ case.what, false })
      expect({ case.what, problem:find(case.says, 1, true) ~= nil }).toEqual({ case.what, true })
      for _, part in ipairs({ "catalog-content.json", "Zerth.dat and Zerth.spr", "things/1405/" }) do
        expect({ case.what, part, problem:find(part, 1, true) ~= nil }).toEqual({ case.what, part, true })
      end
      clear(1405)
    end
  end)

  it("switches on for 1100 and 1405 what the servers of both send in every session", function()
    local cases = {
      { version = 1100, on = { LooktypeU16, PlayerAddons, PlayerMounts, MessageStatements, MessageLevel, CreatureIcons }, off = { DatWithAppearances } },
      { version = 1405, on = { LooktypeU16, PlayerAddons, PlayerMounts, MessageStatements, MessageLevel, CreatureIcons }, off = {} },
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

  -- The features each version had on when the table gave them by number, before it named them.
  it("switches on for 1100, 1281 and 1405 the features the table always switched on for them", function()
    local cases = {
      { version = 1100, on = {
        1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 18, 20, 24, 29, 32, 35, 36, 40, 41, 42, 43, 44,
        45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 57, 58, 59, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 73,
        74, 75, 76, 78, 79, 80, 98, 109, 110, 124 } },
      { version = 1281, on = {
        1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 14, 18, 20, 24, 28, 29, 32, 35, 36, 38, 39, 40, 41, 42, 43, 44,
        45, 46, 47, 49, 50, 51, 52, 53, 54, 57, 58, 59, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 73, 74,
        75, 76, 78, 79, 80, 82, 83, 84, 85, 86, 87, 88, 90, 91, 92, 93, 94, 95, 96, 105, 108, 110, 113, 123,
        124, 126 } },
      { version = 1405, on = {
        1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 14, 18, 20, 24, 28, 29, 32, 35, 36, 38, 39, 40, 41, 42, 43, 44,
        45, 46, 47, 49, 50, 51, 52, 53, 54, 57, 58, 59, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 73, 74, 75,
        76, 78, 79, 80, 82, 83, 84, 85, 86, 87, 88, 90, 91, 92, 93, 94, 95, 96, 105, 108, 110, 113, 119, 123,
        124, 126 } },
    }
    local rows = ClientVersions.loadFeatureTable()
    g_gameConfig.setLastSupportedVersion(1405)
    for _, case in ipairs(cases) do
      g_game.setClientVersion(case.version)
      for _, feature in ipairs(ClientVersions.featuresOf(case.version, rows)) do g_game.enableFeature(feature) end
      -- What differs, so that a failure names the features.
      local expected, missing, extra = {}, {}, {}
      for _, feature in ipairs(case.on) do expected[feature] = true end
      for feature = 0, 137 do
        local on = g_game.getFeature(feature)
        if expected[feature] and not on then missing[#missing + 1] = feature end
        if on and not expected[feature] then extra[#extra + 1] = feature end
      end
      expect({ case.version, missing, extra }).toEqual({ case.version, {}, {} })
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
