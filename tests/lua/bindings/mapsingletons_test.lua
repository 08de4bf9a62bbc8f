-- g_things over a small thing-data file, then g_map, g_minimap and
-- g_satelliteMap over the items it holds, and the viewport-edge pair.

local function u8(v) return string.char(v % 256) end
local function u16(v) return string.char(v % 256, math.floor(v / 256) % 256) end
local function u32(v) return u16(v % 65536) .. u16(math.floor(v / 65536)) end

-- One frame of one sprite, as files without pattern depth store it.
local frame = u8(1) .. u8(1) .. u8(1) .. u8(1) .. u8(1) .. u8(1) .. u16(1)
local Ground, Coin, Rock = 100, 101, 102
-- Items 100 to 102 (ground of speed 150 and minimap colour 20, a stackable
-- coin, a rock that blocks the way); no creatures, effects or missiles.
local function thingData()
  return u32(0x00051234) .. u16(Rock) .. u16(0) .. u16(0) .. u16(0)
    .. u8(0) .. u16(150) .. u8(28) .. u16(20) .. u8(255) .. frame
    .. u8(5) .. u8(255) .. frame
    .. u8(12) .. u8(255) .. frame
end

local function pos(x, y, z) return { x = x, y = y, z = z or 7 } end
local center = pos(100, 100)

describe("g_things", function()
  local loaded
  beforeEach(function()
    loaded = {}
    g_things.onLoadDat = function(path) table.insert(loaded, path) end
  end)
  afterEach(function() g_things.onLoadDat = nil end)

  it("answers false for a file that is not there and raises nothing", function()
    expect(g_things.loadDat("/no-such-things")).toBe(false)
    expect(g_things.isDatLoaded()).toBe(false)
    expect(#loaded).toBe(0)
  end)

  it("loads a thing-data file, raises onLoadDat and answers its types", function()
    expect(g_resources.writeFileContents("/luathings.dat", thingData())).toBe(true)
    expect(g_things.loadDat("/luathings")).toBe(true)
    expect(loaded).toEqual({ "/luathings.dat" })
    expect(g_things.isDatLoaded()).toBe(true)
    expect(g_things.getDatSignature()).toBe(0x00051234)
    expect(g_things.getContentRevision()).toBe(0x1234)

    local ground = g_things.getThingType(Ground, 0)
    expect(ground:getClassName()).toBe("ThingType")
    expect(ground:getId()).toBe(Ground)
    expect(ground:isGround()).toBe(true)
    expect(ground:getGroundSpeed()).toBe(150)
    -- A missing category reads as 0, the items.
    expect(g_things.getThingType(Coin):getId()).toBe(Coin)
    -- An id without a type gives the empty type, not nil.
    local none = g_things.getThingType(5000, 0)
    expect(none).never.toBeNil()
    expect(none:getId()).toBe(0)
  end)

  it("copies its lists into new tables and finds types by attribute", function()
    local items = g_things.getThingTypes(0)
    expect(#items).toBe(Rock + 1)
    expect(items[Ground + 1]:getId()).toBe(Ground)
    items[1] = nil
    expect(#g_things.getThingTypes(0)).toBe(Rock + 1)
    expect(#g_things.getThingTypes(1)).toBe(1)
    expect(function() g_things.getThingTypes(7) end).toThrow("invalid thing type category 7")

    local stackable = g_things.findThingTypeByAttr(5, 0)
    expect(#stackable).toBe(1)
    expect(stackable[1]:getId()).toBe(Coin)
    expect(g_things.findThingTypeByAttr(5, 9)).toEqual({})
  end)

  it("answers the empty race and no races without static data", function()
    expect(g_things.getRaceData(7).raceId).toBe(0)
    expect(g_things.getRacesByName("rat")).toEqual({})
    expect(g_things.getProficienciesFile()).toBe("")
  end)
end)

describe("g_map", function()
  local function tileAt(p, ...)
    for _, id in ipairs({ ... }) do g_map.addThing(Item.create(id), p, -1) end
    return g_map.getTile(p)
  end

  beforeEach(function()
    g_map.setCentralPosition(center)
    for x = 100, 103 do tileAt(pos(x, 100), Ground) end
  end)
  afterEach(function() g_map.clean() end)

  it("answers nil and false where there is no tile", function()
    expect(g_map.getTile(pos(90, 90))).toBeNil()
    expect(g_map.isLookPossible(pos(90, 90))).toBe(false)
    expect(g_map.isLookPossible(center)).toBe(true)
    expect(g_map.getThing(pos(90, 90), 0)).toBeNil()
    expect(function() g_map.getTile() end).toThrow("attempt to cast a 'nil' lua value to 'struct Position'")
  end)

  it("holds the map's own tiles and things", function()
    local tile = g_map.getTile(center)
    expect(tile:getClassName()).toBe("Tile")
    expect(g_map.getThing(center, 0):getId()).toBe(Ground)
    expect(#g_map.getTiles(7)).toBe(4)
    -- The floor is an 8-bit number: 263 is floor 7.
    expect(#g_map.getTiles(263)).toBe(4)
    expect(#g_map.getTiles(6)).toBe(0)
    expect(g_map.getCentralPosition()).toEqual(center)

    g_map.addThing(Item.create(Coin), pos(102, 100), -1)
    local found = g_map.findItemsById(Coin, 10)
    local count = 0
    for key, item in pairs(found) do
      count = count + 1
      expect(key).toEqual(pos(102, 100))
      expect(item:getId()).toBe(Coin)
    end
    expect(count).toBe(1)
    expect(g_map.removeThingByPos(pos(102, 100), 1)).toBe(true)
    expect(next(g_map.findItemsById(Coin, 10))).toBeNil()

    g_map.cleanTile(center)
    expect(g_map.getTile(center)).toBeNil()
  end)

  it("answers two values from findPath whatever the search gives", function()
    local cases = {
      { goal = pos(103, 100), steps = { 1, 1, 1 }, result = 0 },
      { goal = center, steps = {}, result = 1 },
      { goal = pos(101, 100, 6), steps = {}, result = 2 },
      { goal = pos(103, 100), complexity = 0, steps = {}, result = 3 },
      { goal = pos(100, 103), steps = {}, result = 4 },
    }
    for _, c in ipairs(cases) do
      local results = { g_map.findPath(center, c.goal, c.complexity or 1000, 0) }
      expect(select("#", g_map.findPath(center, c.goal, c.complexity or 1000, 0))).toBe(2)
      expect(results[1]).toEqual(c.steps)
      expect(results[2]).toBe(c.result)
    end
    -- A rock in the way leaves no way.
    g_map.addThing(Item.create(Rock), pos(102, 100), -1)
    local steps, result = g_map.findPath(center, pos(103, 100), 1000, 0)
    expect(steps).toEqual({})
    expect(result).toBe(4)
  end)

  it("floods every path with the options a script gives", function()
    expect(g_map.findEveryPath(center, 2, {})).toEqual({
      ["100,100,7"] = { 0, 0, -1, "" },
      ["101,100,7"] = { 150, 1, 1, "100,100,7" },
      ["102,100,7"] = { 300, 2, 1, "101,100,7" },
    })
    local reached = g_map.findEveryPath(center, 10, { destination = "101,100,7" })
    expect(reached["101,100,7"]).toEqual({ 150, 1, 1, "100,100,7" })
    expect(reached["102,100,7"]).toBeNil()
    expect(function() g_map.findEveryPath(center, 2, "destination") end)
      .toThrow("attempt to cast a 'string' lua value to 'class std::map<")
  end)

  it("finds the creatures in range as the map's own objects", function()
    local creature = Creature.create()
    g_map.addThing(creature, pos(101, 100), -1)
    local seen = g_map.getSpectators(center, false)
    expect(#seen).toBe(1)
    expect(seen[1]:getClassName()).toBe("Creature")
    seen[1]:setManaPercent(40)
    expect(creature:getManaPercent()).toBe(40)
    expect(#g_map.getSpectatorsInRange(center, false, 0, 0)).toBe(0)
    expect(#g_map.getSpectatorsInRange(center, false, 1, 0)).toBe(1)
    -- Left, right, top and bottom: only the right reaches x 101.
    expect(#g_map.getSpectatorsInRangeEx(center, false, 1, 0, 1, 1)).toBe(0)
    expect(#g_map.getSpectatorsInRangeEx(center, false, 0, 1, 0, 0)).toBe(1)
    expect(g_map.isSightClear(center, pos(103, 100))).toBe(true)
    expect(g_map.removeThing(creature)).toBe(true)
    expect(#g_map.getSpectators(center, false)).toBe(0)
  end)

  it("stores its size and floating-effect switch", function()
    g_map.setWidth(2048)
    g_map.setHeight(65536 + 5)
    expect(g_map.getSize()).toEqual({ width = 2048, height = 5 })
    g_map.setFloatingEffect(false)
    expect(g_map.isDrawingFloatingEffects()).toBe(false)
    g_map.setFloatingEffect(true)
    expect(g_map.isDrawingFloatingEffects()).toBe(true)
  end)
end)

describe("g_minimap", function()
  afterEach(function()
    g_map.clean()
    g_minimap.clean()
  end)

  it("keeps what the map showed and writes and reads it in its file", function()
    g_map.setCentralPosition(center)
    g_map.addThing(Item.create(Ground), center, -1)
    expect(g_map.getMinimapColor(center)).toBe(20)
    -- Without the map's tiles the minimap's record answers.
    g_map.clean()
    expect(g_map.getMinimapColor(center)).toBe(20)

    g_minimap.saveQvmm("/lua.qvmm")
    expect(g_resources.fileExists("/lua.qvmm")).toBe(true)
    g_minimap.clean()
    expect(g_map.getMinimapColor(center)).toBe(255)
    expect(g_minimap.loadQvmm("/lua.qvmm")).toBe(true)
    expect(g_map.getMinimapColor(center)).toBe(20)
    expect(g_minimap.loadQvmm("/no-such.qvmm")).toBe(false)
  end)

  it("saves no image and loads none that is not there", function()
    g_minimap.saveImage("/minimap.png", { x = 0, y = 0, width = 8, height = 8 })
    expect(g_resources.fileExists("/minimap.png")).toBe(false)
    expect(g_minimap.loadImage("/no-such.png", center, 1.0)).toBe(false)
  end)
end)

describe("g_satelliteMap", function()
  afterEach(function() g_satelliteMap.clear() end)

  it("indexes the chunk files of a directory by floor", function()
    expect(g_satelliteMap.loadDirectory("/no-such-satellite")).toBe(0)
    g_resources.makeDir("/sat")
    for _, name in ipairs({ "satellite-16-0-0-7.bmp.lzma", "satellite-32-0-0-3.bmp.lzma", "minimap-16-0-0-7.bmp.lzma", "notes.txt" }) do
      expect(g_resources.writeFileContents("/sat/" .. name, "x")).toBe(true)
    end
    expect(g_satelliteMap.loadDirectory("/sat")).toBe(3)
    expect(g_satelliteMap.hasChunksForFloor(7)).toBe(true)
    expect(g_satelliteMap.hasChunksForFloor(5)).toBe(false)
    expect(g_satelliteMap.hasMinimapChunksForFloor(7)).toBe(true)
    expect(g_satelliteMap.hasMinimapChunksForFloor(3)).toBe(false)
    -- A view of floor 5 sees the chunks of 7 below it; none above 7.
    expect(g_satelliteMap.hasChunksForView(5)).toBe(true)
    expect(g_satelliteMap.hasChunksForView(8)).toBe(false)

    g_satelliteMap.clear()
    expect(g_satelliteMap.hasChunksForFloor(7)).toBe(false)
    expect(g_satelliteMap.loadFloors("/sat", 0, 5)).toBe(1)
    expect(g_satelliteMap.hasChunksForFloor(3)).toBe(true)
    expect(g_satelliteMap.hasChunksForFloor(7)).toBe(false)
    expect(g_satelliteMap.loadFloors("/sat", 6, 15)).toBe(2)
    expect(g_satelliteMap.hasChunksForFloor(7)).toBe(true)
  end)
end)

test("the viewport-edge pair does nothing without a map widget", function()
  expect(isDrawingViewportEdge()).toBe(false)
  setDrawViewportEdge(true)
  expect(isDrawingViewportEdge()).toBe(false)
  expect(select("#", setDrawViewportEdge(true))).toBe(0)
end)
