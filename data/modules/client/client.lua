-- The client's main window: a background, a top menu with the options button
-- and the exit button, and the options dialog that the button opens.
Client = {}

local background
local dialog

function Client.closeDialog()
  if dialog then
    dialog:destroy()
    dialog = nil
  end
end

function Client.openDialog()
  if dialog then
    dialog:raise()
    return dialog
  end
  dialog = g_ui.loadUI("/client/dialog", background)
  if not dialog then return nil end
  dialog:getChildById("okButton").onClick = function()
    Client.closeDialog()
    return true
  end
  dialog:getChildById("cancelButton").onClick = function()
    Client.closeDialog()
    return true
  end
  dialog:getChildById("nameEdit"):setText(g_app.getName())
  dialog:getChildById("nameEdit"):focus()
  return dialog
end

function Client.getDialog() return dialog end
function Client.getBackground() return background end

-- The interface font is the system's DejaVu Sans (Debian's fonts-dejavu-core);
-- the first font imported becomes every widget's default.
local function importFont()
  if not g_resources.addSearchPath("/usr/share/fonts/truetype/dejavu") or
     not g_fonts.importFontWithSize("/DejaVuSans.ttf", 12) then
    g_logger.warning("client: DejaVu Sans was not found; widgets show no text")
  end
end

function Client.init()
  importFont()
  g_ui.importStyle("/client/styles")
  background = g_ui.displayUI("/client/mainwindow")
  if not background then
    g_logger.error("client: the main window did not load")
    return
  end
  background:recursiveGetChildById("optionsButton").onClick = function()
    Client.openDialog()
    return true
  end
  background:getChildById("exitButton").onClick = function()
    g_app.exit()
    return true
  end
end

function Client.terminate()
  Client.closeDialog()
  if background then
    background:destroy()
    background = nil
  end
end
