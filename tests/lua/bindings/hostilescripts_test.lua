-- What a careless or hostile script hands the engine: handlers that raise
-- their own event again, ranges and factors no game would use, modules of
-- bytecode or native code for require, widgets destroyed before they are
-- attached. Each gets an error or a bounded answer; the program goes on.

local function u8(v) return string.char(v % 256) end
local function u16(v) return string.char(v % 256, math.floor(v / 256) % 256) end
local function u32(v) return u16(v % 65536) .. u16(math.floor(v / 65536)) end

-- Item 100 (a ground) and creature 1, one sprite each.
local frame = u8(1) .. u8(1) .. u8(1) .. u8(1) .. u8(1) .. u8(1) .. u16(1)
local function thingData()
  return u32(0x00051234) .. u16(100) .. u16(1) .. u16(0) .. u16(0)
    .. u8(0) .. u16(150) .. u8(255) .. frame
    .. u8(255) .. frame
end

local function loadThings()
  if g_things.isDatLoaded() then return end
  expect(g_resources.writeFileContents("/hostile.dat", thingData())).toBe(true)
  expect(g_things.loadDat("/hostile")).toBe(true)
end

describe("a handler that raises its own event again", function()
  it("is stopped at the nesting bound with an error naming the chain, and the program goes on", function()
    local widget = g_ui.createWidget("UIWidget", g_ui.getRootWidget())
    local depth = 0
    widget.onTextChange = function(self, text)
      depth = depth + 1
      self:setText(text .. "x")
    end
    local log = captureLogText(function() widget:setText("a") end)
    widget:destroy()
    expect(log).toContain("calls into Lua nested too deeply (more than 200)")
    expect(log).toContain("hostilescripts_test.lua:30")
    expect(depth).toBeGreaterThan(150)
    expect(depth).toBeLessThan(201)
  end)

  it("of a creature's outfit is stopped the same way", function()
    loadThings()
    local creature = Creature.create()
    local changes = 0
    creature.onOutfitChange = function(self, outfit)
      changes = changes + 1
      outfit.head = (outfit.head + 1) % 100
      self:setOutfit(outfit, true)
    end
    local log = captureLogText(function() creature:setOutfit({ type = 1, head = 1 }, true) end)
    expect(log).toContain("nested too deeply")
    expect(changes).toBeGreaterThan(150)
    expect(changes).toBeLessThan(201)
    -- Calls into Lua work again once the chain has returned.
    creature.onOutfitChange = function() changes = -1 end
    creature:setOutfit({ type = 1, head = 7 }, true)
    expect(changes).toBe(-1)
  end)
end)

describe("g_map.getSpectatorsInRange", function()
  afterEach(function() g_map.clean() end)

  it("answers ranges as large as an int with the creatures the map holds", function()
    loadThings()
    local center = { x = 100, y = 100, z = 7 }
    g_map.setCentralPosition(center)
    g_map.addThing(Item.create(100), center, -1)
    local creature = Creature.create()
    g_map.addThing(creature, center, -1)
    for _, range in ipairs({ 20000, 2147483647 }) do
      local seen = g_map.getSpectatorsInRange(center, false, range, range)
      expect(#seen).toBe(1)
      expect(#g_map.getSpectatorsInRangeEx(center, true, range, range, range, range)).toBe(1)
    end
    expect(#g_map.getSpectatorsInRangeEx(center, false, -2147483648, 2147483647, 0, 0)).toBe(0)
  end)
end)

describe("factors out of range", function()
  local huge, nan = 1e30, 0 / 0

  it("saturate or count as nothing in an attached effect's opacity and speed", function()
    loadThings()
    local effect = AttachedEffect.create(100, 0)
    local cases = { { nan, 0 }, { -1, 0 }, { -huge, 0 }, { huge, 2.55 }, { math.huge, 2.55 }, { 3, 2.55 }, { 0.5, 0.5 } }
    for _, case in ipairs(cases) do
      effect:setOpacity(case[1])  -- read by the drawing alone
      effect:setSpeed(case[1])
      expect(effect:getSpeed()).toBeCloseTo(case[2], 0.001)
    end
  end)

  it("saturate or count as nothing in a thing's scale", function()
    local creature = Creature.create()
    local cases = { { nan, 0 }, { -5, 0 }, { huge, 655.35 }, { -math.huge, 0 }, { 2, 2 } }
    for _, case in ipairs(cases) do
      creature:setScaleFactor(case[1], 0)
      expect(creature:getScaleFactor()).toBeCloseTo(case[2], 0.001)
    end
  end)
end)

describe("require", function()
  local written = {}
  local function write(path, contents)
    expect(g_resources.writeFileContents(path, contents)).toBe(true)
    written[#written + 1] = path
  end
  afterEach(function()
    for _, path in ipairs(written) do g_resources.deleteFile(path) end
    written = {}
  end)

  it("loads a script of the resource paths as text", function()
    write("/hostilemodule.lua", "return { answer = 42 }")
    expect(require("/hostilemodule").answer).toBe(42)
    package.loaded["/hostilemodule"] = nil
  end)

  it("refuses bytecode and searches neither ./?.lua nor native libraries", function()
    -- Bytecode under a script's name, in the resource paths and in the
    -- program's current directory, where LuaJIT's searchers look.
    local bytecode = string.dump(function() return "ran bytecode" end)
    write("/hostilebytecode.lua", bytecode)
    expect(function() require("/hostilebytecode") end).toThrow("hostilebytecode")
    expect(package.loaded["/hostilebytecode"]).toBeNil()
    expect(package.path).toBe("")
    expect(package.cpath).toBe("")
    expect(#package.loaders).toBe(2)
    expect(package.loaders[1]).toBeType("function")
    -- package.preload stays: it holds what scripts put there.
    package.preload.hostilepreloaded = function() return "preloaded" end
    expect(require("hostilepreloaded")).toBe("preloaded")
    package.preload.hostilepreloaded, package.loaded.hostilepreloaded = nil, nil
  end)
end)

describe("attachWidget", function()
  it("refuses a widget destroyed before it, and forgets one destroyed by its own onAttached", function()
    loadThings()
    local creature = Creature.create()
    local gone = g_ui.createWidget("UIWidget", g_ui.getRootWidget())
    gone:setId("gone")
    gone:destroy()
    local log = captureLogText(function() creature:attachWidget(gone) end)
    expect(log).toContain("Failed to attach widget gone, this widget is destroyed.")
    expect(#creature:getAttachedWidgets()).toBe(0)

    local brief = g_ui.createWidget("UIWidget", g_ui.getRootWidget())
    brief.onAttached = function(self) self:destroy() end
    creature:attachWidget(brief)
    expect(brief:isDestroyed()).toBe(true)
    expect(#creature:getAttachedWidgets()).toBe(0)

    local kept = g_ui.createWidget("UIWidget", g_ui.getRootWidget())
    creature:attachWidget(kept)
    expect(#creature:getAttachedWidgets()).toBe(1)
    kept:destroy()
    expect(#creature:getAttachedWidgets()).toBe(0)
  end)
end)
