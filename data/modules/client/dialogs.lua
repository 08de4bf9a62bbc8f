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

-- A window with a title, a text and an Ok button; Return and Escape close it.
-- The box stays on top of its parent and takes the keyboard.
function Dialogs.message(title, text, onClose)
  local box = g_ui.createWidget("MessageBox", Client.getBackground())
  box:getChildById("title"):setText(title)
  box:getChildById("text"):setText(text)
  local function close()
    if box:isDestroyed() then return end
    for i, other in ipairs(boxes) do
      if other == box then table.remove(boxes, i) break end
    end
    box:destroy()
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
function Dialogs.getMessageBoxes() return boxes end

function Dialogs.closeAll()
  for i = #boxes, 1, -1 do
    if not boxes[i]:isDestroyed() then boxes[i]:destroy() end
  end
  boxes = {}
end
