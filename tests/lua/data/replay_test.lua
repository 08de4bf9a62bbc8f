-- The shipped replay from the login screen, as a player starts it: a click
-- on "Replay", Return in the list of recordings, then the game screen plays
-- the recorded session with no server and no connection: the map, the
-- player walking, the creatures, a chat message, an effect, the inventory
-- and an open bag. The bound keys reach the game while it plays.
local Modules = dofile("/runner/datamodules.lua")

local dataDir = g_resources.getWorkDir() .. "../../data"

local function screenshot(name)
  g_app.doScreenshot(name)
  waitUntil(function() return g_resources.fileExists("/" .. name) end, 10, "no screenshot " .. name)
  g_logger.info("screenshot: " .. Modules.writeDir() .. name)
end

describe("the shipped replay", function()
  beforeEach(function()
    -- The work directory's data files and recordings, as the program finds them in data/.
    assert(g_resources.addSearchPath(dataDir, true), "data/ did not mount")
    Modules.load("client", "game", "entergame")
    -- A window of a common size, so the screenshots show the screen as a player sees it.
    -- Placed at the screen's corner: the pointer cannot leave the screen.
    g_window.resize({ width = 1100, height = 760 })
    g_window.move({ x = 0, y = 0 })
    Replays.installShipped(dataDir .. "/records")
  end)
  afterEach(function()
    if g_game.isOnline() then g_game.forceLogout() end
    Modules.unload("client", "game", "entergame")
    g_resources.removeSearchPath(dataDir)
  end)

  it("is copied into the user's records folder and plays from the login window with no server", function()
    expect(Replays.list()).toContain("demo-1100.rec")
    expect(g_resources.readFileContents("/records/demo-1100.rec")).never.toContain("7265706c61792d736563726574")
    local button = EnterGame.getWindow():getChildById("replayButton")
    waitTicks(1)
    expect(Modules.xdotool(Modules.clickArgs(button))).toBe(true)
    waitUntil(function() return Replays.getWindow() ~= nil end, 15, "the click never opened the recordings")
    expect(Modules.xdotool("key", "Return")).toBe(true)
    waitUntil(function() return g_game.isOnline() end, 15, "the replay never started the game")

    local protocol = g_game.getProtocolGame()
    expect(protocol:isConnected()).toBe(false)
    -- The replay logs no login: the recording holds what the server sent, and there is no server to log in to.
    for _, line in ipairs(LogWindow.getLines()) do
      if line:find("login", 1, true) and line:find("[error]", 1, true) then fail("the replay logged " .. line) end
    end
    expect(GameScreen.getRoot():isVisible()).toBe(true)
    expect(EnterGame.getWindow():isVisible()).toBe(false)
    local map = GameScreen.getMap()
    expect(map:getId()).toBe("gameMapPanel")
    -- The map fills what the side panels and the console leave.
    local root = GameScreen.getRoot()
    local mapRect, rootRect = map:getRect(), root:getRect()
    expect({ mapRect.x, mapRect.y }).toEqual({ rootRect.x, rootRect.y })
    -- An edge anchored to a neighbour's edge shares its pixel.
    expect(mapRect.x + mapRect.width - 1).toBe(root:getChildById("leftPanel"):getRect().x)
    expect(mapRect.y + mapRect.height - 1).toBe(root:getChildById("console"):getRect().y)
    expect(mapRect.width).toBeGreaterThan(rootRect.width / 2)

    -- The game setup's fonts are the shipped ones: creature names, texts on the map and widgets.
    local fonts = {
      getCreatureNameFontName = "verdana-11px-rounded", getAnimatedTextFontName = "verdana-11px-rounded",
      getStaticTextFontName = "verdana-11px-rounded", getWidgetTextFontName = "verdana-11px-antialised",
    }
    for getter, name in pairs(fonts) do
      if g_gameConfig[getter]() ~= name then fail(getter .. " answered '" .. g_gameConfig[getter]() .. "'") end
    end

    local player = g_game.getLocalPlayer()
    -- The player starts at 100, 100, 7 and walks east from 1.5 s on.
    waitUntil(function() local x = player:getPosition().x return x >= 100 and x <= 103 end, 10, "the player never stood on the map")
    expect(#map:getSpectators(false)).toBe(3)
    expect(SidePanel.getSkillText("level")).toContain("8")
    expect(root:recursiveGetChildById("healthBar"):getChildById("value"):getText()).toBe("185 / 185")
    expect(SidePanel.getSlotWidget(3):getItemId()).toBe(104)
    -- A slot answers the game's own item, which the mouse then uses or drags.
    expect(SidePanel.getSlotWidget(3):getItem() == player:getInventoryItem(3)).toBe(true)
    waitUntil(function() return #BattleList.getRows() == 2 end, 5, "the battle list never showed the creatures")
    -- The welcome is played after the map and its creatures, maybe a poll later.
    waitUntil(function() return Console.getTab("Server Log").lines[1] ~= nil end, 5, "the server log never showed the welcome")
    expect(Console.getTab("Server Log").lines[1]).toContain("Welcome to Zerth!")
    screenshot("replay-start.png")

    -- The bound keys reach the game while the console holds the keyboard
    -- (the keypad keys as they are with Num Lock off). A walking key takes
    -- one step at the player's pace: each waits until the one before walked.
    local walks, turns = {}, {}
    local walk, turn = g_game.walk, g_game.turn
    g_game.walk = function(direction) walks[#walks + 1] = direction end
    g_game.turn = function(direction) turns[#turns + 1] = direction end
    local ok, problem = pcall(function()
      expect(Console.getInput():isFocused()).toBe(true)
      for _, press in ipairs({ { "Up", 1 }, { "KP_Prior", 2 }, { "ctrl+Left", 2 }, { "KP_End", 3 } }) do
        expect(Modules.xdotool("key", press[1])).toBe(true)
        for _ = 1, 10 do
          if #walks >= press[2] and (press[1] ~= "ctrl+Left" or #turns >= 1) then break end
          waitTicks(1)
        end
      end
    end)
    g_game.walk, g_game.turn = walk, turn
    if not ok then error(problem, 0) end
    expect(walks).toEqual({ Directions.North, Directions.NorthEast, Directions.SouthWest })
    expect(turns).toEqual({ Directions.West })


    -- The walk east, the guide's words, the sparkle and the bag.
    waitUntil(function() local p = player:getPosition() return p.x ~= 100 or p.y ~= 100 end, 10, "the player never walked")
    waitUntil(function()
      return table.concat(Console.getTab("Local").lines, "\n"):find("Guide: Hello, traveller!", 1, true) ~= nil
    end, 10, "the guide's words never reached the console: " .. table.concat(Console.getTab("Local").lines, " | "))
    expect(root:getChildById("console"):getChildById("messages"):getText()).toContain("Guide: Hello, traveller!")
    -- The sparkle follows the words by 800 ms (the recording's own test
    -- finds it on the player's tile); the screenshot shows it.
    waitTicks(1)
    screenshot("replay-walk-talk-effect.png")
    waitUntil(function() return Containers.count() == 1 end, 10, "the bag never opened")
    local bag = Containers.getWindow(0)
    expect(bag:getChildById("title"):getText()).toBe("Bag")
    expect(bag:getChildById("slots"):getChildByIndex(1):getItemId()).toBe(105)
    expect(bag:getChildById("slots"):getChildByIndex(1):getItem() == g_game.getContainer(0):getItem(0)).toBe(true)
    screenshot("replay-container.png")

    -- The end of the recording ends the game and brings the login window back.
    waitUntil(function() return not g_game.isOnline() end, 60, "the replay never ended")
    expect(GameScreen.getRoot():isVisible()).toBe(false)
    expect(EnterGame.getWindow():isVisible()).toBe(true)
  end)
end)
