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

-- Where a player puts a version's files, as the messages name it.
local function folderText(version)
  local dir = g_resources.getWriteDir()
  if dir ~= "" and dir:sub(-1) ~= "/" then dir = dir .. "/" end
  return "things/" .. version .. "/ of your user directory (" .. dir .. "things/" .. version .. "/)"
end

-- Loads the version's game data: the thing-data file and the sprites, or
-- the appearance catalogue of a version that uses one. Answers false and
-- the one message to show when a file is missing or not of that version.
function ClientVersions.loadData(version)
  local dir = ClientVersions.dataDir(version)
  if g_game.isUsingProtobuf() then
    if not g_resources.fileExists(dir .. "catalog-content.json") then
      return false, string.format("The game data of version %d is missing: put its catalog-content.json and "
        .. "the files it names in %s.", version, folderText(version))
    end
    if not g_things.loadAppearances(dir) then
      return false, string.format("The game data in things/%d/ is not of version %d or is damaged: "
        .. "its appearance catalogue could not be read.", version, version)
    end
    return true
  end
  local missing = {}
  for _, name in ipairs({ "Zerth.dat", "Zerth.spr" }) do
    if not g_resources.fileExists(dir .. name) then missing[#missing + 1] = name end
  end
  if #missing > 0 then
    return false, string.format("The game data of version %d is missing: put %s in %s.", version,
      table.concat(missing, " and "), folderText(version))
  end
  if not g_things.loadDat(dir .. "Zerth.dat") then
    return false, string.format("The game data in things/%d/ is not of version %d or is damaged: "
      .. "Zerth.dat could not be read.", version, version)
  end
  if not g_sprites.loadSpr(dir .. "Zerth.spr") then
    return false, string.format("The game data in things/%d/ is not of version %d or is damaged: "
      .. "Zerth.spr could not be read.", version, version)
  end
  return true
end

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
  return ClientVersions.loadData(version)
end
