-- A page of block, inline, float, flex and absolute boxes laid out in the
-- running program, drawn and screenshotted.

local module = "htmllayouttest"
local function writeModuleFile(name, text)
  g_resources.makeDir("/modules")
  g_resources.makeDir("/modules/" .. module)
  expect(g_resources.writeFileContents("/modules/" .. module .. "/" .. name, text)).toBe(true)
end

local styleFile = "/html-layout-test-styles/html.qvui"
beforeEach(function()
  g_resources.makeDir("/html-layout-test-styles")
  g_resources.writeFileContents(styleFile, "UIHTML < UIWidget\n")
  expect(g_ui.importStyle(styleFile)).toBe(true)
end)
afterEach(function() g_ui.clearStyles() end)

local function relative(widget, host)
  local r, h = widget:getRect(), host:getRect()
  return { x = r.x - h.x, y = r.y - h.y, width = r.width, height = r.height }
end

describe("a laid-out page", function()
  it("places every kind of box and is drawn", function()
    local host = UIWidget.create()
    g_ui.getRootWidget():addChild(host)
    host:setRect({ x = 40, y = 50, width = 400, height = 300 })
    writeModuleFile("page.css", [[
      div { display: block; background-color: #3050a0 }
      #head { width: auto; height: 30px; margin-bottom: 8px }
      #line { width: 250px; height: 70px; text-align: left; background-color: #202020 }
      .tile { display: inline-block; width: 100px; height: 20px; background-color: #e0c040 }
      #side { float: left; width: 60px; height: 40px; background-color: #40a040 }
      #rest { width: auto; height: 25px; background-color: #a04040 }
      #bar { display: flex; width: 300px; height: 30px; justify-content: space-between; align-items: center }
      .cell { width: 50px; height: 10px; background-color: #ffffff }
      #badge { position: absolute; right: 10px; top: 10px; left: auto; bottom: auto; width: 16px; height: 16px; background-color: #ff00ff }
    ]])
    writeModuleFile("page.html", [[<link href="page.css"><html><div id="pagebox" style="position: relative; width: 400px; height: 300px">
      <div id="head"></div>
      <div id="line"><div class="tile" id="t1"></div><div class="tile" id="t2"></div><div class="tile" id="t3"></div></div>
      <div id="floats"  style="width: auto; height: 45px"><div id="side"></div><div id="rest"></div></div>
      <div id="bar"><div class="cell" id="c1"></div><div class="cell" id="c2"></div><div class="cell" id="c3"></div></div>
      <div id="badge"></div>
    </div></html>]])
    local generation = g_html.getLayoutGeneration()
    local id = g_html.load(module, "page.html", host)
    expect(id).toBeGreaterThan(0)
    local function box(name) return relative(host:recursiveGetChildById(name), host) end
    waitUntil(function() return g_html.getLayoutGeneration() > generation and box("rest").width > 0 end, 5, "the layout pass ran")
    waitTicks(1)

    expect(box("head")).toEqual({ x = 0, y = 0, width = 400, height = 30 })
    -- Below the head's bottom margin.
    expect(box("line")).toEqual({ x = 0, y = 38, width = 250, height = 70 })
    -- Two tiles fit the 250 pixels of the line; the third opens the next row.
    expect(box("t1")).toEqual({ x = 0, y = 38, width = 100, height = 20 })
    expect(box("t2")).toEqual({ x = 100, y = 38, width = 100, height = 20 })
    expect(box("t3")).toEqual({ x = 0, y = 58, width = 100, height = 20 })
    expect(box("floats").y).toBe(108)
    expect(box("side")).toEqual({ x = 0, y = 108, width = 60, height = 40 })
    expect(box("rest")).toEqual({ x = 60, y = 108, width = 340, height = 25 })
    local bar = box("bar")
    expect(bar.y).toBe(153)
    expect(box("c1")).toEqual({ x = 0, y = bar.y + 10, width = 50, height = 10 })
    expect(box("c2").x).toBe(125)
    expect(box("c3").x).toBe(250)
    expect(box("badge")).toEqual({ x = 400 - 10 - 16, y = 10, width = 16, height = 16 })

    g_resources.deleteFile("/html-layout-page.png")
    g_app.doScreenshot("html-layout-page.png")
    waitUntil(function() return g_resources.fileExists("/html-layout-page.png") end, 5, "the screenshot was written")
    g_html.destroy(id)
    host:destroy()
  end)
end)
