-- g_modules.reloadModules() on the shipped modules, loaded as init.lua loads
-- them: each is unloaded, dependents first, and loaded again in order, and
-- the screen comes back as it was, with a game running or not.
local Modules = dofile("/runner/datamodules.lua")

local dataDir = g_resources.getWorkDir() .. "../../data"

-- What is on the screen: the root's and the background's widgets (each
-- counted, and whether it shows) and the top menu's buttons.
local function screen()
  local counts = {}
  local function count(key) counts[key] = (counts[key] or 0) + 1 end
  for _, child in ipairs(g_ui.getRootWidget():getChildren()) do count("root " .. child:getId()) end
  local background = Client.getBackground()
  for _, child in ipairs(background:getChildren()) do
    count(child:getId() .. (child:isVisible() and " shown" or " hidden"))
  end
  for _, child in ipairs(background:getChildById("topMenu"):getChildren()) do count("menu " .. child:getId()) end
  return counts
end

describe("g_modules.reloadModules", function()
  beforeEach(function()
    assert(g_resources.addSearchPath(dataDir, true), "data/ did not mount")
    Modules.load("html", "client", "game", "entergame")
    Replays.installShipped(dataDir .. "/records")
  end)
  afterEach(function()
    if g_game.isOnline() then g_game.forceLogout() end
    Modules.unload("html", "client", "game", "entergame")
    g_resources.removeSearchPath(dataDir)
  end)

  it("brings the login screen back whole: one main window, one login window, the menu and Exit", function()
    local before = screen()
    expect(before["clientBackground shown"]).toBeNil()
    expect(before["root clientBackground"]).toBe(1)
    expect(before["enterGameWindow shown"]).toBe(1)
    expect(before["exitButton shown"]).toBe(1)
    g_modules.reloadModules()
    for _, name in ipairs({ "html", "client", "game", "entergame" }) do
      expect(g_modules.getModule(name):isLoaded()).toBe(true)
    end
    expect(screen()).toEqual(before)
    -- The Exit button is the new window's, wired again.
    expect(Client.getBackground():getChildById("exitButton").onClick).toBeType("function")
  end)

  it("keeps a running game on the screen, the login window out of the way", function()
    expect(Replays.play("demo-1100.rec")).toBe(true)
    waitUntil(function() return g_game.isOnline() end, 15, "the replay never started the game")
    local before = screen()
    expect(before["gameRoot shown"]).toBe(1)
    expect(before["enterGameWindow hidden"]).toBe(1)
    g_modules.reloadModules()
    expect(screen()).toEqual(before)
    expect(GameScreen.getMap():getId()).toBe("gameMapPanel")
    -- The game's end still brings the login window back.
    g_game.forceLogout()
    waitUntil(function() return EnterGame.getWindow():isVisible() end, 15, "the login window never came back")
  end)
end)
