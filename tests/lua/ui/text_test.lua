-- Widget text as scripts use it: setting, cutting, wrapping, sizing, fonts,
-- coloured text and text events. Every glyph of the test font is 6 x 8.
local SHEET = "\137\80\78\71\13\10\26\10\0\0\0\13\73\72\68\82\0\0\0\8\0\0\0\8\8\6\0\0\0\196\15\190\139\0\0\0\15\73\68\65\84\120\218\99\248\79\0\48\140\12\5\0\132\181\255\1\205\57\101\199\0\0\0\0\73\69\78\68\174\66\96\130"

local function importTestFont()
  expect(g_resources.writeFileContents("wtextsheet.png", SHEET)).toBe(true)
  expect(g_resources.writeFileContents("wtextfont.qvfont",
    "Font\n  name: wtextfont\n  texture: wtextsheet.png\n  glyph-size: 8 8\n  height: 8\n  space-width: 6\n  fixed-glyph-width: 6\n")).toBe(true)
  expect(g_fonts.importFont("/wtextfont")).toBe(true)
end

local root
-- The test font is the only one, so every new widget starts with it.
local function label(ui)
  return g_ui.loadUIFromString(ui or "UIWidget\n", root)
end

beforeEach(function()
  importTestFont()
  root = UIWidget.create()
  g_ui.getRootWidget():addChild(root)
  root:setRect({ x = 0, y = 0, width = 400, height = 300 })
  -- Not drawn: the pixels are checked by a test of their own.
  root:hide()
end)
afterEach(function()
  root:destroy()
  g_fonts.clearFonts()
end)

describe("setText", function()
  it("stops at a zero byte and tells scripts only about changes", function()
    local w = label()
    local changes = {}
    w.onTextChange = function(_, new, old) changes[#changes + 1] = old .. ">" .. new end
    w:setText("ab\0cd")
    expect(w:getText()).toBe("ab")
    w:setText("ab")
    expect(table.concat(changes, " ")).toBe(">ab")
    -- Coloured pieces are dropped even by the same text, which then counts as a change.
    w:setColoredText("{ab, red}")
    w:setText("ab")
    expect(table.concat(changes, " ")).toBe(">ab ab>ab ab>ab")
    w:setText("cd", true)
    expect(#changes).toBe(3)
  end)

  it("upper-cases the text from the moment the style asks for it", function()
    local w = label("UIWidget\n  text: abc\n  text-only-upper-case: true\n")
    expect(w:getText()).toBe("ABC")
    w:setText("xyz")
    expect(w:getText()).toBe("XYZ")
    -- Event texts keep the case they are written in.
    w:setColoredText("{go, red}")
    expect(w:getText()).toBe("GO")
  end)

  it("cuts long texts to the overflow length without splitting a character", function()
    local w = label()
    w:setTextOverflowLength(10)
    w:setText("abcdefghijkl")
    expect(w:getDrawText()).toBe("abcdefg...")
    w:setText("abcdefghij")
    expect(w:getDrawText()).toBe("abcdefghij")
    w:setTextOverflowLength(6)
    w:setText(string.rep("\195\169", 7))
    expect(w:getDrawText()).toBe("\195\169...")
    expect(w:getText()).toBe(string.rep("\195\169", 7))
  end)
end)

describe("text size", function()
  it("gives a widget without a rectangle the size of its text, paddings and offset", function()
    local w = UIWidget.create()
    w:setText("abcd")
    expect(w:getTextSize()).toEqual({ width = 24, height = 8 })
    expect(w:getSize()).toEqual({ width = 24, height = 8 })
    w:setPaddingLeft(2)
    w:setPaddingTop(1)
    w:setTextOffset({ x = 1, y = 3 })
    w:setTextAutoResize(true)
    expect(w:getSize()).toEqual({ width = 24 + 2 + 1, height = 8 + 1 + 3 })
    w:destroy()
  end)

  it("grows the height and keeps the width when auto-resize meets wrapping", function()
    local w = label()
    w:setRect({ x = 0, y = 0, width = 40, height = 10 })
    w:setTextWrap(true)
    w:setTextAutoResize(true)
    w:setText("abc def ghi")
    expect(w:getWidth()).toBe(40)
    expect(w:getDrawText()).toBe("abc \ndef \nghi")
    expect(w:getHeight()).toBe(24)
    -- Re-wrapped when the width changes.
    w:setRect({ x = 0, y = 0, width = 100, height = 24 })
    waitTicks(1)
    expect(w:getDrawText()).toBe("abc def ghi")
  end)

  it("scales auto-resized widgets up with the font but never down", function()
    local w = label()
    w:setTextAutoResize(true)
    w:setText("ab")
    w:setFontScale(2.0)
    expect(w:getWidth()).toBe(24)
    expect(w:getHeight()).toBe(16)
    w:setFontScale(0.5)
    expect(w:getWidth()).toBe(12)
    expect(w:getHeight()).toBe(8)
  end)

  it("reads font-size as a tenth of the scale and ignores 0", function()
    local w = label("UIWidget\n  font-size: 14\n")
    expect(w:getFontScale()).toBeCloseTo(1.4, 0.001)
    local z = label("UIWidget\n  font-size: 0\n")
    expect(z:getFontScale()).toBe(1)
  end)
end)

describe("fonts and alignment", function()
  it("keep a style's TrueType font over its bitmap font", function()
    expect(g_resources.writeFileContents("otherfont.qvfont",
      "Font\n  name: otherfont\n  texture: wtextsheet.png\n  glyph-size: 8 8\n  height: 8\n")).toBe(true)
    expect(g_fonts.importFont("/otherfont")).toBe(true)
    -- The second font is the widgets' default. The TrueType file does not load,
    -- and the bitmap font of the same style is not taken.
    local w = label("UIWidget\n  ttf-font: /missing.ttf\n  font: wtextfont\n")
    expect(w:getFont()).toBe("otherfont")
    local b = label("UIWidget\n  font: wtextfont\n")
    expect(b:getFont()).toBe("wtextfont")
  end)

  it("keep a style's fonts on a text edit as on any widget, telling of a change once", function()
    expect(g_resources.writeFileContents("otherfont.qvfont",
      "Font\n  name: otherfont\n  texture: wtextsheet.png\n  glyph-size: 8 8\n  height: 8\n")).toBe(true)
    expect(g_fonts.importFont("/otherfont")).toBe(true)
    local edit = g_ui.loadUIFromString("EditFonts < UITextEdit\n  ttf-font: /missing.ttf\n  font: wtextfont\n\n"
      .. "EditBitmap < UITextEdit\n  font: wtextfont\n\nEditFonts\n", root)
    expect(edit:getFont()).toBe("otherfont")
    local changes = 0
    edit.onFontChange = function() changes = changes + 1 end
    edit:setStyle("EditBitmap")
    expect(edit:getFont()).toBe("wtextfont")
    expect(changes).toBe(1)
  end)

  it("read alignment words whatever their spaces and case", function()
    local w = label("UIWidget\n  text-align: Top Left\n")
    expect(w:getTextAlign()).toBe(5)
    local odd = label("UIWidget\n  text-align: middle\n")
    expect(odd:getTextAlign()).toBe(0)
  end)
end)

describe("coloured text and text events", function()
  it("makes plain text of the markup", function()
    local w = label()
    w:setColoredText("{Hello, world, #ff0000}")
    expect(w:getText()).toBe("Hello, world")
    w:setColoredText("[text-event]a[/text-event] and [text-event]b[/text-event]")
    expect(w:getText()).toBe("a and b")
  end)

  it("finds the event under a point, edges included", function()
    expect(label("UIWidget\n  events: text-click text-hover\n"):hasEventListener(2)).toBe(true)
    local w = label("UIWidget\n  text-align: topleft\n")
    w:setRect({ x = 10, y = 20, width = 200, height = 30 })
    w:setColoredText("[text-event]Buy[/text-event] now")
    -- A first text listener lays out the areas at once; drawing renews them later.
    w:setEventListener(1)
    expect(w:getTextByPos({ x = 10, y = 20 })).toBe("Buy")
    expect(w:getTextByPos({ x = 27, y = 27 })).toBe("Buy")
    expect(w:getTextByPos({ x = 28, y = 27 })).toBe("")
    expect(w:getTextByPos({ x = 10, y = 28 })).toBe("")
  end)

  it("gives a wrapped event one area per line", function()
    local w = label("UIWidget\n  text-align: topleft\n  text-wrap: true\n")
    w:setRect({ x = 0, y = 0, width = 40, height = 40 })
    w:setColoredText("[text-event]abc def[/text-event]")
    w:setEventListener(2)
    expect(w:getTextByPos({ x = 1, y = 1 })).toBe("abc def")
    expect(w:getTextByPos({ x = 1, y = 9 })).toBe("abc def")
    expect(w:getTextByPos({ x = 1, y = 17 })).toBe("")
  end)
end)
