-- The game screen: the map (the UIMap "gameMapPanel", which the client
-- draws the world into) filling the window beside the side panels, with the
-- console below. It shows when the game starts and hides when it ends; the
-- key bindings walk and turn the player while it shows.
GameScreen = {}

local root
local map
local keysButton
local logoutBox
-- Whether the player asked to leave: the server's closing is then no news;
-- and whether the end of this session was explained already.
local logoutAsked = false
local endExplained = false

function GameScreen.getRoot() return root end
function GameScreen.getMap() return map end

local walkDirections = {
  walkNorth = Directions.North, walkEast = Directions.East, walkSouth = Directions.South, walkWest = Directions.West,
  walkNorthEast = Directions.NorthEast, walkSouthEast = Directions.SouthEast,
  walkSouthWest = Directions.SouthWest, walkNorthWest = Directions.NorthWest,
}
local turnDirections = {
  turnNorth = Directions.North, turnEast = Directions.East, turnSouth = Directions.South, turnWest = Directions.West,
}

-- Walking by key. A held key walks at the player's pace: a step starts only
-- when the player may take one (LocalPlayer:canWalk: the last step's time is
-- up and no refusal holds the walk) and the server has answered the step
-- sent before, so the key's repeats in between start nothing. While the key
-- is down the next step starts as soon as the last one allows, towards the
-- walking key pressed last.
GameScreen.WalkAnswerWait = 1000 -- ms a sent step waits for the server's answer
local WalkRetryDelay = 16        -- ms between looks while a held key waits
local heldWalk                   -- { code, direction, pressed } of the walking key leading
local stepSentAt                 -- g_clock.millis() of the step not yet answered
local walkEvent

local function cancelWalkEvent()
  if walkEvent then
    walkEvent:cancel()
    walkEvent = nil
  end
end

local function stopWalking()
  cancelWalkEvent()
  heldWalk, stepSentAt = nil, nil
end

-- A press is taken even when the key is up again before its step may start.
local function walkWanted()
  return heldWalk ~= nil and (heldWalk.pressed or g_window.isKeyPressed(heldWalk.code))
end

local function awaitingAnswer()
  if stepSentAt and g_clock.millis() - stepSentAt >= GameScreen.WalkAnswerWait then stepSentAt = nil end
  return stepSentAt ~= nil
end

local function tryStep()
  local player = g_game.getLocalPlayer()
  if not player or awaitingAnswer() or not player:canWalk(false) then return end
  heldWalk.pressed = false
  if g_game.walk(heldWalk.direction) then stepSentAt = g_clock.millis() end
end

-- Takes the wanted step when one may start, then looks again when the
-- current step is over (an answer from the server looks again at once).
function GameScreen.walkHeld()
  cancelWalkEvent()
  if not walkWanted() or not g_game.isOnline() then
    heldWalk = nil
    return
  end
  tryStep()
  if not walkWanted() then
    heldWalk = nil
    return
  end
  local player = g_game.getLocalPlayer()
  local delay = WalkRetryDelay
  if awaitingAnswer() then
    delay = GameScreen.WalkAnswerWait - (g_clock.millis() - stepSentAt)
  elseif player then
    delay = math.max(delay, math.ceil(player:getStepTicksLeft()))
  end
  walkEvent = g_dispatcher.scheduleEvent(GameScreen.walkHeld, delay)
end

-- The server moved the player or refused the step: the next one may follow.
-- The look waits for the next turn: the player hears of its new position
-- before its step starts.
function GameScreen.onWalkAnswered()
  stepSentAt = nil
  if heldWalk then
    cancelWalkEvent()
    walkEvent = g_dispatcher.scheduleEvent(GameScreen.walkHeld, 0)
  end
end

-- A walking key's press or repeat: the key pressed last leads; a repeat
-- only keeps the walk going.
local function walkKey(code, direction, repeated)
  if not repeated then
    heldWalk = { code = code, direction = direction, pressed = true }
  elseif not walkWanted() then
    heldWalk = { code = code, direction = direction, pressed = false }
  end
  GameScreen.walkHeld()
end

-- Does what a bound key asks; answers whether the key was one. A turning or
-- logout key acts once a press, not on its repeats; a held tab key goes on
-- through the console's tabs.
function GameScreen.perform(action, code, ticks)
  local repeated = (ticks or 0) > 0
  if walkDirections[action] then
    if code then
      walkKey(code, walkDirections[action], repeated)
    else
      g_game.walk(walkDirections[action])
    end
  elseif turnDirections[action] then
    if not repeated then g_game.turn(turnDirections[action]) end
  elseif action == "logout" then
    if not repeated then GameScreen.logout() end
  elseif action == "nextTab" or action == "previousTab" then
    Console.selectNextTab(action == "nextTab" and 1 or -1)
  else
    return false
  end
  return true
end

function GameScreen.onKeyPress(code, modifiers, ticks)
  if not root or not root:isVisible() or not g_game.isOnline() then return false end
  local action = KeyBindings.actionFor(KeyBindings.comboName(code, modifiers))
  return action ~= nil and GameScreen.perform(action, code, ticks)
end

local function closeLogoutBox()
  if logoutBox and not logoutBox:isDestroyed() then logoutBox:destroy() end
  logoutBox = nil
end

-- A replay plays a recorded session: there is no server to answer.
function GameScreen.isReplay() return g_game.isOnline() and g_game.getWorldName() == "Record" end

GameScreen.ReplayRefusal = "This is a recorded session: what you do here reaches no server."

-- Answers true (and says why in the console) when a replay is playing, for
-- what the player tries that only a server could answer.
function GameScreen.refuseInReplay()
  if not GameScreen.isReplay() then return false end
  Console.addLine(Console.getCurrentTab() and Console.getCurrentTab().name or Console.DefaultTab, GameScreen.ReplayRefusal)
  return true
end

-- Leaves the game: the server is asked; a replay simply ends.
function GameScreen.logout()
  if not g_game.isOnline() then return false end
  logoutAsked = true
  if g_game.getWorldName() == "Record" then
    g_game.forceLogout()
  else
    g_game.safeLogout()
  end
  return true
end

-- Quitting in the game logs out first: the player is asked, a termination
-- signal is not. The program ends when the game does, or after QuitWait ms
-- without an answer from the server.
GameScreen.QuitQuestion = "Log out and quit?"
GameScreen.QuitWait = 3000
local quitBox, quitEvent
local quitting = false

local function closeQuitBox()
  if quitBox and not quitBox:isDestroyed() then quitBox:destroy() end
  quitBox = nil
end

function GameScreen.logoutAndQuit()
  closeQuitBox()
  if quitting then return end
  quitting = true
  if not GameScreen.logout() then
    g_app.exit()
    return
  end
  quitEvent = g_dispatcher.scheduleEvent(function()
    quitEvent = nil
    g_app.exit()
  end, GameScreen.QuitWait)
end

-- Client's quit holder: answers whether the game holds the quit.
function GameScreen.holdQuit(bySignal)
  if quitting then return true end
  if not g_game.isOnline() or GameScreen.isReplay() then return false end
  if bySignal then
    GameScreen.logoutAndQuit()
  elseif not quitBox or quitBox:isDestroyed() then
    quitBox = Dialogs.question("Quit", GameScreen.QuitQuestion, GameScreen.logoutAndQuit, function() quitBox = nil end)
  end
  return true
end

function GameScreen.show()
  if not root then return end
  local player = g_game.getLocalPlayer()
  Console.reset()
  Containers.clear()
  -- A box the login opened (the server's advice) stays above the game screen.
  Dialogs.bringUp(root, Console.getInput())
  if player then
    map:followCreature(player)
    SidePanel.refresh(player)
    GameScreen.onPositionChange(player, player:getPosition())
  end
  BattleList.start()
end

function GameScreen.hide()
  stopWalking()
  closeQuitBox()
  closeLogoutBox()
  MapMouse.terminate()
  CountDialog.close()
  ChannelList.close()
  BattleList.stop()
  Containers.clear()
  if root then root:hide() end
end

GameScreen.ConnectionLostText = "The connection to the game server was lost."

-- What the player reads of a lost connection: the game's own sentence as it
-- stands, the system's words for other errors inside it.
function GameScreen.connectionLostText(message)
  local text = GameScreen.ConnectionLostText
  message = message and tostring(message) or ""
  if message ~= "" and message ~= text then text = text:sub(1, -2) .. " (" .. message .. ")." end
  return text .. " Choose a character to log in again."
end

-- A connection that ends while the game is on, and the player did not ask
-- to leave, is explained; the character list then takes the next login.
function GameScreen.onConnectionError(message)
  if logoutAsked or endExplained or not root or not root:isVisible() then return end
  endExplained = true
  Dialogs.message("Connection lost", GameScreen.connectionLostText(message))
end

local handlers = {
  onGameStart = function()
    logoutAsked, endExplained = false, false
    GameScreen.show()
  end,
  onGameEnd = function()
    if quitting then g_app.exit() end
    -- A server that closes the connection raises no error of its own: the
    -- session ended without the player asking, and a replay ends by itself.
    if root and root:isVisible() and not logoutAsked and not endExplained then
      if g_game.getWorldName() == "Record" then
        Dialogs.message("Replay", "The recording has ended.")
      else
        GameScreen.onConnectionError(nil)
      end
    end
    GameScreen.hide()
    logoutAsked, endExplained = false, false
  end,
  onConnectionError = function(message) GameScreen.onConnectionError(message) end,
}

-- A left click on the minimap walks to the tile under the mouse.
function GameScreen.onMinimapRelease(minimap, mousePos, button)
  if button ~= MouseButtons.Left or not g_game.isOnline() then return false end
  local player = g_game.getLocalPlayer()
  local position = minimap:getTilePosition(mousePos)
  if not player or type(position) ~= "table" or not position.x then return false end
  player:autoWalk(position, false)
  return true
end

-- The mark goes on the player's tile. The minimap pins children to map
-- positions through the layout its first drawing gives it, so the mark is
-- made after that drawing.
local markEvent
local function placePlayerMark(minimap, position)
  if markEvent then
    markEvent:cancel()
    markEvent = nil
  end
  if not minimap:getLayout() then
    markEvent = g_dispatcher.scheduleEvent(function()
      markEvent = nil
      if not minimap:isDestroyed() then placePlayerMark(minimap, position) end
    end, 100)
    return
  end
  local mark = minimap:getChildById("playerMark")
  if not mark then
    mark = g_ui.createWidget("MinimapPlayerMark", minimap)
    mark:setId("playerMark")
  end
  minimap:centerInPosition(mark, position)
end

-- The minimap keeps the player in its middle, marked.
function GameScreen.onPositionChange(player, position)
  if stepSentAt then GameScreen.onWalkAnswered() end
  local minimap = root and root:recursiveGetChildById("minimap")
  if minimap and position and position.x then
    minimap:setCameraPosition(position)
    placePlayerMark(minimap, position)
  end
end

-- The map smooths as the options say.
function GameScreen.onOptionsApplied(values)
  if map and values.antiAliasingMode then map:setAntiAliasingMode(values.antiAliasingMode) end
end

function GameScreen.init()
  g_ui.importStyle("/game/gamescreen")
  g_ui.importStyle("/game/keybindings")
  root = g_ui.loadUI("/game/gamescreen", Client.getBackground())
  if not root then
    g_logger.error("game: the game screen did not load")
    return
  end
  -- Below the dialogs, above the background.
  root:lower()
  map = root:getChildById("gameMapPanel")
  map:setKeepAspectRatio(true)
  map:setDrawNames(true)
  map:setDrawHealthBars(true)
  map:setAntiAliasingMode(Options.current().antiAliasingMode)
  Options.addListener(GameScreen.onOptionsApplied)
  MapMouse.bindMap(map)
  -- Four pixels a tile: the explored area around the player fills the minimap.
  local minimap = root:recursiveGetChildById("minimap")
  minimap:setZoom(2)
  minimap.onMouseRelease = GameScreen.onMinimapRelease
  SidePanel.init(root)
  for _, entry in ipairs(SidePanel.slots) do MapMouse.bindItemWidget(SidePanel.getSlotWidget(entry.slot)) end
  root.onKeyPress = function(_, code, modifiers, ticks) return GameScreen.onKeyPress(code, modifiers, ticks) end
  root:recursiveGetChildById("logoutButton").onClick = function() GameScreen.logout() return true end
  Console.init(root:getChildById("console"))
  ChannelList.init()
  UnreadableGame.init()
  Containers.init(root:recursiveGetChildById("containers"))
  BattleList.init(root:recursiveGetChildById("battleList"))
  for name, handler in pairs(handlers) do GameEvents.connect(name, handler) end
  LocalPlayer.onPositionChange = GameScreen.onPositionChange
  LocalPlayer.onCancelWalk = GameScreen.onWalkAnswered
  Client.setQuitHolder("game", GameScreen.holdQuit)
  local menu = Client.getBackground():recursiveGetChildById("topMenu")
  keysButton = g_ui.createWidget("MenuButton", menu)
  keysButton:setId("keysButton")
  keysButton:setText("Keys")
  keysButton.onClick = function() KeyBindings.open() return true end
  KeyBindings.init()
  -- Loaded again while a game runs (g_modules.reloadModules): it shows again.
  if g_game.isOnline() then GameScreen.show() end
end

function GameScreen.terminate()
  Options.removeListener(GameScreen.onOptionsApplied)
  if markEvent then
    markEvent:cancel()
    markEvent = nil
  end
  for name, handler in pairs(handlers) do GameEvents.disconnect(name, handler) end
  LocalPlayer.onPositionChange = nil
  LocalPlayer.onCancelWalk = nil
  stopWalking()
  Client.setQuitHolder("game", nil)
  closeQuitBox()
  if quitEvent then quitEvent:cancel() end
  quitEvent, quitting = nil, false
  KeyBindings.terminate()
  MapMouse.terminate()
  CountDialog.close()
  BattleList.terminate()
  ChannelList.terminate()
  UnreadableGame.terminate()
  Containers.terminate()
  Console.terminate()
  SidePanel.terminate()
  if keysButton then
    keysButton:destroy()
    keysButton = nil
  end
  if root then
    root:destroy()
    root = nil
  end
  map = nil
end
