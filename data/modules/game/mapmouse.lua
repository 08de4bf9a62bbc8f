-- The mouse on the map and on item slots. On the map a left click walks
-- there, Shift and a left click (or Ctrl and a right click) looks, a right
-- click uses the top thing (a container opens, a creature is attacked).
-- A thing is dragged from the map or a slot and dropped on the map or a slot
-- to move it.
MapMouse = {}

-- What a drag carries: the thing and where it came from. A drag ends with
-- the button's release, which the drop takes: the release reaches no
-- widget's onMouseRelease, so the next click is a click like any other.
local dragged

function MapMouse.getDragged() return dragged end

-- A click's modifiers are those its event carries (g_ui.getInputEventModifiers):
-- by the time the release is handled a quick Shift may already be up.
local function isShift(modifiers) return bit.band(modifiers, Modifiers.Shift) ~= 0 end
local function isCtrl(modifiers) return bit.band(modifiers, Modifiers.Ctrl) ~= 0 end

-- Uses a thing as a right click does: a container opens in a window of its
-- own, anything else is used.
function MapMouse.use(thing, parentContainer)
  if not thing then return false end
  if thing:isItem() and thing:isContainer() then
    g_game.open(thing, parentContainer)
  else
    g_game.use(thing)
  end
  return true
end

-- What a click on the map means: "look", "use", "attack" or "walk", and the thing or position.
function MapMouse.decide(tile, position, button, modifiers, player)
  if button == MouseButtons.Left and isShift(modifiers) or button == MouseButtons.Right and isCtrl(modifiers) then
    return "look", tile and tile:getTopLookThing()
  end
  if button == MouseButtons.Right then
    local creature = tile and tile:getTopCreature()
    if creature and not creature:isLocalPlayer() then return "attack", creature end
    return "use", tile and tile:getTopUseThing()
  end
  if button == MouseButtons.Left and position and player then return "walk", position end
  return nil
end

function MapMouse.onMapRelease(map, mousePos, button)
  if not g_game.isOnline() then return false end
  local position = map:getPosition(mousePos)
  local tile = map:getTile(mousePos)
  local action, target = MapMouse.decide(tile, position and position.x and position or nil, button,
    g_ui.getInputEventModifiers(), g_game.getLocalPlayer())
  if not action or not target then return false end
  if action == "look" then
    g_game.look(target, false)
  elseif action == "attack" then
    g_game.attack(target)
  elseif action == "use" then
    MapMouse.use(target, nil)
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

local function startDrag(thing)
  if not thing or not g_game.isOnline() then return false end
  if GameScreen.refuseInReplay() then return false end
  dragged = thing
  return true
end

local function endDrag()
  dragged = nil
  return true
end

local function drop(widget, mousePos)
  if not dragged then return false end
  local position = MapMouse.dropPosition(widget, mousePos)
  if not position or not position.x then return false end
  local count = dragged:isItem() and math.max(1, dragged:getCount()) or 1
  g_game.move(dragged, position, count)
  return true
end

function MapMouse.bindMap(map)
  map.onMouseRelease = MapMouse.onMapRelease
  map.onDragEnter = function(widget, mousePos)
    local tile = widget:getTile(mousePos)
    return startDrag(tile and tile:getTopMoveThing())
  end
  map.onDragLeave = function() return endDrag() end
  map.onDrop = function(widget, _, mousePos) return drop(widget, mousePos) end
end

-- An inventory or container slot: drag its item out, drop things on it,
-- use it with a right click and look at it with Shift and a left click.
function MapMouse.bindItemWidget(slot)
  slot.onDragEnter = function(widget) return startDrag(widget:getItem()) end
  slot.onDragLeave = function() return endDrag() end
  slot.onDrop = function(widget, _, mousePos) return drop(widget, mousePos) end
  slot.onMouseRelease = function(widget, _, button)
    local item = widget:getItem()
    if not item or not g_game.isOnline() then return false end
    local modifiers = g_ui.getInputEventModifiers()
    if button == MouseButtons.Left and isShift(modifiers) or button == MouseButtons.Right and isCtrl(modifiers) then
      g_game.look(item, false)
    elseif button == MouseButtons.Right then
      MapMouse.use(item, widget.container)
    end
    return true
  end
end
