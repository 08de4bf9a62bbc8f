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

-- Starts one of the tests' services (a script in tests/support/) that
-- writes the port it listens on into `portFile` in the user directory, the
-- further arguments after it; answers the port once it is written.
function LoopbackGame.spawnService(script, portFile, ...)
  g_resources.deleteFile("/" .. portFile)
  -- -S: the services need no site packages, and looking for them can take long here;
  -- -B: their shared module's compiled form is not written into the repository.
  expect(g_platform.spawnProcess("/usr/bin/python3", { "-S", "-B", support .. script, Modules.writeDir() .. portFile, ... })).toBe(true)
  return LoopbackGame.waitForFile(portFile, script)
end

-- The text of the newest message box; nil when none is open.
function LoopbackGame.lastMessage()
  local boxes = Dialogs.getMessageBoxes()
  local box = boxes[#boxes]
  return box and box:getChildById("text"):getText()
end

-- Mounts data/ and the client's modules, then starts both servers.
function LoopbackGame.start()
  assert(g_resources.addSearchPath(LoopbackGame.dataDir, true), "data/ did not mount")
  Modules.load("client", "game", "entergame")
  local dir = Modules.writeDir()
  local gamePort = LoopbackGame.spawnService("gameservice.py", "game-port", dir .. "game-key",
    LoopbackGame.dataDir .. "/records/demo-1100.rec", dir .. "game-log")
  local gameKey = LoopbackGame.waitForFile("game-key", "the game server's key")
  local loginPort = LoopbackGame.spawnService("loginservice.py", "login-port", gamePort)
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
