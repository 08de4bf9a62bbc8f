-- g_sounds.getDebugSnapshot as scripts see it, on the audio library's silent
-- driver: what the channels and the playing sources look like, and the
-- master volume from the settings.
describe("g_sounds.getDebugSnapshot", function()
  local settings
  beforeEach(function() settings = g_configs.getSettings() end)
  afterEach(function()
    g_sounds.stopAll()
    settings:remove("soundMaster")
  end)

  it("lists the twelve channels before any was made", function()
    local snapshot = g_sounds.getDebugSnapshot()
    expect(snapshot.audioEnabled).toBe(true)
    expect(snapshot.debugMode).toBe(false)
    expect(#snapshot.channels).toBe(12)
    local names = {}
    for i, channel in ipairs(snapshot.channels) do
      expect(channel.id).toBe(i)
      expect(channel.gain).toBe(1)
      expect(channel.enabled).toBe(true)
      expect(channel.activeSources).toBe(0)
      expect(channel.activity).toBe(0)
      names[#names + 1] = channel.name
    end
    expect(table.concat(names, " ")).toBe("Music Ambient Effect Spells Item Event Own Others Creature UI Bot Secondary")
    expect(snapshot.totalSources).toBe(0)
    expect(snapshot.masterActivity).toBe(0)
    expect(snapshot.sources).toEqual({})
    expect(snapshot.items).toEqual({})
    expect(snapshot.events).toEqual({})
  end)

  it("orders the sources by gain and caps the activity", function()
    g_sounds.preload("/sound/tone.ogg")
    g_sounds.getChannel(3):play("/sound/tone.ogg", 0, 0.6, 1)
    g_sounds.getChannel(10):play("/sound/tone.ogg", 0, 0.7, 1)
    g_sounds.getChannel(4):setGain(0.25)
    g_sounds.getChannel(5):disable()

    local snapshot = g_sounds.getDebugSnapshot()
    expect(snapshot.totalSources).toBe(2)
    local ui, effect = snapshot.sources[1], snapshot.sources[2]
    expect(ui.kind).toBe("ui")
    expect(ui.channelName).toBe("UI")
    expect(ui.channelId).toBe(10)
    expect(ui.gain).toBeCloseTo(0.7, 1e-6)
    expect(ui.name).toMatch("tone%.ogg$")
    expect(ui.position).toEqual({ x = 0, y = 0 })
    expect(ui.relative).toBe(true)
    expect(ui.looping).toBe(false)
    expect(ui.streaming).toBe(false)
    expect(ui.combined).toBe(false)
    expect(effect.kind).toBe("protocol-main")
    expect(effect.gain).toBeCloseTo(0.6, 1e-6)
    expect(snapshot.channels[10].activeSources).toBe(1)
    expect(snapshot.channels[3].activeSources).toBe(1)
    expect(snapshot.channels[3].activity).toBeCloseTo(0.6, 1e-6)
    expect(snapshot.channels[4].gain).toBe(0.25)
    expect(snapshot.channels[5].enabled).toBe(false)
    expect(snapshot.masterActivity).toBe(1)
    g_sounds.getChannel(4):setGain(1)
    g_sounds.getChannel(5):enable()
  end)

  it("reads the master volume from the settings, clamped", function()
    local cases = { { nil, 100 }, { "-5", 0 }, { "150", 100 }, { " 40 ", 40 }, { "35%", 35 } }
    for _, case in ipairs(cases) do
      if case[1] then settings:setValue("soundMaster", case[1]) else settings:remove("soundMaster") end
      expect(g_sounds.getDebugSnapshot().masterVolume).toBe(case[2])
    end
  end)

  it("shows the debug switch", function()
    g_sounds.toggleDebugMode()
    expect(g_sounds.getDebugSnapshot().debugMode).toBe(true)
    g_sounds.toggleDebugMode()
    expect(g_sounds.getDebugSnapshot().debugMode).toBe(false)
  end)
end)
