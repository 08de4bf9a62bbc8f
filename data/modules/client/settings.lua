-- The player's settings, kept in the user directory through g_configs
-- ("/settings.qvml", loaded by init.lua). Values are text in the file; these
-- helpers read them back as booleans and bounded numbers, so a hand-edited
-- or damaged value falls back to the default instead of breaking a module.
Settings = {}

local function store() return g_configs.getSettings() end

function Settings.get(key, default)
  local settings = store()
  local value = settings and settings:getValue(key) or ""
  if value == "" then return default end
  return value
end

function Settings.getBool(key, default)
  local value = Settings.get(key)
  if value == "true" then return true end
  if value == "false" then return false end
  return default
end

-- A whole number between low and high; anything else gives the default.
function Settings.getNumber(key, default, low, high)
  local value = tonumber(Settings.get(key, ""))
  if not value or value ~= math.floor(value) or (low and value < low) or (high and value > high) then
    return default
  end
  return value
end

function Settings.set(key, value)
  local settings = store()
  if not settings then return end
  if value == nil then
    settings:remove(key)
  else
    settings:setValue(key, tostring(value))
  end
end

function Settings.getList(key)
  local settings = store()
  return settings and settings:getList(key) or {}
end

function Settings.setList(key, list)
  local settings = store()
  if settings then settings:setList(key, list) end
end

function Settings.save()
  g_configs.saveSettings()
end
