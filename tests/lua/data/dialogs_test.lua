-- The client's dialogs as a player meets them with the keyboard and the
-- mouse: Tab and Shift+Tab reach every field and button, typing lands in the
-- focused field, a dialog hides what is behind it and is dragged by its
-- title, the log scrolls, a key is bound once, and the options' rows stand
-- apart.
local Modules = dofile("/runner/datamodules.lua")

local function key(...)
  expect(Modules.xdotool("key", "--delay", "60", ...)).toBe(true)
end

local function focusedId(window) return Dialogs.focusedIn(window):getId() end

-- Presses Tab (or Shift+Tab) and waits for the focus to reach `id`.
local function tabTo(window, id, backwards)
  key(backwards and "shift+Tab" or "Tab")
  waitUntil(function() return focusedId(window) == id end, 20,
    "Tab did not reach " .. id .. " (the focus is on " .. tostring(focusedId(window)) .. ")")
end

describe("the login window by the keyboard", function()
  beforeEach(function() Modules.load("client", "entergame") end)
  afterEach(function() Modules.unload("client", "entergame") end)

  it("moves through every field and button with Tab, round, and back with Shift+Tab", function()
    local window = EnterGame.getWindow()
    expect(focusedId(window)).toBe("accountEdit")
    waitTicks(1)
    local order = { "passwordEdit", "serverEdit", "portEdit", "versionEdit", "rememberBox", "replayButton", "loginButton", "accountEdit" }
    for _, id in ipairs(order) do tabTo(window, id) end
    -- Past "Client version" the keyboard still lands in a field: typing arrives.
    window:getChildById("versionEdit"):setText("")
    for _ = 1, 4 do tabTo(window, ({ "loginButton", "replayButton", "rememberBox", "versionEdit" })[_], true) end
    expect(Modules.xdotool("type", "--delay", "40", "1100")).toBe(true)
    waitUntil(function() return window:getChildById("versionEdit"):getText() == "1100" end, 20, "typing after Shift+Tab went nowhere")
    tabTo(window, "rememberBox")
    key("space")
    waitUntil(function() return window:getChildById("rememberBox"):isChecked() end, 20, "Space did not check the focused box")
  end)

  it("shows which widget has the keyboard", function()
    local window = EnterGame.getWindow()
    for _, id in ipairs({ "accountEdit", "rememberBox", "loginButton" }) do
      local widget = window:getChildById(id)
      Dialogs.focusWidget(window, widget)
      local focused = widget:getBorderTopColor()
      Dialogs.focusWidget(window, window:getChildById(id == "accountEdit" and "passwordEdit" or "accountEdit"))
      expect(widget:getBorderTopColor()).never.toEqual(focused)
    end
  end)

  it("is opaque and moves when its title is dragged", function()
    local window = EnterGame.getWindow()
    expect(window:getBackgroundColor().a).toBe(255)
    expect(Client.getBackground():getChildById("enterGameWindow")).toBe(window)
    waitTicks(1)
    local before = window:getPosition()
    local x, y = before.x + 60, before.y + 6
    expect(Modules.xdotool("mousemove", "--window", "%1", tostring(x), tostring(y), "mousedown", "1",
      "mousemove", "--window", "%1", tostring(x - 20), tostring(y + 10), "sleep", "0.2",
      "mousemove", "--window", "%1", tostring(x - 80), tostring(y + 40), "sleep", "0.2", "mouseup", "1")).toBe(true)
    waitUntil(function() return window:getPosition().x == before.x - 80 end, 20, "the title drag did not move the window")
    expect(window:getPosition().y).toBe(before.y + 40)
  end)
end)

describe("the log window", function()
  beforeEach(function() Modules.load("client") end)
  afterEach(function() Modules.unload("client") end)

  local function text() return LogWindow.getWindow():getChildById("logText") end
  local function atBottom()
    local edit = text()
    return edit:getTextVirtualOffset().y == edit:getTextTotalSize().height - edit:getTextVirtualSize().height
  end

  it("shows the newest of 100 lines, scrolls up on the wheel and follows again at the bottom", function()
    LogWindow.open()
    for i = 1, 100 do g_logger.info("log window line " .. i) end
    local edit = text()
    waitTicks(1)
    expect(edit:getTextTotalSize().height).toBeGreaterThan(edit:getTextVirtualSize().height)
    expect(atBottom()).toBe(true)
    local center = edit:getCenter()
    expect(Modules.xdotool("mousemove", "--window", "%1", tostring(center.x), tostring(center.y), "click", "4", "click", "4")).toBe(true)
    waitUntil(function() return not atBottom() end, 20, "the wheel did not scroll the log")
    local offset = edit:getTextVirtualOffset().y
    g_logger.info("a line while the reader looks back")
    waitTicks(1)
    expect(edit:getTextVirtualOffset().y).toBe(offset)
    key("ctrl+End")
    waitUntil(atBottom, 20, "Ctrl+End did not reach the newest line")
    g_logger.info("the newest line")
    waitTicks(1)
    expect(atBottom()).toBe(true)
    key("Home")
    waitUntil(function() return edit:getTextVirtualOffset().y == 0 end, 20, "Home did not reach the first line")
    LogWindow.close()
  end)
end)

describe("the key bindings window", function()
  beforeEach(function() Modules.load("client", "game") end)
  afterEach(function()
    KeyBindings.close()
    Modules.unload("client", "game")
  end)

  it("moves a key pressed in a second field there, and says so", function()
    local window = KeyBindings.open()
    local north = window:recursiveGetChildById("walkNorthKey1")
    -- The last row's second field: Tab goes on to the buttons.
    local last = KeyBindings.actions[#KeyBindings.actions].id
    local second = window:recursiveGetChildById(last .. "Key2")
    expect(north:getText()).toBe("Up")
    expect(north:isCursorVisible()).toBe(false)
    Dialogs.focusWidget(window, second)
    waitTicks(1)
    key("Up")
    waitUntil(function() return second:getText() == "Up" end, 20, "the key never reached the field")
    expect(north:getText()).toBe("")
    expect(window:getChildById("hint"):getText()).toContain("Walk north")
    -- Tab leaves the capture field for the buttons.
    tabTo(window, "defaultsButton")
    tabTo(window, "okButton")
    key("Return")
    waitUntil(function() return KeyBindings.getWindow() == nil end, 20, "Return on Ok did not close the window")
    expect(KeyBindings.actionFor("Up")).toBe(last)
    expect(KeyBindings.get("walkNorth", 1)).toBe("")
    KeyBindings.set("walkNorth", 1, "Up")
    KeyBindings.set(last, 2, "")
    Settings.save()
  end)
end)

describe("the options dialog", function()
  beforeEach(function() Modules.load("client") end)
  afterEach(function()
    Options.close()
    Modules.unload("client")
  end)

  it("keeps its rows apart, each label beside the middle of its field", function()
    local dialog = Options.open()
    waitTicks(1)
    local previous
    for _, volume in ipairs(Options.volumeKeys) do
      local label = dialog:getChildById(volume.key .. "Label"):getRect()
      local edit = dialog:getChildById(volume.key .. "Edit"):getRect()
      expect(label.y + label.height / 2).toBeCloseTo(edit.y + edit.height / 2, 1)
      if previous then expect(edit.y - (previous.y + previous.height)).toBeGreaterThan(3) end
      previous = edit
    end
    -- Tab reaches the volume fields before the buttons.
    Dialogs.focusWidget(dialog, dialog:getChildById("soundAmbienceEdit"))
    expect(focusedId(dialog)).toBe("soundAmbienceEdit")
    tabTo(dialog, "okButton")
  end)
end)
