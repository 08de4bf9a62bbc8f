-- Pixel font sizes in the shipped client's pages: with data/ mounted at the
-- root as the program mounts it and the game setup's bitmap widget font
-- loaded, text with a size in pixels draws with DejaVu Sans at that size,
-- not the bitmap sheet scaled up.
local Modules = dofile("/runner/datamodules.lua")

local dataRoot = g_resources.getWorkDir() .. "../../data"
local module = "htmlfontstest"
local documents = {}

local function loadPage(html)
  g_resources.makeDir("/modules")
  g_resources.makeDir("/modules/" .. module)
  expect(g_resources.writeFileContents("/modules/" .. module .. "/page.html", html)).toBe(true)
  local generation = g_html.getLayoutGeneration()
  local id = g_html.load(module, "page.html", Client.getBackground())
  expect(id).toBeGreaterThan(0)
  documents[#documents + 1] = id
  waitUntil(function() return g_html.getLayoutGeneration() > generation end, 5, "the layout pass ran")
  return id
end

describe("the client's pages", function()
  beforeEach(function()
    expect(g_resources.addSearchPath(dataRoot, true)).toBe(true)
    Modules.load("html", "client")
  end)
  afterEach(function()
    for _, id in ipairs(documents) do g_html.destroy(id) end
    documents = {}
    Modules.unload("html", "client")
    g_resources.removeSearchPath(dataRoot)
  end)

  it("draw a size in pixels with DejaVu Sans at that size, and plain text at 12", function()
    loadPage([[<html><div id="page" style="width: 300px">
<h1 id="h1">Big</h1><div id="px" style="font-size: 18px">eighteen</div><p id="plain">plain</p>
</div></html>]])
    local page = Client.getBackground():recursiveGetChildById("page")
    local cases = { { "h1", "DejaVuSans_24" }, { "px", "DejaVuSans_18" }, { "plain", "DejaVuSans_12" } }
    for _, case in ipairs(cases) do
      local text = page:recursiveGetChildById(case[1]):getFirstChild()
      expect(case[1] .. " " .. text:getFont()).toBe(case[1] .. " " .. case[2])
      expect(case[1] .. " scale " .. text:getFontScale()).toBe(case[1] .. " scale 1")
    end
  end)

  it("keep a font the page gives, for the element, what it holds and what a script adds to it", function()
    local id = loadPage([[<html><div id="page" style="width: 300px; font: verdana-11px-rounded">
<p id="inner">inner</p>
</div></html>]])
    local page = Client.getBackground():recursiveGetChildById("page")
    expect(page:recursiveGetChildById("inner"):getFirstChild():getFont()).toBe("verdana-11px-rounded")
    local generation = g_html.getLayoutGeneration()
    g_html.createWidgetFromHTML('<p id="added">added</p>', page, id)
    waitUntil(function() return g_html.getLayoutGeneration() > generation end, 5, "the layout pass ran")
    expect(page:recursiveGetChildById("added"):getFirstChild():getFont()).toBe("verdana-11px-rounded")
  end)
end)
