-- Styles and UI files as modules use them through g_ui.

local function logged(lines, text, level)
  for _, line in ipairs(lines) do
    if line.text:find(text, 1, true) and (level == nil or line.level == level) then return true end
  end
  return false
end

local dir = "/uimanager-test"
local function writeUI(name, text)
  g_resources.makeDir(dir)
  expect(g_resources.writeFileContents(dir .. "/" .. name, text)).toBe(true)
  return dir .. "/" .. name
end

-- A widget class written in Lua that notes the order of its events.
local order = {}
UIProbe = {}
function UIProbe.create()
  local widget = UIWidget.create()
  widget.onCreate = function(self)
    order[#order + 1] = "create:" .. (self:getParent() and self:getParent():getId() or "none")
  end
  widget.onStyleApply = function(self) order[#order + 1] = "style:" .. self:getId() end
  widget.onSetup = function(self) order[#order + 1] = "setup:" .. self:getId() end
  return widget
end

describe("the style registry", function()
  beforeEach(function() g_ui.clearStyles() end)
  afterEach(function() g_ui.clearStyles() end)

  it("flattens a declaration over its base and makes class styles on demand", function()
    local file = writeUI("buttons.qvui", "MyButton < UIButton\n  text: hello\n\nBigButton < MyButton\n  size: 80 20\n")
    expect(g_ui.importStyle(dir .. "/buttons")).toBe(true)
    expect(g_ui.getStyleClass("MyButton")).toBe("UIButton")
    expect(g_ui.getStyleName("mybutton")).toBe("MyButton")
    expect(g_ui.getStyleName("uibutton")).toBe("UIButton")
    local big = g_ui.getStyle("BigButton")
    expect(big.text).toBe("hello")
    expect(big.__class).toBe("UIButton")
    -- The same file by its full name.
    expect(g_ui.importStyle(file)).toBe(true)
    -- Only names beginning with "UI" make class styles.
    expect(g_ui.getStyle("U")).toBeNil()
    expect(g_ui.getStyle("uiWidget")).toBeNil()
    expect(g_ui.getStyle("Nothing")).toBeNil()
    expect(g_ui.getStyleClass("UIWidget")).toBe("UIWidget")
  end)

  it("shares the variables a file defines with later files", function()
    writeUI("vars.qvui", "&gap: 7\n\nSpaced < UIWidget\n  margin: $gap\n")
    expect(g_ui.importStyle(dir .. "/vars")).toBe(true)
    expect(g_ui.getStyle("Spaced").margin).toBe(7)
    writeUI("vars2.qvui", "Later < UIWidget\n  margin: $gap\n")
    expect(g_ui.importStyle(dir .. "/vars2")).toBe(true)
    expect(g_ui.getStyle("Later").margin).toBe(7)
  end)

  it("refuses malformed declarations and undefined bases with the file's name", function()
    local cases = {
      { text = "Window<\n  x: 1\n", message = "not a valid style declaration" },
      { text = "A < B < C\n  x: 1\n", message = "not a valid style declaration" },
      { text = "Orphan < Missing\n  x: 1\n", message = "base style 'Missing', is not defined" },
    }
    local lines = captureLog(function()
      for i, case in ipairs(cases) do
        writeUI("bad" .. i .. ".qvui", case.text)
        expect(g_ui.importStyle(dir .. "/bad" .. i)).toBe(false)
      end
      expect(g_ui.importStyle(dir .. "/absent")).toBe(false)
    end)
    for i, case in ipairs(cases) do
      expect(logged(lines, "Failed to import UI styles from '" .. dir .. "/bad" .. i .. ".qvui': ", 4)).toBe(true)
      expect(logged(lines, case.message)).toBe(true)
    end
    expect(logged(lines, "Failed to import UI styles from '" .. dir .. "/absent.qvui'")).toBe(true)
    -- "A << B" is a declaration: the empty piece is dropped.
    writeUI("double.qvui", "Twice << UIWidget\n")
    expect(g_ui.importStyle(dir .. "/double")).toBe(true)
    expect(g_ui.getStyleName("Twice")).toBe("Twice")
    -- An undefined base leaves the name without a style.
    expect(g_ui.getStyle("Orphan")).toBeNil()
  end)

  it("reads the device and system variants when asked", function()
    writeUI("theme.qvui", "Themed < UIWidget\n  from: base\n")
    writeUI("linux.theme.qvui", "Themed < UIWidget\n  from: linux\n")
    expect(g_ui.importStyle(dir .. "/theme", false)).toBe(true)
    expect(g_ui.getStyle("Themed").from).toBe("base")
    expect(g_ui.importStyle(dir .. "/theme", true)).toBe(true)
    expect(g_ui.getStyle("Themed").from).toBe("linux")
  end)
end)

describe("UI files", function()
  local parent
  beforeEach(function()
    g_ui.clearStyles()
    order = {}
    parent = UIWidget.create()
    parent:setId("host")
    g_ui.getRootWidget():addChild(parent)
  end)
  afterEach(function()
    parent:destroy()
    g_ui.clearStyles()
  end)

  it("create each widget in its parent, style it, then build its children, setup last", function()
    local widget = g_ui.loadUIFromString(
      "Probe < UIProbe\n  phase: probe\n\nProbe\n  id: outer\n  Probe\n    id: inner\n  Probe\n    id: second\n", parent)
    expect(widget:getId()).toBe("outer")
    expect(widget:getParent()).toBe(parent)
    expect(table.concat(order, " ")).toBe(
      "create:host style:outer create:outer style:inner setup:inner create:outer style:second setup:second setup:outer")
    expect(widget:getChildCount()).toBe(2)
  end)

  it("builds inherited child widgets before those written under the node", function()
    local widget = g_ui.loadUIFromString(
      "Frame < UIWidget\n  UIWidget\n    id: fromStyle\n\nFrame\n  id: frame\n  UIWidget\n    id: fromNode\n", parent)
    expect(widget:getChildByIndex(1):getId()).toBe("fromStyle")
    expect(widget:getChildByIndex(2):getId()).toBe("fromNode")
  end)

  it("answer nil for files without one main widget", function()
    local lines, results = captureLog(function()
      return {
        two = g_ui.loadUIFromString("UIWidget\n  id: a\nUIWidget\n  id: b\n", parent),
        none = g_ui.loadUI(writeUI("styles-only.qvui", "OnlyStyle < UIWidget\n"), parent),
        missing = g_ui.loadUI(dir .. "/no-such-file", parent),
        undefined = g_ui.createWidget("NoSuchStyle", parent),
        classless = g_ui.loadUIFromString("UIWidget\n  id: ok\n  Nowhere\n", parent),
        -- A style that holds a widget of its own kind would nest forever.
        selfHolding = g_ui.loadUIFromString("Box < UIWidget\n  Box\n\nBox\n  id: outer\n", parent),
      }
    end)
    expect(results.two).toBeNil()
    expect(results.none).toBeNil()
    expect(results.missing).toBeNil()
    expect(results.undefined).toBeNil()
    expect(results.classless).toBeNil()
    expect(results.selfHolding).toBeNil()
    expect(logged(lines, "Failed to load UI from string: 'Box' nests widgets deeper than 256 levels; does a style hold a widget of its own kind?", 4)).toBe(true)
    expect(logged(lines, "Failed to load UI from string: cannot have multiple main widgets in qvui files", 4)).toBe(true)
    expect(logged(lines, "Failed to load UI from '" .. dir .. "/no-such-file': ", 4)).toBe(true)
    expect(logged(lines, "Failed to create widget from style 'NoSuchStyle': 'NoSuchStyle' is not a defined style", 4)).toBe(true)
    -- A file of styles only registers them.
    expect(g_ui.getStyleName("OnlyStyle")).toBe("OnlyStyle")
    -- What was built before a failure stays.
    expect(parent:getChildById("ok")).never.toBeNil()
  end)

  it("take the system's variant of a UI file", function()
    local file = writeUI("main.qvui", "UIWidget\n  id: plain\n")
    writeUI("main.linux.qvui", "UIWidget\n  id: fromLinux\n")
    local lines, widget = captureLog(function() return g_ui.loadUI(dir .. "/main", parent) end)
    expect(widget:getId()).toBe("fromLinux")
    expect(logged(lines, "Found os style 'linux' for '" .. dir .. "/main'", 2)).toBe(true)
    -- displayUI puts the widget under the root.
    writeUI("lone.qvui", "UIWidget\n  id: lone\n")
    local shown = g_ui.displayUI(dir .. "/lone.qvui")
    expect(shown:getParent()).toBe(g_ui.getRootWidget())
    shown:destroy()
    expect(file).toBe(dir .. "/main.qvui")
  end)
end)
