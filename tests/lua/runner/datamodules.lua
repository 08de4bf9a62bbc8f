-- Loads the client's modules from data/ as init.lua loads them, on the
-- runner's user directory, with the settings file there.
local Modules = {}

Modules.dataDir = g_resources.getWorkDir() .. "../../data/modules"

function Modules.load(...)
  g_configs.loadSettings("/settings.qvml")
  assert(g_resources.addSearchPath(Modules.dataDir, true), "data/modules did not mount")
  g_modules.discoverModules()
  for _, name in ipairs({ ... }) do
    g_modules.ensureModuleLoaded(name)
    local module = g_modules.getModule(name)
    assert(module and module:isLoaded(), "module " .. name .. " did not load")
  end
end

function Modules.unload(...)
  local names = { ... }
  for i = #names, 1, -1 do
    local module = g_modules.getModule(names[i])
    if module then module:unload() end
  end
  g_resources.removeSearchPath(Modules.dataDir)
end

local function xdotoolArgs(...)
  local title = "data-test-" .. g_platform.getProcessId()
  g_window.setTitle(title)
  local args = { "search", "--sync", "--name", title, "windowfocus", "--sync", "%1" }
  for _, word in ipairs({ ... }) do args[#args + 1] = word end
  return args
end

-- Types into the program's window as the X server would deliver it; each
-- argument after "--" is one xdotool word. Answers at once: xdotool goes on
-- sending while the test waits for what the keys do.
function Modules.xdotool(...)
  return g_platform.spawnProcess("xdotool", xdotoolArgs(...))
end

-- As xdotool, but answers a function that tells how the sending went: nil
-- while xdotool runs, then true when it succeeded. Once it has ended, every
-- key it sent is on its way to the program, and none is left to arrive in
-- the middle of what the test does next. Nil when xdotool could not start.
local sendings = 0
function Modules.xdotoolSending(...)
  sendings = sendings + 1
  local status = "xdotool-status-" .. sendings
  g_resources.deleteFile("/" .. status)
  local script = 'xdotool "$@"; echo $? > "$0.part"; mv "$0.part" "$0"'
  local args = { "-c", script, Modules.writeDir() .. status }
  for _, word in ipairs(xdotoolArgs(...)) do args[#args + 1] = word end
  if not g_platform.spawnProcess("/bin/sh", args) then return nil end
  local succeeded
  return function()
    if succeeded == nil and g_resources.fileExists("/" .. status) then
      succeeded = g_resources.readFileContents("/" .. status):match("^0%s*$") ~= nil
      g_resources.deleteFile("/" .. status)
    end
    return succeeded
  end
end

-- A click on a widget's centre. Its words reach a call whole only as the
-- call's last argument: Lua keeps one value of a call in any other place.
function Modules.clickArgs(widget)
  local center = widget:getCenter()
  return "mousemove", "--window", "%1", tostring(center.x), tostring(center.y), "click", "1"
end

-- The write directory with its closing slash.
function Modules.writeDir()
  local dir = g_resources.getWriteDir()
  if dir:sub(-1) ~= "/" then dir = dir .. "/" end
  return dir
end

-- The log window's lines that hold `text`, in their order.
function Modules.logLinesWith(text)
  local found = {}
  for _, line in ipairs(LogWindow.getLines()) do
    if line:find(text, 1, true) then found[#found + 1] = line end
  end
  return found
end

return Modules
