-- A menu of actions at the mouse. A click on an entry (or Return on the
-- chosen one) runs it and closes the menu. A press of any button anywhere
-- else (on the map, a slot or a window) closes it, and that press and its
-- release do nothing more: a left click walks nowhere and a right click
-- opens no other menu. Escape closes it too. Up and Down choose.
PopupMenu = {}

-- The gap between the menu and the window's edges.
PopupMenu.EdgeGap = 2

-- Fills the background: the press outside the menu lands on it. It stays
-- until that press's release, which it takes too.
local catcher
local menu
local entries = {}

function PopupMenu.get() return menu end
function PopupMenu.isOpen() return menu ~= nil end

function PopupMenu.getEntryTexts()
  local texts = {}
  for i, entry in ipairs(entries) do texts[i] = entry.text end
  return texts
end

function PopupMenu.close()
  if catcher and not catcher:isDestroyed() then catcher:destroy() end
  catcher, menu, entries = nil, nil, {}
end

-- Whether a press beside the menu closed it and its release is still to come.
function PopupMenu.isClosing() return catcher ~= nil and menu == nil end

-- The menu goes at the press; the catcher waits for the release.
local function closeByPress()
  if menu and not menu:isDestroyed() then menu:destroy() end
  menu, entries = nil, {}
end

-- Runs the entry at `index` after the menu has closed, so that what it opens
-- takes the keyboard from the menu.
function PopupMenu.choose(index)
  local entry = entries[index]
  if not entry then return false end
  PopupMenu.close()
  entry.action()
  return true
end

local function focusedIndex()
  for i, entry in ipairs(entries) do
    if entry.widget:isFocused() then return i end
  end
  return 0
end

local function onKeyPress(_, code, modifiers)
  if modifiers ~= Modifiers.None then return false end
  if code == Keys.Escape then
    PopupMenu.close()
  elseif code == Keys.Enter then
    PopupMenu.choose(focusedIndex())
  elseif code == Keys.Up or code == Keys.Down then
    local index = focusedIndex() + (code == Keys.Up and -1 or 1)
    index = (index - 1) % #entries + 1
    entries[index].widget:focus()
  else
    return false
  end
  return true
end

-- Opens a menu of `list` ({ text = ..., action = function }, in order) with
-- its top-left corner at `mousePos`, kept inside the window. Answers the menu.
function PopupMenu.open(list, mousePos)
  PopupMenu.close()
  if #list == 0 then return nil end
  local background = Client.getBackground()
  catcher = g_ui.createWidget("PopupMenuCatcher", background)
  catcher.onMousePress = function()
    closeByPress()
    return true
  end
  catcher.onMouseRelease = function()
    if PopupMenu.isClosing() then PopupMenu.close() end
    return true
  end
  menu = g_ui.createWidget("PopupMenu", catcher)
  -- A press on the menu stays there: its entry hears the click.
  menu.onMousePress = function() return true end
  local width = 0
  for i, item in ipairs(list) do
    local widget = g_ui.createWidget("PopupMenuEntry", menu)
    widget:setText(item.text)
    widget.onClick = function() return PopupMenu.choose(i) end
    widget.onMouseRelease = function(_, _, button)
      if button ~= MouseButtons.Right then return false end
      return PopupMenu.choose(i)
    end
    entries[i] = { text = item.text, action = item.action, widget = widget }
    width = math.max(width, widget:getTextSize().width)
  end
  local first = entries[1].widget
  local paddings = menu:getPaddingTop() + menu:getPaddingBottom()
  menu:setSize({ width = width + PopupMenu.TextRoom, height = #entries * first:getHeight() + paddings })
  local area = background:getRect()
  local x = math.max(area.x + PopupMenu.EdgeGap,
    math.min(mousePos.x, area.x + area.width - menu:getWidth() - PopupMenu.EdgeGap))
  local y = math.max(area.y + PopupMenu.EdgeGap,
    math.min(mousePos.y, area.y + area.height - menu:getHeight() - PopupMenu.EdgeGap))
  menu:setPosition({ x = x, y = y })
  menu.onKeyPress = onKeyPress
  catcher:raise()
  catcher:focus()
  menu:focus()
  first:focus()
  return menu
end

-- What an entry keeps beside its text: its paddings and the menu's borders.
PopupMenu.TextRoom = 24
