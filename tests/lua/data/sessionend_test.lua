-- A game session that the server ends: the player is told the connection
-- was lost, above the character list, which takes the next login at once.
-- The tests' game server closes the connection when it hears a logout; the
-- test sends one past the game screen, so for the client it is the server
-- closing the connection in the middle of the game.
local Modules = dofile("/runner/datamodules.lua")

local LoopbackGame = dofile("/runner/loopbackgame.lua")

local lastMessage = LoopbackGame.lastMessage

describe("a game the server ends", function()
  beforeEach(function()
    LoopbackGame.start()
  end)
  afterEach(function()
    Dialogs.closeAll()
    if g_game.isOnline() or g_game.isLogging() then g_game.cancelLogin() end
    LoopbackGame.stop()
  end)

  it("says the connection was lost, above the character list, which is ready for the next login", function()
    local window = EnterGame.getWindow()
    window:getChildById("serverEdit"):setText("http://127.0.0.1")
    window:getChildById("portEdit"):setText(g_resources.readFileContents("/login-port"))
    window:getChildById("accountEdit"):setText("player@test")
    window:getChildById("passwordEdit"):setText("right-pass")
    window:getChildById("versionEdit"):setText("1100")
    expect(EnterGame.doLogin()).toBe(true)
    waitUntil(function() return CharacterList.getWindow() ~= nil end, 20, "the character list never opened")
    expect(CharacterList.enter()).toBe(true)
    waitUntil(function() return g_game.isOnline() end, 20, "the game never started")
    waitTicks(1)
    expect(#Dialogs.getMessageBoxes()).toBe(0)

    local logout = OutputMessage.create()
    logout:addU8(0x14)
    g_game.getProtocolGame():send(logout)
    waitUntil(function() return not g_game.isOnline() end, 20, "the game never ended")
    waitUntil(function() return lastMessage() ~= nil end, 10, "the player was never told")
    expect(lastMessage()).toBe("The connection to the game server was lost. Choose a character to log in again.")
    expect(#Dialogs.getMessageBoxes()).toBe(1)
    local list = CharacterList.getWindow()
    expect(list:isVisible()).toBe(true)
    expect(GameScreen.getRoot():isVisible()).toBe(false)
    -- The box is above the list and has the keyboard.
    local box = Dialogs.getMessageBoxes()[1]
    expect(Client.getBackground():getLastChild()).toBe(box)
    expect(box:isFocused()).toBe(true)
    expect(list:getChildById("status"):getText()).never.toContain("Entering")
    waitTicks(1)
    expect(Modules.xdotool("key", "Return")).toBe(true)
    waitUntil(function() return #Dialogs.getMessageBoxes() == 0 end, 15, "Return never closed the box")
    expect(list:isFocused()).toBe(true)

    -- The next login goes out at once (the server is gone, so it is refused).
    expect(g_game.isLogging()).toBe(false)
    expect(CharacterList.enter()).toBe(true)
    waitUntil(function() return lastMessage() ~= nil end, 20, "the next login was never answered")
    expect(lastMessage()).toContain("The game server could not be reached")
    waitUntil(function() return not g_game.isLogging() end, 10, "the failed login stayed open")
  end)
end)
