-- g_sounds as scripts see it. The program may run with or without an audio
-- device; without one nothing is made and nothing fails.
describe("g_sounds", function()
  afterEach(function() g_sounds.stopAll() end)

  it("plays nothing when no device is open, and answers the channels", function()
    local channel = g_sounds.getChannel(3)
    expect(channel:getId()).toBe(3)
    expect(channel:isEnabled()).toBe(true)
    channel:setGain(0.5)
    expect(channel:getGain()).toBe(0.5)
    channel:disable()
    expect(channel:isEnabled()).toBe(false)
    channel:enable()
    expect(channel:isEnabled()).toBe(true)
    if not g_sounds.isAudioEnabled() then
      expect(g_sounds.play("no-such-sound", 0, 1, 1)).toBeNil()
      expect(channel:play("no-such-sound", 0, 1, 1)).toBeNil()
    end
  end)

  it("keeps the switch", function()
    g_sounds.disableAudio()
    expect(g_sounds.isAudioEnabled()).toBe(false)
    expect(g_sounds.play("no-such-sound", 0, 1, 1)).toBeNil()
    g_sounds.enableAudio()
  end)

  it("knows nothing of an empty catalogue", function()
    expect(g_sounds.getAudioFileNameById(12)).toBe("")
    expect(#g_sounds.getRandomSoundIds(12)).toBe(0)
    expect(g_sounds.loadClientFiles("/no-such-dir/")).toBe(false)
  end)

  it("makes sources scripts can drive", function()
    local source = SoundSource.create()
    expect(source).toBeTruthy()
    source:setName("made by a script")
    source:setGain(0.7)
    source:setLooping(true)
    -- A voice that never played counts as active, so only the calls are checked.
    source:stop()
  end)
end)
