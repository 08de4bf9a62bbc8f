-- The login servers the client knows, with their game servers' RSA public
-- keys: the player's own in "servers.ini" of the user directory (one section
-- a server, named as the login window shows it), then the default of the
-- work directory's "config.ini" (its [login] section). Each entry has
-- `server` (as typed in the login window), `port`, `rsaModulus` and
-- `rsaExponent` (decimal; the exponent is 65537 when absent).
LoginServers = {}

LoginServers.UserFile = "servers.ini"
LoginServers.ConfigFile = "config.ini"
LoginServers.DefaultExponent = "65537"

-- A file larger than this, or with more sections, is not read further: the
-- files are small, and a damaged one must not hold the login window.
local MaxFileBytes = 256 * 1024
local MaxSections = 256
-- A 16384-bit modulus has 4933 decimal digits.
local MaxKeyDigits = 5000

local function trim(text) return (text:gsub("^%s+", ""):gsub("%s+$", "")) end

-- The sections of an INI text in their order: { name = ..., values = { key = value } }.
-- Comments start with ";" or "#"; a line outside any section is ignored.
function LoginServers.parseIni(text)
  local sections = {}
  local current
  if type(text) ~= "string" then return sections end
  if #text > MaxFileBytes then text = text:sub(1, MaxFileBytes) end
  for line in (text .. "\n"):gmatch("([^\r\n]*)\r?\n") do
    line = trim(line)
    local name = line:match("^%[(.-)%]$")
    if name then
      if #sections >= MaxSections then break end
      current = { name = trim(name), values = {} }
      sections[#sections + 1] = current
    elseif current and line ~= "" and not line:match("^[;#]") then
      local key, value = line:match("^([^=]-)%s*=%s*(.*)$")
      if key and key ~= "" then current.values[trim(key)] = value end
    end
  end
  return sections
end

local function isDecimal(text, maxDigits)
  return type(text) == "string" and #text >= 1 and #text <= maxDigits and text:match("^%d+$") ~= nil
end

-- An entry of a section, with `problem` set when its key cannot be used.
local function makeEntry(name, values, source)
  local entry = {
    name = name,
    source = source,
    server = trim(values.server or ""),
    port = trim(values.port or ""),
    rsaModulus = trim(values.rsaModulus or ""),
    rsaExponent = trim(values.rsaExponent or ""),
  }
  if entry.rsaExponent == "" then entry.rsaExponent = LoginServers.DefaultExponent end
  if entry.rsaModulus == "" then
    entry.problem = "has no rsaModulus"
  elseif not isDecimal(entry.rsaModulus, MaxKeyDigits) or entry.rsaModulus:match("^0+$") then
    entry.problem = "has an rsaModulus that is not a decimal number"
  elseif not isDecimal(entry.rsaExponent, 20) or entry.rsaExponent:match("^0+$") then
    entry.problem = "has an rsaExponent that is not a decimal number"
  end
  return entry
end

-- The entries of the user's file text and of the config text, the user's first.
-- Sections without a server name no login server and are left out.
function LoginServers.fromTexts(userText, configText)
  local entries = {}
  for _, section in ipairs(LoginServers.parseIni(userText)) do
    local entry = makeEntry(section.name, section.values, LoginServers.UserFile)
    if entry.server ~= "" then entries[#entries + 1] = entry end
  end
  for _, section in ipairs(LoginServers.parseIni(configText)) do
    if section.name == "login" then
      local entry = makeEntry("default", section.values, LoginServers.ConfigFile)
      if entry.server ~= "" then entries[#entries + 1] = entry end
      break
    end
  end
  return entries
end

-- The texts of the two files; a missing or unreadable file is empty.
function LoginServers.readUserText()
  local file = "/" .. LoginServers.UserFile
  if not g_resources.fileExists(file) then return "" end
  local ok, text = pcall(g_resources.readFileContents, file)
  if not ok then
    g_logger.warning("entergame: " .. LoginServers.UserFile .. " could not be read: " .. tostring(text))
    return ""
  end
  return text
end

function LoginServers.readConfigText()
  if not g_resources.fileExistsInWorkDir(LoginServers.ConfigFile) then return "" end
  local ok, text = pcall(g_resources.readFileContentsFromWorkDir, LoginServers.ConfigFile)
  return ok and text or ""
end

function LoginServers.entries()
  return LoginServers.fromTexts(LoginServers.readUserText(), LoginServers.readConfigText())
end

-- The config file's default login server, to offer in an empty login window.
function LoginServers.default()
  for _, entry in ipairs(LoginServers.fromTexts("", LoginServers.readConfigText())) do return entry end
  return nil
end

-- Where the player's file is, as a path the player can find.
function LoginServers.userFilePath()
  local dir = g_resources.getWriteDir()
  if dir == "" then return LoginServers.UserFile end
  if dir:sub(-1) ~= "/" then dir = dir .. "/" end
  return dir .. LoginServers.UserFile
end

local function sameAddress(a, b)
  return a and b and a.host:lower() == b.host:lower() and a.port == b.port and a.httpOnly == b.httpOnly and a.path == b.path
end

-- The entry whose server and port are the ones typed, or nil.
function LoginServers.find(serverText, portText, entries)
  local wanted = ServerAddress.parse(serverText, portText)
  if not wanted then return nil end
  for _, entry in ipairs(entries or LoginServers.entries()) do
    if sameAddress(ServerAddress.parse(entry.server, entry.port), wanted) then return entry end
  end
  return nil
end

-- The line the login window shows under the server: whose key a login uses.
function LoginServers.describe(entry)
  if not entry then
    return "No key known for this server: add it to " .. LoginServers.UserFile .. " in your user directory."
  end
  local where = entry.source == LoginServers.ConfigFile and "the default in " .. LoginServers.ConfigFile
    or '"' .. entry.name .. '" in ' .. LoginServers.UserFile
  if entry.problem then return "The key of " .. where .. " " .. entry.problem .. "." end
  return "Server key: " .. where .. "."
end

-- Sets the entry's key for the game login; answers false and what to tell
-- the player when there is no key to use.
function LoginServers.applyKey(entry)
  if not entry then
    return false, "No key is known for this login server, so the game login cannot be encrypted. Add a section "
      .. "with its server, port, rsaModulus and rsaExponent to " .. LoginServers.userFilePath()
      .. " (see README.md), then log in again."
  end
  local where = entry.source == LoginServers.ConfigFile and LoginServers.ConfigFile
    or '"' .. entry.name .. '" in ' .. LoginServers.UserFile
  if entry.problem then return false, "The key of " .. where .. " " .. entry.problem .. ": mend it and log in again." end
  g_crypt.rsaSetPublicKey(entry.rsaModulus, entry.rsaExponent)
  if g_crypt.rsaGetSize() <= 0 then
    return false, "The key of " .. where .. " is not a usable RSA key: mend it and log in again."
  end
  return true
end
