-- Dialog windows: Return accepts and Escape cancels in every one of them
-- (the window hears a key its focused field did not take), and a message box
-- for errors and notices.
Dialogs = {}

function Dialogs.bindKeys(window, accept, cancel)
  window.onKeyPress = function(_, code, modifiers)
    if modifiers ~= Modifiers.None then return false end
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
function Dialogs.message(title, text, onClose)
  local background = Client.getBackground()
  local focused = background and background:getFocusedChild()
  local box = g_ui.createWidget("MessageBox", background)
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

-- The message boxes open now, oldest first.
function Dialogs.getMessageBoxes() return liveBoxes() end

function Dialogs.closeAll()
  for i = #boxes, 1, -1 do
    if not boxes[i]:isDestroyed() then boxes[i]:destroy() end
  end
  boxes = {}
end
