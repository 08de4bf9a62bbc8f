-- The battle list: the creatures the map shows, nearest first, each with
-- its health. A left click attacks, a right click follows.
BattleList = {}

local list
local refreshEvent
local rows = {}
local RefreshMs = 250

-- The creatures to list from the map's spectators: the local player left
-- out, nearest first, then by name.
function BattleList.order(creatures, center)
  local entries = {}
  for _, creature in ipairs(creatures) do
    if not creature:isLocalPlayer() then
      local pos = creature:getPosition()
      local distance = math.max(math.abs(pos.x - center.x), math.abs(pos.y - center.y))
      entries[#entries + 1] = { creature = creature, distance = distance, name = creature:getName() }
    end
  end
  table.sort(entries, function(a, b)
    if a.distance ~= b.distance then return a.distance < b.distance end
    return a.name < b.name
  end)
  local ordered = {}
  for i, entry in ipairs(entries) do ordered[i] = entry.creature end
  return ordered
end

function BattleList.getRows() return rows end

local function healthColor(percent)
  if percent > 60 then return "#40c040" end
  if percent > 30 then return "#d0c030" end
  return "#d04030"
end

function BattleList.show(creatures)
  if not list then return end
  for i, creature in ipairs(creatures) do
    local row = rows[i]
    if not row then
      row = g_ui.createWidget("BattleRow", list)
      rows[i] = row
      row.onMouseRelease = function(widget, _, button)
        if not widget.creature then return false end
        if button == MouseButtons.Left then g_game.attack(widget.creature) else g_game.follow(widget.creature) end
        return true
      end
    end
    -- Only what changed is set: each setter relays out or repaints the interface.
    if row.creature ~= creature then
      row.creature = creature
      row.shown = {}
      row:getChildById("creature"):setCreature(creature)
    end
    local shown = row.shown
    local name = creature:getName()
    if shown.name ~= name then
      shown.name = name
      row:getChildById("name"):setText(name)
    end
    local percent = math.floor(creature:getHealthPercent())
    if shown.percent ~= percent then
      shown.percent = percent
      local bar = row:getChildById("health")
      bar:setWidth(percent)
      bar:setBackgroundColor(healthColor(percent))
    end
    local attacking = g_game.getAttackingCreature and g_game.getAttackingCreature() == creature or false
    if shown.attacking ~= attacking then
      shown.attacking = attacking
      row:setBorderWidth(attacking and 1 or 0)
      row:setBorderColor("#ff4040")
    end
  end
  for i = #rows, #creatures + 1, -1 do
    rows[i]:destroy()
    rows[i] = nil
  end
end

function BattleList.refresh()
  local player = g_game.getLocalPlayer()
  local map = GameScreen.getMap()
  if not g_game.isOnline() or not player or not map then
    BattleList.show({})
    return
  end
  BattleList.show(BattleList.order(map:getSpectators(false), player:getPosition()))
end

function BattleList.start()
  BattleList.stop()
  refreshEvent = g_dispatcher.cycleEvent(BattleList.refresh, RefreshMs)
end

function BattleList.stop()
  if refreshEvent then
    refreshEvent:cancel()
    refreshEvent = nil
  end
  BattleList.show({})
end

function BattleList.init(widget) list = widget end

function BattleList.terminate()
  BattleList.stop()
  rows = {}
  list = nil
end
