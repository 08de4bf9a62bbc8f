-- The character list: the characters of the login answer with their worlds.
-- Up and Down choose, Return or a double click enters the game through
-- g_game.loginWorld, Escape goes back to the login window. While the game
-- server keeps the player waiting (a full world, a queue) the list says so
-- and tries again when the server's time is up.
CharacterList = {}

local window
local characters = {}
local context
local retryEvent
local listening = false

function CharacterList.getWindow() return window end

local function rows() return window:getChildById("characters") end

function CharacterList.setStatus(text)
  if window then window:getChildById("status"):setText(text or "") end
end

function CharacterList.selected()
  if not window then return nil end
  local row = rows():getFocusedChild()
  return row and characters[row.characterIndex]
end

local function cancelRetry()
  if retryEvent then
    retryEvent:cancel()
    retryEvent = nil
  end
end

-- Enters the game with the chosen character; answers false and says why
-- when it cannot.
function CharacterList.enter()
  local character = CharacterList.selected()
  if not character then
    Dialogs.message("Characters", "Choose a character first.")
    return false
  end
  local ok, problem = ClientVersions.apply(context.version)
  if not ok then
    Dialogs.message("Characters", problem)
    return false
  end
  cancelRetry()
  CharacterList.setStatus("Entering the game as " .. character.name .. " ...")
  g_game.loginWorld(context.account, context.password, character.worldName, character.worldHost,
    character.worldPort, character.name, "", context.sessionKey, "")
  return true
end

-- The game's login events while this list is the player's way in.
local handlers = {
  onLoginError = function(message)
    CharacterList.setStatus("")
    Dialogs.message("Login error", message)
  end,
  onConnectionError = function(message)
    CharacterList.setStatus("")
    Dialogs.message("Connection error", message)
  end,
  onLoginAdvice = function(message) Dialogs.message("For your information", message) end,
  onLoginWait = function(message, seconds)
    CharacterList.setStatus(string.format("%s (trying again in %d s)", message, seconds))
    cancelRetry()
    retryEvent = g_dispatcher.scheduleEvent(function()
      retryEvent = nil
      CharacterList.enter()
    end, math.max(1, seconds) * 1000)
  end,
  onGameStart = function() CharacterList.hide() end,
  onGameEnd = function() CharacterList.showAgain() end,
}

local function listen(on)
  if on == listening or not g_game then return end
  listening = on
  for name, handler in pairs(handlers) do
    if on then GameEvents.connect(name, handler) else GameEvents.disconnect(name, handler) end
  end
end

function CharacterList.hide()
  cancelRetry()
  if window then window:hide() end
end

function CharacterList.showAgain()
  if not window then return end
  CharacterList.setStatus("")
  window:show()
  window:raise()
  window:focus()
end

function CharacterList.close()
  cancelRetry()
  listen(false)
  if window then
    window:destroy()
    window = nil
  end
  characters = {}
  context = nil
end

function CharacterList.show(list, loginContext)
  CharacterList.close()
  characters = list
  context = loginContext
  window = g_ui.createWidget("CharacterListWindow", Client.getBackground())
  local container = rows()
  for index, character in ipairs(characters) do
    local row = g_ui.createWidget("CharacterRow", container)
    row.characterIndex = index
    row:setText(string.format("%s  (%s)", character.name, character.worldName))
    row.onDoubleClick = function() CharacterList.enter() return true end
    row.onMousePress = function(widget) widget:focus() return false end
  end
  if #characters == 0 then CharacterList.setStatus("This account has no characters.") end
  window:getChildById("enterButton").onClick = function() CharacterList.enter() return true end
  window:getChildById("cancelButton").onClick = function() CharacterList.back() return true end
  Dialogs.bindKeys(window, CharacterList.enter, CharacterList.back)
  Dialogs.bindRowKeys(window, container, window.onKeyPress)
  window:raise()
  window:focus()
  container:focus()
  if #characters > 0 then container:getChildByIndex(1):focus() end
  listen(true)
  return window
end

-- Back to the login window; a login the game server holds is cancelled.
function CharacterList.back()
  if g_game.cancelLogin and g_game.isOnline and not g_game.isOnline() then g_game.cancelLogin() end
  CharacterList.close()
  EnterGame.show()
end

function CharacterList.terminate() CharacterList.close() end
