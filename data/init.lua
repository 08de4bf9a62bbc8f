-- The script entry of the work directory: the program runs this file first.
g_logger.info("init.lua: " .. g_app.getName() .. " " .. g_app.getVersion() .. " ready")

g_window.setTitle(g_app.getName())
g_window.show()

-- The modules live in modules/: mounted at the root, each one's descriptor
-- lies one level deep, where discovery looks, and its files are read as
-- "/<module>/..." (pages loaded with g_html.load as "/modules/<module>/...").
g_resources.addSearchPath(g_resources.getWorkDir() .. "modules", true)
g_modules.discoverModules()
-- The HTML styles and hooks before any module loads a page; then the client.
g_modules.ensureModuleLoaded("html")
g_modules.ensureModuleLoaded("client")

function g_app.onClose()
  g_logger.info("init.lua: closing")
  return false
end
