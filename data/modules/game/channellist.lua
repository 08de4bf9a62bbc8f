-- The channel list: the server's answer to g_game.requestChannels, shown in a
-- dialog. Up and Down choose, Return or a double click joins the chosen
-- channel through g_game.joinChannel; a name typed in the field opens a
-- private chat with that player instead. Escape closes the dialog.
ChannelList = {}

local window
local channels = {}

function ChannelList.getWindow() return window end

local function rows() return window:getChildById("channels") end
local function nameField() return window:getChildById("privateEdit") end

function ChannelList.close()
  if window then
    window:destroy()
    window = nil
  end
  channels = {}
end

-- The chosen channel's { id, name }, or nil.
function ChannelList.selected()
  if not window then return nil end
  local row = rows():getFocusedChild()
  return row and channels[row.channelIndex]
end

-- What Return or Open does: a typed name opens a private chat, else the
-- chosen channel is joined. Answers false, and keeps the dialog, when there
-- is nothing to do.
function ChannelList.accept()
  if not window then return false end
  local name = nameField():getText():match("^%s*(.-)%s*$")
  if name ~= "" then
    g_game.openPrivateChannel(name)
  else
    local channel = ChannelList.selected()
    if not channel then return false end
    g_game.joinChannel(channel[1])
  end
  ChannelList.close()
  return true
end

-- The server's channels, each { id, name }, in its order.
function ChannelList.show(list)
  ChannelList.close()
  channels = list or {}
  window = g_ui.createWidget("ChannelListWindow", Client.getBackground())
  local container = rows()
  container.tabGroup = true
  for index, channel in ipairs(channels) do
    local row = g_ui.createWidget("ChannelRow", container)
    row:setId("channel" .. index)
    row.channelIndex = index
    row:setText(channel[2])
    row.onMousePress = function(widget) widget:focus() return false end
    row.onDoubleClick = function() ChannelList.accept() return true end
  end
  window:getChildById("openButton").onClick = function() ChannelList.accept() return true end
  window:getChildById("cancelButton").onClick = function() ChannelList.close() return true end
  Dialogs.bindKeys(window, ChannelList.accept, ChannelList.close)
  Dialogs.bindRowKeys(window, container, window.onKeyPress)
  window:raise()
  window:focus()
  container:focus()
  if #channels > 0 then container:getChildByIndex(1):focus() end
  return window
end

function ChannelList.init() GameEvents.connect("onChannelList", ChannelList.show) end

function ChannelList.terminate()
  GameEvents.disconnect("onChannelList", ChannelList.show)
  ChannelList.close()
end
