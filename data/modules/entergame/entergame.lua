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
  requestId = requestId + 1
  pending = { id = requestId, account = values.account, password = values.password, version = values.version,
              address = address }
  EnterGame.showWait(string.format("Connecting to %s%s ...", address.host,
    address.httpOnly and " (not encrypted)" or ""))
  LoginHttp.create():httpLogin(address.host, address.path, address.port, values.account, values.password,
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

-- The answer of a cancelled login is dropped when it arrives.
function EnterGame.cancelLogin()
  pending = nil
  closeWaitBox()
  if window then window:focus() end
end

local function worldAddress(world)
  local host = world.externaladdressprotected or world.externaladdress or world.externaladdressunprotected
  local port = world.externalportprotected or world.externalport or world.externalportunprotected
  return type(host) == "string" and host or nil, tonumber(port)
end

-- The characters of the answer with their worlds; answers nil and why when
-- the answer does not hold them in a form the game can use.
function EnterGame.readCharacters(worldsText, charactersText)
  local worlds, problem = Json.decode(worldsText)
  if type(worlds) ~= "table" then return nil, "The login server's list of worlds is not valid: " .. tostring(problem) end
  local characters
  characters, problem = Json.decode(charactersText)
  if type(characters) ~= "table" then
    return nil, "The login server's list of characters is not valid: " .. tostring(problem)
  end
  local byId = {}
  for _, world in ipairs(worlds) do
    if type(world) == "table" and world.id ~= nil then byId[world.id] = world end
  end
  local list = {}
  for _, character in ipairs(characters) do
    local world = type(character) == "table" and byId[character.worldid]
    if world and type(character.name) == "string" then
      local host, port = worldAddress(world)
      if host and port and port >= 1 and port <= 65535 then
        list[#list + 1] = {
          name = character.name,
          worldName = type(world.name) == "string" and world.name or "",
          worldHost = host,
          worldPort = port,
          level = tonumber(character.level) or 0,
          vocation = type(character.vocation) == "string" and character.vocation or "",
        }
      end
    end
  end
  return list
end

function EnterGame.loginSuccess(id, sessionText, worldsText, charactersText)
  if not pending or id ~= pending.id then return end
  local login = pending
  pending = nil
  closeWaitBox()
  local session = Json.decode(sessionText)
  local characters, problem = EnterGame.readCharacters(worldsText, charactersText)
  if not characters then
    Dialogs.message("Login failed", problem)
    return
  end
  CharacterList.show(characters, {
    account = login.account,
    password = login.password,
    version = login.version,
    sessionKey = type(session) == "table" and type(session.sessionkey) == "string" and session.sessionkey or "",
    premium = type(session) == "table" and session.ispremium == true,
  })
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

function EnterGame.show()
  if not window then return end
  window:show()
  window:raise()
  window:focus()
  field("accountEdit"):focus()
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
  field("serverEdit"):setText(Settings.get("server", ""))
  field("portEdit"):setText(Settings.get("port", ""))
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
  field("serverEdit").onTextChange = updateEncryptionNotice
  updateEncryptionNotice()
  field("loginButton").onClick = function() EnterGame.doLogin() return true end
  field("replayButton").onClick = function() Replays.open() return true end
  Dialogs.bindKeys(window, EnterGame.doLogin, nil)
  Replays.installShipped()
  EnterGame.show()
end

function EnterGame.terminate()
  GameEvents.disconnect("onGameEnd", onGameEnd)
  pending = nil
  closeWaitBox()
  CharacterList.terminate()
  Replays.close()
  if window then
    window:destroy()
    window = nil
  end
end
