-- The top of a test file runs while init.lua runs: a timer scheduled here is
-- one that start-up scripts schedule.
local Delay = 1500
-- The frame clock is read once before init.lua; the runner's own files load
-- between that and this line, so the timer may count from a little earlier.
local StartLagAllowance = 250
local scheduledAt = g_clock.realMillis()
local frameAtStart = g_clock.millis()
local firedAt
g_dispatcher.scheduleEvent(function() firedAt = g_clock.realMillis() end, Delay)

describe("g_clock during start-up", function()
  it("is current while init.lua runs", function()
    -- The frame clock was updated before the first script, not left at 0.
    expect(frameAtStart).toBeGreaterThan(0)
    expect(frameAtStart <= scheduledAt).toBeTruthy()
  end)

  it("lets a timer scheduled from init.lua wait its whole delay", function()
    waitUntil(function() return firedAt ~= nil end, 10, "the timer never fired")
    expect(firedAt - frameAtStart).toBeGreaterThan(Delay - 1)
    expect(firedAt - scheduledAt).toBeGreaterThan(Delay - StartLagAllowance)
  end)
end)
