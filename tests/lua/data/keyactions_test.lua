-- A module's own key action through the key bindings module: the key runs
-- it from the X server's key press, the Key bindings window lists it and
-- changes its key, and the change is kept in the settings as the game's own.
local Modules = dofile("/runner/datamodules.lua")

describe("KeyBindings.addAction", function()
  local presses
  beforeEach(function()
    Modules.load("client", "game", "entergame")
    presses = 0
    Settings.set("key.probeGreet.1", nil)
    expect(KeyBindings.addAction("probeGreet", "Greet the probe", "Ctrl+G", function() presses = presses + 1 end)).toBe(true)
  end)
  afterEach(function()
    KeyBindings.removeAction("probeGreet")
    Settings.set("key.probeGreet.1", nil)
    Modules.unload("client", "game", "entergame")
  end)

  it("runs the handler on its key, also while a field of the login window has the keyboard", function()
    waitTicks(1)
    expect(Modules.xdotool("key", "ctrl+g")).toBe(true)
    waitUntil(function() return presses == 1 end, 15, "Ctrl+G never ran the action")
    -- A plain letter typed into a field stays text.
    expect(KeyBindings.addAction("probeGreet", "Greet the probe", "G", function() presses = presses + 1 end)).toBe(true)
    local account = EnterGame.getWindow():getChildById("accountEdit")
    account:focus()
    account:setText("")
    expect(Modules.xdotool("type", "g")).toBe(true)
    waitUntil(function() return account:getText() == "g" end, 15, "typing never reached the account field")
    expect(presses).toBe(1)
  end)

  it("is a row of the Key bindings window, whose key change is kept and used", function()
    local window = KeyBindings.open()
    local field = window:recursiveGetChildById("probeGreetKey1")
    expect(field).never.toBeNil()
    expect(window:recursiveGetChildById("probeGreetRow"):getChildById("label"):getText()).toBe("Greet the probe")
    expect(field:getText()).toBe("Ctrl+G")
    -- Every row shows inside the window.
    expect(field:getRect().y + field:getHeight() <= window:getChildById("okButton"):getRect().y).toBe(true)
    Dialogs.focusWidget(window, field)
    waitTicks(1)
    expect(Modules.xdotool("key", "F6")).toBe(true)
    waitUntil(function() return field:getText() == "F6" end, 15, "F6 never reached the field: " .. field:getText())
    expect(Modules.xdotool("key", "Return")).toBe(true)
    waitUntil(function() return KeyBindings.getWindow() == nil end, 15, "Return never closed the window")
    expect(Settings.get("key.probeGreet.1")).toBe("F6")
    expect(Modules.xdotool("key", "--delay", "60", "ctrl+g", "F6")).toBe(true)
    waitUntil(function() return presses == 1 end, 15, "F6 never ran the action")
    waitTicks(1)
    expect(presses).toBe(1)
  end)

  it("refuses what no binding could be, and a removed action is gone", function()
    local handler = function() end
    local cases = {
      { { "walkNorth", "Mine", "F7", handler }, "an action of the game" },
      { { "probe greet", "Greet", "F7", handler }, "the id must be" },
      { { "probeOther", "", "F7", handler }, "needs a label" },
      { { "probeOther", "Other", "Ctrl+Banana", handler }, "no key a binding may use" },
      { { "probeOther", "Other", "F7", nil }, "needs a handler" },
    }
    for _, case in ipairs(cases) do
      expect(function() KeyBindings.addAction(unpack(case[1], 1, 4)) end).toThrow(case[2])
    end
    expect(KeyBindings.actionFor("F7")).toBeNil()
    expect(KeyBindings.removeAction("probeGreet")).toBe(true)
    expect(KeyBindings.removeAction("walkNorth")).toBe(false)
    expect(KeyBindings.actionFor("Ctrl+G")).toBeNil()
    expect(KeyBindings.open():recursiveGetChildById("probeGreetKey1")).toBeNil()
    KeyBindings.close()
  end)
end)

describe("the Key bindings window", function()
  beforeEach(function() Modules.load("client", "game") end)
  afterEach(function()
    KeyBindings.close()
    Modules.unload("client", "game")
  end)

  it("moves a key pressed in a field from the action that had it, naming both", function()
    local window = KeyBindings.open()
    local north, east = window:recursiveGetChildById("walkNorthKey1"), window:recursiveGetChildById("walkEastKey1")
    -- It opens with the keyboard on the first field, which takes the key at once.
    expect(Dialogs.focusedIn(window)).toBe(north)
    waitTicks(1)
    expect(Modules.xdotool("key", "Right")).toBe(true)
    waitUntil(function() return north:getText() == "Right" end, 15, "Right never reached the first field")
    expect(east:getText()).toBe("")
    expect(window:getChildById("hint"):getText()).toBe("Right was the key of Walk east; it is now the key of Walk north.")
  end)
end)
