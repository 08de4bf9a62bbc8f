-- The tests' loopback login service and game server, started for a test of
-- a whole session: the game server plays a recorded session's messages and
-- writes down what the client sends ("/game-log", one "<opcode> <hex body>"
-- a line); the login service hands out its address. The server's key goes
-- where a player puts it: a section of servers.ini in the user directory.
local Modules = dofile("/runner/datamodules.lua")

local LoopbackGame = {}

LoopbackGame.dataDir = g_resources.getWorkDir() .. "../../data"
local support = g_resources.getWorkDir() .. "../support/"

-- Waits for a file a server writes when it is up, and answers what it holds.
function LoopbackGame.waitForFile(name, what)
  waitUntil(function() return g_resources.fileExists("/" .. name) end, 30, what .. " never started")
  return g_resources.readFileContents("/" .. name)
end

-- Mounts data/ and the client's modules, then starts both servers.
function LoopbackGame.start()
  assert(g_resources.addSearchPath(LoopbackGame.dataDir, true), "data/ did not mount")
  Modules.load("client", "game", "entergame")
  local dir = Modules.writeDir()
  expect(g_platform.spawnProcess("/usr/bin/python3", { "-S", support .. "gameservice.py", dir .. "game-port", dir .. "game-key",
    LoopbackGame.dataDir .. "/records/demo-1100.rec", dir .. "game-log" })).toBe(true)
  local gamePort = LoopbackGame.waitForFile("game-port", "the game server")
  local gameKey = LoopbackGame.waitForFile("game-key", "the game server's key")
  expect(g_platform.spawnProcess("/usr/bin/python3", { "-S", support .. "loginservice.py", dir .. "login-port", gamePort })).toBe(true)
  local loginPort = LoopbackGame.waitForFile("login-port", "the login service")
  expect(g_resources.writeFileContents("/servers.ini", "[Loopback]\nserver = http://127.0.0.1\nport = " .. loginPort
    .. "\nrsaModulus = " .. gameKey .. "\n")).toBe(true)
end

-- Ends the servers (the login service passes the word on) and unmounts.
function LoopbackGame.stop()
  local port = g_resources.fileExists("/login-port") and g_resources.readFileContents("/login-port")
  if port then g_http.post("http://127.0.0.1:" .. port .. "/quit", "x", 2, false) end
  Modules.unload("client", "game", "entergame")
  g_resources.deleteFile("/servers.ini")
  g_resources.removeSearchPath(LoopbackGame.dataDir)
end

return LoopbackGame
