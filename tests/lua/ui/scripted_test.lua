-- Widgets that modules build from Lua: styles, UI files, children and anchors.

local dir = "/scripted-test"

describe("widgets built by scripts", function()
  afterEach(function() g_ui.clearStyles() end)

  it("get a class style for any UI name on demand", function()
    local style = g_ui.getStyle("UIFoo")
    expect(style).never.toBeNil()
    expect(style.__class).toBe("UIFoo")
    expect(g_ui.getStyleClass("UIFoo")).toBe("UIFoo")
    expect(g_ui.getStyleName("uifoo")).toBe("UIFoo")
    expect(g_ui.getStyleName("NotAStyle")).toBe("")
  end)

  it("display a UI file under the root, styled as its styles say", function()
    g_resources.makeDir(dir)
    expect(g_resources.writeFileContents(dir .. "/panel.qvui",
      "Panel < UIWidget\n  size: 80 40\n  background-color: #203040\n\nPanel\n  id: scriptedPanel\n  UIWidget\n    id: inner\n    anchors.fill: parent\n    margin: 4\n")).toBe(true)
    local panel = g_ui.displayUI(dir .. "/panel")
    expect(panel).never.toBeNil()
    expect(panel:getParent()).toBe(g_ui.getRootWidget())
    expect(panel:getStyleName()).toBe("Panel")
    expect(panel:getSize()).toEqual({ width = 80, height = 40 })
    expect(panel:getBackgroundColor()).toEqual({ r = 0x20, g = 0x30, b = 0x40, a = 255 })
    local inner = panel:getChildById("inner")
    expect(inner:getRect()).toEqual({ x = panel:getX() + 4, y = panel:getY() + 4, width = 72, height = 32 })
    panel:destroy()
  end)

  it("take styles, children and anchors set one call at a time", function()
    expect(g_ui.importStyle("/nowhere")).toBe(false)
    g_ui.loadUIFromString("Tile < UIWidget\n  size: 30 30\n  opacity: 0.5\n", nil)
    local host = g_ui.createWidget("UIWidget", g_ui.getRootWidget())
    host:setRect({ x = 0, y = 0, width = 200, height = 100 })
    local tile = UIWidget.create()
    tile:setStyle("Tile")
    tile:setId("tile")
    host:addChild(tile)
    tile:addAnchor(3, "parent", 3) -- left to the parent's left
    tile:addAnchor(4, "parent", 4) -- right to the parent's right
    tile:addAnchor(1, "parent", 1) -- top to the parent's top
    expect(tile:getOpacity()).toBeCloseTo(0.5, 0.001)
    expect(host:getChildById("tile")).toBe(tile)
    expect(tile:getWidth()).toBe(200)
    expect(#tile:getAnchors()).toBe(3)
    local badge = g_ui.createWidget("Tile", host)
    badge:centerIn("parent")
    expect(badge:getCenter()).toEqual(host:getCenter())
    host:destroy()
  end)
end)
