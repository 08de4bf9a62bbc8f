-- Plain HTML pages, with no style sheet of their own, built from what data/
-- ships: the html module's default tag styles, widget styles and attribute
-- hook, found through module discovery as the program finds them.

local modulesDir = g_resources.getWorkDir() .. "../../data/modules"
local dataDir = g_resources.getWorkDir() .. "../../data"
local module = "htmlpagestest"

local function writeModuleFile(moduleName, name, text)
  g_resources.makeDir("/modules")
  g_resources.makeDir("/modules/" .. moduleName)
  expect(g_resources.writeFileContents("/modules/" .. moduleName .. "/" .. name, text)).toBe(true)
end

local function relative(widget, host)
  local r, h = widget:getRect(), host:getRect()
  return { x = r.x - h.x, y = r.y - h.y, width = r.width, height = r.height }
end

local host
local documents = {}

-- Loads a page into the host and waits for the layout pass that places it.
local function loadPage(html)
  writeModuleFile(module, "page.html", html)
  local generation = g_html.getLayoutGeneration()
  local id = g_html.load(module, "page.html", host)
  expect(id).toBeGreaterThan(0)
  documents[#documents + 1] = id
  waitUntil(function() return g_html.getLayoutGeneration() > generation end, 5, "the layout pass ran")
  return id
end

local function box(id) return relative(host:recursiveGetChildById(id), host) end
local function bottom(b) return b.y + b.height end

beforeEach(function()
  expect(g_resources.addSearchPath(modulesDir, true)).toBe(true)
  g_modules.discoverModules()
  g_modules.ensureModuleLoaded("html")
  expect(g_resources.addSearchPath("/usr/share/fonts/truetype/dejavu", false)).toBe(true)
  expect(g_fonts.importFontWithSize("/DejaVuSans.ttf", 12)).toBe(true)
  host = UIWidget.create()
  g_ui.getRootWidget():addChild(host)
  host:setRect({ x = 20, y = 30, width = 500, height = 500 })
end)

afterEach(function()
  for _, id in ipairs(documents) do g_html.destroy(id) end
  documents = {}
  host:destroy()
end)

-- A 2 by 2 red PNG.
local dotPng = "\137\80\78\71\13\10\26\10\0\0\0\13\73\72\68\82\0\0\0\2\0\0\0\2\8\6\0\0\0\114\182\13\36\0\0\0\17\73\68\65\84\120\156\99\248\207\192\240\31\132\25\96\12\0\71\202\7\249\103\89\110\183\0\0\0\0\73\69\78\68\174\66\96\130"

describe("a plain page", function()
  it("lays out headings, paragraphs, lists, a table and a form as blocks and lines", function()
    loadPage([[<html><div id="page" style="width: 300px">
<h1 id="title">Heading</h1>
<p id="para">A paragraph.</p>
<ul id="list"><li id="one">one</li><li id="two">two</li></ul>
<table id="grid"><tr><td id="a">a</td><td id="b">bee</td></tr></table>
<form id="form"><input id="name" value="abc"><button id="go">Go</button><input id="agree" type="checkbox" checked></form>
</div></html>]])
    local page = box("page")
    expect(page.x).toBe(0)
    expect(page.width).toBe(300)
    -- Blocks fill the page's width, one below the other with their margins.
    local title, para, list, grid, form = box("title"), box("para"), box("list"), box("grid"), box("form")
    expect(title).toEqual({ x = 0, y = 10, width = 300, height = title.height })
    expect(title.height).toBeGreaterThan(20)
    expect(para.x).toBe(0)
    expect(para.width).toBe(300)
    expect(para.y).toBe(bottom(title) + 10)
    expect(para.height).toBeGreaterThan(10)
    expect(list.y).toBe(bottom(para) + 6)
    expect(list.width).toBe(300)
    -- Items are indented by the list's padding and stacked.
    expect(box("one")).toEqual({ x = 20, y = list.y, width = 280, height = box("one").height })
    expect(box("two").y).toBe(bottom(box("one")))
    expect(list.height).toBe(box("one").height + box("two").height)
    -- A table without a width attribute takes its cells' width, side by side.
    expect(grid.y).toBe(bottom(list) + 6)
    expect(box("a").x).toBe(0)
    expect(box("b").x).toBe(box("a").width)
    expect(grid.width).toBe(box("a").width + box("b").width)
    expect(form.y).toBeGreaterThan(bottom(grid) - 1)
    -- The controls sit in one line, each with its widget style's size.
    local name, go, agree = box("name"), box("go"), box("agree")
    expect(name).toEqual({ x = 0, y = form.y, width = 150, height = 20 })
    expect(go.x).toBe(150)
    expect(go.y).toBe(form.y)
    expect(agree.x).toBe(go.x + go.width)
    expect(form.height).toBeGreaterThan(19)
    for _, id in ipairs({ "title", "para", "list", "one", "two", "grid", "a", "b", "form", "name", "go", "agree" }) do
      expect(box(id).width).toBeGreaterThan(0)
      expect(box(id).height).toBeGreaterThan(0)
    end
    local widgets = host:recursiveGetChildById("page")
    expect(widgets:recursiveGetChildById("name"):getStyleName()).toBe("TextEdit")
    expect(widgets:recursiveGetChildById("go"):getStyleName()).toBe("button")
    expect(widgets:recursiveGetChildById("agree"):getStyleName()).toBe("QtCheckBox")
  end)

  it("hands value, checked, disabled and other attributes to the widgets", function()
    writeModuleFile(module, "dot.png", dotPng)
    loadPage([[<html><div id="page" style="width: 300px">
<input id="name" value="abc" maxlength="8"><input id="off" value="x" disabled>
<input id="yes" type="checkbox" checked><input id="no" type="checkbox">
<button id="go" disabled>Go</button><div id="tagged" data-k="1"></div>
<select id="pick"><option value="a">Alpha</option><option>Beta</option></select>
<input id="r1" type="radio" name="g" checked><input id="r2" type="radio" name="g">
<img id="pic" src="/modules/htmlpagestest/dot.png" width="8">
<div id="scroller" style="overflow: scroll; height: 30px">a<br>b<br>c<br>d</div>
</div></html>]])
    local function w(id) return host:recursiveGetChildById(id) end
    expect(w("name"):getText()).toBe("abc")
    expect(w("name"):getMaxLength()).toBe(8)
    expect(w("off"):isEnabled()).toBe(false)
    expect(w("name"):isEnabled()).toBe(true)
    expect(w("yes"):isChecked()).toBe(true)
    expect(w("no"):isChecked()).toBe(false)
    expect(w("go"):isEnabled()).toBe(false)
    expect(w("tagged").htmlAttributes["data-k"]).toBe("1")
    expect(w("pic"):getImageSource()).toBe("/modules/htmlpagestest/dot.png")
    expect(w("pic"):getImageWidth()).toBe(8)
    -- A scrolling element gets its bar from the shipped style, with the layer's step.
    local bar = w("scroller").verticalScrollBar
    expect(bar).never.toBeNil()
    expect(bar:getStyleName()).toBe("VerticalScrollBar")
    expect(bar.step).toBe(48)
    expect(w("pick"):getText()).toBe("Alpha")
    expect(#w("pick").options).toBe(2)
    expect(w("pick").options[2].value).toBe("Beta")
    -- A click on a check box toggles it; on a radio input it checks that one alone.
    w("no"):onClick()
    expect(w("no"):isChecked()).toBe(true)
    w("r2"):onClick()
    expect(w("r2"):isChecked()).toBe(true)
    expect(w("r1"):isChecked()).toBe(false)
  end)
end)

describe("the layout of a page", function()
  it("sizes a wrapped line of mixed inline content on the first pass", function()
    loadPage([[<html><div id="page" style="width: 200px">
<p id="para">Some words <b id="bold">bold</b> more words <span id="span">a span</span> and the end of it.</p><div id="after">x</div>
</div></html>]])
    local para, span = box("para"), box("span")
    -- The span opens the second line; the paragraph holds both lines.
    expect(span.x).toBe(0)
    expect(span.y).toBeGreaterThan(para.y)
    expect(bottom(para)).toBe(bottom(span))
    expect(box("after").y).toBe(bottom(para) + 6)
    local firstPass = para.height
    local generation = g_html.getLayoutGeneration()
    host:recursiveGetChildById("para"):setHeight("auto")
    waitUntil(function() return g_html.getLayoutGeneration() > generation end, 5, "the layout pass ran")
    expect(box("para").height).toBe(firstPass)
  end)

  it("holds a text run that wraps inside an inline element after another", function()
    local run = "and then a long run of words that wraps over several lines of the paragraph."
    for _, tag in ipairs({ "span", "b" }) do
      loadPage([[<html><div id="page" style="width: 300px">
<p id="para" style="width: 120px">Some <b id="bold">bold</b> <]] .. tag .. [[ id="run">]] .. run .. [[</]] .. tag .. [[></p><div id="after">x</div>
</div></html>]])
      local para = box("para")
      local text = relative(host:recursiveGetChildById("run"):getFirstChild(), host)
      -- The run wraps in the paragraph's width over more than two lines, and
      -- the paragraph holds it: the next block starts below.
      expect(tag .. " width " .. text.width).toBe(tag .. " width 120")
      expect(text.height).toBeGreaterThan(2 * box("bold").height)
      expect(tag .. " bottom " .. bottom(para)).toBe(tag .. " bottom " .. bottom(text))
      expect(box("after").y).toBe(bottom(para) + 6)
      for _, id in ipairs(documents) do g_html.destroy(id) end
      documents = {}
    end
  end)

  it("draws a font size in pixels with the face at that size, and scales by a bare number", function()
    loadPage([[<html><div id="page" style="width: 300px">
<h1 id="h1">Big</h1><div id="px" style="font-size: 16px">sixteen</div><div id="bare" style="font-size: 14">scaled</div>
</div></html>]])
    local function text(id) return host:recursiveGetChildById(id):getFirstChild() end
    expect(text("h1"):getFont()).toBe("DejaVuSans_24")
    expect(text("h1"):getFontScale()).toBe(1)
    expect(text("px"):getFont()).toBe("DejaVuSans_16")
    expect(text("bare"):getFont()).toBe("DejaVuSans_12")
    expect(text("bare"):getFontScale()).toBeCloseTo(1.4, 0.001)
  end)

  it("loads a page with selectors that cannot match deep nesting at once", function()
    local rules = ""
    for i = 1, 3 do
      rules = rules .. ".nomatch" .. i .. string.rep(" div", 12) .. " { color: red }\n"
    end
    expect(#rules).toBeGreaterThan(200)
    local nested = string.rep("<div>", 100) .. string.rep("</div>", 100)
    local id = loadPage("<style>" .. rules .. "</style><html><div id=\"page\">" .. nested .. "</div></html>")
    local page = host:recursiveGetChildById("page")
    expect(page:querySelectorAll(".nomatch1" .. string.rep(" div", 12))).toEqual({})
    -- HTML added later meets the same rules.
    local added = g_html.createWidgetFromHTML("<style>" .. rules .. "</style><div>" .. nested .. "</div>", page, id)
    expect(added).never.toBeNil()
  end)
end)

describe("a page without the html module's styles", function()
  local lines
  beforeEach(function()
    lines = {}
    g_logger.setOnLog(function(level, text) lines[#lines + 1] = { level = level, text = text } end)
    g_ui.clearStyles()
  end)
  afterEach(function()
    g_logger.setOnLog(nil)
    g_ui.importStyle("/html/widgets")
  end)

  it("gets no id and says why once", function()
    writeModuleFile(module, "bare.html", "<html><div>one</div><div>two</div><p>three</p></html>")
    expect(g_html.load(module, "bare.html", host)).toBe(0)
    local errors = {}
    local function collect()
      errors = {}
      for _, line in ipairs(lines) do
        if line.text:find("UIHTML", 1, true) then errors[#errors + 1] = line.text end
      end
      return #errors > 0
    end
    -- Log lines reach the script a tick or so later.
    waitUntil(collect, 5, "the missing style was never reported")
    waitTicks(1)
    collect()
    expect(#errors).toBe(1)
    expect(errors[1]).toContain("the widget style 'UIHTML' is not loaded")
    expect(host:getChildCount()).toBe(0)
  end)
end)

describe("the page author's guide", function()
  -- The fenced block of that language that follows the heading.
  local function example(text, language)
    local start = text:find("## A worked example", 1, true)
    expect(start).never.toBeNil()
    local section = text:sub(start)
    return section:match("```" .. language .. "\n(.-)```")
  end

  it("works as its example says", function()
    -- Mounted in front: the runner's directory has a README.md of its own.
    expect(g_resources.addSearchPath(dataDir, true)).toBe(true)
    local guide = g_resources.readFileContents("/README.md")
    g_resources.removeSearchPath(dataDir)
    local page, script = example(guide, "html"), example(guide, "lua")
    expect(page).never.toBeNil()
    expect(script).never.toBeNil()
    writeModuleFile("hello", "hello.html", page)
    -- The example's page goes into the client's background, as the guide says.
    g_modules.ensureModuleLoaded("client")
    assert(loadstring(script, "guide example"))()
    local generation = g_html.getLayoutGeneration()
    Hello.init()
    waitUntil(function() return g_html.getLayoutGeneration() > generation end, 5, "the layout pass ran")
    local root = g_html.getRootWidget(Hello.page)
    expect(root:getWidth()).toBe(260)
    expect(root:querySelector("#count"):getFirstChild():getText()).toBe("0")
    root:querySelector("#press"):onClick()
    root:querySelector("#press"):onClick()
    expect(root:querySelector("#count"):getFirstChild():getText()).toBe("2")
    Hello.terminate()
    Hello = nil
    g_modules.getModule("client"):unload()
  end)
end)
