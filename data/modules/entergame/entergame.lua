-- The login window: account or e-mail, the hidden password, the login
-- server and port, the client version and the "remember" choice. The login
-- goes through LoginHttp, which answers with EnterGame.loginSuccess or
-- EnterGame.loginFailed; a success opens the character list.
EnterGame = {}

local window
local waitBox
local requestId = 0
-- The login in flight: what the character list needs to enter the game.
local pending

function EnterGame.getWindow() return window end
function EnterGame.getWaitBox() return waitBox end

local function field(id) return window:getChildById(id) end

local function closeWaitBox()
  if waitBox then
    waitBox:destroy()
    waitBox = nil
  end
end

-- The remembered password is kept only in the engine's encrypted form, and
-- only while the player chose to remember it.
function EnterGame.rememberedPassword()
  local stored = Settings.get("encryptedPassword", "")
  if stored == "" then return "" end
  return g_crypt.decrypt(stored, true)
end

function EnterGame.storeCredentials(values)
  Settings.set("account", values.account)
  Settings.set("server", values.server)
  Settings.set("port", values.port)
  Settings.set("clientVersion", values.version)
  Settings.set("rememberPassword", values.remember)
  if values.remember and values.password ~= "" then
    Settings.set("encryptedPassword", g_crypt.encrypt(values.password, true))
  else
    Settings.set("encryptedPassword", nil)
  end
  Settings.save()
end

local function updateEncryptionNotice()
  field("unencryptedLabel"):setVisible(ServerAddress.isUnencrypted(field("serverEdit"):getText()))
end

-- Under the server: whose key the game login will use, or where to add one.
function EnterGame.updateServerKey()
  if not window then return end
  local server, port = field("serverEdit"):getText(), field("portEdit"):getText()
  local text = ""
  if ServerAddress.parse(server, port) then text = LoginServers.describe(LoginServers.find(server, port)) end
  field("serverKeyLabel"):setText(text)
end

local function onServerChange()
  updateEncryptionNotice()
  EnterGame.updateServerKey()
end

-- What the fields hold now.
function EnterGame.readFields()
  return {
    account = field("accountEdit"):getText(),
    password = field("passwordEdit"):getText(),
    server = field("serverEdit"):getText(),
    port = field("portEdit"):getText(),
    version = tonumber(field("versionEdit"):getText()),
    remember = field("rememberBox"):isChecked(),
  }
end

-- Checks the fields and sends the login; answers false and shows why when
-- something is missing or wrong.
function EnterGame.doLogin()
  local values = EnterGame.readFields()
  local problem
  local address
  if values.account == "" then
    problem = "Enter your account name or e-mail."
  elseif values.password == "" then
    problem = "Enter your password."
  elseif not values.version or not ClientVersions.isSupported(values.version) then
    problem = "Choose a client version: " .. table.concat(ClientVersions.supported, " or ") .. "."
  else
    address, problem = ServerAddress.parse(values.server, values.port)
  end
  if problem then
    Dialogs.message("Log in", problem)
    return false
  end
  EnterGame.storeCredentials(values)
  -- A login still in flight is dropped, so it ends now.
  if pending then pending.login:cancel() end
  requestId = requestId + 1
  pending = { id = requestId, account = values.account, password = values.password, version = values.version,
              address = address, server = values.server, port = values.port }
  EnterGame.showWait(string.format("Connecting to %s%s ...", address.host,
    address.httpOnly and " (not encrypted)" or ""))
  pending.login = LoginHttp.create()
  pending.login:httpLogin(address.host, address.path, address.port, values.account, values.password,
    requestId, address.httpOnly, "")
  return true
end

function EnterGame.showWait(text)
  closeWaitBox()
  waitBox = g_ui.createWidget("WaitBox", Client.getBackground())
  waitBox:getChildById("text"):setText(text)
  local cancel = function() EnterGame.cancelLogin() end
  waitBox:getChildById("cancelButton").onClick = function() cancel() return true end
  Dialogs.bindKeys(waitBox, nil, cancel)
  waitBox:raise()
  waitBox:focus()
end

-- A cancelled login ends at once and its connection closes; the failure it
-- still reports is dropped when it arrives.
function EnterGame.cancelLogin()
  if pending then pending.login:cancel() end
  pending = nil
  closeWaitBox()
  if window then window:focus() end
end

-- The most characters the list takes from one answer; the rest are left
-- out with a note (each one costs memory, not widgets). The engine hands on
-- no more than these, with the answer's own count.
EnterGame.MaxCharacters = 100000

-- 100000 as "100,000".
local function grouped(number)
  local text = tostring(math.floor(number))
  repeat
    local count
    text, count = text:gsub("^(%d+)(%d%d%d)", "%1,%2")
  until count == 0
  return text
end

-- The answer comes decoded: JSON null is LoginHttp.null.
local function isNull(value) return value == nil or value == LoginHttp.null end

local function describe(value)
  if isNull(value) then return "missing" end
  if type(value) == "string" then return '"' .. (#value > 40 and value:sub(1, 40) .. "..." or value) .. '"' end
  if type(value) == "table" then return "not a single value" end
  return tostring(value)
end

local function isList(value)
  return type(value) == "table" and (next(value) == nil or value[1] ~= nil)
end

local function kindOf(value)
  if isNull(value) then return "missing" end
  if type(value) == "table" then return "an object" end
  if type(value) == "boolean" then return "true or false" end
  return "a " .. type(value)
end

-- A world's game server address, or nil and what is wrong with it.
local function worldAddress(world)
  local host = world.externaladdressprotected or world.externaladdress or world.externaladdressunprotected
  local port = world.externalportprotected or world.externalport or world.externalportunprotected
  if type(host) ~= "string" or not host:match("^[%w][%w%.%-]*$") then
    return nil, nil, "its host is not a host name or address (" .. describe(host) .. ")"
  end
  if type(port) ~= "number" or port ~= math.floor(port) or port < 1 or port > 65535 then
    return nil, nil, "its port is not a whole number from 1 to 65535 (" .. describe(port) .. ")"
  end
  return host, port
end

-- The characters of the answer with their worlds, and a note on what was
-- left out (empty when nothing was); nil and why when the answer does not
-- hold them in a form the game can use. `worlds` and `characters` are the
-- answer's, decoded; `characterCount` is the answer's own number of
-- characters, of which the list may hold only the first.
function EnterGame.readCharacters(worlds, characters, characterCount)
  if not isList(worlds) then
    return nil, "The login server's answer is not valid: its worlds are " .. kindOf(worlds) .. ", not a list."
  end
  if not isList(characters) then
    return nil, "The login server's answer is not valid: its characters are " .. kindOf(characters) .. ", not a list."
  end
  local byId = {}
  for _, world in ipairs(worlds) do
    if type(world) == "table" and (type(world.id) == "number" or type(world.id) == "string") then
      local host, port, wrong = worldAddress(world)
      local name = type(world.name) == "string" and world.name or ""
      byId[world.id] = { name = name, host = host, port = port, problem = wrong }
    end
  end
  local list, dropped, reasons, shown = {}, 0, {}, 0
  local function drop(reason)
    dropped = dropped + 1
    if #reasons < 3 and not reasons[reason] then
      reasons[reason] = true
      reasons[#reasons + 1] = reason
    end
  end
  for _, character in ipairs(characters) do
    local world = type(character) == "table" and byId[character.worldid]
    if type(character) ~= "table" or type(character.name) ~= "string" or character.name == "" then
      drop("a character has no name")
    elseif not world then
      drop(string.format('"%s" names a world the answer does not list (%s)', character.name,
        describe(character.worldid)))
    elseif world.problem then
      drop(string.format('the world "%s" of "%s": %s', world.name, character.name, world.problem))
    elseif shown >= EnterGame.MaxCharacters then
      -- Left out, not wrong: counted below with the ones the engine cut.
    else
      shown = shown + 1
      list[#list + 1] = {
        name = character.name,
        worldName = world.name,
        worldHost = world.host,
        worldPort = world.port,
        level = tonumber(character.level) or 0,
        vocation = type(character.vocation) == "string" and character.vocation or "",
      }
    end
  end
  local notes = {}
  if dropped > 0 then
    notes[#notes + 1] = string.format("The login server's answer is not valid for %d character%s: %s.", dropped,
      dropped == 1 and "" or "s", table.concat(reasons, "; "))
  end
  local total = math.max(tonumber(characterCount) or 0, #characters)
  if total > #characters or #characters > shown + dropped then
    notes[#notes + 1] = string.format("Showing the first %s of %s characters.", grouped(EnterGame.MaxCharacters),
      grouped(total))
  end
  return list, table.concat(notes, " ")
end

-- After the request id come the answer's JSON texts, which the engine has
-- decoded already into `answer` (its session, worlds and characters).
function EnterGame.loginSuccess(id, sessionText, worldsText, charactersText, characterCount, answer)
  if not pending or id ~= pending.id then return end
  local login = pending
  pending = nil
  closeWaitBox()
  local session = answer.session
  local characters, note = EnterGame.readCharacters(answer.worlds, answer.characters, characterCount)
  if not characters then
    Dialogs.message("Login failed", note, function() EnterGame.show() end)
    return
  end
  -- An answer whose every character is unusable says why, not that there are none.
  if #characters == 0 and note ~= "" then
    Dialogs.message("Login failed", note, function() EnterGame.show() end)
    return
  end
  CharacterList.show(characters, {
    account = login.account,
    password = login.password,
    version = login.version,
    -- The key is looked up again at each Enter: one the player adds meanwhile counts.
    server = login.server,
    port = login.port,
    sessionKey = type(session) == "table" and type(session.sessionkey) == "string" and session.sessionkey or "",
    premium = type(session) == "table" and session.ispremium == true,
  }, note)
  if window then window:hide() end
end

function EnterGame.loginFailed(id, message, code)
  if not pending or id ~= pending.id then return end
  pending = nil
  closeWaitBox()
  local text = message ~= "" and message or "The login failed."
  if code and code > 0 then text = text .. " (code " .. code .. ")" end
  Dialogs.message("Login failed", text, function() if window then window:focus() end end)
end

-- The login window steps aside while a game (or a replay) runs, and comes
-- back when it ends.
local function onGameEnd()
  GameEvents.disconnect("onGameEnd", onGameEnd)
  if not CharacterList.getWindow() then EnterGame.show() end
end

function EnterGame.hideForGame()
  if window then window:hide() end
  GameEvents.disconnect("onGameEnd", onGameEnd)
  GameEvents.connect("onGameEnd", onGameEnd)
end

-- The keyboard goes to the password when the account is remembered and the
-- password is not.
function EnterGame.show()
  if not window then return end
  EnterGame.updateServerKey()
  local password = field("passwordEdit")
  local ready = field("accountEdit"):getText() ~= "" and password:getText() == ""
  Dialogs.bringUp(window, ready and password or field("accountEdit"))
end

function EnterGame.init()
  g_ui.importStyle("/entergame/entergame")
  g_ui.importStyle("/entergame/characterlist")
  window = g_ui.loadUI("/entergame/entergame", Client.getBackground())
  if not window then
    g_logger.error("entergame: the login window did not load")
    return
  end
  field("accountEdit"):setText(Settings.get("account", ""))
  -- The work directory's default login server until the player typed another.
  local default = LoginServers.default()
  field("serverEdit"):setText(Settings.get("server", default and default.server or ""))
  field("portEdit"):setText(Settings.get("port", default and default.port or ""))
  field("portEdit"):setValidCharacters("0123456789")
  field("versionEdit"):setText(Settings.get("clientVersion", tostring(ClientVersions.supported[#ClientVersions.supported])))
  field("versionEdit"):setValidCharacters("0123456789")
  local remember = Settings.getBool("rememberPassword", false)
  field("rememberBox"):setChecked(remember)
  if remember then field("passwordEdit"):setText(EnterGame.rememberedPassword()) end
  field("rememberBox").onClick = function(widget)
    widget:setChecked(not widget:isChecked())
    return true
  end
  field("serverEdit").onTextChange = onServerChange
  field("portEdit").onTextChange = onServerChange
  onServerChange()
  field("loginButton").onClick = function() EnterGame.doLogin() return true end
  field("replayButton").onClick = function() Replays.open() return true end
  Dialogs.bindKeys(window, EnterGame.doLogin, nil)
  Replays.installShipped()
  -- Loaded again while a game runs, the window waits for the game's end.
  if g_game.isOnline() then EnterGame.hideForGame() else EnterGame.show() end
end

function EnterGame.terminate()
  GameEvents.disconnect("onGameEnd", onGameEnd)
  if pending then pending.login:cancel() end
  pending = nil
  closeWaitBox()
  CharacterList.terminate()
  Replays.close()
  if window then
    window:destroy()
    window = nil
  end
end
