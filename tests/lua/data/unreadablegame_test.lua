-- A game the client cannot read, as a player meets it: the test world
-- (tests/support/worldserver.py) writes item counts in two bytes where the
-- client reads one, so the first map description (the coins near the
-- player) cannot be read. The player is told on screen, once, and offered
-- the way back to the character list; an arrow key sends no step (the
-- world's event log says what it heard); the way back leads to the list.
-- A world that frames its first message otherwise is told the same way.
-- time limit: 300 s
local Modules = dofile("/runner/datamodules.lua")
local LoopbackGame = dofile("/runner/loopbackgame.lua")

local support = g_resources.getWorkDir() .. "../support/"
local Title = "The game cannot be read"

local function field(id) return EnterGame.getWindow():getChildById(id) end

local function boxes() return Dialogs.getMessageBoxes() end

local function events() return g_resources.fileExists("/events.log") and g_resources.readFileContents("/events.log") or "" end

local function heard(kind)
  local count = 0
  for _ in events():gmatch('"ev": "' .. kind .. '"') do count = count + 1 end
  return count
end

-- Keys typed into the window; answers once xdotool has sent them all.
local function key(name)
  local sent = Modules.xdotoolSending("key", "--delay", "60", name)
  expect(sent).toBeTruthy()
  waitUntil(function() return sent() ~= nil end, 20, "xdotool never finished typing " .. name)
  expect(sent()).toBe(true)
end

local loginPort

-- The version's game data where a player puts them, and the world at that
-- version, its key in servers.ini. The world speaks the client's choices
-- from `table` (a feature table in the user directory; nil: the client's own).
local function startWorld(version, table, ...)
  local dir = Modules.writeDir()
  expect(g_platform.spawnProcess("/usr/bin/python3", { "-S", support .. "thingdata.py", dir .. "things/" .. version })).toBe(true)
  g_resources.deleteFile("/world.json")
  g_resources.deleteFile("/events.log")
  local arguments = { "-S", support .. "worldserver.py", tostring(version), dir .. "world.json", dir .. "events.log",
    "--client-table", table and dir .. table or LoopbackGame.dataDir .. "/modules/gamefeatures.lua", ... }
  expect(g_platform.spawnProcess("/usr/bin/python3", arguments)).toBe(true)
  local ready = LoopbackGame.waitForFile("world.json", "the test world")
  waitUntil(function() return g_resources.fileExists("/things/" .. version .. "/Zerth.spr") end, 30, "no game data were written")
  loginPort = ready:match('"loginPort": (%d+)')
  local modulus = ready:match('"rsaModulus": "(%d+)"')
  expect(g_resources.writeFileContents("/servers.ini", "[Test world]\nserver = http://127.0.0.1\nport = " .. loginPort
    .. "\nrsaModulus = " .. modulus .. "\n")).toBe(true)
end

local function stopWorld()
  if loginPort then g_http.post("http://127.0.0.1:" .. loginPort .. "/quit", "x", 2, false) end
  loginPort = nil
  g_resources.deleteFile("/servers.ini")
end

-- Through the login window to the character list, then into the game: answers the box that tells.
local function enterUnreadableGame(version)
  if not CharacterList.getWindow() then
    field("serverEdit"):setText("http://127.0.0.1")
    field("portEdit"):setText(loginPort)
    field("accountEdit"):setText("player@test")
    field("passwordEdit"):setText("right-pass")
    field("versionEdit"):setText(tostring(version))
    expect(EnterGame.doLogin()).toBe(true)
    waitUntil(function() return CharacterList.getWindow() ~= nil end, 30, "the character list never opened")
  end
  waitUntil(function() return CharacterList.getWindow():isVisible() end, 30, "the character list never came back")
  local entered = heard("entered")
  expect(CharacterList.enter()).toBe(true)
  waitUntil(function() return heard("entered") > entered end, 30, "the world never let the player in")
  waitUntil(function() return #boxes() > 0 end, 30, "the player was never told")
  return boxes()[#boxes()]
end

describe("a game the client cannot read", function()
  beforeEach(function()
    -- After the user directory, as the program mounts it: the player's game data come first.
    assert(g_resources.addSearchPath(LoopbackGame.dataDir, false), "data/ did not mount")
    Modules.load("client", "game", "entergame")
  end)
  afterEach(function()
    Dialogs.closeAll()
    if g_game.isOnline() or g_game.isLogging() then g_game.cancelLogin() end
    stopWorld()
    Modules.unload("client", "game", "entergame")
    g_resources.removeSearchPath(LoopbackGame.dataDir)
  end)

  it("at 1100 from a server that frames its first message otherwise says so once and ends the login", function()
    -- The world leaves out the first message's size where the client's table has it.
    local table = g_resources.readFileContents("/modules/gamefeatures.lua")
    local changed, count = table:gsub("\n%s*{ GameFeature%.GameMessageSizeCheck,[^\n]*", "")
    expect(count).toBe(1)
    expect(g_resources.writeFileContents("/sizeless-table.lua", changed)).toBe(true)
    startWorld(1100, "sizeless-table.lua")
    field("serverEdit"):setText("http://127.0.0.1")
    field("portEdit"):setText(loginPort)
    field("accountEdit"):setText("player@test")
    field("passwordEdit"):setText("right-pass")
    field("versionEdit"):setText("1100")
    expect(EnterGame.doLogin()).toBe(true)
    waitUntil(function() return CharacterList.getWindow() ~= nil end, 30, "the character list never opened")
    expect(CharacterList.enter()).toBe(true)
    waitUntil(function() return #boxes() > 0 end, 30, "the player was never told")
    local box = boxes()[1]
    expect(box:getChildById("title"):getText()).toBe(Title)
    local text = box:getChildById("text"):getText()
    expect(text).toContain("its first message")
    expect(text).toContain("version 1100")
    expect(text).toContain("The connection was closed.")
    -- Nothing is left to leave: the box only tells.
    expect(box:getChildById("noButton")).toBeNil()
    expect(g_game.isLogging()).toBe(false)
    expect(g_game.isOnline()).toBe(false)
    -- The list, which looks after the login, says no more of its end, and is ready.
    waitTicks(2)
    expect(#boxes()).toBe(1)
    expect(CharacterList.getWindow():getChildById("status"):getText()).never.toContain("Entering")
  end)

  for _, version in ipairs({ 1405, 1100 }) do
    it("at " .. version .. " tells the player once, sends no step, and leads back to the character list", function()
      startWorld(version, nil, "--wide-counts")
      local box = enterUnreadableGame(version)
      expect(g_game.isOnline()).toBe(true)
      expect(GameScreen.getRoot():isVisible()).toBe(true)
      expect(box:getChildById("title"):getText()).toBe(Title)
      local text = box:getChildById("text"):getText()
      expect(text).toContain("the map around your character")
      expect(text).toContain("version " .. version)
      expect(text).toContain("go back to the character list?")
      expect(box:isVisible()).toBe(true)
      expect(box:isFocused()).toBe(true)

      -- Staying: the box goes, and the game goes on without a map. An arrow
      -- sends nothing, and nothing more is told.
      key("Escape")
      waitUntil(function() return #boxes() == 0 end, 10, "Escape never closed the box")
      expect(g_game.isOnline()).toBe(true)
      key("Up")
      key("Right")
      waitTicks(2)
      expect(heard("walk") + heard("blocked")).toBe(0)
      expect(g_game.walk(Directions.North)).toBe(false)
      expect(#boxes()).toBe(0)

      -- Out and in again: the next game is told again, and the way back leads to the list.
      expect(GameScreen.logout()).toBe(true)
      waitUntil(function() return not g_game.isOnline() end, 20, "the logout never ended the game")
      box = enterUnreadableGame(version)
      expect(box:getChildById("title"):getText()).toBe(Title)
      local loggedOut = heard("logout")
      key("Return")
      waitUntil(function() return not g_game.isOnline() end, 20, "the way back never left the game")
      expect(heard("logout")).toBe(loggedOut + 1)
      waitUntil(function() return CharacterList.getWindow():isVisible() end, 10, "the character list never came back")
      expect(GameScreen.getRoot():isVisible()).toBe(false)
      waitTicks(1)
      -- Left as asked: no lost connection to tell.
      expect(#boxes()).toBe(0)
      expect(heard("walk") + heard("blocked")).toBe(0)
    end)
  end
end)
