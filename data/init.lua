-- The script entry of the work directory: the program runs this file first.
g_logger.info("init.lua: " .. g_app.getName() .. " " .. g_app.getVersion() .. " ready")

g_window.setTitle(g_app.getName())
g_window.show()

function g_app.onClose()
  g_logger.info("init.lua: closing")
  return false
end
