-- g_app's frame-rate limits, and the window and mouse tables as scripts reach them.

describe("g_app frame-rate limits", function()
  local maxFps, targetFps
  beforeEach(function()
    maxFps, targetFps = g_app.getMaxFps(), g_app.getTargetFps()
  end)
  afterEach(function()
    g_app.setMaxFps(maxFps)
    g_app.setTargetFps(targetFps)
  end)

  it("start at no maximum and a target of 60", function()
    expect(maxFps).toBe(0)
    expect(targetFps).toBe(60)
  end)

  it("answer the 16-bit value they were set to", function()
    for _, value in ipairs({ 30, 255, 256, 300, 1000, 65535 }) do
      g_app.setMaxFps(value)
      g_app.setTargetFps(value)
      expect(g_app.getMaxFps()).toBe(value)
      expect(g_app.getTargetFps()).toBe(value)
    end
    g_app.resetTargetFps()
    expect(g_app.getTargetFps()).toBe(0)
  end)

  it("count graphics frames under both names", function()
    waitUntil(function() return g_app.getFps() > 0 end, 5, "no frame rate")
    expect(g_app.getGraphicsFps()).toBe(g_app.getFps())
    expect(g_app.isEncrypted()).toBe(false)
  end)
end)

describe("g_app HUD scale", function()
  afterEach(function() g_app.setHUDScale(1.0) end)

  it("is the window's display density", function()
    expect(g_app.isScaled()).toBe(false)
    g_app.setHUDScale(1.5)
    expect(g_window.getDisplayDensity()).toBe(1.5)
    expect(g_app.isScaled()).toBe(true)
    g_app.setHUDScale(1.0)
    expect(g_app.isScaled()).toBe(false)
  end)
end)

describe("g_window", function()
  it("resizes on the main thread: the size changes after the next poll", function()
    local before = g_window.getSize()
    local wanted = { width = before.width + 40, height = before.height + 30 }
    g_window.resize(wanted)
    expect(g_window.getSize()).toEqual(before)
    waitUntil(function() return g_window.getWidth() == wanted.width and g_window.getHeight() == wanted.height end, 10,
      "the window kept its size " .. before.width .. "x" .. before.height .. ", minimum " .. tostring(g_window.getDisplayWidth()))
    g_window.resize(before)
    waitUntil(function() return g_window.getWidth() == before.width end, 10, "the window did not grow back")
  end)

  it("sets the clipboard on the main thread", function()
    local text = "clipboard-" .. g_platform.getProcessId()
    g_window.setClipboardText(text)
    waitUntil(function() return g_window.getClipboardText() == text end, 10, "the clipboard was not set")
  end)

  it("reads its state without waiting", function()
    expect(g_window.getPlatformType()).toBeType("string")
    expect(g_window.getDisplayWidth()).toBe(g_window.getDisplaySize().width)
    expect(g_window.getX()).toBe(g_window.getPosition().x)
    expect(g_window.isMouseButtonPressed(0)).toBe(false)
    -- Key codes past the table are ignored rather than written.
    g_window.setKeyDelay(151, 9)
    expect(g_window.isKeyPressed(151)).toBe(false)
  end)
end)

describe("g_mouse", function()
  it("knows no cursor that was never added", function()
    expect(g_mouse.getCursorId("never-added")).toBe(-1)
    expect(g_mouse.pushCursor("never-added")).toBe(false)
    expect(g_mouse.isCursorChanged()).toBe(false)
    g_mouse.popCursor("")
    expect(g_mouse.isCursorChanged()).toBe(false)
  end)
end)

test("g_graphics names the device it draws with", function()
  expect(g_graphics.getVendor()).never.toBe("")
  expect(g_graphics.getVersion()).never.toBe("")
  local viewport = g_graphics.getViewportSize()
  expect(viewport.width).toBeGreaterThan(0)
end)
