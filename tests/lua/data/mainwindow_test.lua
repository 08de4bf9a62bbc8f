-- The client's main window from data/, loaded through g_modules as the program
-- loads it, driven by real clicks and keys from the X server.
local Modules = dofile("/runner/datamodules.lua")

describe("the client's main window", function()
  beforeEach(function() Modules.load("client") end)
  afterEach(function()
    Modules.unload("client")
    g_app.setMaxFps(0)
  end)

  it("fills the window with its background, top menu and exit button", function()
    local background = Client.getBackground()
    expect(background).never.toBeNil()
    expect(background:getSize()).toEqual(g_ui.getRootWidget():getSize())
    local menu = background:getChildById("topMenu")
    expect(menu:getHeight()).toBe(30)
    expect(menu:getWidth()).toBe(background:getWidth())
    local exit = background:getChildById("exitButton")
    expect(exit:getRect().x + exit:getWidth() + 6).toBe(background:getWidth())
    expect(Options.getDialog()).toBeNil()
  end)

  it("opens the options on a click, with the keyboard in the frame rate field", function()
    local button = Client.getBackground():recursiveGetChildById("optionsButton")
    waitTicks(1)
    expect(Modules.xdotool(Modules.clickArgs(button))).toBe(true)
    waitUntil(function() return Options.getDialog() ~= nil end, 15, "the click never opened the options")
    local fps = Options.getDialog():getChildById("fpsEdit")
    expect(fps:isFocused()).toBe(true)
    expect(Modules.xdotool("key", "--delay", "40", "End", "BackSpace")).toBe(true)
    waitUntil(function() return fps:getText() == "" end, 15, "keys after the click never reached the frame rate field")
    expect(Modules.xdotool("type", "--delay", "40", "30")).toBe(true)
    waitUntil(function() return fps:getText() == "30" end, 15, "typing after the click never reached the frame rate field")
  end)

  it("takes typing, Tab and Return in the options, and keeps what Ok saved", function()
    local dialog = Options.open()
    waitTicks(1)
    local fps = dialog:getChildById("fpsEdit")
    expect(fps:isFocused()).toBe(true)
    expect(fps:getText()).toBe("0")

    -- Backspace, then digits (letters are refused), Tab to the first volume,
    -- which is emptied and typed over, then Return.
    expect(Modules.xdotool("key", "--delay", "40", "End", "BackSpace")).toBe(true)
    waitUntil(function() return fps:getText() == "" end, 15, "Backspace never reached the frame rate field")
    expect(Modules.xdotool("type", "--delay", "40", "7x5")).toBe(true)
    waitUntil(function() return fps:getText() == "75" end, 15, "typing never reached the frame rate field")
    local own = dialog:getChildById("battleSoundOwnBattleEdit")
    -- Tab passes the smoothing choice and the right click's box on the way.
    expect(Modules.xdotool("key", "--delay", "40", "Tab", "Tab", "Tab", "End", "BackSpace", "BackSpace", "BackSpace")).toBe(true)
    waitUntil(function() return own:getText() == "" end, 15, "Tab and Backspace never emptied the volume field")
    expect(Modules.xdotool("type", "--delay", "40", "40")).toBe(true)
    waitUntil(function() return own:getText() == "40" end, 15, "Tab and typing never reached the volume field")
    expect(own:isFocused()).toBe(true)

    waitTicks(1)
    g_app.doScreenshot("options-dialog.png")
    waitUntil(function() return g_resources.fileExists("/options-dialog.png") end, 10, "no screenshot was written")

    expect(Modules.xdotool("key", "Return")).toBe(true)
    waitUntil(function() return Options.getDialog() == nil end, 15, "Return never closed the options")
    expect(g_app.getMaxFps()).toBe(75)
    local file = g_resources.readFileContents("/settings.qvml")
    expect(file).toContain("frameRateLimit: 75")
    expect(file).toContain("battleSoundOwnBattle: 40")
  end)

  it("drops the changes on Escape and Cancel, and explains a value out of range", function()
    local dialog = Options.open()
    dialog:getChildById("fpsEdit"):setText("33")
    waitTicks(1)
    expect(Modules.xdotool("key", "Escape")).toBe(true)
    waitUntil(function() return Options.getDialog() == nil end, 15, "Escape never closed the options")
    expect(Settings.get("frameRateLimit")).never.toBe("33")

    dialog = Options.open()
    dialog:getChildById("soundUIEdit"):setText("300")
    expect(Options.accept()).toBe(false)
    expect(Options.getDialog()).never.toBeNil()
    local boxes = Dialogs.getMessageBoxes()
    expect(#boxes).toBe(1)
    expect(boxes[1]:getChildById("text"):getText()).toContain("Interface")
    -- The message box has the keyboard: Return closes it, not the options.
    waitTicks(1)
    expect(Modules.xdotool("key", "Return")).toBe(true)
    waitUntil(function() return #Dialogs.getMessageBoxes() == 0 end, 15, "Return never closed the message")
    expect(Options.getDialog()).never.toBeNil()
    dialog:getChildById("cancelButton").onClick(dialog:getChildById("cancelButton"))
    expect(Options.getDialog()).toBeNil()
  end)

  it("offers the map's three smoothing modes as one choice, smooth at first, and keeps the one Ok saved", function()
    local heard = {}
    local listener = function(values) heard[#heard + 1] = values.antiAliasingMode end
    Options.addListener(listener)
    local dialog = Options.open()
    local choice = dialog:getChildById("smoothingChoice")
    local function marked()
      local names = {}
      for mode = 0, 2 do
        local row = choice:getChildById("smoothing" .. mode)
        local dot = row:getChildById("mark"):getChildById("dot")
        expect(dot:isVisible()).toBe(row:isChecked())
        if row:isChecked() then names[#names + 1] = row:getText() end
      end
      return table.concat(names, ", ")
    end
    expect(choice:getChildCount()).toBe(3)
    expect(marked()).toBe("Smooth")
    waitTicks(1)
    -- Each mode's name stands whole inside its row, clear of the row's edge.
    for mode = 0, 2 do
      local row = choice:getChildById("smoothing" .. mode)
      expect(row:getText()).toBe(Options.smoothingModes[mode])
      expect(row:getTextSize().width + 22 + 6).toBeLessThan(row:getWidth())
      expect(row:getRect().x + row:getWidth() <= dialog:getPaddingRect().x + dialog:getPaddingRect().width).toBe(true)
    end
    -- A click marks the mode clicked, and that one alone.
    local double = choice:getChildById("smoothing2")
    expect(Modules.xdotool(Modules.clickArgs(double))).toBe(true)
    waitUntil(function() return marked() == "Smooth, double scale" end, 15, "the click never chose a mode: " .. marked())
    -- Up and Down move the choice, and stop at its ends.
    expect(Modules.xdotool("key", "--delay", "60", "Up", "Up", "Up", "Down")).toBe(true)
    waitUntil(function() return marked() == "Smooth" end, 15, "Up and Down left the choice on " .. marked())
    choice:getChildById("smoothing2").onClick(choice:getChildById("smoothing2"))
    expect(marked()).toBe("Smooth, double scale")
    expect(Options.accept()).toBe(true)
    Options.removeListener(listener)
    expect(heard).toEqual({ 2 })
    expect(g_resources.readFileContents("/settings.qvml")).toContain("antiAliasingMode: 2")

    -- Cancel drops a choice.
    dialog = Options.open()
    choice = dialog:getChildById("smoothingChoice")
    expect(marked()).toBe("Smooth, double scale")
    choice:getChildById("smoothing0").onClick(choice:getChildById("smoothing0"))
    expect(marked()).toBe("None")
    Options.close()
    expect(Options.current().antiAliasingMode).toBe(2)
  end)

  it("keeps the window's size and place in the settings", function()
    g_window.resize({ width = 900, height = 700 })
    waitUntil(function() return g_window.getWidth() == 900 end, 10, "the window was not resized")
    Client.saveWindow()
    expect(Settings.getNumber("windowWidth")).toBe(900)
    expect(Settings.getNumber("windowHeight")).toBe(700)
    expect(Settings.get("windowMaximized")).toBe("false")
  end)

  it("shows the log's recent lines in the log window", function()
    g_logger.info("a line for the log window")
    waitUntil(function()
      local lines = LogWindow.getLines()
      return #lines > 0 and lines[#lines]:find("a line for the log window", 1, true) ~= nil
    end, 5, "the log line never arrived")
    local window = LogWindow.open()
    expect(window:getChildById("logText"):getText()).toContain("[info] a line for the log window")
    LogWindow.close()
  end)
end)
