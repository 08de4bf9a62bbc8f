-- The side panels' player state: the health and mana bars, the inventory
-- slots and the skills, kept up to date from the local player's events.
SidePanel = {}

local root
-- The inventory slots, by slot number, and where each sits in the 3 × 4 grid.
SidePanel.slots = {
  { slot = 1, name = "head", column = 2, row = 1 },
  { slot = 2, name = "necklace", column = 1, row = 1 },
  { slot = 3, name = "backpack", column = 3, row = 1 },
  { slot = 4, name = "armor", column = 2, row = 2 },
  { slot = 5, name = "right hand", column = 3, row = 2 },
  { slot = 6, name = "left hand", column = 1, row = 2 },
  { slot = 7, name = "legs", column = 2, row = 3 },
  { slot = 8, name = "feet", column = 2, row = 4 },
  { slot = 9, name = "ring", column = 1, row = 3 },
  { slot = 10, name = "ammunition", column = 3, row = 3 },
}

SidePanel.skillNames = { [0] = "Fist", "Club", "Sword", "Axe", "Distance", "Shielding", "Fishing" }

local slotWidgets = {}
local skillRows = {}

-- The width of a bar's fill for value of maximum, inside `inner` pixels.
function SidePanel.fillWidth(value, maximum, inner)
  if not maximum or maximum <= 0 or not value or value <= 0 then return 0 end
  return math.floor(inner * math.min(value, maximum) / maximum)
end

local function setBar(id, value, maximum, color)
  if not root then return end
  local bar = root:recursiveGetChildById(id)
  local fill = bar:getChildById("fill")
  fill:setBackgroundColor(color)
  fill:setWidth(SidePanel.fillWidth(value, maximum, bar:getWidth() - 2))
  bar:getChildById("value"):setText(string.format("%d / %d", value or 0, maximum or 0))
  bar.value, bar.maximum = value, maximum
end

function SidePanel.setHealth(health, maxHealth) setBar("healthBar", health, maxHealth, "#c03030") end
function SidePanel.setMana(mana, maxMana) setBar("manaBar", mana, maxMana, "#3050d0") end

function SidePanel.getSlotWidget(slot) return slotWidgets[slot] end

function SidePanel.setInventoryItem(slot, item)
  local widget = slotWidgets[slot]
  if not widget then return end
  if item then widget:setItem(item) else widget:clearItem() end
end

local function skillRow(key)
  if skillRows[key] or not root then return skillRows[key] end
  skillRows[key] = g_ui.createWidget("SkillRow", root:recursiveGetChildById("skills"))
  return skillRows[key]
end

function SidePanel.setSkill(key, label, value)
  local row = skillRow(key)
  if row then row:setText(string.format("%-14s %s", label, tostring(value))) end
end

function SidePanel.getSkillText(key) return skillRows[key] and skillRows[key]:getText() end

-- Everything shown from the player as it is now.
function SidePanel.refresh(player)
  if not player then return end
  SidePanel.setHealth(player:getHealth(), player:getMaxHealth())
  SidePanel.setMana(player:getMana(), player:getMaxMana())
  SidePanel.setSkill("level", "Level", player:getLevel())
  SidePanel.setSkill("experience", "Experience", player:getExperience())
  SidePanel.setSkill("magic", "Magic level", player:getMagicLevel())
  for skill = 0, 6 do SidePanel.setSkill("skill" .. skill, SidePanel.skillNames[skill], player:getSkillLevel(skill)) end
  SidePanel.setSkill("capacity", "Capacity", player:getFreeCapacity())
  SidePanel.setSkill("speed", "Speed", player:getSpeed())
  for _, entry in ipairs(SidePanel.slots) do SidePanel.setInventoryItem(entry.slot, player:getInventoryItem(entry.slot)) end
end

-- The local player's events; set on the class, so a new session's player has them.
local events = {
  onHealthChange = function(_, health, maxHealth) SidePanel.setHealth(health, maxHealth) end,
  onManaChange = function(_, mana, maxMana) SidePanel.setMana(mana, maxMana) end,
  onLevelChange = function(_, level) SidePanel.setSkill("level", "Level", level) end,
  onExperienceChange = function(_, value) SidePanel.setSkill("experience", "Experience", value) end,
  onMagicLevelChange = function(_, level) SidePanel.setSkill("magic", "Magic level", level) end,
  onSkillChange = function(_, skill, level)
    if SidePanel.skillNames[skill] then SidePanel.setSkill("skill" .. skill, SidePanel.skillNames[skill], level) end
  end,
  onFreeCapacityChange = function(_, value) SidePanel.setSkill("capacity", "Capacity", value) end,
  onSpeedChange = function(_, value) SidePanel.setSkill("speed", "Speed", value) end,
  onInventoryChange = function(_, slot, item) SidePanel.setInventoryItem(slot, item) end,
}

function SidePanel.init(gameRoot)
  root = gameRoot
  local inventory = root:recursiveGetChildById("inventory")
  for _, entry in ipairs(SidePanel.slots) do
    local widget = g_ui.loadUIFromString(string.format(
      "ItemSlot\n  id: slot%d\n  anchors.top: parent.top\n  anchors.left: parent.left\n  margin-top: %d\n  margin-left: %d\n",
      entry.slot, (entry.row - 1) * 37, 18 + (entry.column - 1) * 52), inventory)
    widget.inventorySlot = entry.slot
    slotWidgets[entry.slot] = widget
  end
  for name, handler in pairs(events) do LocalPlayer[name] = handler end
  SidePanel.setHealth(0, 0)
  SidePanel.setMana(0, 0)
end

function SidePanel.terminate()
  for name in pairs(events) do LocalPlayer[name] = nil end
  slotWidgets, skillRows = {}, {}
  root = nil
end
