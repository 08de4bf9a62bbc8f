-- The client's main window from data/, loaded through g_modules as the program
-- loads it, driven by a real click from the X server.

local dataDir = g_resources.getWorkDir() .. "../../data/modules"

describe("the client's main window", function()
  beforeEach(function()
    expect(g_resources.addSearchPath(dataDir, true)).toBe(true)
    g_modules.discoverModules()
    g_modules.ensureModuleLoaded("client")
  end)
  afterEach(function()
    local module = g_modules.getModule("client")
    if module then module:unload() end
    g_resources.removeSearchPath(dataDir)
  end)

  it("fills the window with its background, top menu and exit button", function()
    local background = Client.getBackground()
    expect(background).never.toBeNil()
    expect(background:getSize()).toEqual(g_ui.getRootWidget():getSize())
    local menu = background:getChildById("topMenu")
    expect(menu:getHeight()).toBe(30)
    expect(menu:getWidth()).toBe(background:getWidth())
    local exit = background:getChildById("exitButton")
    expect(exit:getRect().x + exit:getWidth() + 6).toBe(background:getWidth())
    expect(Client.getDialog()).toBeNil()
  end)

  it("opens the styled dialog when the options button is clicked, and closes it with cancel", function()
    local title = "main-window-test-" .. g_platform.getProcessId()
    g_window.setTitle(title)
    local button = Client.getBackground():recursiveGetChildById("optionsButton")
    waitTicks(1)
    local center = button:getCenter()
    expect(g_platform.spawnProcess("xdotool", { "search", "--sync", "--name", title,
      "mousemove", "--window", "%1", tostring(center.x), tostring(center.y), "click", "1" })).toBe(true)
    waitUntil(function() return Client.getDialog() ~= nil end, 15, "the click never opened the dialog")

    local dialog = Client.getDialog()
    expect(dialog:getStyleName()).toBe("DialogWindow")
    expect(dialog:getSize()).toEqual({ width = 320, height = 170 })
    local center, middle = dialog:getCenter(), Client.getBackground():getCenter()
    expect(math.abs(center.x - middle.x) + math.abs(center.y - middle.y)).toBeLessThan(3)
    expect(dialog:getChildById("nameEdit"):isFocused()).toBe(true)
    local ok, cancel = dialog:getChildById("okButton"), dialog:getChildById("cancelButton")
    expect(ok:getY()).toBe(cancel:getY())
    -- Ok's right edge sits 8 pixels left of Cancel's left edge.
    expect(ok:getRect().x + ok:getWidth() - 1 + 8).toBe(cancel:getX())

    -- The picture of the open dialog stays in the run's directory.
    waitTicks(1)
    g_app.doScreenshot("mainwindow-dialog.png")
    waitUntil(function() return g_resources.fileExists("/mainwindow-dialog.png") end, 10, "no screenshot was written")

    cancel.onClick(cancel)
    expect(Client.getDialog()).toBeNil()
  end)
end)
