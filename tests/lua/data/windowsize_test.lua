-- The window's size at start: with no kept size the game screen's map shows
-- its whole view in whole 32-pixel tiles; a kept size wins.
local Modules = dofile("/runner/datamodules.lua")

local function forgetWindow()
  for _, key in ipairs({ "windowWidth", "windowHeight", "windowX", "windowY", "windowMaximized" }) do Settings.set(key, nil) end
  Settings.save()
end

describe("the window at start", function()
  afterEach(function()
    Modules.unload("client", "game")
  end)

  it("gives the map its whole view without a kept size", function()
    Modules.load("client")
    forgetWindow()
    Modules.unload("client")
    Modules.load("client", "game")
    waitUntil(function() return g_window.getWidth() == Client.DefaultSize.width end, 10, "the window never took its default size")
    expect(g_window.getHeight()).toBe(Client.DefaultSize.height)
    GameScreen.getRoot():show()
    waitTicks(1)
    local map = GameScreen.getMap()
    local view = map:getVisibleDimension()
    local rect = map:getRect()
    expect(rect.width >= view.width * 32).toBe(true)
    expect(rect.height >= view.height * 32).toBe(true)
    GameScreen.getRoot():hide()
  end)

  it("takes a kept size, down to the smallest the window can be made", function()
    Modules.load("client")
    for _, size in ipairs({ { 700, 500 }, { 640, 480 } }) do
      -- Kept after the client closed (it keeps the window's size as it closes).
      Modules.unload("client")
      Settings.set("windowWidth", size[1])
      Settings.set("windowHeight", size[2])
      Settings.save()
      Modules.load("client")
      waitUntil(function() return g_window.getWidth() == size[1] end, 10, "the kept size was not taken")
      expect(g_window.getHeight()).toBe(size[2])
    end
    forgetWindow()
  end)
end)
