-- The first sounds of a program that played none before, on the audio
-- library's silent driver: the device was opened at start-up, and what the
-- sounds need is made when they are first asked for.
describe("g_sounds' first sounds", function()
  afterEach(function() g_sounds.stopAll() end)

  it("stream from their file, the first of them included", function()
    expect(g_sounds.isAudioEnabled()).toBe(true)
    local source = g_sounds.getChannel(2):play("/sound/tone.ogg", 0, 1, 1)
    expect(source).never.toBeNil()
    source:setLooping(true)
    -- The file is read on a worker and handed over at a later poll; a failed
    -- read stops the source there.
    waitTicks(2)
    expect(source:isPlaying()).toBe(true)
  end)

  it("play at once when preloaded", function()
    expect(g_sounds.preload("/sound/tone.ogg")).toBe(true)
    local source = g_sounds.play("/sound/tone.ogg", 0, 1, 1)
    expect(source).never.toBeNil()
    expect(source:isPlaying()).toBe(true)
  end)
end)
