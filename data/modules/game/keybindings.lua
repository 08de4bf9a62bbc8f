-- The game's key bindings: each action has up to two keys, kept in the
-- player's settings ("key.<action>.1" and "key.<action>.2"; "none" keeps a
-- key cleared). The key bindings window changes them: a field takes the next
-- key pressed in it, Backspace or Delete clears it. Other modules add actions
-- of their own (KeyBindings.addAction); theirs run wherever the key reaches
-- the main window's background, in the game or not.
KeyBindings = {}

KeyBindings.actions = {
  { id = "walkNorth", label = "Walk north", keys = { "Up", "Numpad8" } },
  { id = "walkEast", label = "Walk east", keys = { "Right", "Numpad6" } },
  { id = "walkSouth", label = "Walk south", keys = { "Down", "Numpad2" } },
  { id = "walkWest", label = "Walk west", keys = { "Left", "Numpad4" } },
  { id = "walkNorthEast", label = "Walk north-east", keys = { "Numpad9", "" } },
  { id = "walkSouthEast", label = "Walk south-east", keys = { "Numpad3", "" } },
  { id = "walkSouthWest", label = "Walk south-west", keys = { "Numpad1", "" } },
  { id = "walkNorthWest", label = "Walk north-west", keys = { "Numpad7", "" } },
  { id = "turnNorth", label = "Turn north", keys = { "Ctrl+Up", "Ctrl+Numpad8" } },
  { id = "turnEast", label = "Turn east", keys = { "Ctrl+Right", "Ctrl+Numpad6" } },
  { id = "turnSouth", label = "Turn south", keys = { "Ctrl+Down", "Ctrl+Numpad2" } },
  { id = "turnWest", label = "Turn west", keys = { "Ctrl+Left", "Ctrl+Numpad4" } },
  { id = "logout", label = "Log out", keys = { "Ctrl+Q", "" } },
  { id = "nextTab", label = "Next console tab", keys = { "Ctrl+PageDown", "" } },
  { id = "previousTab", label = "Previous console tab", keys = { "Ctrl+PageUp", "" } },
}

local byId = {}
for _, action in ipairs(KeyBindings.actions) do byId[action.id] = action end
-- The actions the game itself ships: another module cannot take their ids.
local shipped = {}
for _, action in ipairs(KeyBindings.actions) do shipped[action.id] = true end
KeyBindings.ShippedRows = #KeyBindings.actions

-- The names of the keys a binding may use, by key code.
local keyNames = {
  [Keys.Up] = "Up", [Keys.Down] = "Down", [Keys.Left] = "Left", [Keys.Right] = "Right",
  [Keys.Home] = "Home", [Keys.End] = "End", [Keys.PageUp] = "PageUp", [Keys.PageDown] = "PageDown",
  [6] = "Insert", [32] = "Space",
}
for digit = 0, 9 do
  keyNames[48 + digit] = tostring(digit)
  keyNames[141 + digit] = "Numpad" .. digit
end
for letter = 65, 90 do keyNames[letter] = string.char(letter) end
-- The F keys skip code 133.
for number, code in ipairs({ 128, 129, 130, 131, 132, 134, 135, 136, 137, 138, 139, 140 }) do
  keyNames[code] = "F" .. number
end

-- "Ctrl+Alt+Shift+Key", or nil for a key no binding may use.
function KeyBindings.comboName(code, modifiers)
  local name = keyNames[code]
  if not name then return nil end
  local prefix = ""
  if bit.band(modifiers, Modifiers.Ctrl) ~= 0 then prefix = prefix .. "Ctrl+" end
  if bit.band(modifiers, Modifiers.Alt) ~= 0 then prefix = prefix .. "Alt+" end
  if bit.band(modifiers, Modifiers.Shift) ~= 0 then prefix = prefix .. "Shift+" end
  return prefix .. name
end

local function settingKey(id, index) return "key." .. id .. "." .. index end

-- The action's key in that place: the kept one, else the default.
function KeyBindings.get(id, index)
  local kept = Settings.get(settingKey(id, index))
  if kept == "none" then return "" end
  return kept or byId[id].keys[index]
end

function KeyBindings.set(id, index, combo)
  if not byId[id] then return false end
  local default = byId[id].keys[index]
  if combo == default then
    Settings.set(settingKey(id, index), nil)
  else
    Settings.set(settingKey(id, index), combo == "" and "none" or combo)
  end
  return true
end

-- Whether `combo` is a key that comboName can give ("" is no key).
local knownKeyNames = {}
for _, name in pairs(keyNames) do knownKeyNames[name] = true end
function KeyBindings.isCombo(combo)
  if type(combo) ~= "string" then return false end
  if combo == "" then return true end
  local rest = combo
  for _, prefix in ipairs({ "Ctrl+", "Alt+", "Shift+" }) do
    if rest:sub(1, #prefix) == prefix then rest = rest:sub(#prefix + 1) end
  end
  return knownKeyNames[rest] == true
end

-- A module's own action: `id` names it in the settings, `label` in the key
-- bindings window, `key` is its default key ("Ctrl+G", "F5"; "" for none)
-- and `handler` runs when one of its keys is pressed. Adding an id again
-- replaces the module's action; the game's own ids are refused.
function KeyBindings.addAction(id, label, key, handler)
  if type(id) ~= "string" or not id:match("^[%w_]+$") then
    error("KeyBindings.addAction: the id must be letters, digits or '_', not " .. tostring(id), 2)
  end
  if shipped[id] then error("KeyBindings.addAction: '" .. id .. "' is an action of the game", 2) end
  if type(label) ~= "string" or label == "" then error("KeyBindings.addAction: '" .. id .. "' needs a label", 2) end
  if not KeyBindings.isCombo(key) then
    error("KeyBindings.addAction: '" .. tostring(key) .. "' is no key a binding may use", 2)
  end
  if type(handler) ~= "function" then error("KeyBindings.addAction: '" .. id .. "' needs a handler function", 2) end
  KeyBindings.removeAction(id)
  local action = { id = id, label = label, keys = { key, "" }, handler = handler }
  table.insert(KeyBindings.actions, action)
  byId[id] = action
  return true
end

-- Takes a module's action away (its kept keys stay in the settings for the
-- next time it is added). An open key bindings window closes.
function KeyBindings.removeAction(id)
  if shipped[id] or not byId[id] then return false end
  KeyBindings.close()
  for i, action in ipairs(KeyBindings.actions) do
    if action.id == id then
      table.remove(KeyBindings.actions, i)
      break
    end
  end
  byId[id] = nil
  return true
end

-- The action a key press makes, or nil.
function KeyBindings.actionFor(combo)
  if not combo then return nil end
  for _, action in ipairs(KeyBindings.actions) do
    if KeyBindings.get(action.id, 1) == combo or KeyBindings.get(action.id, 2) == combo then return action.id end
  end
  return nil
end

-- Whether the keyboard is in a field that takes text: a plain letter or
-- digit typed there is text, not a key of an action.
local function typingText()
  local widget = g_ui.getRootWidget()
  while widget and widget:getFocusedChild() do widget = widget:getFocusedChild() end
  return widget ~= nil and widget:getClassName() == "UITextEdit" and widget:isEditable()
end

-- A key that reached the background: a module's action runs.
function KeyBindings.onKeyPress(code, modifiers)
  local combo = KeyBindings.comboName(code, modifiers)
  local id = KeyBindings.actionFor(combo)
  local action = id and byId[id]
  if not action or not action.handler then return false end
  local key = combo:gsub("^Shift%+", "")
  if bit.band(modifiers, Modifiers.Ctrl + Modifiers.Alt) == 0 and (#key == 1 or key == "Space") and typingText() then
    return false
  end
  action.handler()
  return true
end

function KeyBindings.init()
  local background = Client.getBackground()
  if background then
    background.onKeyPress = function(_, code, modifiers) return KeyBindings.onKeyPress(code, modifiers) end
  end
end

function KeyBindings.terminate()
  KeyBindings.close()
  local background = Client.getBackground()
  if background then background.onKeyPress = nil end
end

-- The key bindings window.
local window

function KeyBindings.getWindow() return window end

function KeyBindings.close()
  if window then
    window:destroy()
    window = nil
  end
end

-- Only keys bound once are kept (a settings file edited by hand may hold one
-- twice): the later place of a repeated key is cleared.
function KeyBindings.accept()
  local seen = {}
  for _, action in ipairs(KeyBindings.actions) do
    for index = 1, 2 do
      local field = window:recursiveGetChildById(action.id .. "Key" .. index)
      local combo = field:getText()
      if combo ~= "" and seen[combo] then field:setText("") end
      seen[combo] = true
    end
  end
  for _, action in ipairs(KeyBindings.actions) do
    for index = 1, 2 do
      KeyBindings.set(action.id, index, window:recursiveGetChildById(action.id .. "Key" .. index):getText())
    end
  end
  Settings.save()
  KeyBindings.close()
end

KeyBindings.HintText = "Click a field and press a key; Backspace clears it."

-- The field of the window that holds the key, other than `except`.
local function fieldWith(combo, except)
  for _, action in ipairs(KeyBindings.actions) do
    for index = 1, 2 do
      local field = window:recursiveGetChildById(action.id .. "Key" .. index)
      if field ~= except and field:getText() == combo then return field, action end
    end
  end
  return nil
end

-- A key is bound once: taken by a field, it leaves the field that had it,
-- and the hint line names both actions.
function KeyBindings.capture(field, combo)
  local hint = window:getChildById("hint")
  local other, action = fieldWith(combo, field)
  if other then
    other:setText("")
    hint:setText(string.format("%s was the key of %s; it is now the key of %s.", combo, action.label,
      field.actionLabel))
    hint:setColor("#ffd070")
  else
    hint:setText(KeyBindings.HintText)
    hint:setColor("#dcdcdc")
  end
  field:setText(combo)
end

-- The field shows no caret: it takes whole keys, not text. Tab and
-- Shift+Tab move through the window's fields as in any dialog.
local function captureField(field)
  field:setEditable(false)
  field:setCursorVisible(false)
  field.onKeyPress = function(widget, code, modifiers)
    if code == Keys.Tab and (modifiers == Modifiers.None or modifiers == Modifiers.Shift) then
      Dialogs.focusNext(window, modifiers == Modifiers.Shift)
      return true
    end
    if modifiers == Modifiers.None and (code == Keys.Backspace or code == Keys.Delete) then
      widget:setText("")
      return true
    end
    local combo = KeyBindings.comboName(code, modifiers)
    if not combo then return false end
    KeyBindings.capture(widget, combo)
    return true
  end
end

function KeyBindings.open()
  if window then
    window:raise()
    return window
  end
  window = g_ui.createWidget("KeyBindingsWindow", Client.getBackground())
  -- A row for each action: modules' actions make the window taller, up to
  -- the background's height.
  local extra = #KeyBindings.actions - KeyBindings.ShippedRows
  if extra > 0 then
    local room = Client.getBackground():getHeight() - 40
    window:setHeight(math.max(window:getHeight(), math.min(window:getHeight() + extra * 24, room)))
  end
  local rows = window:getChildById("rows")
  for _, action in ipairs(KeyBindings.actions) do
    local row = g_ui.createWidget("KeyBindingRow", rows)
    row:setId(action.id .. "Row")
    row:getChildById("label"):setText(action.label)
    for index = 1, 2 do
      local field = row:getChildById("key" .. index)
      field:setId(action.id .. "Key" .. index)
      field.actionLabel = action.label
      field:setText(KeyBindings.get(action.id, index))
      captureField(field)
    end
  end
  window:getChildById("okButton").onClick = function() KeyBindings.accept() return true end
  window:getChildById("cancelButton").onClick = function() KeyBindings.close() return true end
  window:getChildById("defaultsButton").onClick = function()
    for _, action in ipairs(KeyBindings.actions) do
      for index = 1, 2 do window:recursiveGetChildById(action.id .. "Key" .. index):setText(action.keys[index]) end
    end
    return true
  end
  Dialogs.bindKeys(window, KeyBindings.accept, KeyBindings.close)
  window:raise()
  -- The keyboard on the first action's key, through every widget between:
  -- a field focused in its row alone leaves the window on its last button.
  Dialogs.focusWidget(window, window:recursiveGetChildById(KeyBindings.actions[1].id .. "Key1"))
  return window
end
