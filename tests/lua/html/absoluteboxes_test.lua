-- Absolutely placed boxes of a page, laid out with the shipped HTML styles:
-- an offset the page leaves out is CSS's "auto", so a box tied only at its
-- top follows its content instead of stretching to its containing block.
local Modules = dofile("/runner/datamodules.lua")

local module = "absoluteboxestest"
local function writeModuleFile(name, text)
  g_resources.makeDir("/modules")
  g_resources.makeDir("/modules/" .. module)
  expect(g_resources.writeFileContents("/modules/" .. module .. "/" .. name, text)).toBe(true)
end

-- Each box holds one block of 80 by 30 pixels. The frame is 400 by 300 and
-- positioned, so it is the containing block unless a nearer one is named.
local content = '<div style="width: 80px; height: 30px"></div>'
local boxes = {
  { id = "toponly", style = "top: 20px; left: 10px", rect = { x = 10, y = 20, width = 80, height = 30 } },
  { id = "topwidth", style = "top: 20px; left: 100px; width: 120px", rect = { x = 100, y = 20, width = 120, height = 30 } },
  { id = "topbottom", style = "top: 20px; bottom: 30px; left: 230px; width: 50px", rect = { x = 230, y = 20, width = 50, height = 250 } },
  { id = "height", style = "top: 40px; left: 290px; width: 50px; height: 60px", rect = { x = 290, y = 40, width = 50, height = 60 } },
  { id = "leftright", style = "left: 10px; right: 20px; top: 100px", rect = { x = 10, y = 100, width = 370, height = 30 } },
  { id = "rightonly", style = "right: 10px; top: 150px", rect = { x = 310, y = 150, width = 80, height = 30 } },
  { id = "bottomonly", style = "bottom: 10px; left: 0px", rect = { x = 0, y = 260, width = 80, height = 30 } },
  { id = "padded", style = "top: 200px; left: 100px; padding: 5px", rect = { x = 100, y = 200, width = 90, height = 40 } },
  -- A positioned parent is the containing block of the box inside it.
  { id = "nested", parent = "position: absolute; top: 150px; left: 150px; width: 100px; height: 100px",
    style = "top: 10px; left: 10px", rect = { x = 160, y = 160, width = 80, height = 30 } },
  -- A static parent is passed over: the frame holds the box.
  { id = "throughstatic", parent = "height: 20px", style = "top: 5px; right: 5px", rect = { x = 315, y = 5, width = 80, height = 30 } },
}

local function pageText()
  local parts = { '<html><div id="frame" style="position: relative; width: 400px; height: 300px">' }
  for _, box in ipairs(boxes) do
    local inner = string.format('<div id="%s" style="position: absolute; %s">%s</div>', box.id, box.style, content)
    if box.parent then inner = string.format('<div style="%s">%s</div>', box.parent, inner) end
    parts[#parts + 1] = inner
  end
  parts[#parts + 1] = "</div></html>"
  return table.concat(parts, "\n")
end

local function relative(widget, frame)
  local r, f = widget:getRect(), frame:getRect()
  return { x = r.x - f.x, y = r.y - f.y, width = r.width, height = r.height }
end

describe("absolutely placed boxes", function()
  local host, id
  beforeEach(function()
    Modules.load("html")
    host = UIWidget.create()
    g_ui.getRootWidget():addChild(host)
    host:setRect({ x = 20, y = 30, width = 500, height = 400 })
  end)
  afterEach(function()
    if id and id > 0 then g_html.destroy(id) end
    id = nil
    host:destroy()
    Modules.unload("html")
  end)

  it("take the offsets the page gives, and follow their content where it gives no length", function()
    writeModuleFile("boxes.html", pageText())
    local generation = g_html.getLayoutGeneration()
    id = g_html.load(module, "boxes.html", host)
    expect(id).toBeGreaterThan(0)
    waitUntil(function() return g_html.getLayoutGeneration() > generation end, 10, "the page was never laid out")
    waitTicks(1)
    local frame = host:recursiveGetChildById("frame")
    expect(relative(frame, host)).toEqual({ x = 0, y = 0, width = 400, height = 300 })
    local wrong = {}
    for _, box in ipairs(boxes) do
      local got = relative(host:recursiveGetChildById(box.id), frame)
      local want = box.rect
      if got.x ~= want.x or got.y ~= want.y or got.width ~= want.width or got.height ~= want.height then
        wrong[#wrong + 1] = string.format("%s (%s): %d,%d %dx%d, not %d,%d %dx%d", box.id, box.style, got.x, got.y, got.width,
          got.height, want.x, want.y, want.width, want.height)
      end
    end
    expect(table.concat(wrong, "\n")).toBe("")
  end)
end)
