-- Chunks load as text only, however they reach the engine: precompiled
-- bytecode is not verified and could come from a download.
describe("Lua chunks", function()
  local bytecode = string.dump(function() return "ran" end)

  afterEach(function()
    if g_resources.fileExists("/precompiled.lua") then
      g_resources.deleteFile("/precompiled.lua")
    end
  end)

  it("refuse bytecode from a file", function()
    g_resources.writeFileContents("/precompiled.lua", bytecode)
    expect(function() dofile("/precompiled.lua") end).toThrow("wrong mode")
    expect(function() loadfile("/precompiled.lua") end).toThrow("wrong mode")
  end)

  it("refuse bytecode given to load and loadstring", function()
    for _, loader in ipairs({ load, loadstring }) do
      local chunk, err = loader(bytecode)
      expect(chunk).toBeNil()
      expect(err).toContain("wrong mode")
    end
    local chunk = load(bytecode, "dump", "b")
    expect(chunk).toBeNil()
  end)

  it("still take text", function()
    expect(loadstring("return 1 + 1")()).toBe(2)
    expect(load("return ...", "args")(5)).toBe(5)
    local env = { x = 3 }
    expect(load("return x", "env", "t", env)()).toBe(3)
  end)
end)
