-- A short windowed session for the ThreadSanitizer run: the window is shown,
-- resized, moved, hidden and shown again, the mouse cursor toggled and the
-- clipboard written and read, all from the logic thread while the main
-- thread draws; xdotool types into a text edit, clicks and drags across a
-- widget as a player would; then the program exits. Each step waits for one
-- frame-rate report (about a second), so both loops run in between.
local Text = "brisquel session \xE2\x9C\x93"
local MaxTicks = 60
local ticks = 0
local step = 1

local function say(text) g_logger.info("window session: " .. text) end

local edit, pad
local presses, movesWhilePressed, releases = 0, 0, 0
local pressed = false

local steps = {
    function()
        -- Input from the X server: typing into the focused edit, a click and
        -- a drag across the pad.
        local title = "session-" .. g_platform.getProcessId()
        g_window.setTitle(title)
        edit = g_ui.loadUIFromString("UITextEdit\n  id: sessionEdit\n", g_ui.getRootWidget())
        edit:setRect({ x = 20, y = 20, width = 200, height = 24 })
        edit:focus()
        pad = g_ui.loadUIFromString("UIWidget\n  id: sessionPad\n", g_ui.getRootWidget())
        pad:setRect({ x = 20, y = 100, width = 400, height = 300 })
        pad.onMousePress = function() presses = presses + 1 pressed = true return true end
        pad.onMouseMove = function() if pressed then movesWhilePressed = movesWhilePressed + 1 end end
        pad.onMouseRelease = function() releases = releases + 1 pressed = false return true end
        -- "type" takes every argument after it: it comes last, once a click
        -- gave the edit the focus.
        return g_platform.spawnProcess("xdotool", { "search", "--sync", "--name", title,
            "windowfocus", "--sync", "%1",
            "mousemove", "--window", "%1", "100", "150", "click", "1",
            "mousedown", "1", "mousemove", "--window", "%1", "200", "220",
            "mousemove", "--window", "%1", "300", "300", "mouseup", "1",
            "mousemove", "--window", "%1", "60", "30", "click", "1",
            "type", "--delay", "30", "tsan" })
    end,
    function()
        if edit:getText() ~= "tsan" or releases < 2 then return false end
        say("typed " .. edit:getText() .. ", pressed " .. presses .. ", dragged " .. tostring(movesWhilePressed > 0))
        edit:destroy()
        pad:destroy()
        return true
    end,
    function()
        g_window.setTitle("session")
        g_window.resize({ width = 800, height = 600 })
        g_window.hideMouse()
        g_window.setClipboardText(Text)
        -- Read back at once, before the main thread applied the set.
        say("clipboard read back " .. tostring(g_window.getClipboardText() == Text))
        return true
    end,
    function()
        -- The resize arrives through the window system's events.
        if g_window.getWidth() ~= 800 or g_window.getHeight() ~= 600 then return false end
        say("resized to " .. g_window.getWidth() .. "x" .. g_window.getHeight())
        g_window.move({ x = 20, y = 30 })
        g_window.showMouse()
        return true
    end,
    function()
        g_window.hide()
        g_window.show()
        g_window.resize({ width = 640, height = 480 })
        return true
    end,
    function()
        if g_window.getWidth() ~= 640 or not g_window.isVisible() then return false end
        say("clipboard after the set " .. tostring(g_window.getClipboardText() == Text))
        g_window.maximize()
        return true
    end,
    function()
        say("done")
        g_app.exit()
        return true
    end,
}

function g_app.onFps()
    ticks = ticks + 1
    if ticks > MaxTicks then
        say("gave up at step " .. step)
        g_app.exit()
        return
    end
    if steps[step] and steps[step]() then step = step + 1 end
end
