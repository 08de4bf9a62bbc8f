-- environment: ALSOFT_DRIVERS=no-such-driver
-- g_sounds on a machine where the audio library finds no usable driver: no
-- device opens, and a module that preloads or plays a sound goes on.
describe("g_sounds without an audio device", function()
  local lines
  beforeEach(function()
    lines = {}
    g_logger.setOnLog(function(level, text) lines[#lines + 1] = text end)
  end)
  afterEach(function() g_logger.setOnLog(nil) end)

  it("answers that nothing is open", function()
    expect(g_sounds.isAudioEnabled()).toBe(false)
    expect(g_sounds.play("/sound/tone.ogg", 0, 1, 1)).toBeNil()
    expect(g_sounds.getChannel(2):play("/sound/tone.ogg", 0, 1, 1)).toBeNil()
  end)

  it("preloads nothing and says so", function()
    expect(g_sounds.preload("/sound/tone.ogg")).toBe(false)
    -- Log lines reach scripts at the next turn.
    waitTicks(1)
    local said = false
    for _, text in ipairs(lines) do
      if text:find("no audio device is open", 1, true) then said = true end
    end
    expect(said).toBe(true)
  end)

  it("streams nothing from a source made by a script", function()
    local source = SoundSource.create()
    source:play()
    expect(source:isPlaying()).toBe(false)
  end)
end)
