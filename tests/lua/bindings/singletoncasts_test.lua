-- Every argument of the thing, map, client and registry tables that can fail
-- to convert: the error names the Lua type and the native one, and the
-- function does not run.

local P = "struct Position"
local thing = "class std::shared_ptr<class Thing>"
-- The native type of each argument, in order; nil for one that always converts.
local rows = {
  { "g_things.getThingType", { "unsigned short", "enum ThingCategory" } },
  { "g_things.getThingTypes", { "enum ThingCategory" } },
  { "g_things.findThingTypeByAttr", { "enum ThingAttr", "enum ThingCategory" } },
  { "g_things.getCyclopediaItemName", { "unsigned short" } },
  { "g_things.getRaceData", { "unsigned int" } },
  { "g_map.isLookPossible", { P } },
  { "g_map.addThing", { thing, P, "short" } },
  { "g_map.addStaticText", { "class std::shared_ptr<class StaticText>", P } },
  { "g_map.addAnimatedText", { "class std::shared_ptr<class AnimatedText>", P } },
  { "g_map.getThing", { P, "short" } },
  { "g_map.removeThingByPos", { P, "short" } },
  { "g_map.removeThing", { thing } },
  { "g_map.removeThingColor", { thing } },
  { "g_map.colorizeThing", { thing, "class Color" } },
  { "g_map.cleanTile", { P } },
  { "g_map.setCentralPosition", { P } },
  { "g_map.getTile", { P } },
  { "g_map.createTile", { P } },
  { "g_map.getTiles", { "signed char" } },
  { "g_map.getCreatureById", { "unsigned int" } },
  { "g_map.removeCreatureById", { "unsigned int" } },
  { "g_map.getSpectators", { P, nil } },
  { "g_map.getSpectatorsInRange", { P, nil, "int", "int" } },
  { "g_map.getSpectatorsInRangeEx", { P, nil, "int", "int", "int", "int" } },
  { "g_map.findPath", { P, P, "int", "int" } },
  { "g_map.setWidth", { "unsigned short" } },
  { "g_map.setHeight", { "unsigned short" } },
  { "g_map.beginGhostMode", { "float" } },
  { "g_map.findItemsById", { "unsigned short", "unsigned int" } },
  { "g_map.getMinimapColor", { P } },
  { "g_map.isSightClear", { P, P } },
  { "g_map.findEveryPath", { P, "int", "class std::map<" } },
  { "g_map.getSpectatorsByPattern", { P, nil, "enum Bsq::Direction" } },
  { "g_minimap.loadImage", { nil, P, "float" } },
  { "g_minimap.saveImage", { nil, "class TRect<int>" } },
  { "g_satelliteMap.loadFloors", { nil, "int", "int" } },
  { "g_satelliteMap.hasChunksForFloor", { "int" } },
  { "g_satelliteMap.hasChunksForView", { "int" } },
  { "g_satelliteMap.hasMinimapChunksForFloor", { "int" } },
  { "g_client.setEffectAlpha", { "float" } },
  { "g_client.setOwnSpellEffectAlpha", { "float" } },
  { "g_client.setOtherPlayerSpellEffectAlpha", { "float" } },
  { "g_client.setCreatureSpellEffectAlpha", { "float" } },
  { "g_client.setBossAreaCreatureEffectAlpha", { "float" } },
  { "g_client.setMissileAlpha", { "float" } },
  { "g_attachedEffects.getById", { "unsigned short" } },
  { "g_attachedEffects.registerByThing", { "unsigned short", nil, "unsigned short", "enum ThingCategory" } },
  { "g_attachedEffects.registerByImage", { "unsigned short", nil, nil, nil } },
  { "g_attachedEffects.remove", { "unsigned short" } },
  { "g_paperdolls.getById", { "unsigned short" } },
  { "g_paperdolls.register", { "unsigned short", "unsigned short" } },
  { "g_paperdolls.remove", { "unsigned short" } },
}

-- A value that converts to the type, and one that does not.
local function goodValue(native)
  if native == P then return { x = 100, y = 100, z = 7 } end
  if native == "class Color" then return "#ffffff" end
  if native == "class TRect<int>" then return { x = 0, y = 0, width = 1, height = 1 } end
  if native == "class std::map<" then return {} end
  if native == nil then return "text" end
  if native:find("shared_ptr", 1, true) then return nil end
  return 1
end
local function badValue(native)
  if native == "class Color" or native == "class TRect<int>" then return true end
  if native == P or native == "class std::map<" or native:find("shared_ptr", 1, true) then return 5 end
  return {}
end

local function lookUp(path)
  local tableName, name = path:match("^([%w_]+)%.([%w_]+)$")
  return _G[tableName][name]
end

describe("a singleton argument that does not convert", function()
  afterEach(function()
    g_map.clean()
    g_attachedEffects.clear()
    g_paperdolls.clear()
  end)

  it("fails with both types named, at every position that can fail", function()
    for _, row in ipairs(rows) do
      local fn, natives = lookUp(row[1]), row[2]
      for position = 1, 6 do
        local native = natives[position]
        if native then
          local args = {}
          for i = 1, 6 do args[i] = goodValue(natives[i]) end
          local bad = badValue(native)
          args[position] = bad
          local ok, failure = pcall(fn, unpack(args, 1, 6))
          local expected = "attempt to cast a '" .. type(bad) .. "' lua value to '" .. native
          if ok or not tostring(failure):find(expected, 1, true) then
            fail(row[1] .. " argument " .. position .. ": " .. tostring(failure))
          end
        end
      end
    end
  end)

  it("leaves what the function would change unchanged", function()
    g_map.setCentralPosition({ x = 100, y = 100, z = 7 })
    g_map.setWidth(10)
    expect(function() g_map.setWidth({}) end).toThrow("'unsigned short'")
    expect(g_map.getSize().width).toBe(10)
    expect(function() g_map.setCentralPosition(5) end).toThrow("'struct Position'")
    expect(g_map.getCentralPosition()).toEqual({ x = 100, y = 100, z = 7 })
    expect(function() g_map.createTile(5) end).toThrow("'struct Position'")
    expect(function() g_map.addThing(Creature.create(), { x = 100, y = 100, z = 7 }, {}) end).toThrow("'short'")
    expect(g_map.getTile({ x = 100, y = 100, z = 7 })).toBeNil()
    expect(function() g_paperdolls.register(4, {}) end).toThrow("'unsigned short'")
    expect(function() g_attachedEffects.registerByThing(4, "aura", 0, {}) end).toThrow("'enum ThingCategory'")
    expect(g_paperdolls.register(4, 0)).never.toBeNil()
    expect(g_attachedEffects.registerByThing(4, "aura", 0, 2)).never.toBeNil()
  end)
end)
