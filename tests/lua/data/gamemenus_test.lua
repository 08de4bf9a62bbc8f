-- The game screen's menu of actions and its count dialog, as a player meets
-- them with the mouse and the keyboard, and the console's tabs: a tab with
-- unread lines is marked until the player looks at it, and a closable tab
-- keeps its name clear of its close mark.
local Modules = dofile("/runner/datamodules.lua")

local function key(...)
  expect(Modules.xdotool("key", "--delay", "60", ...)).toBe(true)
end

local function clickAt(x, y)
  expect(Modules.xdotool("mousemove", "--window", "%1", tostring(x), tostring(y), "click", "1")).toBe(true)
end

-- A stand-in thing with the answers the menu asks of it.
local function thing(kind, answers)
  local fields = {
    isItem = kind == "item", isCreature = kind ~= "item", isPlayer = kind == "player", isLocalPlayer = false,
    isContainer = false, isMultiUse = false, isRotateable = false, isPickupable = false,
  }
  for name, value in pairs(answers or {}) do fields[name] = value end
  local object = { getName = function() return answers and answers.name or "Eve" end }
  for name, value in pairs(fields) do object[name] = function() return value end end
  return object
end

local function texts(entries)
  local out = {}
  for i, entry in ipairs(entries) do out[i] = entry.text end
  return out
end

describe("the menu of actions", function()
  beforeEach(function() Modules.load("client", "game") end)
  afterEach(function()
    PopupMenu.close()
    Modules.unload("client", "game")
  end)

  it("offers what the game can do with the thing, the item and the creature under the mouse", function()
    local ground = thing("item")
    local cases = {
      { ground, ground, nil, { "Look", "Use" } },
      { ground, thing("item", { isContainer = true, isPickupable = true }), nil, { "Look", "Open", "Trade with ..." } },
      { ground, thing("item", { isMultiUse = true, isRotateable = true }), nil, { "Look", "Use with ...", "Rotate" } },
      { ground, ground, thing("monster"), { "Look", "Use", "Attack", "Follow" } },
      { ground, ground, thing("player", { name = "Eve" }), { "Look", "Use", "Attack", "Follow", "Message to Eve" } },
      { ground, ground, thing("player", { isLocalPlayer = true }), { "Look", "Use" } },
    }
    for _, case in ipairs(cases) do
      expect(texts(MapMouse.menuEntries(case[1], case[2], case[3]))).toEqual(case[4])
    end
  end)

  it("takes the target of a use with, or of a trade, from the next left click on a slot", function()
    local heard = {}
    local saved = {}
    for _, name in ipairs({ "isOnline", "useWith", "requestTrade" }) do saved[name] = g_game[name] end
    g_game.isOnline = function() return true end
    g_game.useWith = function(item, target) heard[#heard + 1] = { "useWith", item, target } end
    g_game.requestTrade = function(item, target) heard[#heard + 1] = { "trade", item, target } end
    local ok, problem = pcall(function()
      local rope, hole, eve = thing("item", { isMultiUse = true }), thing("item"), thing("player")
      local slot = { getItem = function() return hole end }
      MapMouse.bindItemWidget(slot)
      local cases = {
        { "useWith", rope, hole, MouseButtons.Left, { "useWith", rope, hole } },
        { "useWith", rope, hole, MouseButtons.Right, nil },
        -- A trade wants another player: an item clicked is no partner.
        { "trade", rope, hole, MouseButtons.Left, nil },
      }
      for _, case in ipairs(cases) do
        heard = {}
        MapMouse.startPending(case[1], case[2])
        expect(slot.onMouseRelease(slot, { x = 0, y = 0 }, case[4])).toBe(true)
        expect(MapMouse.getPending()).toBeNil()
        expect(heard[1]).toEqual(case[5])
      end
      slot.getItem = function() return eve end
      MapMouse.startPending("trade", rope)
      slot.onMouseRelease(slot, { x = 0, y = 0 }, MouseButtons.Left)
      expect(heard[1]).toEqual({ "trade", rope, eve })
    end)
    for name, fn in pairs(saved) do g_game[name] = fn end
    if not ok then error(problem, 0) end
  end)

  it("runs the entry clicked, or the one chosen with the keys, and nothing when closed beside it", function()
    local ran = {}
    local function entries()
      return {
        { text = "Look", action = function() ran[#ran + 1] = "Look" end },
        { text = "Use", action = function() ran[#ran + 1] = "Use" end },
        { text = "Rotate", action = function() ran[#ran + 1] = "Rotate" end },
      }
    end
    waitTicks(1)
    local menu = PopupMenu.open(entries(), { x = 100, y = 120 })
    expect(PopupMenu.getEntryTexts()).toEqual({ "Look", "Use", "Rotate" })
    expect({ menu:getRect().x, menu:getRect().y }).toEqual({ 100, 120 })
    waitTicks(1)
    local use = menu:getChildByIndex(2)
    expect(Modules.xdotool(Modules.clickArgs(use))).toBe(true)
    waitUntil(function() return #ran == 1 end, 10, "a click on Use ran nothing")
    expect(ran).toEqual({ "Use" })
    expect(PopupMenu.isOpen()).toBe(false)

    PopupMenu.open(entries(), { x = 100, y = 120 })
    key("Down", "Down", "Return")
    waitUntil(function() return #ran == 2 end, 10, "Down, Down and Return ran nothing")
    expect(ran[2]).toBe("Rotate")

    PopupMenu.open(entries(), { x = 100, y = 120 })
    key("Escape")
    waitUntil(function() return not PopupMenu.isOpen() end, 10, "Escape left the menu open")
    PopupMenu.open(entries(), { x = 100, y = 120 })
    clickAt(400, 300)
    waitUntil(function() return not PopupMenu.isOpen() end, 10, "a click beside the menu left it open")
    expect(#ran).toBe(2)
  end)

  it("stays inside the window at its edge", function()
    local area = Client.getBackground():getRect()
    local menu = PopupMenu.open({ { text = "Look", action = function() end } },
      { x = area.x + area.width - 3, y = area.y + area.height - 3 })
    local rect = menu:getRect()
    expect(rect.x + rect.width).toBeLessThan(area.x + area.width)
    expect(rect.y + rect.height).toBeLessThan(area.y + area.height)
    expect(rect.width).toBeGreaterThan(menu:getChildByIndex(1):getTextSize().width)
  end)
end)

describe("the count dialog", function()
  beforeEach(function() Modules.load("client", "game") end)
  afterEach(function()
    CountDialog.close()
    Modules.unload("client", "game")
  end)

  it("takes the typed count on Return, the whole stack untouched, and nothing on Escape", function()
    waitTicks(1)
    local cases = {
      { keys = { "4", "Return" }, moved = 4 },
      { keys = { "Return" }, moved = 10 },
      { keys = { "Up", "Down", "Down", "Up", "Return" }, moved = 9 },
      { keys = { "9", "9", "Return" }, moved = 10 },
      { keys = { "4", "Escape" }, moved = nil },
    }
    for _, case in ipairs(cases) do
      local moved
      local dialog = CountDialog.open(10, function(count) moved = count end)
      expect(dialog:getChildById("countEdit"):getText()).toBe("10")
      key(unpack(case.keys))
      waitUntil(function() return CountDialog.get() == nil end, 10,
        "the dialog stayed open after " .. table.concat(case.keys, " "))
      expect(moved).toBe(case.moved)
    end
  end)

  it("stays open and says why when the field holds no number", function()
    local moved
    local dialog = CountDialog.open(3, function(count) moved = count end)
    dialog:getChildById("countEdit"):setText("")
    expect(CountDialog.accept()).toBe(false)
    expect(dialog:getChildById("hint"):getText()).toBe("Type how many, from 1 to 3.")
    expect(moved).toBeNil()
  end)
end)

describe("the console's tabs", function()
  beforeEach(function() Modules.load("client", "game") end)
  afterEach(function() Modules.unload("client", "game") end)

  it("mark a tab with lines not read until it is chosen", function()
    Console.addTab("Eve", nil, true)
    local button = Console.getTab("Eve").button
    expect(button:isOn()).toBe(false)
    Console.addLine("Eve", "12:00 Eve: hello")
    expect(button:isOn()).toBe(true)
    Console.addLine(Console.getCurrentTab().name, "a line of the current tab")
    expect(Console.getTab(Console.getCurrentTab().name).button:isOn()).toBe(false)
    Console.selectTab("Eve")
    expect(button:isOn()).toBe(false)
  end)

  it("keep a closable tab's name clear of its close mark", function()
    waitTicks(1)
    for _, name in ipairs({ "Eve", "Bartholomew Longname" }) do
      local button = Console.addTab(name, nil, true).button
      waitTicks(1)
      local close = button:getChildById("closeButton")
      local textRight = button:getRect().x + 6 + button:getTextSize().width
      expect(textRight).toBeLessThan(close:getRect().x)
    end
  end)
end)
