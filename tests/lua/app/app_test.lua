-- The application, logger, resource and window basics the start-up scripts use.

describe("g_app names", function()
  local names = {
    { get = g_app.getName, set = g_app.setName },
    { get = g_app.getCompactName, set = g_app.setCompactName },
    { get = g_app.getOrganizationName, set = g_app.setOrganizationName },
  }
  local saved = {}
  beforeEach(function()
    for i, name in ipairs(names) do
      saved[i] = name.get()
    end
  end)
  afterEach(function()
    for i, name in ipairs(names) do
      name.set(saved[i])
    end
  end)

  it("keep what they are set to, each apart from the others", function()
    for i, name in ipairs(names) do
      name.set("name " .. i)
    end
    for i, name in ipairs(names) do
      expect(name.get()).toBe("name " .. i)
    end
  end)

  it("keep UTF-8 text whole", function()
    g_app.setName("Bris\195\169quel \226\130\172")
    expect(g_app.getName()).toBe("Bris\195\169quel \226\130\172")
  end)
end)

describe("g_app state", function()
  it("reports running while the tests run", function()
    expect(g_app.isRunning()).toBe(true)
    expect(g_app.isStopping()).toBe(false)
  end)

  it("shows the options it was started with", function()
    expect(g_app.getStartupOptions()).toContain("--lua-test=app/app_test.lua")
  end)

  it("draws frames while the window is shown", function()
    waitUntil(function() return g_app.getFps() > 0 end, 5, "no frame rate reported")
    expect(g_app.getFps()).toBeGreaterThan(0)
  end)
end)

describe("g_logger level", function()
  local saved
  beforeEach(function() saved = g_logger.getLevel() end)
  afterEach(function() g_logger.setLevel(saved) end)

  it("round-trips every level from trace to fatal", function()
    for level = 0, 5 do
      g_logger.setLevel(level)
      expect(g_logger.getLevel()).toBe(level)
    end
  end)

  it("ignores levels outside the range", function()
    g_logger.setLevel(3)
    for _, level in ipairs({ -1, 6, 255, 1000 }) do
      g_logger.setLevel(level)
      expect(g_logger.getLevel()).toBe(3)
    end
  end)
end)

describe("g_resources", function()
  it("works in the directory the program was started on", function()
    expect(g_resources.getWorkDir()).toMatch("tests/lua/?$")
  end)

  it("writes below the --user-dir of the run", function()
    local userDir = g_app.getStartupOptions():match("%-%-user%-dir=(%S+)")
    expect(userDir).never.toBeNil()
    expect(g_resources.getWriteDir():sub(1, #userDir)).toBe(userDir)
  end)
end)

-- Show and hide reach the window through the main thread and its events;
-- a hidden window reports no frame rate, so no tick would resume the test.
describe("g_window", function()
  it("is shown with a size once the application runs", function()
    expect(g_window.isVisible()).toBe(true)
    expect(g_window.getWidth()).toBeGreaterThan(0)
    expect(g_window.getHeight()).toBeGreaterThan(0)
  end)

  it("stays visible when shown again", function()
    g_window.show()
    waitTicks(1)
    expect(g_window.isVisible()).toBe(true)
  end)
end)
