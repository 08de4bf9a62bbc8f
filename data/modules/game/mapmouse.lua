-- The mouse on the map and on item slots. On the map a left click walks
-- there, Shift and a left click (or Ctrl and a right click) looks, and a
-- right click opens a menu of what can be done with the thing under the
-- mouse; with the setting "classicControl" a right click uses it at once (a
-- container opens, a creature is attacked), as it did before the menu.
-- A thing is dragged from the map or a slot and dropped on the map or a slot
-- to move it; a stack asks how many of it (Ctrl moves it whole).
MapMouse = {}

MapMouse.ClassicSetting = "classicControl"

-- What a drag carries: the thing and where it came from. A drag ends with
-- the button's release, which the drop takes: the release reaches no
-- widget's onMouseRelease, so the next click is a click like any other.
local dragged
-- The dragged thing drawn under the mouse while the drag lasts.
local ghost
-- An action that waits for the player to click its target: "useWith" or
-- "trade", and the item.
local pending

function MapMouse.getDragged() return dragged end
function MapMouse.getGhost() return ghost end
function MapMouse.getPending() return pending end

-- A click's modifiers are those its event carries (g_ui.getInputEventModifiers):
-- by the time the release is handled a quick Shift may already be up.
local function isShift(modifiers) return bit.band(modifiers, Modifiers.Shift) ~= 0 end
local function isCtrl(modifiers) return bit.band(modifiers, Modifiers.Ctrl) ~= 0 end

function MapMouse.isClassic() return Settings.getBool(MapMouse.ClassicSetting, false) end

-- Uses a thing as a right click does: a container opens in a window of its
-- own, anything else is used.
function MapMouse.use(thing)
  if not thing then return false end
  if thing:isItem() and thing:isContainer() then
    g_game.open(thing, nil)
  else
    g_game.use(thing)
  end
  return true
end

-- The next left click picks the target of `kind` ("useWith" or "trade").
function MapMouse.startPending(kind, item)
  pending = { kind = kind, item = item }
  local tab = Console.getCurrentTab()
  Console.addLine(tab and tab.name or Console.DefaultTab, kind == "trade" and "Click the player to trade with."
    or "Click what to use it with.")
end

-- Answers whether a pending action took the click on `target` (a thing).
local function finishPending(target)
  local action = pending
  pending = nil
  if not action or not target then return action ~= nil end
  if action.kind == "trade" then
    if target:isCreature() and target:isPlayer() and not target:isLocalPlayer() then
      g_game.requestTrade(action.item, target)
    end
  else
    g_game.useWith(action.item, target)
  end
  return true
end

-- Opens the private conversation with a player and puts the keyboard on the line.
local function messageTo(name)
  if Console.addTab(name, nil, true) then Console.selectTab(name) end
  local input = Console.getInput()
  if input then input:focus() end
end

-- The menu's entries for a thing to look at, an item to use and a creature,
-- any of them absent; in the order the menu shows them.
function MapMouse.menuEntries(lookThing, useThing, creature)
  local entries = {}
  local function add(text, action) entries[#entries + 1] = { text = text, action = action } end
  if lookThing then add("Look", function() g_game.look(lookThing, false) end) end
  if useThing and useThing:isItem() then
    if useThing:isContainer() then
      add("Open", function() MapMouse.use(useThing) end)
    elseif useThing:isMultiUse() then
      add("Use with ...", function() MapMouse.startPending("useWith", useThing) end)
    else
      add("Use", function() MapMouse.use(useThing) end)
    end
    if useThing:isRotateable() then add("Rotate", function() g_game.rotate(useThing) end) end
    if useThing:isPickupable() then add("Trade with ...", function() MapMouse.startPending("trade", useThing) end) end
  end
  if creature and not creature:isLocalPlayer() then
    local attacking = g_game.getAttackingCreature() == creature
    add(attacking and "Stop attack" or "Attack", function()
      if attacking then g_game.cancelAttack() else g_game.attack(creature) end
    end)
    local following = g_game.getFollowingCreature() == creature
    add(following and "Stop follow" or "Follow", function()
      if following then g_game.cancelFollow() else g_game.follow(creature) end
    end)
    if creature:isPlayer() then
      local name = creature:getName()
      add("Message to " .. name, function() messageTo(name) end)
    end
  end
  return entries
end

-- What a click on the map means: "look", "menu", "use", "attack" or "walk", and the thing or position.
function MapMouse.decide(tile, position, button, modifiers, player, classic)
  if button == MouseButtons.Left and isShift(modifiers) or button == MouseButtons.Right and isCtrl(modifiers) then
    return "look", tile and tile:getTopLookThing()
  end
  if button == MouseButtons.Right then
    if not classic then return "menu", tile end
    local creature = tile and tile:getTopCreature()
    if creature and not creature:isLocalPlayer() then return "attack", creature end
    return "use", tile and tile:getTopUseThing()
  end
  if button == MouseButtons.Left and position and player then return "walk", position end
  return nil
end

local function openMenu(entries, mousePos)
  if GameScreen.refuseInReplay() then return true end
  PopupMenu.open(entries, mousePos)
  return true
end

function MapMouse.onMapRelease(map, mousePos, button)
  if not g_game.isOnline() then return false end
  local tile = map:getTile(mousePos)
  if pending then
    if button ~= MouseButtons.Left then pending = nil return true end
    return finishPending(tile and (tile:getTopCreature() or tile:getTopMultiUseThing()))
  end
  local position = map:getPosition(mousePos)
  local action, target = MapMouse.decide(tile, position and position.x and position or nil, button,
    g_ui.getInputEventModifiers(), g_game.getLocalPlayer(), MapMouse.isClassic())
  if not action or not target then return false end
  if action == "look" then
    g_game.look(target, false)
  elseif action == "menu" then
    return openMenu(MapMouse.menuEntries(target:getTopLookThing(), target:getTopUseThing(), target:getTopCreature()),
      mousePos)
  elseif action == "attack" then
    g_game.attack(target)
  elseif action == "use" then
    MapMouse.use(target)
  else
    g_game.getLocalPlayer():autoWalk(target, false)
  end
  return true
end

-- Where a drop onto a widget puts a thing: a map tile, an inventory slot
-- ({ x = 65535, y = slot, z = 0 }) or a container's slot.
function MapMouse.dropPosition(widget, mousePos)
  if widget.inventorySlot then return { x = 65535, y = widget.inventorySlot, z = 0 } end
  if widget.container then return widget.container:getSlotPosition(widget.containerIndex) end
  if widget.getTile then return widget:getPosition(mousePos) end
  return nil
end

local function destroyGhost()
  if ghost and not ghost:isDestroyed() then ghost:destroy() end
  ghost = nil
end

local function moveGhost(mousePos)
  if ghost then ghost:setPosition({ x = mousePos.x - ghost:getWidth() / 2, y = mousePos.y - ghost:getHeight() / 2 }) end
  return false
end

local function startDrag(thing, mousePos)
  if not thing or not g_game.isOnline() then return false end
  if GameScreen.refuseInReplay() then return false end
  dragged = thing
  destroyGhost()
  if thing:isItem() then
    ghost = g_ui.createWidget("DragGhost", g_ui.getRootWidget())
    ghost:setItem(thing)
  elseif thing:isCreature() then
    ghost = g_ui.createWidget("DragGhostCreature", g_ui.getRootWidget())
    ghost:setCreature(thing)
  end
  moveGhost(mousePos)
  return true
end

local function endDrag()
  dragged = nil
  destroyGhost()
  return true
end

-- How many of a stack to move: a stack of more than one asks, unless Ctrl
-- is held to move it whole.
local function drop(widget, mousePos)
  if not dragged then return false end
  local position = MapMouse.dropPosition(widget, mousePos)
  if not position or not position.x then return false end
  local thing = dragged
  local count = thing:isItem() and math.max(1, thing:getCount()) or 1
  if count > 1 and thing:isStackable() and not isCtrl(g_ui.getInputEventModifiers()) then
    CountDialog.open(count, function(chosen) g_game.move(thing, position, chosen) end)
  else
    g_game.move(thing, position, count)
  end
  return true
end

function MapMouse.bindMap(map)
  map.onMouseRelease = MapMouse.onMapRelease
  map.onDragEnter = function(widget, mousePos)
    local tile = widget:getTile(mousePos)
    return startDrag(tile and tile:getTopMoveThing(), mousePos)
  end
  map.onDragMove = function(_, mousePos) return moveGhost(mousePos) end
  map.onDragLeave = function() return endDrag() end
  map.onDrop = function(widget, _, mousePos) return drop(widget, mousePos) end
end

-- An inventory or container slot: drag its item out, drop things on it,
-- open the menu with a right click (or use it at once, with the setting)
-- and look at it with Shift and a left click.
function MapMouse.bindItemWidget(slot)
  slot.onDragEnter = function(widget, mousePos) return startDrag(widget:getItem(), mousePos) end
  slot.onDragMove = function(_, mousePos) return moveGhost(mousePos) end
  slot.onDragLeave = function() return endDrag() end
  slot.onDrop = function(widget, _, mousePos) return drop(widget, mousePos) end
  slot.onMouseRelease = function(widget, mousePos, button)
    local item = widget:getItem()
    if pending then
      if button ~= MouseButtons.Left then pending = nil return true end
      return finishPending(item)
    end
    if not item or not g_game.isOnline() then return false end
    local modifiers = g_ui.getInputEventModifiers()
    if button == MouseButtons.Left and isShift(modifiers) or button == MouseButtons.Right and isCtrl(modifiers) then
      g_game.look(item, false)
    elseif button == MouseButtons.Right then
      if not MapMouse.isClassic() then return openMenu(MapMouse.menuEntries(item, item, nil), mousePos) end
      MapMouse.use(item)
    end
    return true
  end
end

function MapMouse.terminate()
  endDrag()
  pending = nil
  PopupMenu.close()
end
