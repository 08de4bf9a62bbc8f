-- A click from the X server, as a player makes it, reaches a widget's onClick.

describe("a real mouse click", function()
  it("reaches the button under it", function()
    local title = "click-test-" .. g_platform.getProcessId()
    g_window.setTitle(title)
    local button = g_ui.loadUIFromString("UIWidget\n  id: clickTarget\n", g_ui.getRootWidget())
    button:setRect({ x = 20, y = 20, width = 60, height = 30 })
    local clicks, pressedAt = 0, nil
    button.onMousePress = function(_, pos) pressedAt = pos end
    button.onClick = function() clicks = clicks + 1 end
    -- A detached xdotool: find the window, move into it and click once.
    expect(g_platform.spawnProcess("xdotool", { "search", "--sync", "--name", title,
      "mousemove", "--window", "%1", "45", "32", "click", "1" })).toBe(true)
    waitUntil(function() return clicks > 0 end, 15, "the click never reached the button")
    expect(clicks).toBe(1)
    expect(pressedAt.x).toBe(45)
    expect(pressedAt.y).toBe(32)
    button:destroy()
  end)
end)
