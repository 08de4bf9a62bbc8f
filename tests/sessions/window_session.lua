-- A short windowed session for the ThreadSanitizer run: the window is shown,
-- resized, moved, hidden and shown again, the mouse cursor toggled and the
-- clipboard written and read, all from the logic thread while the main
-- thread draws; then the program exits. Each step waits for one frame-rate
-- report (about a second), so both loops run in between.
local Text = "brisquel session \xE2\x9C\x93"
local MaxTicks = 60
local ticks = 0
local step = 1

local function say(text) g_logger.info("window session: " .. text) end

local steps = {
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
