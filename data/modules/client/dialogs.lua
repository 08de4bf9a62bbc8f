-- Dialog windows: Return accepts and Escape cancels in every one of them
-- (the window hears a key its focused field did not take), Tab and Shift+Tab
-- move the keyboard through its fields and buttons, Return or Space presses
-- the focused button, and the title bar drags the window; and a message box
-- for errors and notices.
Dialogs = {}

-- The height of a dialog's title bar, the part that drags it.
Dialogs.TitleHeight = 24
local MaxStops = 512

local function isButton(widget)
  return widget:getStyleName():find("Button$") ~= nil
end

-- The places Tab stops at, in the order of the window's tree: every
-- focusable, visible, enabled widget with no focusable child, and every
-- widget marked `tabGroup` (a list: one stop, its rows move with Up and Down).
function Dialogs.tabStops(window)
  local stops = {}
  local function visit(widget)
    for _, child in ipairs(widget:getChildren()) do
      if #stops >= MaxStops then return end
      if child:isExplicitlyVisible() and child:isEnabled() and child:isFocusable() then
        if child.tabGroup then
          table.insert(stops, child)
        else
          local before = #stops
          visit(child)
          if #stops == before then table.insert(stops, child) end
        end
      end
    end
  end
  visit(window)
  return stops
end

-- The widget of the window that has the keyboard, the deepest one.
function Dialogs.focusedIn(window)
  local widget = window
  for _ = 1, 64 do
    local child = widget:getFocusedChild()
    if not child then break end
    widget = child
  end
  return widget
end

-- Gives a widget of the window the keyboard, focusing each widget between.
function Dialogs.focusWidget(window, widget)
  local chain = {}
  local at = widget
  while at and at ~= window and #chain < 64 do
    table.insert(chain, 1, at)
    at = at:getParent()
  end
  window:focus()
  for _, link in ipairs(chain) do link:focus() end
  if widget.tabGroup then
    local row = widget:getFocusedChild() or widget:getChildByIndex(1)
    if row then row:focus() end
  end
end

local function isWithin(widget, ancestor)
  for _ = 1, 64 do
    if not widget then return false end
    if widget == ancestor then return true end
    widget = widget:getParent()
  end
  return false
end

-- Moves the keyboard to the window's next stop (the previous one when
-- `backwards`), round from the last to the first.
function Dialogs.focusNext(window, backwards)
  local stops = Dialogs.tabStops(window)
  if #stops == 0 then return end
  local focused = Dialogs.focusedIn(window)
  local at
  for i, stop in ipairs(stops) do
    if isWithin(focused, stop) then at = i break end
  end
  local step = backwards and -1 or 1
  local index = at and ((at - 1 + step) % #stops) + 1 or (backwards and #stops or 1)
  Dialogs.focusWidget(window, stops[index])
end

-- The title bar moves the window within its parent.
local function bindTitleDrag(window)
  window.onMousePress = function(widget, pos, button)
    if button ~= MouseButtons.Left or pos.y - widget:getY() >= Dialogs.TitleHeight then return false end
    widget.dragFrom = { x = pos.x - widget:getX(), y = pos.y - widget:getY() }
    return true
  end
  window.onMouseMove = function(widget, pos)
    if not widget.dragFrom then return false end
    widget:breakAnchors()
    widget:move(pos.x - widget.dragFrom.x, pos.y - widget.dragFrom.y)
    widget:bindRectToParent()
    return true
  end
  window.onMouseRelease = function(widget)
    if not widget.dragFrom then return false end
    widget.dragFrom = nil
    return true
  end
end

function Dialogs.bindKeys(window, accept, cancel)
  bindTitleDrag(window)
  window.onKeyPress = function(_, code, modifiers)
    if code == Keys.Tab and (modifiers == Modifiers.None or modifiers == Modifiers.Shift) then
      Dialogs.focusNext(window, modifiers == Modifiers.Shift)
      return true
    end
    if modifiers ~= Modifiers.None then return false end
    local focused = Dialogs.focusedIn(window)
    local pressable = focused ~= window and focused.onClick and (isButton(focused) or code == Keys.Space)
    if (code == Keys.Enter or code == Keys.Space) and pressable then
      focused:onClick()
      return true
    end
    if code == Keys.Enter and accept then
      accept()
      return true
    end
    if code == Keys.Escape and cancel then
      cancel()
      return true
    end
    return false
  end
end

-- A list of rows in a dialog: Up and Down move the focus one row, and stop at
-- either end. `keys` is the window's other key handler.
function Dialogs.bindRowKeys(window, list, keys)
  window.onKeyPress = function(widget, code, modifiers, ticks)
    if modifiers == Modifiers.None and (code == Keys.Up or code == Keys.Down) then
      local count = list:getChildCount()
      if count > 0 then
        local current = list:getFocusedChild()
        local index = (current and list:getChildIndex(current) or 0) + (code == Keys.Up and -1 or 1)
        list:getChildByIndex(math.max(1, math.min(count, index))):focus()
      end
      return true
    end
    return keys(widget, code, modifiers, ticks)
  end
end

local boxes = {}

local function liveBoxes()
  for i = #boxes, 1, -1 do
    if boxes[i]:isDestroyed() then table.remove(boxes, i) end
  end
  return boxes
end

-- Shows a window above the others and gives it the keyboard (or `focus`, a
-- field of it), but keeps the open message boxes above it: a box is read
-- first, and the newest one keeps the keyboard until it is closed.
function Dialogs.bringUp(window, focus)
  if not window or window:isDestroyed() then return end
  window:show()
  window:raise()
  local open = liveBoxes()
  if #open == 0 then
    window:focus()
    if focus then focus:focus() end
    return
  end
  -- The window takes the keyboard back when the last box closes.
  for _, box in ipairs(open) do
    box:raise()
    box.returnFocus = { window = window, field = focus }
  end
  open[#open]:focus()
end

-- A window with a title, a text and an Ok button; Return and Escape close it.
-- The box comes above every window and takes the keyboard; when it closes,
-- the keyboard goes back to the next box, or to the window that had it.
function Dialogs.message(title, text, onClose, style)
  -- What the player was told stays in the log.
  g_logger.info(string.format("Message box \"%s\": %s", title, text))
  local background = Client.getBackground()
  local focused = background and background:getFocusedChild()
  local box = g_ui.createWidget(style or "MessageBox", background)
  box:getChildById("title"):setText(title)
  box:getChildById("text"):setText(text)
  box.returnFocus = { window = focused }
  local function close()
    if box:isDestroyed() then return end
    for i, other in ipairs(boxes) do
      if other == box then table.remove(boxes, i) break end
    end
    local back = box.returnFocus
    box:destroy()
    local open = liveBoxes()
    if #open > 0 then
      open[#open]:focus()
    elseif back.window and not back.window:isDestroyed() and back.window:isVisible() then
      back.window:focus()
      if back.field and not back.field:isDestroyed() then back.field:focus() end
    end
    if onClose then onClose() end
  end
  box:getChildById("okButton").onClick = function() close() return true end
  Dialogs.bindKeys(box, close, close)
  table.insert(boxes, box)
  box:raise()
  box:focus()
  return box
end

-- A message box that asks: "Yes" (or Return) closes it and calls `onYes`,
-- "No" (or Escape) closes it and calls `onNo`. Answers the box.
function Dialogs.question(title, text, onYes, onNo)
  local box = Dialogs.message(title, text, nil, "QuestionBox")
  local yes, no = box:getChildById("okButton"), box:getChildById("noButton")
  yes:setText("Yes")
  local close = yes.onClick
  yes.onClick = function() close() if onYes then onYes() end return true end
  no.onClick = function() close() if onNo then onNo() end return true end
  Dialogs.bindKeys(box, yes.onClick, no.onClick)
  yes:focus()
  return box
end

-- The message boxes open now, oldest first.
function Dialogs.getMessageBoxes() return liveBoxes() end

function Dialogs.closeAll()
  for i = #boxes, 1, -1 do
    if not boxes[i]:isDestroyed() then boxes[i]:destroy() end
  end
  boxes = {}
end
