-- The console's tabs at the smallest window (640 x 480), where few fit
-- beside the Channels button: every tab is reached and shown whole, by the
-- mouse (the arrows at the bar's ends) and by the keys of the next and the
-- previous tab, which the Key bindings window lists.
local Modules = dofile("/runner/datamodules.lua")

-- More tabs than the bar holds at that size: two of each kind, one long name.
local names = { "Local", "Server Log", "Trade", "Eve", "Bartholomew Longname" }

local function key(...)
  local sent = Modules.xdotoolSending("key", "--window", "%1", "--delay", "80", ...)
  expect(sent).toBeTruthy()
  waitUntil(function() return sent() ~= nil end, 30, "xdotool did not end")
  expect(sent()).toBe(true)
end

local function click(widget)
  local sent = Modules.xdotoolSending(Modules.clickArgs(widget))
  expect(sent).toBeTruthy()
  waitUntil(function() return sent() ~= nil end, 30, "xdotool did not end")
end

local function console() return GameScreen.getRoot():getChildById("console") end

-- Whether the tab's button shows whole inside the bar, its name whole inside it.
local function shownWhole(name)
  local bar = console():getChildById("tabs"):getRect()
  local button = Console.getTab(name).button
  local rect = button:getRect()
  local nameRoom = rect.width - (Console.isClosable(name) and Console.TabCloseRoom or 12)
  return rect.x >= bar.x and rect.x + rect.width <= bar.x + bar.width and button:getTextSize().width <= nameRoom
end

local function describeBar()
  local bar = console():getChildById("tabs"):getRect()
  local parts = { string.format("bar %d..%d", bar.x, bar.x + bar.width) }
  for _, name in ipairs(Console.getTabNames()) do
    local rect = Console.getTab(name).button:getRect()
    parts[#parts + 1] = string.format("%s %d..%d", name, rect.x, rect.x + rect.width)
  end
  return table.concat(parts, ", ")
end

describe("the console's tabs at 640 x 480", function()
  local saved
  beforeEach(function()
    Modules.load("client", "game")
    saved = {}
    for _, name in ipairs({ "isOnline", "leaveChannel" }) do saved[name] = g_game[name] end
    -- The game screen as it shows in a game, with its keys.
    g_game.isOnline = function() return true end
    g_game.leaveChannel = function() end
    g_window.resize({ width = 640, height = 480 })
    g_window.move({ x = 0, y = 0 })
    waitUntil(function() return g_window.getWidth() == 640 and g_window.getHeight() == 480 end, 10,
      "the window was not made 640 x 480")
    Dialogs.bringUp(GameScreen.getRoot(), Console.getInput())
    Console.onOpenChannel(5, "Trade")
    Console.addTab("Eve", nil, true)
    Console.addTab("Bartholomew Longname", nil, true)
    Console.selectTab("Local")
    expect(Console.getTabNames()).toEqual(names)
    waitTicks(1)
  end)
  afterEach(function()
    KeyBindings.close()
    for name, fn in pairs(saved) do g_game[name] = fn end
    GameScreen.getRoot():hide()
    Modules.unload("client", "game")
    g_window.resize({ width = 860, height = 540 })
  end)

  it("reaches every tab by the bar's arrows and a click, each shown whole", function()
    local back, forward = console():getChildById("tabsBack"), console():getChildById("tabsForward")
    -- Not all fit: the arrows show.
    expect(forward:isVisible()).toBe(true)
    expect(shownWhole(names[#names])).toBe(false)
    for _, name in ipairs(names) do
      for _ = 1, #names do
        if shownWhole(name) then break end
        click(forward)
        waitTicks(1)
      end
      if not shownWhole(name) then fail("the arrow never brought " .. name .. " into view: " .. describeBar()) end
      click(Console.getTab(name).button)
      waitUntil(function() return Console.getCurrentTab().name == name end, 10,
        "a click on " .. name .. " did not choose it: " .. describeBar())
    end
    -- At the end the forward arrow moves no further; the back arrow returns to the first tab.
    expect(forward:isEnabled()).toBe(false)
    for _ = 1, #names do
      if shownWhole(names[1]) then break end
      click(back)
      waitTicks(1)
    end
    expect(shownWhole(names[1])).toBe(true)
    expect(back:isEnabled()).toBe(false)
  end)

  it("reaches every tab by the keys of the next and the previous tab, each brought into view", function()
    local order = {}
    for i = 2, #names do order[#order + 1] = names[i] end
    -- Round past the last to the first.
    order[#order + 1] = names[1]
    for _, name in ipairs(order) do
      key("ctrl+Next")
      waitUntil(function() return Console.getCurrentTab().name == name end, 10,
        "Ctrl+PageDown did not choose " .. name .. " (on " .. Console.getCurrentTab().name .. ")")
      waitTicks(1)
      if not shownWhole(name) then fail("Ctrl+PageDown chose " .. name .. ", which is not shown whole: " .. describeBar()) end
    end
    for i = #names, 1, -1 do
      key("ctrl+Prior")
      waitUntil(function() return Console.getCurrentTab().name == names[i] end, 10,
        "Ctrl+PageUp did not choose " .. names[i] .. " (on " .. Console.getCurrentTab().name .. ")")
      waitTicks(1)
      if not shownWhole(names[i]) then
        fail("Ctrl+PageUp chose " .. names[i] .. ", which is not shown whole: " .. describeBar())
      end
    end
    -- The keys stay in the line the player types.
    expect(Dialogs.focusedIn(Client.getBackground())).toBe(Console.getInput())
  end)

  it("marks an arrow while a tab with unread lines lies beyond it", function()
    local back, forward = console():getChildById("tabsBack"), console():getChildById("tabsForward")
    expect(forward:isOn()).toBe(false)
    Console.addLine("Bartholomew Longname", "12:00 Bartholomew Longname: hello")
    expect(forward:isOn()).toBe(true)
    Console.selectTab("Bartholomew Longname")
    expect(forward:isOn()).toBe(false)
    Console.addLine("Local", "12:01 Rat: squeak")
    expect(back:isOn()).toBe(true)
    Console.selectTab("Local")
    expect(back:isOn()).toBe(false)
  end)

  it("lists the keys of the next and the previous tab in Key bindings, every row inside the window", function()
    local window = KeyBindings.open()
    waitTicks(1)
    local cases = { { "nextTab", "Next console tab", "Ctrl+PageDown" }, { "previousTab", "Previous console tab", "Ctrl+PageUp" } }
    for _, case in ipairs(cases) do
      expect(window:recursiveGetChildById(case[1] .. "Row"):getChildById("label"):getText()).toBe(case[2])
      expect(window:recursiveGetChildById(case[1] .. "Key1"):getText()).toBe(case[3])
    end
    local area, rect = Client.getBackground():getRect(), window:getRect()
    expect(rect.y >= area.y and rect.y + rect.height <= area.y + area.height).toBe(true)
    local last = window:recursiveGetChildById(KeyBindings.actions[#KeyBindings.actions].id .. "Key1")
    expect(last:getRect().y + last:getHeight() <= window:getChildById("okButton"):getRect().y).toBe(true)
  end)
end)
