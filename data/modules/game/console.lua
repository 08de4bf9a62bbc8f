-- The console under the map: a tab for each open channel and private
-- conversation, what the game's talk and text-message events bring, and the
-- line the player types, sent through the game's talk functions on Return.
Console = {}

-- A tab keeps its newest lines: a flood of talk drops the oldest.
Console.MaxLines = 200
-- The local chat's tab; channels are keyed by their id, conversations by name.
Console.DefaultTab = "Local"
Console.ServerLogTab = "Server Log"
-- Tabs open at most: past it, talk from one more player or channel goes to
-- the local chat's tab (a server can send from any number of names).
Console.MaxTabs = 40
-- What a closable tab keeps beside its name: the text's offset, the close mark and a gap.
Console.TabCloseRoom = 6 + 16 + 4
-- Closes the current tab from the console's line.
Console.CloseTabKey = "Ctrl+E"
-- What an arrow at an end of the tab bar takes of it: its width and a gap.
Console.TabArrowRoom = 16

local panel
local tabs = {}      -- name → { name, channelId, private, lines, button }
local tabOrder = {}
local current
-- The tab at the bar's left end while the tabs do not all fit.
local firstShown = 1

local modeColors = {
  [MessageModes.Say] = "#f0f000", [MessageModes.Whisper] = "#f0f000", [MessageModes.Yell] = "#f0f000",
  [MessageModes.PrivateFrom] = "#5fdaf7", [MessageModes.PrivateTo] = "#5fdaf7",
  [MessageModes.Channel] = "#f0f000", [MessageModes.ChannelHighlight] = "#fe6500",
  [MessageModes.Spell] = "#f0f000", [MessageModes.NpcFrom] = "#5fdaf7", [MessageModes.NpcTo] = "#9f9dfd",
}

function Console.getTab(name) return tabs[name] end
function Console.getCurrentTab() return current end
function Console.getTabNames()
  local names = {}
  for i, tab in ipairs(tabOrder) do names[i] = tab.name end
  return names
end

local function messagesWidget() return panel and panel:getChildById("messages") end
function Console.getInput() return panel and panel:getChildById("input") end

-- The newest lines that fit the message area (about 15 pixels a line).
local function refresh()
  local widget = messagesWidget()
  if not widget or not current then return end
  local fit = math.max(1, math.floor((widget:getHeight() - 4) / 15))
  local first = math.max(1, #current.lines - fit + 1)
  widget:setText(table.concat(current.lines, "\n", first, #current.lines))
end

-- Lines that arrive together are shown together: the message area is laid
-- out once after them, not once a line.
local refreshPosted = false
local function refreshSoon()
  if refreshPosted then return end
  refreshPosted = true
  g_dispatcher.addEvent(function()
    refreshPosted = false
    refresh()
  end)
end

local function indexOf(tab)
  for i, other in ipairs(tabOrder) do
    if other == tab then return i end
  end
  return nil
end

-- The tab bar, as wide as the console. When the tabs do not fit, an arrow
-- shows at each end of the bar and moves it a tab at a time (the wheel
-- over the bar too), and the tab chosen, by a click or a key, comes into
-- view whole. An arrow is marked while a tab with unread lines lies beyond
-- it.
local function tabLengths()
  local lengths = {}
  for i, tab in ipairs(tabOrder) do
    lengths[i] = tab.button and tab.button:getWidth() + tab.button:getMarginLeft() or 0
  end
  return lengths
end

-- Whether the tabs scroll, and the part of the bar they show in.
local function barWidths(lengths)
  local room = panel:getPaddingRect().width
  local total = 0
  for _, length in ipairs(lengths) do total = total + length end
  local scrolls = total > room
  return scrolls, scrolls and room - 2 * Console.TabArrowRoom or room
end

-- The first tab from which the rest fit in `shown`: the bar scrolls no further.
local function lastFirst(lengths, shown)
  local first, rest = #lengths, lengths[#lengths] or 0
  while first > 1 and rest + lengths[first - 1] <= shown do
    first = first - 1
    rest = rest + lengths[first]
  end
  return math.max(first, 1)
end

local function layTabs()
  if not panel then return end
  local bar = panel:getChildById("tabs")
  local back, forward = panel:getChildById("tabsBack"), panel:getChildById("tabsForward")
  local lengths = tabLengths()
  local scrolls, shown = barWidths(lengths)
  local last = lastFirst(lengths, shown)
  firstShown = scrolls and math.max(1, math.min(firstShown, last)) or 1
  local room = scrolls and Console.TabArrowRoom or 0
  bar:setMarginLeft(room)
  bar:setMarginRight(room)
  back:setVisible(scrolls)
  forward:setVisible(scrolls)
  back:setEnabled(firstShown > 1)
  forward:setEnabled(firstShown < last)
  local offset, unreadBefore, unreadAfter = 0, false, false
  for i = 1, firstShown - 1 do
    offset = offset + lengths[i]
    unreadBefore = unreadBefore or tabOrder[i].unread == true
  end
  local right = offset
  for i = firstShown, #tabOrder do
    right = right + lengths[i]
    if right - offset > shown and tabOrder[i].unread then unreadAfter = true end
  end
  back:setOn(unreadBefore)
  forward:setOn(unreadAfter)
  bar:setVirtualOffset({ x = offset, y = 0 })
end

-- Moves the bar so that the tab shows whole.
local function bringIntoView(tab)
  local at = panel and indexOf(tab)
  if not at then return end
  local lengths = tabLengths()
  local _, shown = barWidths(lengths)
  if at < firstShown then firstShown = at end
  local width = 0
  for i = firstShown, at do width = width + lengths[i] end
  while width > shown and firstShown < at do
    width = width - lengths[firstShown]
    firstShown = firstShown + 1
  end
  layTabs()
end

-- Moves the bar `step` tabs on (back when negative).
function Console.scrollTabs(step)
  firstShown = math.max(1, firstShown + step)
  layTabs()
end

function Console.selectTab(name)
  local tab = tabs[name]
  if not tab then return false end
  if current and current.button then current.button:setChecked(false) end
  current = tab
  tab.unread = false
  if tab.button then
    tab.button:setChecked(true)
    tab.button:setOn(false)
  end
  bringIntoView(tab)
  refresh()
  return true
end

-- Chooses the tab `step` places after the current one (before it when
-- negative), round from the last to the first.
function Console.selectNextTab(step)
  if #tabOrder == 0 then return false end
  local at = indexOf(current) or 1
  return Console.selectTab(tabOrder[(at - 1 + step) % #tabOrder + 1].name)
end

-- Opens a tab (or answers the open one). `channelId` for a channel,
-- `private` for a conversation with a player of that name. Answers nil when
-- MaxTabs are open already.
function Console.addTab(name, channelId, private)
  if tabs[name] then return tabs[name] end
  if #tabOrder >= Console.MaxTabs and Console.isClosable(name) then
    Console.addLine(Console.ServerLogTab, string.format("%s Too many tabs are open: close one to open %s.", os.date("%H:%M"), name))
    return nil
  end
  local tab = { name = name, channelId = channelId, private = private, lines = {} }
  tabs[name] = tab
  tabOrder[#tabOrder + 1] = tab
  if panel then
    local closable = Console.isClosable(name)
    tab.button = g_ui.createWidget(closable and "ClosableConsoleTab" or "ConsoleTab", panel:getChildById("tabs"))
    tab.button:setText(name)
    tab.button.onClick = function() Console.selectTab(name) return true end
    if closable then
      -- Wide enough for the name left of the close mark.
      tab.button:setWidth(math.max(tab.button:getWidth(), tab.button:getTextSize().width + Console.TabCloseRoom))
      -- Its close button, or a middle click on the tab, closes it.
      local close = g_ui.createWidget("ConsoleTabClose", tab.button)
      close:setId("closeButton")
      close.onClick = function() Console.removeTab(name) return true end
      tab.button.onMouseRelease = function(_, _, button)
        if button ~= MouseButtons.Middle then return false end
        Console.removeTab(name)
        return true
      end
    end
  end
  if not current then Console.selectTab(name) else layTabs() end
  return tab
end

-- Every tab but the local chat and the server log can be closed.
function Console.isClosable(name) return name ~= Console.DefaultTab and name ~= Console.ServerLogTab end

-- Closes a tab: a channel is left through the game; a private chat simply
-- ends (the server keeps no conversation open).
function Console.removeTab(name)
  local tab = tabs[name]
  if not tab or not Console.isClosable(name) then return false end
  if tab.channelId and g_game.isOnline() then g_game.leaveChannel(tab.channelId) end
  tabs[name] = nil
  for i, other in ipairs(tabOrder) do
    if other == tab then table.remove(tabOrder, i) break end
  end
  if tab.button then tab.button:destroy() end
  if current == tab then
    current = nil
    Console.selectTab(Console.DefaultTab)
  else
    layTabs()
  end
  return true
end

local function tabOfChannel(channelId)
  for _, tab in ipairs(tabOrder) do
    if tab.channelId == channelId then return tab end
  end
  return nil
end

-- Adds a line to a tab (the local chat's when no more tabs can open); the
-- last MaxLines lines are kept.
function Console.addLine(tabName, text)
  local tab = tabs[tabName] or Console.addTab(tabName) or tabs[Console.DefaultTab]
  if not tab then return end
  tab.lines[#tab.lines + 1] = text
  while #tab.lines > Console.MaxLines do table.remove(tab.lines, 1) end
  if tab == current then
    refreshSoon()
  elseif not tab.unread then
    -- Marked until the player looks at it.
    tab.unread = true
    if tab.button then tab.button:setOn(true) end
    layTabs()
  end
end

-- A clock of the form "12:34".
local function stamp() return os.date("%H:%M") end

-- Where a talk event belongs, and its line.
function Console.placeTalk(name, level, mode, text, channelId)
  local speaker = name
  if level and level > 0 then speaker = string.format("%s [%d]", name, level) end
  if mode == MessageModes.PrivateFrom or mode == MessageModes.GamemasterPrivateFrom then
    return name, string.format("%s %s: %s", stamp(), speaker, text)
  end
  if mode == MessageModes.Channel or mode == MessageModes.ChannelHighlight or mode == MessageModes.GamemasterChannel then
    local tab = tabOfChannel(channelId)
    return tab and tab.name or Console.DefaultTab, string.format("%s %s: %s", stamp(), speaker, text)
  end
  local verb = ({ [MessageModes.Whisper] = " whispers", [MessageModes.Yell] = " yells" })[mode] or ""
  return Console.DefaultTab, string.format("%s %s%s: %s", stamp(), speaker, verb, text)
end

-- The modes of words spoken where the speaker stands: they show above it on the map too.
local spokenOnMap = {
  [MessageModes.Say] = true, [MessageModes.Whisper] = true, [MessageModes.Yell] = true, [MessageModes.Spell] = true,
  [MessageModes.NpcFrom] = true, [MessageModes.BarkLow] = true, [MessageModes.BarkLoud] = true,
}

function Console.onTalk(name, level, mode, text, channelId, position)
  local tabName, line = Console.placeTalk(name, level, mode, text, channelId)
  if mode == MessageModes.PrivateFrom then Console.addTab(tabName, nil, true) end
  Console.addLine(tabName, line)
  if spokenOnMap[mode] and type(position) == "table" then
    local words = StaticText.create()
    words:addMessage(name, mode, text)
    g_map.addStaticText(words, position)
  end
end

-- Text messages: the look, status and game messages go to the server log;
-- the ones of a channel to its tab.
function Console.onTextMessage(mode, text)
  Console.addLine(Console.ServerLogTab, stamp() .. " " .. text)
  if mode == MessageModes.Look or mode == MessageModes.Login or mode == MessageModes.Warning or
     mode == MessageModes.Game or mode == MessageModes.Failure then
    if current and current.name ~= Console.ServerLogTab then Console.addLine(current.name, text) end
  end
end

function Console.onOpenChannel(channelId, name)
  if Console.addTab(name, channelId) then Console.selectTab(name) end
end

function Console.onOpenPrivateChannel(name)
  if Console.addTab(name, nil, true) then Console.selectTab(name) end
end

-- The server closed the channel: the tab goes without leaving it again.
function Console.onCloseChannel(channelId)
  local tab = tabOfChannel(channelId)
  if tab then
    tab.channelId = nil
    Console.removeTab(tab.name)
  end
end

-- The current tab closed from the keyboard.
function Console.closeCurrentTab() return current ~= nil and Console.removeTab(current.name) end

-- Sends the typed line in the current tab: to a channel, to a player, or
-- said aloud; "#w", "#y" whisper and yell, "*name* text" writes to a player.
function Console.send(text)
  text = text:match("^%s*(.-)%s*$")
  if text == "" or not g_game.isOnline() then return false end
  if GameScreen.refuseInReplay() then return true end
  local tab = current or tabs[Console.DefaultTab]
  local receiver, rest = text:match("^%*([^*]+)%*%s*(.+)$")
  if receiver then
    g_game.talkPrivate(MessageModes.PrivateTo, receiver, rest)
    -- The player began this conversation: its tab comes forward.
    if Console.addTab(receiver, nil, true) then Console.selectTab(receiver) end
    Console.addLine(receiver, string.format("%s %s: %s", stamp(), g_game.getCharacterName(), rest))
  elseif tab.private then
    g_game.talkPrivate(MessageModes.PrivateTo, tab.name, text)
    Console.addLine(tab.name, string.format("%s %s: %s", stamp(), g_game.getCharacterName(), text))
  elseif tab.channelId then
    g_game.talkChannel(MessageModes.Channel, tab.channelId, text)
  else
    local mode, said = MessageModes.Say, text
    local command, after = text:match("^#([wy])%s+(.+)$")
    if command == "w" then mode, said = MessageModes.Whisper, after end
    if command == "y" then mode, said = MessageModes.Yell, after end
    if mode == MessageModes.Say then g_game.talk(said) else g_game.talkChannel(mode, 0, said) end
  end
  return true
end

local handlers = {
  onTalk = Console.onTalk,
  onTextMessage = Console.onTextMessage,
  onOpenChannel = Console.onOpenChannel,
  onOpenPrivateChannel = Console.onOpenPrivateChannel,
  onOpenOwnPrivateChannel = Console.onOpenChannel,
  onCloseChannel = Console.onCloseChannel,
}

function Console.reset()
  for _, tab in ipairs(tabOrder) do
    if tab.button then tab.button:destroy() end
  end
  tabs, tabOrder, current, firstShown = {}, {}, nil, 1
  Console.addTab(Console.DefaultTab)
  Console.addTab(Console.ServerLogTab)
  Console.selectTab(Console.DefaultTab)
end

-- While the line holds text these keys edit it (the line takes them);
-- empty, the arrows walk. The number pad has keys of its own and always walks.
local editingKeys = { [Keys.Left] = true, [Keys.Right] = true, [Keys.Home] = true, [Keys.End] = true,
  [Keys.Backspace] = true, [Keys.Delete] = true }

function Console.editsLine(input, code, modifiers)
  return modifiers == Modifiers.None and editingKeys[code] == true and input:getText() ~= ""
end

function Console.init(consolePanel)
  panel = consolePanel
  Console.reset()
  for name, handler in pairs(handlers) do GameEvents.connect(name, handler) end
  panel.onGeometryChange = layTabs
  panel:getChildById("tabsBack").onClick = function() Console.scrollTabs(-1) return true end
  panel:getChildById("tabsForward").onClick = function() Console.scrollTabs(1) return true end
  panel:getChildById("tabs").onMouseWheel = function(_, _, direction)
    Console.scrollTabs(direction == 1 and -1 or 1)
    return true
  end
  panel:getChildById("channelsButton").onClick = function()
    if g_game.isOnline() and not GameScreen.refuseInReplay() then g_game.requestChannels() end
    return true
  end
  local input = Console.getInput()
  input.onKeyPress = function(widget, code, modifiers, ticks)
    if code == Keys.Enter and modifiers == Modifiers.None then
      if Console.send(widget:getText()) then widget:setText("") end
      return true
    end
    if KeyBindings.comboName(code, modifiers) == Console.CloseTabKey then
      Console.closeCurrentTab()
      return true
    end
    if Console.editsLine(widget, code, modifiers) then return false end
    return GameScreen.onKeyPress(code, modifiers, ticks)
  end
end

function Console.terminate()
  for name, handler in pairs(handlers) do GameEvents.disconnect(name, handler) end
  tabs, tabOrder, current = {}, {}, nil
  panel = nil
end
