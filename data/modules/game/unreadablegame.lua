-- A game the client cannot read. The protocol tells once a session that a
-- message of the game server could not be read, with what it carried in
-- the player's words ("onUnreadableMessage"); the player is told in a box
-- what failed and why it may have, and is offered the way back to the
-- character list. Until the player takes it the game goes on: what the
-- client could read stays usable.
UnreadableGame = {}

UnreadableGame.Title = "The game cannot be read"

local box

local function closeBox()
  if box and not box:isDestroyed() then box:destroy() end
  box = nil
end

-- What the player reads: what failed, that the game data or the version
-- may not be the server's, and what follows, by where the session stands.
function UnreadableGame.text(subject)
  local text = string.format("The game server sent %s in a form this client cannot read. The game data for version %d, "
    .. "or the version chosen, may not be the server's.", subject, g_game.getClientVersion())
  if g_game.isOnline() then
    return text .. " What the game shows may be missing or wrong. Leave the game and go back to the character list?"
  elseif g_game.isLogging() then
    return text .. " Stop entering the game?"
  end
  return text .. " The connection was closed."
end

-- The way back: out of the game as the Logout button leaves it, or out of a
-- login still under way.
local function goBack()
  box = nil
  if g_game.isOnline() then
    GameScreen.logout()
  elseif g_game.isLogging() then
    g_game.cancelLogin()
  end
end

function UnreadableGame.onUnreadableMessage(subject)
  -- After the message: a first message that could not be read ends its session first.
  g_dispatcher.addEvent(function()
    closeBox()
    local text = UnreadableGame.text(tostring(subject))
    if g_game.isOnline() or g_game.isLogging() then
      box = Dialogs.question(UnreadableGame.Title, text, goBack, function() box = nil end)
    else
      Dialogs.message(UnreadableGame.Title, text)
    end
  end)
end

-- A game that ends by itself has nothing left to leave: its end says why.
local function onGameEnd() closeBox() end

function UnreadableGame.init()
  GameEvents.connect("onUnreadableMessage", UnreadableGame.onUnreadableMessage)
  GameEvents.connect("onGameEnd", onGameEnd)
end

function UnreadableGame.terminate()
  GameEvents.disconnect("onUnreadableMessage", UnreadableGame.onUnreadableMessage)
  GameEvents.disconnect("onGameEnd", onGameEnd)
  closeBox()
end
