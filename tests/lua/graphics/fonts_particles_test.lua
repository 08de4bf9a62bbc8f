-- g_fonts and g_particles as scripts see them, on descriptors the test writes
-- into the user directory.
describe("g_fonts", function()
  afterEach(function() g_fonts.clearFonts() end)

  it("imports a descriptor by name, with or without its extension", function()
    expect(g_resources.writeFileContents("luafont.qvfont",
      "Font\n  name: luafont\n  texture: nosheet.png\n  glyph-size: 8 8\n  height: 8\n")).toBe(true)
    expect(g_fonts.importFont("/luafont")).toBe(true)
    expect(g_fonts.fontExists("luafont")).toBe(true)
    expect(g_fonts.importFontWithSize("/luafont.qvfont", 14)).toBe(true)
    expect(g_fonts.fontExists("LuaFont")).toBe(false)
    g_fonts.clearFonts()
    expect(g_fonts.fontExists("luafont")).toBe(false)
  end)

  it("answers false for what it cannot read", function()
    expect(g_fonts.importFont("/no-such-font")).toBe(false)
    expect(g_resources.writeFileContents("zerofont.qvfont",
      "Font\n  name: zero\n  texture: x.png\n  glyph-size: 0 0\n  height: 8\n")).toBe(true)
    expect(g_fonts.importFont("/zerofont")).toBe(false)
    expect(g_fonts.importFontWithSize("/no-such-face.ttf", 14)).toBe(false)
  end)
end)

describe("g_particles", function()
  afterEach(function() g_particles.terminate() end)

  it("registers effect types scripts can read", function()
    expect(g_resources.writeFileContents("luafx.qvps",
      "Particle\n  name: dot\nEffect\n  name: glow\n  description: a soft glow\n  System\n    Emitter\n      particle-type: dot\n")).toBe(true)
    expect(g_particles.importParticle("/luafx")).toBe(true)
    local types = g_particles.getEffectsTypes()
    expect(types.glow:getName()).toBe("glow")
    expect(types.glow:getDescription()).toBe("a soft glow")
    g_particles.terminate()
    expect(g_particles.getEffectsTypes().glow).toBeNil()
  end)

  it("refuses a bad descriptor and makes free types", function()
    expect(g_resources.writeFileContents("badfx.qvps", "Particle\n  name: p\n  colors: red blue\n")).toBe(true)
    expect(g_particles.importParticle("/badfx")).toBe(false)
    local free = ParticleEffectType.create()
    expect(free:getName()).toBe("")
    expect(free:getDescription()).toBe("")
  end)
end)
