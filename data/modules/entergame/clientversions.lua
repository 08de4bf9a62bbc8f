-- The client versions the login offers, and what each switches on: the game
-- features of "/gamefeatures.lua" (the table the protocol tests read) and
-- the folder of its game data files, "/things/<version>/".
ClientVersions = { supported = { 1100, 1405 } }

function ClientVersions.isSupported(version)
  for _, known in ipairs(ClientVersions.supported) do
    if known == version then return true end
  end
  return false
end

-- The features whose range holds the version, in the table's order.
function ClientVersions.featuresOf(version, table)
  local features = {}
  for _, row in ipairs(table) do
    local first, last = row[2], row[3]
    if version >= first and (not last or version <= last) then features[#features + 1] = row[1] end
  end
  return features
end

function ClientVersions.loadFeatureTable()
  local ok, result = pcall(dofile, "/gamefeatures.lua")
  if not ok or type(result) ~= "table" then
    g_logger.error("entergame: the game feature table did not load: " .. tostring(result))
    return {}
  end
  return result
end

function ClientVersions.dataDir(version) return "/things/" .. version .. "/" end

-- Sets the game up for the version: its features and its data files. Answers
-- false and why when the game cannot take it.
function ClientVersions.apply(version)
  if not g_game.setClientVersion or not g_game.enableFeature then
    return false, "The game is not available in this build of the client."
  end
  -- The game accepts versions up to its last supported one, which the
  -- client raises to the newest it offers.
  if g_gameConfig and g_gameConfig.setLastSupportedVersion then
    g_gameConfig.setLastSupportedVersion(ClientVersions.supported[#ClientVersions.supported])
  end
  g_game.setClientVersion(version)
  g_game.setProtocolVersion(version)
  for _, feature in ipairs(ClientVersions.featuresOf(version, ClientVersions.loadFeatureTable())) do
    g_game.enableFeature(feature)
  end
  local dir = ClientVersions.dataDir(version)
  if g_things.loadDat and g_resources.fileExists(dir .. "Zerth.dat") then
    if not g_things.loadDat(dir .. "Zerth.dat") then
      return false, "The game data of version " .. version .. " could not be read."
    end
    if g_sprites.loadSpr and not g_sprites.loadSpr(dir .. "Zerth.spr") then
      return false, "The sprites of version " .. version .. " could not be read."
    end
  end
  return true
end
