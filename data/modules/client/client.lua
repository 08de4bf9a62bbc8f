-- The client's main window: the window's title and place (kept across
-- restarts), the background, the top menu with the options, the log window
-- and the exit button.
Client = {}

local background

-- A kept size or position is used only when it is plausible for a screen;
-- the window cannot be made smaller than a kept size may be.
local MinWidth, MinHeight, MaxExtent = 640, 480, 16384
-- Without a kept size: the game screen's map (the window less the side
-- panels' 370 pixels, the top menu's 30 and the console's 150) then shows
-- its whole view of 15 x 11 tiles at 32 pixels (480 x 352).
Client.DefaultSize = { width = 860, height = 540 }

function Client.getBackground() return background end

-- The interface font is the system's DejaVu Sans (Debian's fonts-dejavu-core);
-- the first font imported becomes every widget's default.
local function importFont()
  if not g_resources.addSearchPath("/usr/share/fonts/truetype/dejavu") or
     not g_fonts.importFontWithSize("/DejaVuSans.ttf", 12) then
    g_logger.warning("client: DejaVu Sans was not found; widgets show no text")
  end
end

-- The game's bitmap fonts in data/fonts/ (made by scripts/make-fonts.sh),
-- under the names the game setup gives the fonts of creature names, the
-- texts on the map, item counts and widgets. They load before any creature
-- exists: a creature keeps the font it was made with.
Client.gameFonts = { "verdana-11px-rounded", "verdana-8px-rounded", "verdana-11px-antialised" }

function Client.importGameFonts()
  for _, name in ipairs(Client.gameFonts) do
    local file = "/fonts/" .. name .. ".qvfont"
    if not g_resources.fileExists(file) or not g_fonts.importFont(file) then
      g_logger.warning("client: the font " .. name .. " was not found; creatures show no names")
      return false
    end
  end
  g_gameConfig.loadFonts()
  return true
end

-- The window's size, position and maximized state from the settings. The
-- position is the outer frame's (the window manager's title bar and border
-- included), so that a window under a decorating window manager opens where
-- it was, not a border lower each time.
function Client.restoreWindow()
  local width = Settings.getNumber("windowWidth", nil, MinWidth, MaxExtent)
  local height = Settings.getNumber("windowHeight", nil, MinHeight, MaxExtent)
  g_window.setMinimumSize({ width = MinWidth, height = MinHeight })
  if not (width and height) then
    -- Never larger than the screen.
    local display = g_window.getDisplaySize()
    width = math.max(MinWidth, math.min(Client.DefaultSize.width, display.width > 0 and display.width or MaxExtent))
    height = math.max(MinHeight, math.min(Client.DefaultSize.height, display.height > 0 and display.height or MaxExtent))
  end
  g_window.resize({ width = width, height = height })
  local x = Settings.getNumber("windowX", nil, -MaxExtent, MaxExtent)
  local y = Settings.getNumber("windowY", nil, -MaxExtent, MaxExtent)
  if x and y then g_window.moveFrame({ x = x, y = y }) end
  g_window.show()
  if Settings.getBool("windowMaximized", false) then g_window.maximize() end
end

-- The windowed size and place are kept whatever state the window is in: a
-- maximized or fullscreen window keeps the ones it had before, so that a
-- restart restores both. (Fullscreen itself is an option, kept by Options.)
function Client.saveWindow()
  local maximized = g_window.isMaximized()
  local size = g_window.getUnmaximizedSize()
  local pos = g_window.getUnmaximizedFramePos()
  Settings.set("windowWidth", size.width)
  Settings.set("windowHeight", size.height)
  Settings.set("windowX", pos.x)
  Settings.set("windowY", pos.y)
  Settings.set("windowMaximized", maximized)
  Settings.save()
end

-- Quitting (the Exit button, the window's close button, a termination
-- signal) may be held by a module that has something to end first: the game
-- logs out. A holder is called with whether a signal asks, and answers true
-- when it holds the quit; it then calls g_app.exit() itself when done.
local quitHolders = {}

function Client.setQuitHolder(name, holder) quitHolders[name] = holder end

function Client.holdsQuit(bySignal)
  for _, holder in pairs(quitHolders) do
    if holder(bySignal == true) then return true end
  end
  return false
end

function Client.init()
  g_window.setTitle(g_app.getName())
  importFont()
  Client.importGameFonts()
  g_ui.importStyle("/client/styles")
  background = g_ui.displayUI("/client/mainwindow")
  if not background then
    g_logger.error("client: the main window did not load")
    return
  end
  background:focus()
  background:recursiveGetChildById("optionsButton").onClick = function()
    Options.open()
    return true
  end
  background:recursiveGetChildById("logButton").onClick = function()
    LogWindow.open()
    return true
  end
  background:getChildById("exitButton").onClick = function()
    if not Client.holdsQuit(false) then g_app.exit() end
    return true
  end
  LogWindow.init()
  Client.restoreWindow()
  Options.apply(Options.current())
end

function Client.terminate()
  if background then Client.saveWindow() end
  Dialogs.closeAll()
  Options.close()
  LogWindow.terminate()
  if background then
    background:destroy()
    background = nil
  end
end
