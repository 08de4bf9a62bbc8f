-- The game raises its events as fields of g_game (g_game.onGameStart, ...).
-- Several modules listen to the same event: each connects here, and the one
-- field calls every listener in the order they connected.
GameEvents = {}

local listeners = {}

function GameEvents.connect(name, listener)
  if not listeners[name] then
    listeners[name] = {}
    g_game[name] = function(...)
      -- A copy: a listener may disconnect itself or another one.
      for _, fn in ipairs({ unpack(listeners[name]) }) do fn(...) end
    end
  end
  table.insert(listeners[name], listener)
end

function GameEvents.disconnect(name, listener)
  local list = listeners[name]
  if not list then return end
  for i, fn in ipairs(list) do
    if fn == listener then
      table.remove(list, i)
      break
    end
  end
  if #list == 0 then
    listeners[name] = nil
    g_game[name] = nil
  end
end
