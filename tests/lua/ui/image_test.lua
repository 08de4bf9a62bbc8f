-- A widget's image and icon set from scripts and from styles.

-- A 2 x 3 opaque red picture.
local Picture = "iVBORw0KGgoAAAANSUhEUgAAAAIAAAADCAYAAAC56t6BAAAAEUlEQVR4nGP4z8DwH4QZMBgAoXkL9U3EmgcAAAAASUVORK5CYII="

describe("widget images", function()
  local w
  beforeEach(function()
    w = UIWidget.create()
    g_ui.getRootWidget():addChild(w)
  end)
  afterEach(function() w:destroy() end)

  it("size a widget without a size to the picture, keeping its corner", function()
    w:setImageSource(Picture, true)
    expect(w:getImageSource()).toBe("")
    expect(w:getSize()).toEqual({ width = 2, height = 3 })
    w:setImageSource("")
    expect(w:getImageSource()).toBe("")
  end)

  it("answer the loaded texture's size, 0 without one", function()
    expect({ w:getImageTextureWidth(), w:getImageTextureHeight() }).toEqual({ 0, 0 })
    w:setSize({ width = 40, height = 40 })
    w:setImageSource(Picture, true)
    expect({ w:getImageTextureWidth(), w:getImageTextureHeight() }).toEqual({ 2, 3 })
    w:setImageSource("")
    expect({ w:getImageTextureWidth(), w:getImageTextureHeight() }).toEqual({ 0, 0 })
  end)

  it("keep a path source, even one that does not load", function()
    w:setSize({ width = 10, height = 10 })
    w:setImageSource("/no/such/picture.png")
    expect(w:getImageSource()).toBe("/no/such/picture.png")
    expect(w:getSize()).toEqual({ width = 10, height = 10 })
  end)

  it("refuse base64 that is not base64", function()
    expect(function() w:setImageSource("not base64!", true) end).toThrow("invalid base64 image data")
  end)

  it("load from a style's base64 value", function()
    local styled = g_ui.loadUIFromString("UIWidget\n  image-source: base64:" .. Picture .. "\n  image-auto-resize: true\n",
      g_ui.getRootWidget())
    expect(styled:getSize()).toEqual({ width = 2, height = 3 })
    expect(styled:isImageAutoResize()).toBe(true)
    styled:destroy()
  end)
end)
