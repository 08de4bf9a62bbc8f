-- environment: ALSOFT_DRIVERS=no-such-driver
-- g_sounds on a machine where the audio library finds no usable driver: no
-- device opens, and a module that preloads or plays a sound goes on.
describe("g_sounds without an audio device", function()
  it("said so at start in one line, with the reason", function()
    local said = {}
    for line in captureLogText(function() g_logger.fireOldMessages() end):gmatch("[^\n]+") do
      if line:find("audio device", 1, true) or line:lower():find("sound is off", 1, true) then said[#said + 1] = line end
    end
    expect(#said).toBe(1)
    expect(said[1]).toContain("Unable to open audio device; sound is off: ")
  end)

  it("answers that nothing is open", function()
    expect(g_sounds.isAudioEnabled()).toBe(false)
    expect(g_sounds.play("/sound/tone.ogg", 0, 1, 1)).toBeNil()
    expect(g_sounds.getChannel(2):play("/sound/tone.ogg", 0, 1, 1)).toBeNil()
  end)

  it("preloads nothing and says so", function()
    local preloaded
    local log = captureLogText(function() preloaded = g_sounds.preload("/sound/tone.ogg") end)
    expect(preloaded).toBe(false)
    expect(log).toContain("no audio device is open")
  end)

  it("streams nothing from a source made by a script", function()
    local source = SoundSource.create()
    source:play()
    expect(source:isPlaying()).toBe(false)
  end)
end)
