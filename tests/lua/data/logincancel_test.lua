-- A login the player cancels while its server is slow ends at once: its
-- connection closes, and the next login, at another server, is not held
-- back by the ones cancelled before it, however many there were.
local Modules = dofile("/runner/datamodules.lua")
local LoopbackGame = dofile("/runner/loopbackgame.lua")

local slowPort, loginPort

local function field(id) return EnterGame.getWindow():getChildById(id) end

-- The slow service's connections: open now, and accepted so far.
local function connections()
  local open, total = g_resources.readFileContents("/slow-state"):match("^(%d+) (%d+)$")
  return tonumber(open), tonumber(total)
end

local function loginAt(servicePort, account, password)
  field("serverEdit"):setText("http://127.0.0.1")
  field("portEdit"):setText(servicePort)
  field("accountEdit"):setText(account)
  field("passwordEdit"):setText(password)
  field("versionEdit"):setText("1100")
  expect(EnterGame.doLogin()).toBe(true)
end

describe("a cancelled login", function()
  beforeEach(function()
    Modules.load("client", "entergame")
    if not slowPort then
      slowPort = LoopbackGame.spawnService("slowloginservice.py", "slow-port", Modules.writeDir() .. "slow-state")
      loginPort = LoopbackGame.spawnService("loginservice.py", "login-port")
    end
  end)
  afterEach(function()
    Dialogs.closeAll()
    Modules.unload("client", "entergame")
  end)

  it("closes its connection at once, and the next login elsewhere is answered", function()
    -- More than the worker pool has threads (at most 12).
    for i = 1, 13 do
      loginAt(slowPort, "player@test", "pw")
      waitUntil(function() return select(2, connections()) == i end, 10, "login " .. i .. " never reached the slow server")
      EnterGame.cancelLogin()
      waitUntil(function() return connections() == 0 end, 3, "cancelled login " .. i .. " kept its connection open")
    end
    loginAt(loginPort, "player@test", "right-pass")
    waitUntil(function() return CharacterList.getWindow() ~= nil end, 10, "the login after the cancelled ones was never answered")
    CharacterList.back()
  end)

  it("is the one a new login replaces", function()
    loginAt(slowPort, "player@test", "pw")
    waitUntil(function() return connections() == 1 end, 10, "the first login never reached the slow server")
    local _, before = connections()
    loginAt(slowPort, "player@test", "pw")
    waitUntil(function() local open, total = connections() return total == before + 1 and open == 1 end, 10,
      "the login replaced kept its connection open")
    EnterGame.cancelLogin()
    waitUntil(function() return connections() == 0 end, 3, "the cancelled login kept its connection open")
  end)
end)

test("the services stop", function()
  for _, servicePort in ipairs({ slowPort, loginPort }) do
    g_http.post("http://127.0.0.1:" .. servicePort .. "/quit", "x", 2, false)
  end
end)
