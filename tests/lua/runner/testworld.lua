-- The test world of the end-to-end sessions (tests/support/worldserver.py)
-- for a Lua test of what a player does in the game: the world's game data
-- written into the user directory as a player puts them there, the world's
-- key in servers.ini, the login and the character chosen as the windows
-- take them. The world answers each step and writes every session event
-- into its event log, one JSON object a line, which the test reads.
local Modules = dofile("/runner/datamodules.lua")

local TestWorld = {}

TestWorld.version = 1100
TestWorld.account, TestWorld.password = "player@test", "right-pass"

local dataDir = g_resources.getWorkDir() .. "../../data"
local support = g_resources.getWorkDir() .. "../support/"
local ready = "world-ready.json"
local eventLog = "world-events.log"
local paceFile = "world-pace"
local info

-- The world's game data, the player's step time on its ground as the world
-- reckons it, and the world itself, one after the other: the ready file
-- comes only once all are there.
local function spawnWorld()
  local dir = Modules.writeDir()
  for _, name in ipairs({ ready, eventLog, paceFile }) do g_resources.deleteFile("/" .. name) end
  local script = 'cd "$0" && python3 -S thingdata.py "$1"'
    .. ' && python3 -S -c "import worldserver as w; print(w.step_millis(w.PLAYER_SPEED))" > "$5"'
    .. ' && exec python3 -S worldserver.py "$2" "$3" "$4"'
  expect(g_platform.spawnProcess("/bin/sh", { "-c", script, support, dir .. "things/" .. TestWorld.version,
    tostring(TestWorld.version), dir .. ready, dir .. eventLog, dir .. paceFile })).toBe(true)
  waitUntil(function() return g_resources.fileExists("/" .. ready) end, 60, "the test world never started")
  info = Json.decode(g_resources.readFileContents("/" .. ready))
  assert(type(info) == "table" and info.loginPort, "the test world's ready file holds no ports")
end

-- The player's straight step on the world's ground, in seconds, as the world reckons it.
function TestWorld.stepSeconds()
  return assert(tonumber(g_resources.readFileContents("/" .. paceFile)), "the world's step time is unknown") / 1000
end

-- The events the world wrote since `since` (a count of events), in order.
function TestWorld.events(since)
  local events = {}
  local text = g_resources.fileExists("/" .. eventLog) and g_resources.readFileContents("/" .. eventLog) or ""
  for line in text:gmatch("([^\n]*)\n") do
    local event = Json.decode(line)
    if type(event) == "table" then events[#events + 1] = event end
  end
  local after = {}
  for i = (since or 0) + 1, #events do after[#after + 1] = events[i] end
  return after, #events
end

-- How many events the world has written: a mark to read the later ones from.
function TestWorld.mark()
  local _, count = TestWorld.events()
  return count
end

-- The events of that kind ("walk", "autowalk", "say", "move", ...) since the mark.
function TestWorld.eventsOf(kind, since)
  local found = {}
  for _, event in ipairs(TestWorld.events(since)) do
    if event.ev == kind then found[#found + 1] = event end
  end
  return found
end

-- Waits for an event of that kind since the mark; answers it.
function TestWorld.waitEvent(kind, since, ticks, what)
  local found
  waitUntil(function()
    found = TestWorld.eventsOf(kind, since)[1]
    return found ~= nil
  end, ticks or 15, what or ("the test world never heard " .. kind))
  return found
end

-- Mounts data/ behind the user directory (whose things/ folder holds the
-- world's game data), loads the client's modules, starts the world and
-- enters it as Alice, in a window of the size given (1100 x 760 unless).
function TestWorld.enter(size)
  assert(g_resources.addSearchPath(dataDir, false), "data/ did not mount")
  Modules.load("client", "game", "entergame")
  g_window.resize(size or { width = 1100, height = 760 })
  g_window.move({ x = 0, y = 0 })
  spawnWorld()
  expect(g_resources.writeFileContents("/servers.ini", "[Test world]\nserver = http://127.0.0.1\nport = "
    .. info.loginPort .. "\nrsaModulus = " .. info.rsaModulus .. "\nrsaExponent = " .. info.rsaExponent .. "\n")).toBe(true)
  local window = EnterGame.getWindow()
  window:getChildById("serverEdit"):setText("http://127.0.0.1")
  window:getChildById("portEdit"):setText(tostring(info.loginPort))
  window:getChildById("accountEdit"):setText(TestWorld.account)
  window:getChildById("passwordEdit"):setText(TestWorld.password)
  window:getChildById("versionEdit"):setText(tostring(TestWorld.version))
  expect(EnterGame.doLogin()).toBe(true)
  waitUntil(function() return CharacterList.getWindow() ~= nil end, 20, "the character list never opened")
  expect(CharacterList.enter()).toBe(true)
  TestWorld.waitEvent("entered", 0, 30, "the test world never let the player in")
  waitUntil(function()
    local player = g_game.isOnline() and g_game.getLocalPlayer()
    return player and player:getPosition().x == 1000 and GameScreen.getRoot():isVisible()
  end, 20, "the game screen never showed the player in the world")
  -- The keyboard in the console's line, as the game screen gives it at the start.
  waitUntil(function() return Dialogs.focusedIn(Client.getBackground()) == Console.getInput() end, 10,
    "the console's line never had the keyboard")
end

-- Logs out (when still in the game), stops the world and unmounts.
function TestWorld.leave()
  if g_game.isOnline() and GameScreen.logout() then
    waitUntil(function() return not g_game.isOnline() end, 10, "the logout never ended the game")
  end
  Dialogs.closeAll()
  if info then g_http.post("http://127.0.0.1:" .. info.loginPort .. "/quit", "x", 2, false) end
  info = nil
  Modules.unload("client", "game", "entergame")
  g_resources.deleteFile("/servers.ini")
  g_resources.removeSearchPath(dataDir)
end

return TestWorld
