-- A whole session as a player goes through it, against the tests' loopback
-- login service and game server: log in, choose a character, enter the
-- game, walk, talk, open a container and log out, with a screenshot of each
-- screen. The game server sends a recorded session's messages and writes
-- down what the client sends.
local Modules = dofile("/runner/datamodules.lua")

local LoopbackGame = dofile("/runner/loopbackgame.lua")

-- The client messages the game server heard, one "<opcode> <hex body>" a line.
local function heard()
  return g_resources.fileExists("/game-log") and g_resources.readFileContents("/game-log") or ""
end

local function waitHeard(pattern, what)
  waitUntil(function() return heard():find(pattern) ~= nil end, 20, "the game server never heard " .. what .. ":\n" .. heard())
end

local function toHex(text) return (text:gsub(".", function(c) return string.format("%02x", c:byte()) end)) end

-- A screenshot reads what the window shows: a tick first, so that the frames
-- drawn since the last step are on the screen.
local function screenshot(name)
  waitTicks(1)
  g_app.doScreenshot(name)
  waitUntil(function() return g_resources.fileExists("/" .. name) end, 10, "no screenshot " .. name)
  g_logger.info("screenshot: " .. Modules.writeDir() .. name)
end

local function field(id) return EnterGame.getWindow():getChildById(id) end

local function click(widget, button)
  expect(Modules.xdotool("mousemove", "--window", "%1", tostring(widget:getCenter().x), tostring(widget:getCenter().y),
    "click", tostring(button or 1))).toBe(true)
end

local function typeText(text) expect(Modules.xdotool("type", "--delay", "30", text)).toBe(true) end
local function key(...) expect(Modules.xdotool("key", "--delay", "60", ...)).toBe(true) end

describe("a game session", function()
  local savedKey
  beforeEach(function()
    LoopbackGame.start()
    -- A window of a common size, so the screenshots show the screen as a player sees it.
    -- Placed at the screen's corner: the pointer cannot leave the screen.
    g_window.resize({ width = 1100, height = 760 })
    g_window.move({ x = 0, y = 0 })
  end)
  afterEach(function()
    if g_game.isOnline() then g_game.forceLogout() end
    LoopbackGame.stop()
  end)

  it("goes from the login to the game and back, walking, talking and opening a bag", function()
    -- The login window, filled in by typing: a click or Tab to each field.
    local function typeInto(id, text)
      waitUntil(function() return field(id):isFocused() end, 15, "the keyboard never reached " .. id)
      typeText(text)
      for _ = 1, 20 do
        if field(id):getText() == text then break end
        waitTicks(1)
      end
      expect(field(id):getText()).toBe(text)
    end
    waitTicks(1)
    click(field("accountEdit"))
    typeInto("accountEdit", "player@test")
    key("Tab")
    typeInto("passwordEdit", "right-pass")
    click(field("serverEdit"))
    typeInto("serverEdit", "http://127.0.0.1")
    key("Tab")
    typeInto("portEdit", g_resources.readFileContents("/login-port"))
    field("versionEdit"):setText("")
    key("Tab")
    typeInto("versionEdit", "1100")
    -- The window names the key the game login will use.
    waitUntil(function() return field("serverKeyLabel"):getText():find('"Loopback" in servers.ini', 1, true) ~= nil end, 5,
      "the login window never named the server's key: " .. field("serverKeyLabel"):getText())
    screenshot("session-1-login.png")
    key("Return")

    -- The character list, then the game.
    waitUntil(function() return CharacterList.getWindow() ~= nil end, 20, "the character list never opened")
    screenshot("session-2-characters.png")
    key("Return")
    waitUntil(function() return g_game.isOnline() end, 20, "the game never started")
    expect(g_game.getProtocolGame():isConnected()).toBe(true)
    -- The server's recorded session puts the player at 100, 100, 7 and walks it east from 1.5 s on.
    waitUntil(function()
      local x = g_game.getLocalPlayer():getPosition().x
      return x >= 100 and x <= 103
    end, 10, "the player never stood on the map")
    expect(GameScreen.getRoot():isVisible()).toBe(true)
    screenshot("session-3-game.png")

    -- A step north with the arrow key: the walk message goes out.
    waitTicks(1)
    key("Up")
    waitHeard("\n?101 ", "the step north")

    -- Typed into the console and sent with Return.
    click(Console.getInput())
    typeText("hello there")
    waitUntil(function() return Console.getInput():getText() == "hello there" end, 20, "typing never reached the console")
    key("Return")
    -- Talk: the say mode, the text's length and the text.
    waitHeard("150 9601" .. string.format("%02x00", #"hello there") .. toHex("hello there"), "the talk")
    expect(Console.getInput():getText()).toBe("")

    -- The channels: the button asks the server, whose list opens in a
    -- dialog; Down and Return join the second, and a middle click on its
    -- tab leaves it.
    local consolePanel = GameScreen.getRoot():getChildById("console")
    click(consolePanel:getChildById("channelsButton"))
    waitHeard("\n?151 97", "the request for the channels")
    waitUntil(function() return ChannelList.getWindow() ~= nil end, 20, "the channel list never opened")
    expect(ChannelList.getWindow():getChildById("channels"):getChildCount()).toBe(2)
    screenshot("session-3-channels.png")
    key("Down", "Return")
    waitHeard("\n?152 980700", "the join of Help")
    waitUntil(function() return Console.getTab("Help") ~= nil end, 20, "the Help tab never opened")
    expect(ChannelList.getWindow()).toBeNil()
    expect(Console.getCurrentTab().name).toBe("Help")
    waitTicks(1)
    click(Console.getTab("Help").button, 2)
    waitHeard("\n?153 990700", "the leave of Help")
    waitUntil(function() return Console.getTab("Help") == nil end, 10, "the Help tab stayed open")
    -- A private chat opened by name from the same dialog; its tab's close button ends it.
    click(consolePanel:getChildById("channelsButton"))
    waitUntil(function() return ChannelList.getWindow() ~= nil end, 20, "the channel list never opened again")
    waitTicks(1)
    local nameEdit = ChannelList.getWindow():getChildById("privateEdit")
    click(nameEdit)
    waitUntil(function() return ChannelList.getWindow() ~= nil and nameEdit:isFocused() end, 15,
      "the click never focused the name, or closed the dialog")
    typeText("Ann")
    waitUntil(function() return ChannelList.getWindow() ~= nil and nameEdit:getText() == "Ann" end, 20,
      "typing never reached the name, or closed the dialog")
    key("Return")
    waitHeard("\n?154 9a0300" .. toHex("Ann"), "the private chat's request")
    waitUntil(function() return Console.getTab("Ann") ~= nil end, 20, "the private tab never opened")
    waitTicks(1)
    click(Console.getTab("Ann").button:getChildById("closeButton"))
    waitUntil(function() return Console.getTab("Ann") == nil end, 10, "the private tab stayed open")
    local _, leaves = heard():gsub("\n153 ", "")
    expect(leaves).toBe(1)

    -- A right click on the backpack opens the menu; its "Open" uses it and the server opens it.
    click(SidePanel.getSlotWidget(3), 3)
    waitUntil(function() return PopupMenu.isOpen() end, 10, "the right click on the backpack opened no menu")
    expect(PopupMenu.getEntryTexts()[2]).toBe("Open")
    waitTicks(1)
    click(PopupMenu.get():getChildByIndex(2))
    waitHeard("\n?130 ", "the use of the backpack")
    waitUntil(function() return Containers.count() == 1 end, 20, "the bag never opened")
    screenshot("session-4-container.png")

    -- The coins dragged from the bag onto the ammunition slot: the move goes out.
    local from = Containers.getWindow(0):getChildById("slots"):getChildByIndex(1):getCenter()
    local to = SidePanel.getSlotWidget(10):getCenter()
    expect(Modules.xdotool("mousemove", "--window", "%1", tostring(from.x), tostring(from.y), "mousedown", "1",
      "sleep", "0.3", "mousemove", "--window", "%1", tostring(from.x + 12), tostring(from.y + 4), "sleep", "0.3",
      "mousemove", "--window", "%1", tostring(to.x), tostring(to.y), "sleep", "0.3", "mouseup", "1")).toBe(true)
    -- A stack asks how many: Return takes the whole of it.
    waitUntil(function() return CountDialog.get() ~= nil end, 10, "dropping the coins asked nothing")
    waitTicks(1)
    key("Return")
    -- From the first container's first slot, the coins (105), to slot 10, all 25 of them.
    waitHeard("\n?120 78ffff400000690000ffff0a000019", "the move of the coins")

    -- The next click on the map, right after the drag, walks to the tile clicked:
    -- two tiles west of the player, where the recording walked it from.
    local function walks() return select(2, heard():gsub("\n10[0-8] ", "")) end
    local function clickTile(widget, position)
      local point = widget:getTilePoint(position)
      expect(point.x > 0 and point.y > 0).toBe(true)
      expect(Modules.xdotool("mousemove", "--window", "%1", tostring(point.x), tostring(point.y), "click", "1")).toBe(true)
    end
    local player = g_game.getLocalPlayer()
    local here = player:getPosition()
    local sent = walks()
    waitTicks(1)
    clickTile(GameScreen.getMap(), { x = here.x - 2, y = here.y, z = here.z })
    waitUntil(function() return walks() > sent end, 20, "the click after the drag never walked:\n" .. heard())
    -- A click on the minimap walks there too.
    waitUntil(function() return not player:isWalking() end, 10, "the walk never ended")
    waitTicks(2)
    here = player:getPosition()
    sent = walks()
    local minimap = GameScreen.getRoot():recursiveGetChildById("minimap")
    clickTile(minimap, { x = here.x + 2, y = here.y, z = here.z })
    waitUntil(function() return walks() > sent end, 20, "the click on the minimap never walked:\n" .. heard())

    -- Logout ends the session and shows the character list again.
    click(GameScreen.getRoot():recursiveGetChildById("logoutButton"))
    waitHeard("\n?20 ", "the logout")
    waitUntil(function() return not g_game.isOnline() end, 20, "the game never ended")
    waitUntil(function() return CharacterList.getWindow() and CharacterList.getWindow():isVisible() end, 10,
      "the character list never came back")
    expect(GameScreen.getRoot():isVisible()).toBe(false)
    -- A logout the player asked for is no error.
    waitTicks(1)
    expect(#Dialogs.getMessageBoxes()).toBe(0)
    screenshot("session-5-after-logout.png")
  end)
end)
