-- The script entry of the work directory: the program runs this file first.
g_logger.info("init.lua: " .. g_app.getName() .. " " .. g_app.getVersion() .. " ready")

g_window.setTitle(g_app.getName())
g_window.show()

-- The modules below the work directory; the client's main window first.
g_modules.discoverModules()
g_modules.ensureModuleLoaded("client")

function g_app.onClose()
  g_logger.info("init.lua: closing")
  return false
end
