-- The mistakes of a UI file that would do nothing: a property no style pass
-- reads and an anchor to a widget that is not there. Each is one warning
-- with the file and line, once per load of the file.
local file = table.concat({
  "ProbeButton < UIWidget",          -- 1
  "  colour: red",                   -- 2
  "  size: 10 10",                   -- 3
  "",                                -- 4
  "UIWidget",                        -- 5
  "  id: box",                       -- 6
  "  size: 100 100",                 -- 7
  "  colr: #ff0000",                 -- 8
  "  UIWidget",                      -- 9
  "    id: first",                   -- 10
  "    anchors.top: parent.top",     -- 11
  "    anchors.left: second.right",  -- 12: a widget further down
  "    anchors.right: secnd.left",   -- 13
  "  UIWidget",                      -- 14
  "    id: second",                  -- 15
  "    anchors.top: prev.bottom",    -- 16
  "  ProbeButton",                   -- 17
  "    id: third",                   -- 18
  "  ProbeButton",                   -- 19
  "    id: fourth",                  -- 20
  "  UIWidget",                      -- 21: its script reads its own style
  "    id: scripted",                -- 22
  "    greeting: hello",             -- 23
  "    @onStyleApply: self.read = true", -- 24
}, "\n") .. "\n"

local function warnings(log)
  local found = {}
  for line in log:gmatch("[^\n]+") do
    if line:find("/uicheck/probe.qvui:", 1, true) then found[#found + 1] = line end
  end
  table.sort(found)
  return found
end

describe("a UI file's mistakes", function()
  local built = {}
  beforeEach(function()
    g_resources.makeDir("/uicheck")
    expect(g_resources.writeFileContents("/uicheck/probe.qvui", file)).toBe(true)
  end)
  afterEach(function()
    for _, widget in ipairs(built) do widget:destroy() end
    built = {}
  end)

  local function load()
    local widget
    local log = captureLogText(function() widget = g_ui.loadUI("/uicheck/probe", g_ui.getRootWidget()) end)
    expect(widget).never.toBeNil()
    built[#built + 1] = widget
    return warnings(log)
  end

  it("are each said once, with the file and line and the style or widget", function()
    expect(load()).toEqual({
      "/uicheck/probe.qvui:13: 'first' anchors to 'secnd', but no widget beside it has that id",
      "/uicheck/probe.qvui:2: unknown property 'colour' in style 'ProbeButton'",
      "/uicheck/probe.qvui:8: unknown property 'colr' of widget 'box'",
    })
  end)

  it("are said again when the file is loaded again, and not for a widget made later", function()
    expect(#load()).toBe(3)
    expect(#load()).toBe(3)
    local log = captureLogText(function() built[#built + 1] = g_ui.createWidget("ProbeButton", g_ui.getRootWidget()) end)
    expect(warnings(log)).toEqual({})
  end)
end)
