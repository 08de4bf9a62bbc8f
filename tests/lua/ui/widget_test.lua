-- Widgets as scripts build and drive them: the tree, focus, states and layouts.

local function widget(id, parent)
  local w = UIWidget.create()
  if id then w:setId(id) end
  if parent then parent:addChild(w) end
  return w
end

local function rect(x, y, width, height)
  return { x = x, y = y, width = width, height = height }
end

describe("the widget tree", function()
  local root
  beforeEach(function() root = widget("testRoot", g_ui.getRootWidget()) end)
  afterEach(function() root:destroy() end)

  it("reaches children with explicit ids as fields of their parent", function()
    local child = widget("okButton", root)
    expect(root.okButton).toBe(child)
    expect(root:getChildById("okButton")).toBe(child)
    child:setId("cancelButton")
    expect(root.okButton).toBeNil()
    expect(root.cancelButton).toBe(child)
    root:removeChild(child)
    expect(root.cancelButton).toBeNil()
    expect(child:getParent()).toBeNil()
  end)

  it("destroys a child after taking it from its parent, descendants first", function()
    local child = widget("child", root)
    local grandchild = widget("grandchild", child)
    local order = {}
    child.onDestroy = function(self) order[#order + 1] = "child:" .. tostring(self:getParent()) end
    grandchild.onDestroy = function() order[#order + 1] = "grandchild" end
    child:destroy()
    expect(table.concat(order, " ")).toBe("grandchild child:nil")
    expect(grandchild:isDestroyed()).toBe(true)
    expect(root:getChildCount()).toBe(0)
  end)

  it("moves the focus past unfocusable and hidden children", function()
    root:setAutoFocusPolicy(0)
    local a, b, c = widget("a", root), widget("b", root), widget("c", root)
    b:setFocusable(false)
    root:focusNextChild(1, true)
    expect(root:getFocusedChild()).toBe(a)
    root:focusNextChild(1, true)
    expect(root:getFocusedChild()).toBe(c)
    root:focusNextChild(1, false)
    expect(root:getFocusedChild()).toBe(c)
    root:focusNextChild(1, true)
    expect(root:getFocusedChild()).toBe(a)
    expect(a:isFocused()).toBe(true)
    expect(a:getLastFocusReason()).toBe(1)
  end)

  it("locks a child by disabling its siblings", function()
    local a, b = widget("a", root), widget("b", root)
    local changes = {}
    a.onEnabled = function(self, on) changes[#changes + 1] = tostring(on) end
    b:lock()
    expect(a:isEnabled()).toBe(false)
    expect(root:isChildLocked(b)).toBe(true)
    b:unlock()
    expect(a:isEnabled()).toBe(true)
    expect(table.concat(changes, " ")).toBe("false true")
  end)

  it("refuses a reorder that is not of its own children", function()
    local a, b = widget("a", root), widget("b", root)
    root:reorderChildren({ b, widget("stranger") })
    expect(root:getChildIndex(a)).toBe(1)
    root:reorderChildren({ b, a })
    expect(root:getChildIndex(a)).toBe(2)
    expect(root:getChildByIndex(1)).toBe(b)
  end)
end)

describe("widget geometry", function()
  local root
  beforeEach(function()
    root = widget("geometryRoot", g_ui.getRootWidget())
    root:setRect(rect(0, 0, 200, 100))
  end)
  afterEach(function() root:destroy() end)

  it("tells scripts once per burst of rectangle changes", function()
    local w = widget("w", root)
    local widths = {}
    w.onWidthChange = function(self, new, old) widths[#widths + 1] = new .. "<" .. old end
    w:setRect(rect(0, 0, 30, 10))
    w:setRect(rect(0, 0, 40, 10))
    waitTicks(1)
    expect(table.concat(widths, " ")).toBe("40<0")
  end)

  it("places anchored children and lays out boxes", function()
    local w = widget("filled", root)
    w:setMarginLeft(4)
    w:fill("parent")
    expect(w:getX()).toBe(4)
    expect(w:getWidth()).toBe(196)
    expect(w:hasAnchoredLayout()).toBe(true)

    local list = widget("list", root)
    list:setRect(rect(0, 0, 50, 10))
    local layout = UIVerticalLayout.create(list)
    list:setLayout(layout)
    local first, second = widget(nil, list), widget(nil, list)
    first:resize(10, 20)
    second:resize(10, 30)
    layout:setSpacing(5)
    expect(second:getY()).toBe(25)
    expect(second:getWidth()).toBe(50)
    expect(layout:isUIVerticalLayout()).toBe(true)
  end)

  it("finds the deepest widget at a point", function()
    local panel = widget("panel", root)
    panel:setRect(rect(10, 10, 50, 50))
    local button = widget("button", panel)
    button:setRect(rect(20, 20, 10, 10))
    expect(root:recursiveGetChildByPos({ x = 25, y = 25 }, false)).toBe(button)
    expect(root:getChildByPos({ x = 25, y = 25 })).toBe(panel)
    expect(root:recursiveGetChildById("button")).toBe(button)
  end)
end)
