-- environment: ALSOFT_DRIVERS=no-such-driver
-- The top menu's Log button on a machine without sound: the start's line
-- about the missing device is in the log once but leaves the button off,
-- so that a script's first real error is what turns it on.
local Modules = dofile("/runner/datamodules.lua")

-- The runner's work directory has no game setup, which the shipped data/
-- has: the start's error about it is the test bed's, and the log window
-- hears the start's other lines as they were.
local TestBedLine = "Failed to read config qvml '/data/setup.qvml'"

local function loadClientWithoutTheTestBedLine()
  local setOnLog = g_logger.setOnLog
  g_logger.setOnLog = function(hook)
    setOnLog(hook and function(level, message, ...)
      if not message:find(TestBedLine, 1, true) then hook(level, message, ...) end
    end)
  end
  local ok, err = pcall(Modules.load, "client")
  g_logger.setOnLog = setOnLog
  assert(ok, err)
end

describe("the Log button without a sound device", function()
  local button
  beforeEach(function()
    loadClientWithoutTheTestBedLine()
    button = Client.getBackground():recursiveGetChildById("logButton")
  end)
  afterEach(function()
    LogWindow.close()
    Modules.unload("client")
  end)

  it("is off at the start, with the device's line in the log once", function()
    expect(g_sounds.isAudioEnabled()).toBe(false)
    local errors = {}
    for _, line in ipairs(LogWindow.getLines()) do
      if line:find("[error]", 1, true) then errors[#errors + 1] = line end
    end
    expect(#errors).toBe(1)
    local said = Modules.logLinesWith("audio device")
    expect(#said).toBe(1)
    expect(said[1]).toContain("[error] Unable to open audio device; sound is off: ")
    expect(button:isOn()).toBe(false)
    expect(LogWindow.hasUnseenError()).toBe(false)
  end)

  it("turns on at a script's first error", function()
    expect(button:isOn()).toBe(false)
    g_dispatcher.addEvent(function() error("the first real error") end)
    waitUntil(function() return #Modules.logLinesWith("the first real error") > 0 end, 10, "the error never reached the log")
    expect(button:isOn()).toBe(true)
    -- Opening the log shows both lines; the button goes off.
    LogWindow.open()
    expect(button:isOn()).toBe(false)
    expect(#Modules.logLinesWith("Unable to open audio device; sound is off: ")).toBe(1)
  end)
end)
