-- The log window: the program's recent log lines, opened from the top menu.
-- It keeps the last lines in memory only; nothing here writes a file.
LogWindow = {}

local MaxLines = 200
local lines = {}
local window

local levelNames = { [0] = "trace", [1] = "debug", [2] = "info", [3] = "warning", [4] = "error", [5] = "fatal" }

local function refresh()
  if window then window:getChildById("logText"):setText(table.concat(lines, "\n")) end
end

function LogWindow.add(level, message)
  table.insert(lines, string.format("[%s] %s", levelNames[level] or tostring(level), message))
  if #lines > MaxLines then table.remove(lines, 1) end
  refresh()
end

function LogWindow.getLines() return lines end
function LogWindow.getWindow() return window end

function LogWindow.close()
  if window then
    window:destroy()
    window = nil
  end
end

function LogWindow.open()
  if window then
    window:raise()
    return window
  end
  window = g_ui.createWidget("LogWindow", Client.getBackground())
  window:getChildById("closeButton").onClick = function() LogWindow.close() return true end
  Dialogs.bindKeys(window, LogWindow.close, LogWindow.close)
  refresh()
  window:focus()
  return window
end

function LogWindow.init()
  g_logger.setOnLog(function(level, message) LogWindow.add(level, message) end)
  g_logger.fireOldMessages()
end

function LogWindow.terminate()
  g_logger.setOnLog(nil)
  LogWindow.close()
end
