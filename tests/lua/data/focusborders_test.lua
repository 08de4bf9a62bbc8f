-- Tab and Shift+Tab round every dialog, as a player moves through them with
-- the keyboard: the stops take the keyboard in turn, round from the last to
-- the first, and only the widget that has the keyboard shows the focus
-- border; a dialog opens with one border at most.
-- It waits for each key it sends to arrive: about 80 s on a quiet machine.
-- time limit: 300 s
local Modules = dofile("/runner/datamodules.lua")

-- The keys sent last, until they are all sent.
local sending

-- Waits until the keys sent last have all gone to the program.
local function awaitSent()
  if not sending then return end
  waitUntil(function() return sending() ~= nil end, 30, "xdotool did not end")
  expect(sending()).toBe(true)
  sending = nil
end

-- Sent to the program's window itself, so that another test's window taking
-- the display's focus meanwhile cannot take the keys. Keys go only once the
-- ones before them are all sent: two sendings at once would mix their keys
-- (a Shift of one holding down a Tab of the other), and keys still on their
-- way would land in the next round, or in the next dialog.
local function key(...)
  awaitSent()
  sending = Modules.xdotoolSending("key", "--window", "%1", "--delay", "40", ...)
  expect(sending).toBeTruthy()
end

-- The focus border of the client's styles (modules/client/styles.qvui).
local function showsFocus(widget)
  local color = widget:getBorderTopColor()
  return widget:getBorderTopWidth() > 0 and color.r == 0xff and color.g == 0xd0 and color.b == 0x70
end

-- Every shown widget with the focus border, below the client's background.
local function bordered()
  local found = {}
  local function visit(widget)
    for _, child in ipairs(widget:getChildren()) do
      if child:isVisible() then
        if showsFocus(child) then table.insert(found, child:getId()) end
        visit(child)
      end
    end
  end
  visit(Client.getBackground())
  return found
end

-- The fields, buttons, boxes and a choice's modes show the keyboard by
-- their border; a list shows it by its own border (and the row by its colour).
local function bordersFocus(widget)
  local style = widget:getStyleName()
  return style:find("Button$") ~= nil or style:find("Edit$") ~= nil or style:find("CheckBox$") ~= nil
    or style:find("Choice$") ~= nil
end

-- The widget that should show the keyboard's border, or nil.
local function showingKeyboard(window)
  local focused = Dialogs.focusedIn(window)
  if focused == window then return nil end
  if bordersFocus(focused) then return focused end
  local list = focused:getParent()
  if list and list.tabGroup then return list end
  return nil
end

local function expectOnlyFocused(window, what)
  local focused = Dialogs.focusedIn(window)
  local shown = bordered()
  local showing = showingKeyboard(window)
  local want = showing and { showing:getId() } or {}
  if table.concat(shown, ", ") ~= table.concat(want, ", ") then
    fail(what .. ": the keyboard is on " .. focused:getId() .. ", the focus border on " .. table.concat(shown, ", "))
  end
end

local function isWithin(widget, ancestor)
  while widget do
    if widget == ancestor then return true end
    widget = widget:getParent()
  end
  return false
end

-- Tab (or Shift+Tab) `presses` times, to the stop that many further round.
local function tabRound(window, presses, backwards)
  local stops = Dialogs.tabStops(window)
  local function at()
    for i, stop in ipairs(stops) do
      if isWithin(Dialogs.focusedIn(window), stop) then return i end
    end
  end
  local from = at() or 0
  local want = stops[((from - 1 + (backwards and -presses or presses)) % #stops) + 1]
  -- Keys sent to a window carry no time of their own, so a release and the
  -- next press of the same key waiting together read as the key held (whose
  -- repeats are the program's own): a Control between the presses keeps
  -- each press a press of its own.
  local keys = {}
  for i = 1, presses do
    if i > 1 then keys[#keys + 1] = "Control_L" end
    keys[#keys + 1] = backwards and "shift+Tab" or "Tab"
  end
  key(unpack(keys))
  local function reached() return isWithin(Dialogs.focusedIn(window), want) end
  -- A round back to where it began (a window of one stop) shows nothing to
  -- wait for but the keys' sending.
  local moves = want ~= stops[from]
  if not moves then awaitSent() end
  waitUntil(reached, 20,
    "Tab did not reach " .. want:getId() .. " (the keyboard is on " .. Dialogs.focusedIn(window):getId() .. ")")
  expectOnlyFocused(window, (backwards and "Shift+Tab" or "Tab") .. " to " .. want:getId())
  return moves
end

-- Round the whole dialog and back, a stop at a time for a few stops and then
-- several at once.
local function goRound(window)
  waitTicks(1)
  expectOnlyFocused(window, "opening")
  local count = #Dialogs.tabStops(window)
  expect(count).toBeGreaterThan(0)
  local step = count > 8 and 5 or 1
  local moved
  for _ = 1, math.ceil((count + 1) / step) do moved = tabRound(window, step, false) end
  for _ = 1, math.ceil((count + 1) / step) do moved = tabRound(window, step, true) end
  -- A round that moved the keyboard had all its presses taken once it
  -- moved; those of a round back to where it began are given a tick here,
  -- so that none lands in the dialog opened next.
  if not moved then
    waitTicks(1)
    expectOnlyFocused(window, "the last round")
  end
end

describe("every dialog by the keyboard", function()
  beforeEach(function() Modules.load("client", "game", "entergame") end)
  afterEach(function()
    KeyBindings.close()
    Options.close()
    LogWindow.close()
    Dialogs.closeAll()
    Modules.unload("client", "game", "entergame")
  end)

  it("the login window", function() goRound(EnterGame.getWindow()) end)

  it("the options", function() goRound(Options.open()) end)

  it("the log window", function() goRound(LogWindow.open() or LogWindow.getWindow()) end)

  it("the key bindings, which open with the keyboard on the first key", function()
    local window = KeyBindings.open()
    expect(Dialogs.focusedIn(window):getId()).toBe(KeyBindings.actions[1].id .. "Key1")
    goRound(window)
  end)

  it("the character list and the channel list", function()
    goRound(CharacterList.show({ { name = "Alice", worldName = "Loopback" }, { name = "Bruno", worldName = "Loopback" } }, {}))
    CharacterList.close()
    goRound(ChannelList.show({ { 1, "Trade" }, { 2, "Help" } }))
    ChannelList.close()
  end)

  it("the recordings, the count dialog and the login's wait box", function()
    g_resources.makeDir("/records")
    for _, name in ipairs({ "first-1100.rec", "second-1100.rec" }) do
      expect(g_resources.writeFileContents("/records/" .. name, "not played here")).toBe(true)
    end
    goRound(Replays.open())
    Replays.close()
    goRound(CountDialog.open(10, function() end))
    CountDialog.close()
    EnterGame.showWait("Connecting to 127.0.0.1 ...")
    goRound(EnterGame.getWaitBox())
    EnterGame.cancelLogin()
  end)

  it("a message box and a question", function()
    goRound(Dialogs.message("Note", "A message."))
    Dialogs.closeAll()
    local box = Dialogs.question("Quit", "Log out and quit?")
    expect(Dialogs.focusedIn(box):getId()).toBe("okButton")
    goRound(box)
  end)
end)
