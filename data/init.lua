-- The script entry of the work directory: the program runs this file first.
g_logger.info("init.lua: " .. g_app.getName() .. " " .. g_app.getVersion() .. " ready")

-- The user's own directory: the settings, screenshots and recordings are
-- written there, and nothing is written into the work directory. It comes
-- first in the search path, so that a player's own files (a version's game
-- data in things/<version>/, servers.ini) win over the work directory's.
if g_resources.setupUserWriteDir(g_app.getCompactName()) then
  local userDir = g_resources.getWriteDir()
  if g_resources.removeSearchPath(userDir) and not g_resources.addSearchPath(userDir, true) then
    g_logger.error("init.lua: the user directory could not be put first in the search path")
    g_resources.addSearchPath(userDir, false)
  end
else
  g_logger.error("init.lua: no user directory; settings will not be kept")
end
-- A settings file that is missing or cannot be read leaves every default.
g_configs.loadSettings("/settings.qvml")

g_window.setTitle(g_app.getName())

-- The modules live in modules/ of the work directory and of the user
-- directory. Each folder is mounted at the root: a module's descriptor lies
-- one level deep, where discovery looks, and its files are read as
-- "/<module>/..."; its pages, loaded with g_html.load as
-- "/modules/<module>/...", are found through the work and the user directory
-- at the root. The user's modules come first, as the user's other files do.
g_resources.addSearchPath(g_resources.getWorkDir() .. "modules", true)
local writeDir = g_resources.getWriteDir()
if writeDir ~= "" then
  local userModules = writeDir .. (writeDir:sub(-1) == "/" and "" or "/") .. "modules"
  -- Not there is the usual case; there but not mounted is told.
  if not g_resources.addSearchPath(userModules, true) and g_resources.getRealDir("/modules") == writeDir then
    g_logger.error("init.lua: the modules in " .. userModules .. " cannot be read; none of them is loaded")
  end
end
g_modules.discoverModules()
-- The HTML styles and hooks before any module loads a page; then the client
-- (it restores the window and shows it), then the screens a player meets:
-- the game screen (hidden until a game starts) and the login window.
g_modules.ensureModuleLoaded("html")
g_modules.ensureModuleLoaded("client")
g_modules.ensureModuleLoaded("game")
g_modules.ensureModuleLoaded("entergame")
-- Then every module whose descriptor says `autoload: true` (a player's or a
-- script author's own, dropped into modules/), lower autoload-priority first.
g_modules.autoLoadModules(2147483647)

-- Another copy of the program holds the user directory: this one is told
-- that it keeps nothing, and leaves that copy's files alone.
if g_resources.isWriteDirInUse() then
  Dialogs.message("Settings", "Another copy of the program is using the user directory " .. g_resources.getWriteDir()
    .. ": this one keeps none of its settings and writes nothing there.")
end

-- A close request (the window's close button, or a termination signal when
-- `bySignal`) ends the program unless a module holds it (Client.holdsQuit).
function g_app.onClose(bySignal)
  g_logger.info("init.lua: closing")
  return Client ~= nil and Client.holdsQuit(bySignal)
end
