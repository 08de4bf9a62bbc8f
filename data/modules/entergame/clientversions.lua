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

-- From this version on a version's game data may come as an asset catalogue.
ClientVersions.FirstCatalogueVersion = 1281
ClientVersions.CatalogueIndex = "catalog-content.json"
-- The appearances file whose flags overlay the thing types of a thing-data
-- file, when one lies beside it (the loader adds the extension).
ClientVersions.AppearancesOverlay = "appearances"

-- The thing-data and sprite files are in use where the version could take an
-- asset catalogue.
local DatWithAppearances = GameFeature.GameDatWithAppearances

-- Loads the thing-data and sprite files: true; or false and the names missing;
-- or false, nil and the file that did not load.
local function fileData(dir)
  local missing = {}
  for _, name in ipairs({ "Zerth.dat", "Zerth.spr" }) do
    if not g_resources.fileExists(dir .. name) then missing[#missing + 1] = name end
  end
  if #missing > 0 then return false, missing end
  if not g_things.loadDat(dir .. "Zerth.dat") then return false, nil, "Zerth.dat" end
  if not g_sprites.loadSpr(dir .. "Zerth.spr") then return false, nil, "Zerth.spr" end
  return true
end

-- The thing-data files of a version before the asset catalogues.
local function loadFiles(version, dir)
  local ok, missing, broken = fileData(dir)
  if ok then
    g_logger.info(string.format("Version %d reads its game data from Zerth.dat and Zerth.spr in %s", version, dir))
    return true
  end
  if missing then
    return false, string.format("The game data of version %d is missing: put %s in %s.", version,
      table.concat(missing, " and "), folderText(version))
  end
  return false, string.format("The game data in things/%d/ is not of version %d or is damaged: "
    .. "%s could not be read.", version, version, broken)
end

-- A version that may take an asset catalogue reads what its folder holds: the
-- catalogue when its index is there, else the thing-data files (with the flags
-- of an appearances file beside them laid over their item types).
local function loadEitherForm(version, dir)
  local both = string.format("put its asset catalogue (%s and the files it names) or its Zerth.dat and "
    .. "Zerth.spr in %s", ClientVersions.CatalogueIndex, folderText(version))
  if g_resources.fileExists(dir .. ClientVersions.CatalogueIndex) then
    g_game.disableFeature(DatWithAppearances)
    if not g_things.loadAppearances(dir) then
      return false, string.format("The game data in things/%d/ is not of version %d or is damaged: its asset "
        .. "catalogue could not be read. To play %d, %s.", version, version, version, both)
    end
    g_logger.info(string.format("Version %d reads its game data from the asset catalogue in %s", version, dir))
    return true
  end
  g_game.enableFeature(DatWithAppearances)
  local ok, missing, broken = fileData(dir)
  if not ok and missing and #missing == 2 then
    return false, string.format("The game data of version %d is missing: %s.", version, both)
  end
  if not ok then
    local what = missing and ("lacks " .. table.concat(missing, " and ")) or (broken .. " could not be read")
    return false, string.format("The game data in things/%d/ is not of version %d or is damaged: %s. To play "
      .. "%d, %s.", version, version, what, version, both)
  end
  local overlayFile = ClientVersions.AppearancesOverlay .. ".dat"
  local overlay = g_resources.fileExists(dir .. overlayFile)
  if overlay and not g_things.loadAppearances(dir .. ClientVersions.AppearancesOverlay) then
    return false, string.format("The game data in things/%d/ is not of version %d or is damaged: %s could "
      .. "not be read. To play %d, %s.", version, version, overlayFile, version, both)
  end
  g_logger.info(string.format("Version %d reads its game data from Zerth.dat and Zerth.spr in %s%s", version, dir,
    overlay and (" with the flags of " .. overlayFile) or ""))
  return true
end

-- Loads the version's game data. Answers false and the one message to show
-- when a file is missing or not of that version.
function ClientVersions.loadData(version)
  local dir = ClientVersions.dataDir(version)
  if version >= ClientVersions.FirstCatalogueVersion then return loadEitherForm(version, dir) end
  return loadFiles(version, dir)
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
