-- The worked example of data/README.md, taken from the page itself, loads as
-- a module and works as the page says.
local Modules = dofile("/runner/datamodules.lua")

local dataRoot = g_resources.getWorkDir() .. "../../data"
local guideDir

local function exampleFiles()
  expect(g_resources.addSearchPath(dataRoot, true)).toBe(true)
  local page = g_resources.readFileContents("/README.md")
  g_resources.removeSearchPath(dataRoot)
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
    g_resources.makeDir("/guide")
    g_resources.makeDir("/guide/greeter")
    for name, text in pairs(exampleFiles()) do
      expect(g_resources.writeFileContents("/guide/greeter/" .. name, text)).toBe(true)
    end
    guideDir = Modules.writeDir() .. "guide"
    expect(g_resources.addSearchPath(guideDir, true)).toBe(true)
    g_modules.discoverModules()
  end)
  afterEach(function()
    local module = g_modules.getModule("greeter")
    if module then module:unload() end
    g_resources.removeSearchPath(guideDir)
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
