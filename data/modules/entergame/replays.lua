-- The replay list of the login window: the recordings in the user
-- directory's "records" folder, played with g_game.playRecord. The game
-- reads a recording only by its plain name from that folder, so the ones
-- shipped in the work directory's "records" are copied there at start.
Replays = {}

local window

-- A plain file name: what the game's recording reader takes.
function Replays.isPlainName(name)
  return type(name) == "string" and name ~= "" and not name:find("..", 1, true) and not name:find("[/\\:%z]")
end

-- The write directory's records folder, as a path of the system: the work
-- directory has a "records" folder too, so the virtual "/records" would mix both.
local function recordsDir()
  local dir = g_resources.getWriteDir()
  if dir == "" then return nil end
  if dir:sub(-1) ~= "/" then dir = dir .. "/" end
  return dir .. "records"
end

local function namesIn(dir)
  local ok, names = pcall(g_resources.getDirectoryFiles, dir, true, false)
  return ok and names or {}
end

-- Copies each shipped recording (the work directory's "records", or the
-- folder given) that the user directory lacks; never replaces one. The copy
-- is read through the resource manager, where the write directory comes last.
function Replays.installShipped(shippedDir)
  local target = recordsDir()
  if not target then return end
  local present = {}
  for _, name in ipairs(namesIn(target)) do present[name] = true end
  local shipped = namesIn(shippedDir or (g_resources.getWorkDir() .. "records"))
  if #shipped == 0 then return end
  if #namesIn(target) == 0 then g_resources.makeDir("/records") end
  for _, name in ipairs(shipped) do
    if Replays.isPlainName(name) and not present[name] then
      local ok, data = pcall(g_resources.readFileContents, "/records/" .. name)
      if ok and data then g_resources.writeFileContents("/records/" .. name, data) end
    end
  end
end

-- The recordings the game can play: the plain names in the write directory's folder.
function Replays.list()
  local names = {}
  local dir = recordsDir()
  for _, name in ipairs(dir and namesIn(dir) or {}) do
    if Replays.isPlainName(name) then names[#names + 1] = name end
  end
  table.sort(names)
  return names
end

function Replays.getWindow() return window end

function Replays.close()
  if window then
    window:destroy()
    window = nil
  end
end

-- The client version a recording was made with: the number its name ends
-- in ("demo-1100.rec"), else the one the login window holds.
function Replays.versionOf(name, fallback)
  local version = tonumber(name:match("%-(%d+)%.[%w]+$") or name:match("%-(%d+)$") or "")
  if version and ClientVersions.isSupported(version) then return version end
  return fallback
end

-- Plays a recording: no server, no connection; the login window comes back
-- when the recording ends.
function Replays.play(name)
  if not Replays.isPlainName(name) then return false end
  if not g_game.playRecord then
    Dialogs.message("Replay", "The game is not available in this build of the client.")
    return false
  end
  local version = Replays.versionOf(name, tonumber(EnterGame.readFields().version))
  local ok, problem = ClientVersions.apply(version or 0)
  if not ok or not version then
    Dialogs.message("Replay", problem or "Choose a client version for the recording.")
    return false
  end
  Replays.close()
  EnterGame.hideForGame()
  g_game.playRecord(name)
  return true
end

function Replays.open()
  Replays.close()
  local names = Replays.list()
  if #names == 0 then
    Dialogs.message("Replay", "There are no recordings in the records folder of " .. g_resources.getWriteDir() .. ".")
    return nil
  end
  window = g_ui.createWidget("CharacterListWindow", Client.getBackground())
  window:getChildById("title"):setText("Recordings")
  window:getChildById("enterButton"):setText("Play")
  local list = window:getChildById("characters")
  list.tabGroup = true
  for _, name in ipairs(names) do
    local row = g_ui.createWidget("CharacterRow", list)
    row:setText(name)
    row.recordName = name
    row.onDoubleClick = function() Replays.play(name) return true end
    row.onMousePress = function(widget) widget:focus() return false end
  end
  local function chosen()
    local row = list:getFocusedChild()
    if row then Replays.play(row.recordName) end
  end
  window:getChildById("enterButton").onClick = function() chosen() return true end
  window:getChildById("cancelButton").onClick = function() Replays.close() return true end
  Dialogs.bindKeys(window, chosen, Replays.close)
  window:raise()
  window:focus()
  list:focus()
  list:getChildByIndex(1):focus()
  return window
end
