-- A script error as a script author meets it: logged once, with its file,
-- line and traceback, and the top menu's Log button is on until the log is
-- opened.
local Modules = dofile("/runner/datamodules.lua")

describe("a script error", function()
  local probeDir
  beforeEach(function()
    Modules.load("client")
    g_resources.makeDir("/errprobe")
    g_resources.makeDir("/errprobe/errprobe")
    expect(g_resources.writeFileContents("/errprobe/errprobe/errprobe.qvmod",
      "Module\n  name: errprobe\n  scripts: [ errprobe ]\n")).toBe(true)
    expect(g_resources.writeFileContents("/errprobe/errprobe/errprobe.lua",
      "local answer = 42\nerror('the probe failed on purpose')\n")).toBe(true)
    probeDir = Modules.writeDir() .. "errprobe"
    expect(g_resources.addSearchPath(probeDir, true)).toBe(true)
    g_modules.discoverModules()
    -- Whatever the start logged has been seen.
    LogWindow.open()
    LogWindow.close()
  end)
  afterEach(function()
    g_resources.removeSearchPath(probeDir)
    Modules.unload("client")
  end)

  it("of a module's script is logged once with its place, and turns the Log button on", function()
    local button = Client.getBackground():recursiveGetChildById("logButton")
    expect(button:isOn()).toBe(false)
    expect(g_modules.getModule("errprobe"):load()).toBe(false)
    waitUntil(function() return #Modules.logLinesWith("the probe failed on purpose") > 0 end, 10, "the error never reached the log")
    waitTicks(1)
    local said = Modules.logLinesWith("the probe failed on purpose")
    expect(#said).toBe(1)
    expect(said[1]).toContain("[error] Unable to load module 'errprobe'")
    expect(said[1]).toContain("/errprobe/errprobe.lua:2:")
    expect(said[1]).toContain("stack traceback:")
    expect(button:isOn()).toBe(true)
    expect(LogWindow.hasUnseenError()).toBe(true)
    -- Opening the log shows it, and the button goes off.
    expect(Modules.xdotool(Modules.clickArgs(button))).toBe(true)
    waitUntil(function() return LogWindow.getWindow() ~= nil end, 15, "the click never opened the log")
    expect(button:isOn()).toBe(false)
    LogWindow.close()
  end)

  it("of an event handler is logged once too", function()
    g_dispatcher.addEvent(function() error("the handler failed on purpose") end)
    waitUntil(function() return #Modules.logLinesWith("the handler failed on purpose") > 0 end, 10, "the error never reached the log")
    waitTicks(1)
    expect(#Modules.logLinesWith("the handler failed on purpose")).toBe(1)
    expect(LogWindow.hasUnseenError()).toBe(true)
  end)

  it("leaves the button off while the log is open, and warnings leave it off", function()
    g_logger.warning("a warning, not an error")
    LogWindow.open()
    g_logger.error("an error seen at once")
    waitUntil(function() return #Modules.logLinesWith("an error seen at once") > 0 end, 10, "the error never reached the log")
    LogWindow.close()
    expect(LogWindow.hasUnseenError()).toBe(false)
  end)
end)
