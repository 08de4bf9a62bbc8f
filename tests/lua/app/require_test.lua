-- require as script authors use it: a module name's dots are folders, looked
-- up beside the requiring script first and then from the root, where each
-- module's folder lies; a name with a leading "/" or ".lua" is a path.
describe("require", function()
  local written = {}
  local function write(path, contents)
    g_resources.makeDir(path:match("^(.*)/[^/]*$"))
    expect(g_resources.writeFileContents(path, contents)).toBe(true)
    written[#written + 1] = path
  end
  afterEach(function()
    for _, path in ipairs(written) do g_resources.deleteFile(path) end
    written = {}
    for name in pairs(package.loaded) do
      if name:find("^reqprobe") or name:find("^/reqprobe") then package.loaded[name] = nil end
    end
  end)

  it("reads a.b.c as a/b/c.lua from the root", function()
    write("/reqprobe/text.lua", "return { name = 'text' }")
    write("/reqprobe/deep/inner.lua", "return { name = 'inner' }")
    expect(require("reqprobe.text").name).toBe("text")
    expect(require("reqprobe.deep.inner").name).toBe("inner")
    -- Paths stand as they are.
    expect(require("/reqprobe/text").name).toBe("text")
  end)

  it("finds a name beside the requiring script before the root", function()
    write("/reqprobe/main.lua", "return require('helper').name .. ' ' .. require('reqprobe.text').name")
    write("/reqprobe/helper.lua", "return { name = 'beside' }")
    write("/reqprobe/text.lua", "return { name = 'from the root' }")
    expect(dofile("/reqprobe/main.lua")).toBe("beside from the root")
  end)

  it("names the file it looked for when there is none", function()
    expect(function() require("reqprobe.missing") end).toThrow("/reqprobe/missing.lua")
  end)
end)
