-- Asks how many of a stack to move: a field holding the whole count, chosen
-- so that typing replaces it; Up and Down (and the wheel) step it by one.
-- Return moves that many, Escape (or Cancel) moves nothing.
CountDialog = {}

local dialog
local limit = 1
local onAccept

function CountDialog.get() return dialog end

function CountDialog.close()
  if dialog and not dialog:isDestroyed() then dialog:destroy() end
  dialog, onAccept = nil, nil
end

local function edit() return dialog:getChildById("countEdit") end

-- The field's count, kept within 1 and the stack's; nil when it holds no number.
function CountDialog.value()
  if not dialog then return nil end
  local count = tonumber(edit():getText())
  if not count then return nil end
  return math.max(1, math.min(limit, math.floor(count)))
end

local function setValue(count)
  local field = edit()
  field:setText(tostring(math.max(1, math.min(limit, count))))
  field:selectAll()
end

function CountDialog.accept()
  local count = CountDialog.value()
  if not count then
    dialog:getChildById("hint"):setText("Type how many, from 1 to " .. limit .. ".")
    return false
  end
  local accepted = onAccept
  CountDialog.close()
  accepted(count)
  return true
end

-- Opens the dialog for a stack of `count`; `accepted` gets the chosen number.
function CountDialog.open(count, accepted)
  CountDialog.close()
  limit, onAccept = count, accepted
  dialog = g_ui.createWidget("CountDialog", Client.getBackground())
  dialog:getChildById("hint"):setText("How many of " .. count .. "?")
  local field = edit()
  field:setValidCharacters("0123456789")
  field:setMaxLength(#tostring(count))
  field.onKeyPress = function(_, code, modifiers)
    if modifiers ~= Modifiers.None or (code ~= Keys.Up and code ~= Keys.Down) then return false end
    setValue((CountDialog.value() or 1) + (code == Keys.Up and 1 or -1))
    return true
  end
  field.onMouseWheel = function(_, _, direction)
    setValue((CountDialog.value() or 1) + (direction == 1 and 1 or -1))
    return true
  end
  dialog:getChildById("okButton").onClick = function() CountDialog.accept() return true end
  dialog:getChildById("cancelButton").onClick = function() CountDialog.close() return true end
  Dialogs.bindKeys(dialog, CountDialog.accept, CountDialog.close)
  dialog:raise()
  dialog:focus()
  field:focus()
  setValue(count)
  -- The focus lands after this turn and puts the cursor at the end: the
  -- whole count is chosen again once it has.
  local opened = dialog
  g_dispatcher.addEvent(function()
    if dialog == opened and not field:isDestroyed() then field:selectAll() end
  end)
  return dialog
end
