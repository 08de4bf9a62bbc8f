-- The log window: the program's recent log lines, opened from the top menu.
-- It keeps the last lines in memory only; nothing here writes a file.
LogWindow = {}

local MaxLines = 200
local lines = {}
local window

local levelNames = { [0] = "trace", [1] = "debug", [2] = "info", [3] = "warning", [4] = "error", [5] = "fatal" }

-- How far the text is scrolled, and the farthest it can be.
local function scrollRange(text)
  local total = text:getTextTotalSize().height
  local visible = text:getTextVirtualSize().height
  return text:getTextVirtualOffset().y, math.max(0, total - visible), total, visible
end

-- The bar beside the text: its thumb shows which part of the log is seen.
local function updateBar()
  local text = window:getChildById("logText")
  local bar = window:getChildById("logBar")
  local thumb = bar:getChildById("thumb")
  local offset, bottom, total = scrollRange(text)
  local track = bar:getHeight()
  if bottom == 0 or total <= 0 then
    thumb:hide()
    return
  end
  local height = math.max(12, math.floor(track * (total - bottom) / total))
  thumb:show()
  thumb:setHeight(height)
  thumb:setMarginTop(math.floor((track - height) * offset / bottom))
end

-- Scrolls to `y` (clamped); the window follows the newest line again once
-- the reader is back at the bottom.
function LogWindow.scrollTo(y)
  if not window then return end
  local text = window:getChildById("logText")
  local _, bottom = scrollRange(text)
  y = math.max(0, math.min(bottom, math.floor(y)))
  text:setTextVirtualOffset({ x = 0, y = y })
  window.following = y >= bottom
  updateBar()
end

function LogWindow.scrollBy(dy)
  if not window then return end
  local offset = scrollRange(window:getChildById("logText"))
  LogWindow.scrollTo(offset + dy)
end

function LogWindow.isFollowing() return window ~= nil and window.following end

local function refresh()
  if not window then return end
  local text = window:getChildById("logText")
  local offset = scrollRange(text)
  text:setText(table.concat(lines, "\n"))
  if window.following then
    LogWindow.scrollTo(math.huge)
  else
    LogWindow.scrollTo(offset)
  end
end

-- The top menu's Log button is on while an error logged since the log was
-- last opened waits there, so that a failure does not pass unseen.
local ErrorLevel = 4
-- A machine without sound says so at every start: the line stays in the
-- log, but it counts as read, or the button would be on at every start and
-- a script's first real error would change nothing on screen.
local NoSoundDeviceLine = "Unable to open audio device; sound is off:"

local function wantsReading(level, message)
  return level >= ErrorLevel and message:sub(1, #NoSoundDeviceLine) ~= NoSoundDeviceLine
end

local function logButton()
  local background = Client.getBackground()
  return background and background:recursiveGetChildById("logButton")
end

function LogWindow.hasUnseenError()
  local button = logButton()
  return button ~= nil and button:isOn()
end

function LogWindow.add(level, message)
  table.insert(lines, string.format("[%s] %s", levelNames[level] or tostring(level), message))
  if #lines > MaxLines then table.remove(lines, 1) end
  if wantsReading(level, message) and not window then
    local button = logButton()
    if button then button:setOn(true) end
  end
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
  window.following = true
  local button = logButton()
  if button then button:setOn(false) end
  window:getChildById("closeButton").onClick = function() LogWindow.close() return true end
  local text = window:getChildById("logText")
  -- About one line of the interface font: the wheel moves three.
  local function lineHeight() return 15 end
  local function page() return math.max(lineHeight(), text:getTextVirtualSize().height - lineHeight()) end
  text.onMouseWheel = function(_, _, direction)
    LogWindow.scrollBy((direction == 1 and -3 or 3) * lineHeight())
    return true
  end
  -- The text's size is known once its area is laid out again.
  text.onTextAreaUpdate = function()
    if window.following then LogWindow.scrollTo(math.huge) else updateBar() end
  end
  text.onGeometryChange = function() LogWindow.scrollBy(0) end
  local bar = window:getChildById("logBar")
  bar.onMouseWheel = text.onMouseWheel
  bar.onMousePress = function(widget, pos)
    local thumb = widget:getChildById("thumb")
    LogWindow.scrollBy(pos.y < thumb:getY() and -page() or page())
    return true
  end
  Dialogs.bindKeys(window, LogWindow.close, LogWindow.close)
  local closeKeys = window.onKeyPress
  local steps = {
    [Keys.Up] = function() return -lineHeight() end, [Keys.Down] = function() return lineHeight() end,
    [Keys.PageUp] = function() return -page() end, [Keys.PageDown] = function() return page() end,
    [Keys.Home] = function() return -math.huge end, [Keys.End] = function() return math.huge end,
  }
  window.onKeyPress = function(widget, code, modifiers, ticks)
    local step = steps[code]
    -- Ctrl arrives with a second bit of its own beside Modifiers.Ctrl.
    local ctrlOnly = bit.band(modifiers, Modifiers.Ctrl) ~= 0 and bit.band(modifiers, Modifiers.Alt + Modifiers.Shift) == 0
    if step and (modifiers == Modifiers.None or ctrlOnly) then
      LogWindow.scrollBy(step())
      return true
    end
    return closeKeys(widget, code, modifiers, ticks)
  end
  refresh()
  Dialogs.bringUp(window)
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
