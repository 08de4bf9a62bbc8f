-- The text of HTML documents on their widgets: text nodes become widget
-- text under the "white-space" of their element.

local module = "htmltexttest"
local styleFile = "/html-text-test-styles/html.qvui"
local loaded = {}

local function loadDocument(body, head)
  g_resources.makeDir("/modules")
  g_resources.makeDir("/modules/" .. module)
  expect(g_resources.writeFileContents("/modules/" .. module .. "/page.html", (head or "") .. "<html>" .. body .. "</html>")).toBe(true)
  local id = g_html.load(module, "page.html")
  expect(id).toBeGreaterThan(0)
  loaded[#loaded + 1] = id
  return g_html.getRootWidget(id)
end

beforeEach(function()
  g_resources.makeDir("/html-text-test-styles")
  g_resources.writeFileContents(styleFile, "UIHTML < UIWidget\n")
  expect(g_ui.importStyle(styleFile)).toBe(true)
end)
afterEach(function()
  for _, id in ipairs(loaded) do g_html.destroy(id) end
  loaded = {}
  g_ui.clearStyles()
end)

describe("HTML text", function()
  it("puts a paragraph's text on the widget of its text node", function()
    local p = loadDocument("<p>Hello world</p>")
    expect(p:getChildCount()).toBe(1)
    local text = p:getChildByIndex(1)
    expect(text:isOnHtml()).toBe(true)
    expect(text:getText()).toBe("Hello world")
    -- The element itself keeps no text of its own.
    expect(p:getText()).toBe("")
  end)

  it("lays text out by the white-space of its element", function()
    local cases = {
      { value = nil, source = "  a \t b\n c  ", text = "a b c", wrap = true, resize = false },
      { value = "normal", source = "  a \t b\n c  ", text = "a b c", wrap = true, resize = false },
      { value = "nowrap", source = " a  b\n c", text = "a b c", wrap = false, resize = true },
      { value = "pre", source = "\n  a  b\n", text = "  a  b\n", wrap = false, resize = true },
      { value = "pre-wrap", source = "\n a \t b", text = " a \t b", wrap = true, resize = false },
      { value = "pre-line", source = "\n a  \n  b ", text = "a \n b", wrap = true, resize = false },
      { value = "bogus", source = "a   b", text = "a b", wrap = true, resize = false },
    }
    for _, case in ipairs(cases) do
      local style = case.value and (' style="white-space: ' .. case.value .. '"') or ""
      local p = loadDocument("<p" .. style .. ">" .. case.source .. "</p>")
      local text = p:getChildByIndex(1)
      local label = tostring(case.value)
      expect(label .. ": " .. text:getText()).toBe(label .. ": " .. case.text)
      expect(label .. " wrap " .. tostring(text:isTextWrap())).toBe(label .. " wrap " .. tostring(case.wrap))
      expect(label .. " resize " .. tostring(text:isTextHorizontalAutoResize())).toBe(label .. " resize " .. tostring(case.resize))
      expect(text:isTextVerticalAutoResize()).toBe(case.resize)
    end
  end)

  it("keeps one space where the text meets an inline neighbour", function()
    local p = loadDocument('<p>x  <b>y</b>  z<span style="display: block">w</span>  v  </p>')
    expect(p:getChildByIndex(1):getText()).toBe("x ")
    expect(p:getChildByIndex(3):getText()).toBe(" z")
    -- Next to a block only the inline side keeps its space.
    expect(p:getChildByIndex(5):getText()).toBe("v")
  end)

  it("inherits white-space from a style sheet through the element", function()
    local p = loadDocument("<p>\n a  b</p>", "<style>p { white-space: pre }</style>")
    local text = p:getChildByIndex(1)
    expect(text:getText()).toBe(" a  b")
    expect(text:isTextWrap()).toBe(false)
  end)

  it("draws the text once the layout pass has run", function()
    local generation = g_html.getLayoutGeneration()
    local p = loadDocument('<p style="display: block; width: 200px">Hello world</p>')
    local text = p:getChildByIndex(1)
    waitUntil(function() return g_html.getLayoutGeneration() > generation and text:getWidth() > 0 end, 5, "the layout pass ran")
    expect(text:getDrawText()).toBe("Hello world")
    expect(text:getWidth()).toBe(200)
  end)
end)
