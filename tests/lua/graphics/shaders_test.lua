-- The shader registry and the atlas statistics as scripts reach them.

describe("g_shaders", function()
  afterEach(function()
    g_shaders.setScreenShader("")
    g_shaders.clear()
  end)

  it("creates a program on the main thread, found by name afterwards", function()
    g_shaders.createFragmentShaderFromCode("lua-effect", [[
      varying vec2 v_TexCoord;
      uniform sampler2D u_Tex0;
      uniform float u_Opacity;
      void main() { gl_FragColor = texture2D(u_Tex0, v_TexCoord) * u_Opacity; }
    ]], false)
    g_shaders.setupOutfitShader("lua-effect")
    expect(g_shaders.getShader("lua-effect")).toBeNil()
    waitUntil(function() return g_shaders.getShader("lua-effect") ~= nil end, 5, "the program was registered")
    expect(g_shaders.getShader("other")).toBeNil()
  end)

  it("hands out painter programs that scripts can treat as shader programs", function()
    g_shaders.createShader("lua-kind", true)
    waitUntil(function() return g_shaders.getShader("lua-kind") ~= nil end, 5, "registered")
    ShaderProgram.kindForTest = function() return "a shader program" end
    local ok, kind = pcall(function() return g_shaders.getShader("lua-kind"):kindForTest() end)
    ShaderProgram.kindForTest = nil
    expect(ok).toBe(true)
    expect(kind).toBe("a shader program")
  end)

  it("starts over after clear", function()
    g_shaders.createShader("lua-empty", true)
    waitUntil(function() return g_shaders.getShader("lua-empty") ~= nil end, 5, "registered")
    g_shaders.clear()
    waitUntil(function() return g_shaders.getShader("lua-empty") == nil end, 5, "cleared")
  end)
end)

test("g_atlas reports both atlases", function()
  local stats = g_atlas.getStats()
  expect(stats).toMatch("^map=")
  expect(stats).toContain(" | fg=size=")
  expect(stats).toContain("nearest:layers=")
end)

describe("g_atlas.getFrameCounts", function()
  it("counts the interface's frames: each change is handed over and drawn, an unchanged one is not handed over", function()
    local host = g_ui.createWidget("UIWidget", g_ui.getRootWidget())
    host:setSize({ width = 40, height = 40 })
    host:setBackgroundColor("#ff0000")
    waitTicks(2)
    local before = g_atlas.getFrameCounts("foreground")
    waitTicks(2)
    local still = g_atlas.getFrameCounts("foreground")
    expect(still.handedOver).toBe(before.handedOver)
    expect(still.drawn).toBe(before.drawn)
    host:setBackgroundColor("#00ff00")
    waitUntil(function() return g_atlas.getFrameCounts("foreground").drawn > still.drawn end, 5, "the change drawn")
    local changed = g_atlas.getFrameCounts("foreground")
    expect(changed.handedOver).toBeGreaterThan(still.handedOver)
    expect(changed.prepared >= changed.handedOver).toBe(true)
    expect(changed.drawn).toBe(changed.handedOver)
    host:destroy()
  end)

  it("knows the pools by name", function()
    for _, name in ipairs({ "map", "creatureInformation", "light", "foregroundMap" }) do
      expect(g_atlas.getFrameCounts(name).prepared).toBeType("number")
    end
    expect(function() g_atlas.getFrameCounts("sky") end).toThrow("'sky' is no draw pool")
  end)
end)
