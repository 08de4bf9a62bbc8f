-- The worked examples of data/README.md, taken from the page itself and put
-- where it says (modules/ of the user directory), load as modules and work
-- as the page says.
local Modules = dofile("/runner/datamodules.lua")

local dataRoot = g_resources.getWorkDir() .. "../../data"

-- A script author's copy goes into modules/ of the user directory, which
-- the shipped init.lua mounts at the root in front of the work directory's.
local userModules = Modules.writeDir() .. "modules"
local function installInUserDirectory(name, files)
  g_resources.makeDir("/modules")
  g_resources.makeDir("/modules/" .. name)
  for file, text in pairs(files) do
    expect(g_resources.writeFileContents("/modules/" .. name .. "/" .. file, text)).toBe(true)
  end
  expect(g_resources.addSearchPath(userModules, true)).toBe(true)
  g_modules.discoverModules()
end
local function removeUserModules(name)
  local module = g_modules.getModule(name)
  if module then module:unload() end
  g_resources.removeSearchPath(userModules)
end

local function guidePage()
  expect(g_resources.addSearchPath(dataRoot, true)).toBe(true)
  local page = g_resources.readFileContents("/README.md")
  g_resources.removeSearchPath(dataRoot)
  return page
end

local function exampleFiles()
  local page = guidePage()
  local descriptor = page:match("```\n(Module\n  name: greeter.-)```")
  local ui = page:match("```qvui\n(DialogWindow\n  id: greeterWindow.-)```")
  local script = page:match("```lua\n(Greeter = {}.-)```")
  expect(descriptor).toBeType("string")
  expect(ui).toBeType("string")
  expect(script).toBeType("string")
  return { ["greeter.qvmod"] = descriptor, ["greeter.qvui"] = ui, ["greeter.lua"] = script }
end

describe("the guide's worked example", function()
  beforeEach(function()
    Modules.load("client")
    installInUserDirectory("greeter", exampleFiles())
  end)
  afterEach(function()
    removeUserModules("greeter")
    Modules.unload("client")
  end)

  it("keeps the typed name on Return and greets", function()
    g_modules.ensureModuleLoaded("greeter")
    expect(g_modules.getModule("greeter"):isLoaded()).toBe(true)
    local window = Client.getBackground():getChildById("greeterWindow")
    expect(window).never.toBeNil()
    local edit = window:getChildById("nameEdit")
    expect(edit:isFocused()).toBe(true)
    waitTicks(1)
    expect(Modules.xdotool("type", "--delay", "40", "Ann")).toBe(true)
    waitUntil(function() return edit:getText() == "Ann" end, 20, "typing never reached the name field")
    expect(Modules.xdotool("key", "Return")).toBe(true)
    waitUntil(function() return #Dialogs.getMessageBoxes() == 1 end, 20, "Return never greeted")
    expect(Dialogs.getMessageBoxes()[1]:getChildById("text"):getText()).toBe("Hello, Ann!")
    expect(Settings.get("greeterName")).toBe("Ann")
    expect(Client.getBackground():getChildById("greeterWindow")).toBeNil()
  end)
end)

-- The HTML example of the same page: the descriptor, the page and the script
-- copied from it word for word show the panel in the window, and a press counts.
describe("the guide's HTML example", function()
  local function helloFiles()
    local page = guidePage()
    local descriptor = page:match("```\n(Module\n  name: hello\n.-)```")
    local html = page:match("```html\n(.-)```")
    local script = page:match("```lua\n(Hello = {}.-)```")
    expect(descriptor).toBeType("string")
    expect(html).toBeType("string")
    expect(script).toBeType("string")
    return { ["hello.qvmod"] = descriptor, ["hello.html"] = html, ["hello.lua"] = script }
  end

  beforeEach(function()
    -- data/ at the root as the program mounts it: the game's fonts load.
    expect(g_resources.addSearchPath(dataRoot, true)).toBe(true)
    -- The modules init.lua loads: the page shares the background with the
    -- login window and the hidden game screen.
    Modules.load("html", "client", "game", "entergame")
    installInUserDirectory("hello", helloFiles())
  end)
  afterEach(function()
    removeUserModules("hello")
    Hello = nil
    Modules.unload("html", "client", "game", "entergame")
    g_resources.removeSearchPath(dataRoot)
  end)

  it("shows a 260-pixel panel that holds its content, inside the window at its default size, and a press rewrites the number", function()
    g_window.resize(Client.DefaultSize)
    waitUntil(function() return g_window.getWidth() == Client.DefaultSize.width end, 10, "the window never took its default size")
    local generation = g_html.getLayoutGeneration()
    g_modules.ensureModuleLoaded("hello")
    expect(Hello.page).toBeGreaterThan(0)
    waitUntil(function() return g_html.getLayoutGeneration() > generation end, 10, "the page was never laid out")
    waitTicks(1)
    local root = g_html.getRootWidget(Hello.page)
    local panel = root:getId() == "panel" and root or root:querySelector("#panel")
    local rect = panel:getRect()
    expect(rect.width).toBe(260)
    expect(rect.x >= 0 and rect.y >= 0).toBe(true)
    expect(rect.x + rect.width <= g_window.getWidth() and rect.y + rect.height <= g_window.getHeight()).toBe(true)
    -- The heading draws the text face at its 20 pixels, not a scaled bitmap sheet.
    local heading = root:querySelector("h2"):getFirstChild()
    expect(heading:getFont()).toBe("DejaVuSans_20")
    expect(heading:getFontScale()).toBe(1)
    local button = root:querySelector("#press")
    -- Placed by its top alone, the panel holds its content and its bottom
    -- padding and ends there, far above the bottom of the background. The
    -- measure counts the blocks' margins whole, where the flow lets the
    -- heading's and the line's meet and sets the button against the line: at
    -- most those 6 and 6 pixels more.
    local buttonRect = button:getRect()
    local contentBottom = buttonRect.y + buttonRect.height + 10
    expect(rect.y + rect.height >= contentBottom).toBe(true)
    expect(rect.y + rect.height <= contentBottom + 12).toBe(true)
    local center = button:getCenter()
    expect(center.y < g_window.getHeight()).toBe(true)
    expect(Modules.xdotool("mousemove", "--window", "%1", tostring(center.x), tostring(center.y), "click", "1")).toBe(true)
    waitUntil(function() return Hello.presses == 1 end, 20, "the click never pressed the button")
    -- The number is the span's text, a widget of its own inside it.
    local count = root:querySelector("#count")
    local shown = count:getText()
    for _, child in ipairs(count:getChildren()) do shown = shown .. child:getText() end
    expect(shown).toBe("1")
  end)
end)

-- The key action of the same page: its module, copied from the page, binds
-- Ctrl+H, and the key pressed in the window says hello.
describe("the guide's key example", function()
  beforeEach(function()
    local page = guidePage()
    local descriptor = page:match("```\n(Module\n  name: hotkey.-)```")
    local script = page:match("```lua\n(Hotkey = {}.-)```")
    expect(descriptor).toBeType("string")
    expect(script).toBeType("string")
    Modules.load("client", "game")
    installInUserDirectory("hotkey", { ["hotkey.qvmod"] = descriptor, ["hotkey.lua"] = script })
  end)
  afterEach(function()
    removeUserModules("hotkey")
    Modules.unload("client", "game")
  end)

  it("says hello on Ctrl+H, and takes the key back when it unloads", function()
    g_modules.ensureModuleLoaded("hotkey")
    waitTicks(1)
    expect(Modules.xdotool("key", "ctrl+h")).toBe(true)
    waitUntil(function() return #Dialogs.getMessageBoxes() == 1 end, 20, "Ctrl+H never said hello")
    expect(Dialogs.getMessageBoxes()[1]:getChildById("text"):getText()).toBe("Hello from a key!")
    Dialogs.closeAll()
    g_modules.getModule("hotkey"):unload()
    expect(KeyBindings.actionFor("Ctrl+H")).toBeNil()
  end)
end)
