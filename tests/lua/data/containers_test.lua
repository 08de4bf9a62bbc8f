-- The game screen's container windows, driven by the container events in
-- the order the game raises them: a container opened with the id of an open
-- one gets "onOpen" first, then the one it replaces gets "onClose" (servers
-- reuse the id for a bag opened inside a bag).
local Modules = dofile("/runner/datamodules.lua")

-- What the windows ask of a container.
local function bag(id, capacity, itemCount, name, inside)
  local items = {}
  for i = 1, itemCount or 0 do items[i] = Item.create(0) end
  return {
    getId = function() return id end,
    getCapacity = function() return capacity end,
    getItems = function() return items end,
    getName = function() return name or "bag" end,
    hasParent = function() return inside == true end,
  }
end

-- As the game opens a container over the one it held for that id.
local function open(container, previous)
  Container.onOpen(container, previous)
  if previous then Container.onClose(previous) end
end

local function slotsOf(id) return Containers.getWindow(id):getChildById("slots") end

describe("the container windows", function()
  beforeEach(function() Modules.load("client", "game") end)
  afterEach(function() Modules.unload("client", "game") end)

  it("keep the window of a container opened over another of its id, and close it with the new one", function()
    local outer = bag(3, 20, 2, "backpack")
    open(outer)
    local inner = bag(3, 8, 1, "pouch")
    open(inner, outer)
    local window = Containers.getWindow(3)
    expect(window).never.toBeNil()
    expect(window:isDestroyed()).toBe(false)
    expect(window:getChildById("title"):getText()).toBe("pouch")
    expect(slotsOf(3):getChildCount()).toBe(8)
    expect(slotsOf(3):getChildByIndex(1).container).toBe(inner)
    -- An item event of the replaced container no longer fills the window.
    Container.onAddItem(outer)
    expect(slotsOf(3):getChildCount()).toBe(8)
    Container.onClose(inner)
    expect(Containers.getWindow(3)).toBeNil()
    expect(Containers.count()).toBe(0)
  end)

  it("offer the way up only for a container that lies in another, and ask the game for that one", function()
    local backpack, pouch = bag(0, 20, 1, "backpack"), bag(1, 8, 0, "pouch", true)
    open(backpack)
    open(pouch)
    local up = Containers.getWindow(0):getChildById("upButton")
    expect(up:isExplicitlyVisible()).toBe(false)
    up = Containers.getWindow(1):getChildById("upButton")
    expect(up:isExplicitlyVisible()).toBe(true)
    local asked = {}
    local openParent = g_game.openParent
    g_game.openParent = function(container) asked[#asked + 1] = container end
    local ok, problem = pcall(up.onClick, up)
    g_game.openParent = openParent
    assert(ok, problem)
    expect(asked).toEqual({ pouch })
    -- The parent opened in the pouch's window: no way further up.
    open(bag(1, 20, 1, "backpack"), pouch)
    expect(Containers.getWindow(1):getChildById("upButton"):isExplicitlyVisible()).toBe(false)
    expect(Containers.count()).toBe(2)
  end)

  it("reuse their slots when a container changes or opens again, and make or drop only the difference", function()
    local first = bag(1, 20, 5)
    open(first)
    local slot = slotsOf(1):getChildByIndex(4)
    expect(slot:getItem()).never.toBeNil()
    local second = bag(1, 20, 2)
    open(second, first)
    expect(slotsOf(1):getChildByIndex(4)).toBe(slot)
    expect(slot:getItem()).toBeNil()
    expect(slot.container).toBe(second)
    open(bag(1, 6, 6), second)
    expect(slotsOf(1):getChildCount()).toBe(6)
    expect(slot:isDestroyed()).toBe(false)
    expect(slot:getItem()).never.toBeNil()
  end)

  it("hold what their windows of 255 slots need however often they are opened again", function()
    -- A slot widget per place, each window opened over itself four times.
    local windowCount = 24
    local items = bag(0, 255, 255).getItems()
    local function full(id)
      local container = bag(id, 255)
      container.getItems = function() return items end
      return container
    end
    local current, firstSlots, windows = {}, {}, {}
    for round = 1, 4 do
      for id = 0, windowCount - 1 do
        local container = full(id)
        open(container, current[id])
        current[id] = container
      end
      for id = 0, windowCount - 1, 5 do
        local first = slotsOf(id):getChildByIndex(1)
        if round == 1 then firstSlots[id], windows[id] = first, Containers.getWindow(id) end
        expect(first).toBe(firstSlots[id])
        expect(Containers.getWindow(id)).toBe(windows[id])
        expect(slotsOf(id):getChildCount()).toBe(255)
      end
    end
    expect(Containers.count()).toBe(windowCount)
    local panel = windows[0]:getParent()
    for id = 0, windowCount - 1 do Container.onClose(current[id]) end
    expect(Containers.count()).toBe(0)
    expect(panel:getChildCount()).toBe(0)
    expect(windows[0]:isDestroyed()).toBe(true)
    expect(firstSlots[0]:isDestroyed()).toBe(true)
  end)
end)
