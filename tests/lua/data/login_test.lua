-- The login as a player meets it before the game: the server's key from
-- servers.ini (or config.ini's default), named in the login window and set
-- before the game login; a login with no key, a failed one, a version
-- without its files, and login answers that are wrong or huge. The login
-- service answers every login with the text of a file the test writes.
local Modules = dofile("/runner/datamodules.lua")
local LoopbackGame = dofile("/runner/loopbackgame.lua")

local dataDir = LoopbackGame.dataDir
local port

local function startService()
  if port then return end
  expect(g_resources.writeFileContents("/answer.json", "{}")).toBe(true)
  port = LoopbackGame.spawnService("answerloginservice.py", "answer-port", Modules.writeDir() .. "answer.json")
end

local lastMessage = LoopbackGame.lastMessage

local function field(id) return EnterGame.getWindow():getChildById(id) end

-- A login answer with these worlds and characters (Lua values or JSON text).
local function answer(worlds, characters)
  return string.format('{"session":{"sessionkey":"k","ispremium":false},"playdata":{"worlds":%s,"characters":%s}}',
    worlds, characters)
end

local loopbackWorld = '[{"id":0,"name":"Loopback","externaladdressprotected":"127.0.0.1","externalportprotected":1}]'

-- Logs in through the window against the service answering `text`; answers
-- once the character list opened or a box said why not.
local function loginWith(text)
  expect(g_resources.writeFileContents("/answer.json", text)).toBe(true)
  field("serverEdit"):setText("http://127.0.0.1")
  field("portEdit"):setText(port)
  field("accountEdit"):setText("player@test")
  field("passwordEdit"):setText("pw")
  field("versionEdit"):setText("1100")
  expect(EnterGame.doLogin()).toBe(true)
  waitUntil(function() return CharacterList.getWindow() ~= nil or lastMessage() ~= nil end, 30,
    "the login never answered")
end

local function writeServers(text) expect(g_resources.writeFileContents("/servers.ini", text)).toBe(true) end

describe("the login servers' keys", function()
  beforeEach(function() Modules.load("client", "entergame") end)
  afterEach(function() Modules.unload("client", "entergame") end)

  it("are found by the server and port typed, the player's entries before config.ini's default", function()
    local user = "; my servers\n[Home]\nserver = http://127.0.0.1\nport = 7171\nrsaModulus = 1234567\n\n"
      .. "[Work]\r\nserver=https://Login.Example.org\r\nrsaModulus=99\r\nrsaExponent=3\r\n"
      .. "[Broken]\nserver = broken.example.org\nrsaModulus = 12ab\n[Nameless]\nrsaModulus = 5\n"
    local config = "[graphics]\nmaxAtlasSize=8192\n[login]\nserver=http://127.0.0.1\nport=7171\nrsaModulus=777\n"
      .. "[login2]\nserver=other.example.org\nrsaModulus=1\n"
    local entries = LoginServers.fromTexts(user, config)
    -- server, port typed; the entry found (nil: none), its modulus and exponent, its problem
    local cases = {
      { "http://127.0.0.1", "7171", "Home", "1234567", "65537" },
      { "  HTTP://127.0.0.1  ", "7171", "Home", "1234567", "65537" },
      { "http://127.0.0.1:7171", "", "Home", "1234567", "65537" },
      { "http://127.0.0.1", "7172", nil },
      { "https://127.0.0.1", "7171", nil },
      { "login.example.org", "", "Work", "99", "3" },
      { "https://login.example.org/other", "", nil },
      { "broken.example.org", "", "Broken", "12ab", "65537", "has an rsaModulus that is not a decimal number" },
      { "other.example.org", "", nil },
      { "", "", nil },
    }
    for _, case in ipairs(cases) do
      local entry = LoginServers.find(case[1], case[2], entries)
      expect(entry and entry.name).toBe(case[3])
      if entry then
        expect(entry.rsaModulus).toBe(case[4])
        expect(entry.rsaExponent).toBe(case[5])
        expect(entry.problem).toBe(case[6])
      end
    end
    -- config.ini's default is found when no entry of the player's names the server.
    local default = LoginServers.find("http://127.0.0.1", "7171", LoginServers.fromTexts("", config))
    expect(default.source).toBe("config.ini")
    expect(default.rsaModulus).toBe("777")
    expect(LoginServers.describe(default)).toBe("Server key: the default in config.ini.")
  end)

  it("ship as an empty default in data/config.ini", function()
    assert(g_resources.addSearchPath(dataDir, true), "data/ did not mount")
    local text = g_resources.readFileContents("/config.ini")
    g_resources.removeSearchPath(dataDir)
    local login
    for _, section in ipairs(LoginServers.parseIni(text)) do
      if section.name == "login" then login = section.values end
    end
    expect(login).toEqual({ server = "", port = "", rsaModulus = "", rsaExponent = "" })
    expect(#LoginServers.fromTexts("", text)).toBe(0)
  end)
end)

describe("the login window", function()
  beforeEach(function()
    g_resources.deleteFile("/servers.ini")
    Modules.load("client", "game", "entergame")
    startService()
  end)
  afterEach(function()
    Dialogs.closeAll()
    if g_game.isLogging() then g_game.cancelLogin() end
    Modules.unload("client", "game", "entergame")
    g_resources.deleteFile("/servers.ini")
  end)

  it("names the key of the server typed, and refuses a game login without one before connecting", function()
    -- The shipped game data of 1100, as in the work directory.
    assert(g_resources.addSearchPath(dataDir, false), "data/ did not mount")
    field("serverEdit"):setText("http://127.0.0.1")
    field("portEdit"):setText(port)
    expect(field("serverKeyLabel"):getText()).toContain("No key known for this server: add it to servers.ini")
    loginWith(answer(loopbackWorld, '[{"worldid":0,"name":"Alice"}]'))
    expect(CharacterList.getWindow()).never.toBeNil()
    expect(CharacterList.enter()).toBe(false)
    expect(lastMessage()).toContain("No key is known for this login server")
    expect(lastMessage()).toContain(Modules.writeDir() .. "servers.ini")
    expect(g_game.isLogging()).toBe(false)
    expect(CharacterList.getWindow():getChildById("status"):getText()).never.toContain("Entering")
    -- The box is on top of the list and has the keyboard; Return closes it.
    local background = Client.getBackground()
    expect(background:getLastChild()).toBe(Dialogs.getMessageBoxes()[1])
    waitTicks(1)
    expect(Modules.xdotool("key", "Return")).toBe(true)
    waitUntil(function() return #Dialogs.getMessageBoxes() == 0 end, 15, "Return never closed the box")

    -- The player adds the server's key; the next Enter sets it and connects
    -- (nothing listens on the world's port: the failure says so, and the list
    -- is ready again).
    writeServers("[Loopback]\nserver = http://127.0.0.1\nport = " .. port .. "\nrsaModulus = 1" .. string.rep("3", 308) .. "\n")
    expect(CharacterList.enter()).toBe(true)
    expect(g_crypt.rsaGetSize()).toBe(128)
    waitUntil(function() return lastMessage() ~= nil end, 20, "the failed connection was never shown")
    expect(lastMessage()).toContain("The game server could not be reached")
    waitUntil(function() return not g_game.isLogging() end, 10, "the failed login stayed open")
    expect(CharacterList.getWindow():getChildById("status"):getText()).toBe("")
    Dialogs.closeAll()
    expect(CharacterList.enter()).toBe(true)
    waitUntil(function() return lastMessage() ~= nil end, 20, "the second try was never answered")
    expect(lastMessage()).toContain("The game server could not be reached")

    -- An Enter before the failed login's close has run starts a login that
    -- the close leaves alone (the close is held back here until then).
    waitUntil(function() return not g_game.isLogging() end, 10, "the second login stayed open")
    Dialogs.closeAll()
    local addEvent, held = g_dispatcher.addEvent, {}
    g_dispatcher.addEvent = function(callback) table.insert(held, callback) end
    local entered = CharacterList.enter()
    waitUntil(function() return lastMessage() ~= nil end, 20, "the third try was never answered")
    g_dispatcher.addEvent = addEvent
    expect(entered).toBe(true)
    expect(#held).toBeGreaterThan(0)
    Dialogs.closeAll()
    expect(CharacterList.enter()).toBe(true)
    expect(g_game.isLogging()).toBe(true)
    for _, callback in ipairs(held) do callback() end
    expect(g_game.isLogging()).toBe(true)
    waitUntil(function() return lastMessage() ~= nil end, 20, "the fourth try was never answered")
    expect(lastMessage()).toContain("The game server could not be reached")
    waitUntil(function() return not g_game.isLogging() end, 10, "the fourth login stayed open")

    -- Back in the login window, the key's entry is named.
    Dialogs.closeAll()
    CharacterList.back()
    expect(field("serverKeyLabel"):getText()).toBe('Server key: "Loopback" in servers.ini.')
    g_resources.removeSearchPath(dataDir)
  end)

  it("offers config.ini's default server in an empty window", function()
    -- A player who never typed a server, and a work directory whose config.ini names one.
    Settings.set("server", nil)
    Settings.set("port", nil)
    EnterGame.terminate()
    local read = LoginServers.readConfigText
    LoginServers.readConfigText = function() return "[login]\nserver = https://login.example.org\nport = 7443\n" end
    local ok, problem = pcall(EnterGame.init)
    LoginServers.readConfigText = read
    if not ok then error(problem, 0) end
    expect(field("serverEdit"):getText()).toBe("https://login.example.org")
    expect(field("portEdit"):getText()).toBe("7443")
    expect(field("serverKeyLabel"):getText()).toBe("The key of the default in config.ini has no rsaModulus.")
  end)

  it("refuses a version whose game data is missing or is not of that version", function()
    writeServers("[Loopback]\nserver = http://127.0.0.1\nport = " .. port .. "\nrsaModulus = 1" .. string.rep("3", 308) .. "\n")
    loginWith(answer(loopbackWorld, '[{"worldid":0,"name":"Alice"}]'))
    local cases = {
      { nil, "The game data of version 1100 is missing: put Zerth.dat and Zerth.spr in things/1100/ of your user directory ("
        .. Modules.writeDir() .. "things/1100/)" },
      { "Zerth.dat", "The game data of version 1100 is missing: put Zerth.spr in things/1100/" },
      { "Zerth.spr", "The game data in things/1100/ is not of version 1100 or is damaged: Zerth.dat could not be read." },
    }
    g_resources.makeDir("/things")
    g_resources.makeDir("/things/1100")
    for _, case in ipairs(cases) do
      if case[1] then expect(g_resources.writeFileContents("/things/1100/" .. case[1], "not game data")).toBe(true) end
      Dialogs.closeAll()
      expect(CharacterList.enter()).toBe(false)
      expect(#Dialogs.getMessageBoxes()).toBe(1)
      expect(lastMessage()).toContain(case[2])
      expect(g_game.isLogging()).toBe(false)
    end
    g_resources.deleteFile("/things/1100/Zerth.dat")
    g_resources.deleteFile("/things/1100/Zerth.spr")
  end)

  it("says what is wrong with a login answer", function()
    local alice = '[{"worldid":0,"name":"Alice"}]'
    local function world(host, worldPort)
      return string.format('[{"id":0,"name":"Loopback","externaladdressprotected":%s,"externalportprotected":%s}]',
        host, worldPort)
    end
    local cases = {
      { answer('"worlds"', alice), "its worlds are a string, not a list" },
      { answer('{"id":0}', alice), "its worlds are an object, not a list" },
      { answer(loopbackWorld, "5"), "its characters are a number, not a list" },
      { answer(world('"127.0.0.1"', '7171.9'), alice),
        'not valid for 1 character: the world "Loopback" of "Alice": its port is not a whole number from 1 to 65535 (7171.9)' },
      { answer(world('"127.0.0.1"', '"7171"'), alice), 'its port is not a whole number from 1 to 65535 ("7171")' },
      { answer(world('"127.0.0.1"', '70000'), alice), "its port is not a whole number from 1 to 65535 (70000)" },
      { answer(world('""', '7171'), alice), 'its host is not a host name or address ("")' },
      { answer(world('2130706433', '7171'), alice), "its host is not a host name or address (2130706433)" },
      { answer(loopbackWorld, '[{"worldid":3,"name":"Alice"}]'), '"Alice" names a world the answer does not list (3)' },
      { answer(loopbackWorld, '[{"worldid":0}]'), "a character has no name" },
      -- JSON null is missing, as an absent member is.
      { answer("null", alice), "its worlds are missing, not a list" },
      { answer(world("null", "7171"), alice), "its host is not a host name or address (missing)" },
      { answer(loopbackWorld, "[null]"), "a character has no name" },
      -- An answer that is not whole JSON is refused before the scripts see any of it.
      { answer(loopbackWorld, alice):sub(1, -3), "Invalid response received from server (expected JSON)." },
      { answer(loopbackWorld, '[{"worldid":0,"name":"A\tB"}]'), "holds a control character in a text" },
    }
    for _, case in ipairs(cases) do
      loginWith(case[1])
      expect(CharacterList.getWindow()).toBeNil()
      expect(lastMessage()).toContain(case[2])
      Dialogs.closeAll()
    end
    -- Some characters usable: the list opens and its status says what was left out.
    loginWith(answer(loopbackWorld, '[{"worldid":0,"name":"Alice"},{"worldid":9,"name":"Bob"}]'))
    expect(CharacterList.getCount()).toBe(1)
    expect(CharacterList.getWindow():getChildById("status"):getText()).toContain(
      '1 character: "Bob" names a world the answer does not list (9)')
    CharacterList.back()
    -- Escapes are read, and of a member given twice the last counts, as a JSON reader takes them.
    loginWith('{"session":{"sessionkey":"k"},"playdata":{"worlds":"none","characters":5},"playdata":{"worlds":'
      .. loopbackWorld .. ',"characters":[{"worldid":0,"name":"Caf\\u00e9 \\"Bar\\"","level":7,"level":9}]}}')
    expect(lastMessage()).toBeNil()
    expect(CharacterList.getCount()).toBe(1)
    expect(CharacterList.getWindow():getChildById("characters"):getChildByIndex(1):getText()).toBe(
      'Caf\xC3\xA9 "Bar"  (Loopback)  Level 9')
  end)

  it("lists a hundred thousand characters with a row widget per visible line", function()
    local count = 100000
    local parts = {}
    for i = 1, count do parts[i] = string.format('{"worldid":0,"name":"Character %06d","level":%d}', i, i) end
    loginWith(answer(loopbackWorld, "[" .. table.concat(parts, ",") .. "]"))
    parts = nil
    local window = CharacterList.getWindow()
    expect(window).never.toBeNil()
    expect(CharacterList.getCount()).toBe(count)
    local rows = window:getChildById("characters")
    expect(rows:getChildCount()).toBe(CharacterList.VisibleRows)
    expect(rows:getChildByIndex(1):getText()).toBe("Character 000001  (Loopback)  Level 1")
    -- The keys move the choice and the shown rows with it, as a player presses them.
    waitTicks(1)
    local steps = {
      { "End", count, "Character 100000  (Loopback)  Level 100000" },
      { "Up", count - 1, "Character 099999  (Loopback)  Level 99999" },
      { "Home", 1, "Character 000001  (Loopback)  Level 1" },
      { "Next", 1 + CharacterList.VisibleRows, "Character 000011  (Loopback)  Level 11" },
    }
    for _, step in ipairs(steps) do
      expect(Modules.xdotool("key", step[1])).toBe(true)
      waitUntil(function() return CharacterList.getSelectedIndex() == step[2] end, 15, step[1] .. " never moved the choice")
      expect(rows:getFocusedChild():getText()).toBe(step[3])
      expect(CharacterList.selected().name).toBe(step[3]:match("^(.-)  %("))
    end
    expect(rows:getChildCount()).toBe(CharacterList.VisibleRows)
    CharacterList.back()
    collectgarbage()
  end)
end)

test("the login service stops", function()
  if port then g_http.post("http://127.0.0.1:" .. port .. "/quit", "x", 2, false) end
end)
