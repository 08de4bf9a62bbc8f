-- The replay list of the login window: the recordings in the user
-- directory's "records" folder, played with g_game.playRecord. The game
-- reads a recording only by its plain name from that folder, so the ones
-- shipped in the work directory's "records" are copied there first.
Replays = {}

local window

-- A plain file name: what the game's recording reader takes.
function Replays.isPlainName(name)
  return type(name) == "string" and name ~= "" and not name:find("..", 1, true) and not name:find("[/\\:%z]")
end

-- Copies each shipped recording the user directory lacks; never replaces one.
function Replays.installShipped()
  if g_resources.getWriteDir() == "" then return end
  local shipped = g_resources.getWorkDir() .. "records"
  if not g_resources.directoryExists("/records") and not g_resources.makeDir("/records") then return end
  for _, name in ipairs(g_resources.getDirectoryFiles(shipped, true, false)) do
    if Replays.isPlainName(name) and not g_resources.fileExists("/records/" .. name) then
      local ok, data = pcall(g_resources.readFileContentsFromWorkDir, "records/" .. name)
      if ok and data then g_resources.writeFileContents("/records/" .. name, data) end
    end
  end
end

function Replays.list()
  local names = {}
  for _, name in ipairs(g_resources.listDirectoryFiles("/records")) do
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

function Replays.play(name)
  if not Replays.isPlainName(name) then return false end
  if not g_game.playRecord then
    Dialogs.message("Replay", "The game is not available in this build of the client.")
    return false
  end
  Replays.close()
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
