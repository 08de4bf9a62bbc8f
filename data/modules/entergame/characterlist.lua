-- The character list: the characters of the login answer with their worlds.
-- Up and Down (Page Up, Page Down, Home, End, the wheel) choose, Return or a
-- double click enters the game through g_game.loginWorld, Escape goes back
-- to the login window. While the game server keeps the player waiting (a
-- full world, a queue) the list says so and tries again when the server's
-- time is up.
--
-- The list holds one row widget per visible line, not per character: a
-- login answer may name any number of characters, and the rows show the
-- part of the list the choice is in.
CharacterList = {}

CharacterList.VisibleRows = 10

local window
local characters = {}
local context
local retryEvent
local listening = false
-- The chosen character and the first one shown, as indices into `characters`.
local selectedIndex = 0
local firstShown = 1
local notice = ""

function CharacterList.getWindow() return window end

local function rows() return window:getChildById("characters") end

function CharacterList.setStatus(text)
  if window then window:getChildById("status"):setText(text or "") end
end

-- The status when nothing is under way: what the answer left out, if anything.
local function idleStatus()
  if #characters == 0 then return notice ~= "" and notice or "This account has no characters." end
  return notice
end

function CharacterList.selected()
  if not window then return nil end
  return characters[selectedIndex]
end

function CharacterList.getSelectedIndex() return selectedIndex end
function CharacterList.getCount() return #characters end

-- A row's text: the name and world, with the level and vocation where the
-- login answer gives them.
function CharacterList.rowText(character)
  local details = {}
  if character.level and character.level > 0 then details[#details + 1] = "Level " .. character.level end
  if character.vocation and character.vocation ~= "" then details[#details + 1] = character.vocation end
  local text = string.format("%s  (%s)", character.name, character.worldName)
  if #details > 0 then text = text .. "  " .. table.concat(details, " ") end
  return text
end

-- Shows the rows from `firstShown` on, the chosen one focused.
local function refreshRows()
  local container = rows()
  for i = 1, container:getChildCount() do
    local row = container:getChildByIndex(i)
    local index = firstShown + i - 1
    local character = characters[index]
    row.characterIndex = index
    row:setVisible(character ~= nil)
    row:setText(character and CharacterList.rowText(character) or "")
    if index == selectedIndex then row:focus() end
  end
end

-- Chooses the character at `index` (kept within the list) and scrolls to it.
function CharacterList.select(index)
  if not window or #characters == 0 then return end
  selectedIndex = math.max(1, math.min(#characters, index))
  local visible = rows():getChildCount()
  if selectedIndex < firstShown then
    firstShown = selectedIndex
  elseif selectedIndex > firstShown + visible - 1 then
    firstShown = selectedIndex - visible + 1
  end
  refreshRows()
end

local function cancelRetry()
  if retryEvent then
    retryEvent:cancel()
    retryEvent = nil
  end
end

-- While a login is under way: a server that closes the connection without
-- an answer raises no event, so the list looks whether the login still runs.
local watchEvent
local WatchMillis = 250
-- Set when the game module told the player that the login's messages cannot
-- be read: the end that follows needs no box of its own.
local endTold = false
-- The game logins started from this list, so that closing a failed one
-- never closes the next.
local loginCount = 0

local function stopWatch()
  if watchEvent then
    watchEvent:cancel()
    watchEvent = nil
  end
end

local function watchLogin()
  stopWatch()
  watchEvent = g_dispatcher.cycleEvent(function()
    if g_game.isLogging() then return end
    stopWatch()
    if g_game.isOnline() then return end
    CharacterList.setStatus(idleStatus())
    if endTold then return end
    Dialogs.message("Login failed", "The game server closed the connection without letting you in. If this "
      .. "happens again, check the server's key in " .. LoginServers.UserFile .. ".")
  end, WatchMillis)
end

local function fail(problem)
  CharacterList.setStatus(idleStatus())
  Dialogs.message("Characters", problem)
  return false
end

-- Enters the game with the chosen character; answers false and says why
-- when it cannot.
function CharacterList.enter()
  local character = CharacterList.selected()
  if not character then return fail("Choose a character first.") end
  if g_game.isOnline() or g_game.isLogging() then
    return fail("The last login is still being closed: try again in a moment.")
  end
  -- No game login goes out without the game server's key.
  local ok, problem = LoginServers.applyKey(LoginServers.find(context.server, context.port))
  if not ok then return fail(problem) end
  ok, problem = ClientVersions.apply(context.version)
  if not ok then return fail(problem) end
  cancelRetry()
  loginCount = loginCount + 1
  endTold = false
  CharacterList.setStatus("Entering the game as " .. character.name .. " ...")
  ok, problem = pcall(g_game.loginWorld, context.account, context.password, character.worldName, character.worldHost,
    character.worldPort, character.name, "", context.sessionKey, "")
  if not ok then return fail("The game login could not start: " .. tostring(problem)) end
  watchLogin()
  return true
end

-- A login the server refused or that failed leaves nothing open: the list is
-- ready for the next Enter once the session is closed. Only that login is
-- closed: an Enter (or a retry) before the close runs starts one of its own.
local function endFailedLogin()
  local failed = loginCount
  g_dispatcher.addEvent(function()
    if failed == loginCount and g_game.isLogging() then g_game.cancelLogin() end
  end)
end

CharacterList.SessionExpiredText = "Your session has expired (the game server said: %s). Log in again to choose "
  .. "a character."

-- A game server that no longer knows the login answer's session (it was
-- restarted, or the session ran out) names the session in its refusal:
-- no character of this list can enter any more.
function CharacterList.isSessionRefusal(message)
  return context ~= nil and context.sessionKey ~= "" and tostring(message):lower():find("session", 1, true) ~= nil
end

-- Back to the login window for a new session, the player told why.
local function sessionExpired(message)
  endFailedLogin()
  CharacterList.back()
  Dialogs.message("Session expired", string.format(CharacterList.SessionExpiredText, tostring(message)))
end

-- The game's login events while this list is the player's way in. A game
-- that was on reports its own end (the game screen says why).
local handlers = {
  onLoginError = function(message)
    stopWatch()
    cancelRetry()
    if CharacterList.isSessionRefusal(message) then return sessionExpired(message) end
    CharacterList.setStatus(idleStatus())
    Dialogs.message("Login error", message)
    endFailedLogin()
  end,
  onConnectionError = function(message)
    -- Hidden, the list is not the way in: a game is on, and its screen says what happened.
    if not window or not window:isVisible() then return end
    stopWatch()
    cancelRetry()
    CharacterList.setStatus(idleStatus())
    Dialogs.message("Connection error", "The game server could not be reached: " .. tostring(message))
    endFailedLogin()
  end,
  onLoginAdvice = function(message) Dialogs.message("For your information", message) end,
  onUnreadableMessage = function() endTold = true end,
  onLoginWait = function(message, seconds)
    stopWatch()
    CharacterList.setStatus(string.format("%s (trying again in %d s)", message, seconds))
    cancelRetry()
    retryEvent = g_dispatcher.scheduleEvent(function()
      retryEvent = nil
      if g_game.isLogging() then g_game.cancelLogin() end
      CharacterList.enter()
    end, math.max(1, seconds) * 1000)
  end,
  onGameStart = function()
    stopWatch()
    CharacterList.hide()
  end,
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
  CharacterList.setStatus(idleStatus())
  Dialogs.bringUp(window, rows())
  refreshRows()
end

function CharacterList.close()
  stopWatch()
  cancelRetry()
  listen(false)
  if window then
    window:destroy()
    window = nil
  end
  characters = {}
  context = nil
  selectedIndex, firstShown, notice = 0, 1, ""
end

local keySteps = {
  [Keys.Up] = function() return selectedIndex - 1 end,
  [Keys.Down] = function() return selectedIndex + 1 end,
  [Keys.PageUp] = function() return selectedIndex - CharacterList.VisibleRows end,
  [Keys.PageDown] = function() return selectedIndex + CharacterList.VisibleRows end,
  [Keys.Home] = function() return 1 end,
  [Keys.End] = function() return #characters end,
}

-- `note` says what the login answer held that the list leaves out.
function CharacterList.show(list, loginContext, note)
  CharacterList.close()
  characters = list
  context = loginContext
  notice = note or ""
  window = g_ui.createWidget("CharacterListWindow", Client.getBackground())
  local container = rows()
  container.tabGroup = true
  for _ = 1, math.min(#characters, CharacterList.VisibleRows) do
    local row = g_ui.createWidget("CharacterRow", container)
    row.onDoubleClick = function() CharacterList.enter() return true end
    row.onMousePress = function(widget)
      CharacterList.select(widget.characterIndex)
      return false
    end
  end
  container.onMouseWheel = function(_, _, direction)
    CharacterList.select(selectedIndex + (direction == 1 and -1 or 1))
    return true
  end
  CharacterList.setStatus(idleStatus())
  window:getChildById("enterButton").onClick = function() CharacterList.enter() return true end
  window:getChildById("cancelButton").onClick = function() CharacterList.back() return true end
  Dialogs.bindKeys(window, CharacterList.enter, CharacterList.back)
  local otherKeys = window.onKeyPress
  window.onKeyPress = function(widget, code, modifiers, ticks)
    if modifiers == Modifiers.None and keySteps[code] then
      CharacterList.select(keySteps[code]())
      return true
    end
    return otherKeys(widget, code, modifiers, ticks)
  end
  Dialogs.bringUp(window, container)
  if #characters > 0 then CharacterList.select(1) end
  listen(true)
  return window
end

-- Back to the login window; a login the game server holds is cancelled.
function CharacterList.back()
  if g_game.isLogging() then g_game.cancelLogin() end
  CharacterList.close()
  EnterGame.show()
end

function CharacterList.terminate() CharacterList.close() end
