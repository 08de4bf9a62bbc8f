-- HTML documents of modules as scripts load and change them through g_html.

local function logged(lines, text)
  for _, line in ipairs(lines) do
    if line.text:find(text, 1, true) then return true end
  end
  return false
end

local module = "htmltest"
local function writeModuleFile(name, text)
  g_resources.makeDir("/modules")
  g_resources.makeDir("/modules/" .. module)
  expect(g_resources.writeFileContents("/modules/" .. module .. "/" .. name, text)).toBe(true)
end

-- Every hook call of the probes, in order, as "hook:widget id:details".
local calls = {}
local styles = {}
-- The HTML each probe's onCreateByHTML was handed, by widget id; a test may
-- ask for probes without that hook, and a hook to run first.
local createdHtml = {}
local probesHaveCreateHook = true
local beforeCreateHook = nil
UIHtmlProbe = {}
function UIHtmlProbe.create()
  local widget = UIWidget.create()
  widget.__scriptHtml = function(self, moduleName, text, html)
    calls[#calls + 1] = "script:" .. self:getId() .. ":" .. moduleName .. ":" .. text .. ":" .. html
  end
  if probesHaveCreateHook then
    widget.onCreateByHTML = function(self, tag, attributes, moduleName, html)
      calls[#calls + 1] = "create:" .. self:getId() .. ":" .. tag
      createdHtml[self:getId()] = html
      if beforeCreateHook then beforeCreateHook(self) end
    end
  end
  widget.__applyOrBindHtmlAttribute = function(self, name, value, inherited, moduleName, html)
    calls[#calls + 1] = "attr:" .. self:getId() .. ":" .. name .. "=" .. value .. ":" .. tostring(inherited) .. ":" .. moduleName .. ":" .. html
  end
  widget.__onHtmlProcessFinished = function(self, sources)
    local parts = {}
    for property, origin in pairs(sources) do parts[#parts + 1] = property .. "<" .. origin end
    table.sort(parts)
    calls[#calls + 1] = "finished:" .. self:getId() .. ":" .. table.concat(parts, ",")
  end
  widget.onStyleApply = function(self, name, node) styles[self:getId()] = node end
  return widget
end

local function callsOf(prefix)
  local found = {}
  for _, call in ipairs(calls) do
    if call:sub(1, #prefix) == prefix then found[#found + 1] = call end
  end
  return found
end

local loaded = {}
local function load(file, parent)
  local id = g_html.load(module, file, parent)
  if id ~= 0 then loaded[#loaded + 1] = id end
  return id
end

local styleFile = "/html-test-styles/html.qvui"
beforeEach(function()
  calls, styles, createdHtml = {}, {}, {}
  probesHaveCreateHook, beforeCreateHook = true, nil
  g_resources.makeDir("/html-test-styles")
  g_resources.writeFileContents(styleFile, "UIHTML < UIHtmlProbe\n\ncard < UIHtmlProbe\n\nVerticalScrollBar < UIHtmlProbe\n")
  expect(g_ui.importStyle(styleFile)).toBe(true)
end)
afterEach(function()
  for _, id in ipairs(loaded) do g_html.destroy(id) end
  loaded = {}
  g_ui.clearStyles()
end)

describe("g_html.load", function()
  it("builds the widgets of the html element with mapped styles and unique HTML ids", function()
    writeModuleFile("window.html", [[
      <style>.big { width: 40px }</style>
      <script>setup()</script>
      <html><div id="panel" class="big"><card>x</card><hr><input type="radio"><input type="Radio"></div><!-- c --><p id="last"></p></html>]])
    local root = g_ui.getRootWidget()
    local before = root:getChildCount()
    local id = load("window.html")
    expect(id).toBeGreaterThan(0)
    expect(root:getChildCount()).toBe(before + 2)

    local panel = root:recursiveGetChildById("panel")
    expect(panel).toBeTruthy()
    expect(panel:isOnHtml()).toBe(true)
    expect(panel:getHtmlDocumentId()).toBe(id)
    expect(panel:getHtmlId()).toMatch("^html_%d+$")
    expect(panel:getStyleName()).toBe("UIHTML")
    expect(panel:getWidth()).toBe(40)
    local card = panel:getChildByIndex(1)
    expect(card:getStyleName()).toBe("card")
    -- Without their toolkit styles the form elements fall back to the generic one.
    expect(panel:getChildByIndex(2):getStyleName()).toBe("UIHTML")
    expect(g_html.getRootWidget(id + 1000)).toBeNil()

    -- The script goes to the document's widget (the last top-level element's), once.
    local scripts = callsOf("script:")
    expect(#scripts).toBe(1)
    expect(scripts[1]).toBe("script:last:" .. module .. ":setup():<script>setup()</script>")
    -- Parents before children, in document order.
    local creates = callsOf("create:")
    expect(creates[1]).toBe("create:panel:div")
    expect(creates[2]).toBe("create:" .. card:getId() .. ":card")
    expect(creates[#creates]).toBe("create:last:p")
  end)

  it("gives a duplicate id the HTML id with one warning naming the module", function()
    writeModuleFile("dup.html", '<html><div><p id="name"></p><p id="name"></p><p></p></div></html>')
    local lines, id = captureLog(function() return load("dup.html") end)
    local div = g_html.getRootWidget(id)
    local first, second, plain = div:getChildByIndex(1), div:getChildByIndex(2), div:getChildByIndex(3)
    -- The index holds the last element of an id.
    expect(second:getId()).toBe("name")
    expect(first:getId()).toBe(first:getHtmlId())
    expect(logged(lines, "[" .. module .. "] Duplicate id 'name' detected. Widget id reassigned to '" .. first:getHtmlId() .. "'.")).toBe(true)
    expect(plain:getId()).never.toMatch("^html_")
    expect(plain:getHtmlId()).toMatch("^html_%d+$")
  end)

  it("answers 0 for an empty file and keeps a document without an html element", function()
    writeModuleFile("empty.html", "")
    expect(load("empty.html")).toBe(0)
    writeModuleFile("bare.html", "<style>p { color: red }</style><script>x()</script>")
    local id = load("bare.html")
    expect(id).toBeGreaterThan(0)
    expect(g_html.getRootWidget(id)).toBeNil()
    expect(#calls).toBe(0)
    local lines, missing = captureLog(function() return load("absent.html") end)
    expect(missing).toBe(0)
    expect(logged(lines, "absent.html")).toBe(true)
  end)

  it("leaves out a linked sheet that cannot be read and builds the rest", function()
    writeModuleFile("sheet.css", "p { height: 12px }")
    writeModuleFile("links.html", '<link href="missing.css"><link href="sheet.css"><html><p id="p1"></p></html>')
    local lines, id = captureLog(function() return load("links.html") end)
    expect(logged(lines, "missing.css")).toBe(true)
    expect(g_html.getRootWidget(id):getHeight()).toBe(12)
  end)

  it("hands attributes to the scripts renamed, without events, ids, styles or consumed ones", function()
    writeModuleFile("attrs.html", [[<html><div style="color: blue"><p style="color: red" align="center" onclick="f()" id="x" data-k="1"></p><span></span><img src="/a.png" width="32"></div></html>]])
    local id = load("attrs.html")
    local div = g_html.getRootWidget(id)
    local p = div:getChildByIndex(1)
    local attrs = callsOf("attr:x:")
    expect(#attrs).toBe(1)
    expect(attrs[1]).toBe('attr:x:data-k=1:false:' .. module .. ':<p style="color: red" align="center" onclick="f()" id="x" data-k="1" />')
    -- The style node holds the cascade's result as plain properties.
    expect(styles["x"]["color"]).toBe("red")
    expect(styles["x"]["text-align"]).toBe("center")
    local span = div:getChildByIndex(2)
    expect(callsOf("finished:" .. span:getId())[1]).toBe("finished:" .. span:getId() .. ":color<" .. div:getId())
    expect(callsOf("finished:" .. div:getId())[1]).toBe("finished:" .. div:getId() .. ":")
    local img = div:getChildByIndex(3)
    local imgAttrs = callsOf("attr:" .. img:getId())
    expect(imgAttrs[1]).toMatch("^attr:" .. img:getId() .. ":image%-source=/a%.png:")
    expect(imgAttrs[2]).toMatch("^attr:" .. img:getId() .. ":image%-width=32:")
    expect(img:getWidth()).toBe(32)
  end)

  it("gives an element that inherits its text that text in place of its child widgets", function()
    writeModuleFile("inherit.html", [[<html><div><p id="plain" style="inherit-text: true">hello <b>bold</b></p><p id="bound" style="inherit-text: true">{{name}}</p><p id="kept"><b>x</b></p></div></html>]])
    local div = g_html.getRootWidget(load("inherit.html"))
    local plain, bound, kept = div:getChildByIndex(1), div:getChildByIndex(2), div:getChildByIndex(3)
    expect(plain:getText()).toBe("hello bold")
    expect(plain:getChildCount()).toBe(0)
    expect(kept:getChildCount()).toBe(1)
    -- Bound text goes to the script as a bound attribute would.
    local binds = callsOf("attr:bound:")
    expect(#binds).toBe(1)
    expect(binds[1]).toMatch("^attr:bound:%*text=name:false:" .. module .. ":<p ")
    expect(#callsOf("attr:plain:")).toBe(0)
  end)

  it("hands onCreateByHTML each element's HTML as it stands when the hook is called", function()
    writeModuleFile("outer.html", [[<html><div id="outer" title='a &amp; "b"'><p id="inner">x &lt; y<b id="bold">z</b></p><img id="pic" src="/i.png"></div></html>]])
    -- The outer hook runs first and adds to the paragraph: the paragraph's own hook sees that.
    beforeCreateHook = function(widget)
      if widget:getId() == "outer" then widget:getChildByIndex(1):append('<i id="late"></i>') end
    end
    load("outer.html")
    expect(createdHtml["outer"]).toBe('<div id="outer" title="a &amp; &quot;b&quot;"><p id="inner">x &lt; y<b id="bold">z</b></p><img id="pic" src="/i.png" /></div>')
    expect(createdHtml["inner"]).toBe('<p id="inner">x &lt; y<b id="bold">z</b><i id="late" /></p>')
    expect(createdHtml["bold"]).toBe('<b id="bold">z</b>')
    expect(createdHtml["pic"]).toBe('<img id="pic" src="/i.png" />')
    expect(createdHtml["late"]).toBe('<i id="late" />')
  end)

  it("keeps each state's declarations in its own sub-style", function()
    writeModuleFile("states.html", [[<style>* { color: green } p { color: blue } p:hover { color: red } p:not(:focus) { opacity: 0.5 }</style><html><p id="s"></p></html>]])
    load("states.html")
    local node = styles["s"]
    expect(node["color"]).toBe("blue")
    expect(node["$hover"]["color"]).toBe("red")
    expect(tostring(node["$!focus"]["opacity"])).toBe("0.5")
  end)
end)

describe("documents", function()
  it("are independent: destroy removes only its own widgets", function()
    writeModuleFile("one.html", '<html><div class="doc"></div></html>')
    local root = g_ui.getRootWidget()
    local before = root:getChildCount()
    local first = load("one.html")
    local second = load("one.html")
    expect(second).toBe(first + 1)
    expect(root:getChildCount()).toBe(before + 2)
    local firstWidget = g_html.getRootWidget(first)
    expect(firstWidget:getParent()).toBe(root)
    expect(firstWidget:getHtmlDocumentId()).toBe(first)
    g_html.destroy(first)
    expect(firstWidget:isDestroyed()).toBe(true)
    expect(root:getChildCount()).toBe(before + 1)
    expect(g_html.getRootWidget(first)).toBeNil()
    expect(g_html.getRootWidget(second):isDestroyed()).toBe(false)
    g_html.destroy(first)
    expect(g_html.createWidgetFromHTML("<p></p>", root, first)).toBeNil()
  end)

  it("take fragments that the document's sheets style, without running their scripts or links", function()
    writeModuleFile("host.html", '<style>.note { height: 9px }</style><html><div id="host"><p id="a"></p></div></html>')
    writeModuleFile("evil.css", ".note { height: 50px }")
    local id = load("host.html")
    local host = g_html.getRootWidget(id)
    calls = {}
    local lines, note = captureLog(function()
      return host:append('<html><p id="fresh" class="note">n</p></html><link href="evil.css"><script>boom()</script>')
    end)
    expect(note:getId()).toBe("fresh")
    expect(note:getParent()).toBe(host)
    expect(note:getHeight()).toBe(9)
    expect(#callsOf("script:")).toBe(0)
    expect(logged(lines, "Duplicate id")).toBe(false)
    expect(logged(lines, "a link element in HTML added by a script is ignored")).toBe(true)
    expect(host:querySelector("#fresh")).toBe(note)
    expect(#host:querySelectorAll("p")).toBe(2)

    local first = host:prepend('<p id="front"></p>')
    expect(host:getChildByIndex(1)).toBe(first)

    expect(host:remove("#nothing")).toBe(0)
    expect(host:remove("p")).toBe(3)
    expect(host:getChildCount()).toBe(0)
    local replaced = host:html('<span id="only"></span>')
    expect(replaced:getId()).toBe("only")
    expect(host:getChildCount()).toBe(1)

    local plain = UIWidget.create()
    expect(plain:append("<p></p>")).toBeNil()
    expect(plain:remove("*")).toBe(0)
    expect(plain:querySelector("*")).toBeNil()
    expect(#plain:querySelectorAll("*")).toBe(0)
    plain:destroy()
  end)

  it("gather radio inputs into one group per name, and skip a group that is not made", function()
    local made, added = 0, {}
    UIRadioGroup = {
      create = function()
        made = made + 1
        local group = UIWidget.create()
        group.addWidget = function(self, widget) added[#added + 1] = made .. ":" .. widget:getId() end
        return group
      end,
    }
    writeModuleFile("radio.html",
      '<html><div><input type="radio" name="g" id="r1"><input type="radio" name="g" id="r2"><input type="radio" name="h" id="r3"><input type="radio" id="r4"></div></html>')
    load("radio.html")
    expect(made).toBe(2)
    expect(table.concat(added, " ")).toBe("1:r1 1:r2 2:r3")

    UIRadioGroup = { create = function() return nil end }
    local lines, id = captureLog(function() return load("radio.html") end)
    expect(id).toBeGreaterThan(0)
    expect(logged(lines, "UIRadioGroup.create gave no group")).toBe(true)
    UIRadioGroup = nil
  end)
end)

describe("overflow", function()
  it("clips by its keyword and gives a scrolling widget one bar beside it per change to scroll", function()
    writeModuleFile("scroll.html", '<html><div id="box"><p id="inside"></p></div></html>')
    local id = load("scroll.html")
    local box = g_html.getRootWidget(id)
    local inside = box:getChildByIndex(1)
    local bars = {}
    inside.setVerticalScrollBar = function(self, bar)
      bars[#bars + 1] = bar
      bar.setStep = function(b, step) b.step = step end
      bar.setPixelsScroll = function(b, on) b.pixels = on end
    end
    local cases = { { " scroll", 0 }, { "SCROLL", 2 }, { "scroll", 2 }, { "auto", 3 }, { "scroll", 2 }, { "clip", 4 }, { "hidden", 1 } }
    for _, case in ipairs(cases) do
      inside:setOverflow(case[1])
      expect(inside:getOverflow()).toBe(case[2])
    end
    expect(#bars).toBe(2)
    -- Each bar follows its owner in the parent and stays out of the flow.
    expect(bars[2]:getParent()).toBe(box)
    expect(box:getChildByIndex(2)).toBe(bars[2])
    expect(bars[1].step).toBe(48)
    expect(bars[1].pixels).toBe(true)
    -- The bars go with their owner.
    inside:destroy()
    expect(bars[1]:isDestroyed()).toBe(true)
    expect(box:getChildCount()).toBe(0)
  end)
end)

describe("event listeners", function()
  it("switch their bits on and off as a mask", function()
    local w = UIWidget.create()
    w:setEventListener(1)
    w:setEventListener(3)
    expect(w:hasEventListener(2)).toBe(false)
    expect(w:hasEventListener(1)).toBe(true)
    w:removeEventListener(4)
    expect(w:hasEventListener(1)).toBe(true)
    w:removeEventListener(3)
    expect(w:hasEventListener(1)).toBe(false)
    w:destroy()
  end)
end)

describe("widget placement words", function()
  it("store their alignment, mixed case included", function()
    local w = UIWidget.create()
    local cases = { { "Bottom-Right", 10 }, { "auto", 0 }, { "", 0 }, { "center-left", 33 }, { "middle", 48 }, { "sideways", 5 } }
    for _, case in ipairs(cases) do
      w:setPlacement(case[1])
      expect(w:getPlacement()).toBe(case[2])
    end
    w:destroy()
  end)
end)

describe("a page on screen", function()
  it("is laid out by the deferred pass and can be screenshotted", function()
    local host = UIWidget.create()
    host:setId("pagehost")
    g_ui.getRootWidget():addChild(host)
    host:setRect({ x = 20, y = 30, width = 300, height = 200 })
    writeModuleFile("page.css", "div { display: block; width: auto; height: 40px; background-color: #ff0000 } .second { height: 25px; padding-left: 4px }")
    writeModuleFile("page.html", '<link href="page.css"><html><div id="first"></div><div id="second" class="second"></div></html>')
    local generation = g_html.getLayoutGeneration()
    load("page.html", host)
    local first = host:recursiveGetChildById("first")
    local second = host:recursiveGetChildById("second")
    waitUntil(function() return g_html.getLayoutGeneration() > generation and first:getWidth() == 300 end, 5, "the layout pass ran")
    waitTicks(1)
    -- Block boxes with an auto width fill their parent and stack from its
    -- top, each starting on the row below the one before it.
    expect(first:getRect()).toEqual({ x = 20, y = 30, width = 300, height = 40 })
    expect(second:getRect()).toEqual({ x = 20, y = 70, width = 300, height = 25 })

    g_resources.deleteFile("/html-page.png")
    g_app.doScreenshot("html-page.png")
    waitUntil(function() return g_resources.fileExists("/html-page.png") end, 5, "the screenshot was written")
    host:destroy()
  end)
end)

describe("a deep page", function()
  it("tells once for the page where it stops making widgets, however many elements lie below", function()
    probesHaveCreateHook = false
    local parts = { "<html>" }
    for _ = 1, 257 do parts[#parts + 1] = "<div>" end
    for _ = 1, 1000 do parts[#parts + 1] = "<p>x</p>" end
    for _ = 1, 257 do parts[#parts + 1] = "</div>" end
    parts[#parts + 1] = "</html>"
    writeModuleFile("cut.html", table.concat(parts))
    local lines = captureLog(function() return load("cut.html") end)
    local told = {}
    for _, line in ipairs(lines) do
      if line.text:find("nested deeper than", 1, true) then told[#told + 1] = line.text end
    end
    expect(told).toEqual({ "[" .. module .. "] HTML nested deeper than 256 elements: what lies below that depth gets no widgets (1000 places)" })
  end)

  it("loads ten thousand nested tables, each cell's colour reaching the deepest widget", function()
    local parts = { "<style>td { color: red }</style><html>" }
    for _ = 1, 10000 do parts[#parts + 1] = "<table><tr><td>" end
    parts[#parts + 1] = "x</html>"
    writeModuleFile("tables.html", table.concat(parts))
    expect(load("tables.html")).toBeGreaterThan(0)
    local finished = callsOf("finished:")
    -- The last widget made is the deepest: its colour comes from the cell around it.
    local deepest = finished[#finished]
    expect(deepest).toMatch(":color<")
    expect(#finished).toBe(257)
  end)

  it("loads a hundred thousand nested divs, rules by tag, class, id and ancestor reaching every widget", function()
    -- Without the creation hook, as the shipped widgets are.
    probesHaveCreateHook = false
    local depth = 100000
    local parts = { "<style>div { height: 5px } .mid div { width: 7px } #mark { width: 9px } section div { width: 1px }</style><html>" }
    for level = 1, depth do
      parts[#parts + 1] = level == 100 and '<div class="mid">' or level == 200 and '<div id="mark">' or "<div>"
    end
    parts[#parts + 1] = "x"
    for _ = 1, depth do parts[#parts + 1] = "</div>" end
    parts[#parts + 1] = "</html>"
    writeModuleFile("divs.html", table.concat(parts))
    local id = load("divs.html")
    expect(#callsOf("finished:")).toBe(257)
    expect(#callsOf("create:")).toBe(0)
    local levels = {}
    local widget = g_html.getRootWidget(id)
    while widget do
      levels[#levels + 1] = widget
      widget = widget:getChildByIndex(1)
    end
    expect(#levels).toBe(257)
    for level, each in ipairs(levels) do
      local style = styles[each:getId()]
      expect(style["height"]).toBe("5px")
      local width = level == 200 and "9px" or level > 100 and "7px" or nil
      if style["width"] ~= width then fail("level " .. level .. " has the width " .. tostring(style["width"])) end
    end
  end)
end)
