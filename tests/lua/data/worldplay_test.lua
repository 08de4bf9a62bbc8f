-- What a player does in the test world (tests/support/worldserver.py), each
-- in a fresh world and in seconds, with real keys and clicks from the X
-- server: the world writes down what the client sends, which is what each
-- test reads. The end-to-end sessions play these too, in minutes; these
-- show a fault at once.
-- time limit: 300 s
local Modules = dofile("/runner/datamodules.lua")
local TestWorld = dofile("/runner/testworld.lua")

-- Waits until xdotool has sent every key and click it was given.
local function send(...)
  local sent = Modules.xdotoolSending(...)
  expect(sent).toBeTruthy()
  waitUntil(function() return sent() ~= nil end, 30, "xdotool did not end")
  expect(sent()).toBe(true)
end

local function player() return g_game.getLocalPlayer() end

local function here() return player():getPosition() end

-- The screen point in the middle of the tile (dx, dy) from the player's
-- (the map answers a tile's top-left corner).
local function tilePoint(dx, dy)
  local at = here()
  local map = GameScreen.getMap()
  local corner = map:getTilePoint({ x = at.x + dx, y = at.y + dy, z = at.z })
  local beyond = map:getTilePoint({ x = at.x + dx + 1, y = at.y + dy + 1, z = at.z })
  expect(corner.x > 0 and corner.y > 0 and beyond.x > corner.x).toBe(true)
  return { x = math.floor((corner.x + beyond.x) / 2), y = math.floor((corner.y + beyond.y) / 2) }
end

-- xdotool's words to move the mouse to the point, then the words given.
local function mouseAt(point, ...)
  return "mousemove", "--window", "%1", tostring(point.x), tostring(point.y), ...
end

-- What the client sent that moves or acts, since the mark.
local function actions(since)
  local kinds = { walk = true, autowalk = true, blocked = true, turn = true, look = true, use = true,
    ["use with"] = true, move = true, stop = true }
  local found = {}
  for _, event in ipairs(TestWorld.events(since)) do
    if kinds[event.ev] then found[#found + 1] = event.ev end
  end
  return table.concat(found, ", ")
end

-- The quit test keeps the program running: its quit only counts.
local realExit = g_app.exit

describe("a player in the test world", function()
  beforeEach(function() TestWorld.enter() end)
  afterEach(function()
    TestWorld.leave()
    g_app.exit = realExit
  end)

  it("closes the menu with the next click, which does nothing else, wherever it lands", function()
    waitTicks(1)
    local start = here()
    -- where the closing click lands, and with which button
    local cases = {
      { "a left click on another tile", function() return tilePoint(-2, 2) end, "1" },
      { "a right click on another tile", function() return tilePoint(2, 2) end, "3" },
      { "a left click on the backpack's slot", function() return SidePanel.getSlotWidget(3):getCenter() end, "1" },
      { "a right click on the backpack's slot", function() return SidePanel.getSlotWidget(3):getCenter() end, "3" },
    }
    for _, case in ipairs(cases) do
      send(mouseAt(tilePoint(1, 0), "click", "3"))
      waitUntil(function() return PopupMenu.isOpen() end, 10, "the right click on the tile east opened no menu")
      local since = TestWorld.mark()
      send(mouseAt(case[2](), "click", case[3]))
      waitUntil(function() return not PopupMenu.isOpen() and not PopupMenu.isClosing() end, 10,
        case[1] .. " left the menu open")
      -- A step's time and more for anything sent to arrive.
      waitTicks(2)
      if actions(since) ~= "" then fail(case[1] .. " closed the menu and sent " .. actions(since)) end
      expect(PopupMenu.isOpen()).toBe(false)
      expect(here()).toEqual(start)
    end
    -- The click after that one acts again: it walks to the tile.
    local since = TestWorld.mark()
    send(mouseAt(tilePoint(-2, 2), "click", "1"))
    waitUntil(function() return actions(since):find("walk") ~= nil end, 10,
      "a click on a tile after the menu closed walked nowhere")
  end)

  it("walks at the player's pace while an arrow key is held", function()
    local pace = TestWorld.stepSeconds()
    local hold = 3
    waitTicks(1)
    local since = TestWorld.mark()
    send("keydown", "--window", "%1", "Up", "sleep", tostring(hold), "keyup", "--window", "%1", "Up")
    waitTicks(2)
    local steps = {}
    for _, event in ipairs(TestWorld.eventsOf("walk", since)) do
      if event.source == "key" then steps[#steps + 1] = event end
    end
    -- The steps of the hold, and one more at most: the release reaches the
    -- program a moment after xdotool sends it.
    local most = math.floor(hold / pace) + 2
    if #steps > most then
      fail(string.format("holding Up for %d s walked %d tiles; a step takes %d ms, so at most %d", hold, #steps,
        pace * 1000, most))
    end
    if #steps < hold / (2 * pace) then
      fail(string.format("holding Up for %d s walked only %d tiles: the walk stops while the key is held", hold, #steps))
    end
    -- The world sees a step a little before its time at most (the queues on the way).
    for i = 2, #steps do
      local gap = steps[i].t - steps[i - 1].t
      if gap < pace - 0.05 then
        fail(string.format("holding Up, a step came %d ms after the one before; a step takes %d ms", gap * 1000,
          pace * 1000))
      end
    end
    expect(here().y).toBe(1000 - #steps)
  end)

  it("edits the console's line with the keys that otherwise walk, and takes no step", function()
    waitTicks(1)
    local since = TestWorld.mark()
    send("type", "--window", "%1", "--delay", "40", "abc")
    send("key", "--window", "%1", "--delay", "60", "Left", "Left")
    send("type", "--window", "%1", "X")
    send("key", "--window", "%1", "--delay", "60", "Home", "Delete", "End", "BackSpace", "Left", "Right")
    send("type", "--window", "%1", "!")
    waitUntil(function() return Console.getInput():getText() == "Xb!" end, 10,
      "the line holds " .. Console.getInput():getText() .. ", not Xb! (typed abc, Left, Left, X, Home, Delete, End, "
      .. "BackSpace, Left, Right, !)")
    send("key", "--window", "%1", "Return")
    local said = TestWorld.waitEvent("say", since, 10, "Return sent nothing to the world")
    expect(said.text).toBe("Xb!")
    if actions(since) ~= "" then fail("the keys that edit the line moved the player: " .. actions(since)) end
    expect(Console.getInput():getText()).toBe("")
  end)

  it("logs out and then quits on the quit question's yes", function()
    -- At each quit: how many logouts the world had heard by then.
    local quits = {}
    local since
    g_app.exit = function() quits[#quits + 1] = #TestWorld.eventsOf("logout", since) end
    waitTicks(1)
    since = TestWorld.mark()
    send(Modules.clickArgs(Client.getBackground():getChildById("exitButton")))
    waitUntil(function() return #Dialogs.getMessageBoxes() == 1 end, 10, "the Exit button asked nothing")
    expect(Dialogs.getMessageBoxes()[1]:getChildById("text"):getText()).toBe(GameScreen.QuitQuestion)
    expect(#quits).toBe(0)
    send("key", "--window", "%1", "Return")
    TestWorld.waitEvent("logout", since, 10, "yes on the quit question sent no logout")
    waitUntil(function() return #quits > 0 end, 10, "after the logout the program never quit")
    expect(quits).toEqual({ 1 })
    expect(#Dialogs.getMessageBoxes()).toBe(0)
  end)

  it("asks how many coins to move when a stack is dropped, and moves that many", function()
    waitTicks(1)
    local from, to = tilePoint(2, 2), tilePoint(-1, 2)
    local since = TestWorld.mark()
    send(mouseAt(from, "mousedown", "1", "sleep", "0.3", mouseAt({ x = from.x + 10, y = from.y + 4 }, "sleep", "0.3",
      mouseAt(to, "sleep", "0.3", "mouseup", "1"))))
    waitUntil(function() return CountDialog.get() ~= nil end, 10, "dropping the coins asked nothing")
    expect(CountDialog.get():getChildById("hint"):getText()).toBe("How many of 10?")
    waitTicks(1)
    send("type", "--window", "%1", "4")
    send("key", "--window", "%1", "Return")
    local moved = TestWorld.waitEvent("move", since, 10, "typing 4 and Return moved nothing")
    expect({ moved.source[1], moved.source[2], moved.target[1], moved.target[2], moved.count })
      .toEqual({ 1002, 1002, 999, 1002, 4 })
  end)
end)
