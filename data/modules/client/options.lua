-- The options dialog: vertical sync, fullscreen, the frame-rate limit, the
-- map's smoothing, the right click's one-click use on the map (the setting
-- "classicControl") and the sound volumes, applied and saved on Ok (or
-- Return), dropped on Cancel (or Escape). The volumes are the keys
-- g_sounds.refreshProtocolSoundSettings reads from the settings.
Options = {}

-- The map's smoothing modes (UIMap setAntiAliasingMode 0, 1 and 2), by name.
Options.smoothingModes = { [0] = "None", [1] = "Smooth", [2] = "Smooth, double scale" }
-- Smooth: the map is stretched into its panel by a fraction (1.76 at 1280 ×
-- 800). Sampled unfiltered, the sprites' pixels come out one and two screen
-- pixels wide by turns, a pattern that crawls across them as the camera
-- moves; filtered, each keeps its size, its edges softened. Drawn at double
-- scale first the edges stay sharper, but the map's picture has four times
-- the pixels: under a software rasteriser a walking frame then costs a fifth
-- more, and a busy second more than a core.
local DefaultSmoothing = 1

Options.volumeKeys = {
  { key = "battleSoundOwnBattle", label = "Own battle" },
  { key = "battleSoundOtherPlayers", label = "Other players" },
  { key = "battleSoundCreature", label = "Creatures" },
  { key = "soundItems", label = "Items" },
  { key = "soundEventVolume", label = "Events" },
  { key = "soundUI", label = "Interface" },
  { key = "soundAmbience", label = "Ambience" },
}

local MaxFrameRate = 1000
local dialog, chosenSmoothing
local listeners = {}

-- Those that carry an option out elsewhere (the game screen's map) hear each apply.
function Options.addListener(listener) listeners[#listeners + 1] = listener end

function Options.removeListener(listener)
  for i = #listeners, 1, -1 do
    if listeners[i] == listener then table.remove(listeners, i) end
  end
end

-- The values in force: the settings, or the defaults where none is kept.
function Options.current()
  local values = {
    vsync = Settings.getBool("vsync", true),
    fullscreen = Settings.getBool("fullscreen", false),
    frameRateLimit = Settings.getNumber("frameRateLimit", 0, 0, MaxFrameRate),
    antiAliasingMode = Settings.getNumber("antiAliasingMode", DefaultSmoothing, 0, 2),
    classicControl = Settings.getBool("classicControl", false),
    volumes = {},
  }
  for _, volume in ipairs(Options.volumeKeys) do
    values.volumes[volume.key] = Settings.getNumber(volume.key, 100, 0, 100)
  end
  return values
end

-- Applies the values to the window, the loop and the sounds.
function Options.apply(values)
  g_window.setVerticalSync(values.vsync)
  g_window.setFullscreen(values.fullscreen)
  g_app.setMaxFps(values.frameRateLimit)
  g_sounds.refreshProtocolSoundSettings()
  for _, listener in ipairs(listeners) do listener(values) end
end

function Options.store(values)
  Settings.set("vsync", values.vsync)
  Settings.set("fullscreen", values.fullscreen)
  Settings.set("frameRateLimit", values.frameRateLimit)
  if values.antiAliasingMode then Settings.set("antiAliasingMode", values.antiAliasingMode) end
  Settings.set("classicControl", values.classicControl)
  for key, volume in pairs(values.volumes) do Settings.set(key, volume) end
  Settings.save()
end

-- A field's number, or nil (and the field is marked) when it is not one in range.
local function readNumber(edit, low, high)
  local value = tonumber(edit:getText())
  if not value or value ~= math.floor(value) or value < low or value > high then
    return nil
  end
  return value
end

function Options.getDialog() return dialog end

-- The smoothing choice: a row for each mode, the chosen one marked.
local function smoothingRow(mode) return dialog:getChildById("smoothingChoice"):getChildByIndex(mode + 1) end

local function showSmoothing(mode)
  chosenSmoothing = mode
  for other = 0, #Options.smoothingModes do
    local row = smoothingRow(other)
    row:setChecked(other == mode)
    row:getChildById("mark"):getChildById("dot"):setVisible(other == mode)
  end
  -- The choice's keyboard stop is the chosen row.
  smoothingRow(mode):focus()
end

local function addSmoothingRows()
  local choice = dialog:getChildById("smoothingChoice")
  choice.tabGroup = true
  for mode = 0, #Options.smoothingModes do
    local row = g_ui.createWidget("OptionChoice", choice)
    row:setId("smoothing" .. mode)
    row:setText(Options.smoothingModes[mode])
    row.onClick = function()
      showSmoothing(mode)
      return true
    end
  end
  choice.onKeyPress = function(_, code, modifiers)
    if modifiers ~= Modifiers.None or (code ~= Keys.Up and code ~= Keys.Down) then return false end
    local mode = chosenSmoothing + (code == Keys.Up and -1 or 1)
    if mode >= 0 and mode <= #Options.smoothingModes then showSmoothing(mode) end
    return true
  end
end

function Options.close()
  if dialog then
    dialog:destroy()
    dialog = nil
  end
end

-- Reads the dialog; answers the values, or nil and the first bad field's text.
function Options.readDialog()
  local values = {
    vsync = dialog:getChildById("vsyncBox"):isChecked(),
    fullscreen = dialog:getChildById("fullscreenBox"):isChecked(),
    frameRateLimit = readNumber(dialog:getChildById("fpsEdit"), 0, MaxFrameRate),
    antiAliasingMode = chosenSmoothing,
    classicControl = dialog:getChildById("classicBox"):isChecked(),
    volumes = {},
  }
  if not values.frameRateLimit then
    return nil, "The frame rate limit must be a whole number from 0 to " .. MaxFrameRate .. "."
  end
  for _, volume in ipairs(Options.volumeKeys) do
    local value = readNumber(dialog:getChildById(volume.key .. "Edit"), 0, 100)
    if not value then return nil, "The volume of " .. volume.label .. " must be a whole number from 0 to 100." end
    values.volumes[volume.key] = value
  end
  return values
end

function Options.accept()
  local values, problem = Options.readDialog()
  if not values then
    Dialogs.message("Options", problem)
    return false
  end
  Options.store(values)
  Options.apply(values)
  Options.close()
  return true
end

local function addVolumeRows()
  local above = "soundTitle"
  for _, volume in ipairs(Options.volumeKeys) do
    g_ui.loadUIFromString(string.format(
      "OptionLabel\n  id: %sLabel\n  text: %s\n  anchors.top: %s.bottom\n  margin-top: 5\n",
      volume.key, volume.label, above), dialog)
    g_ui.loadUIFromString(string.format(
      "OptionEdit\n  id: %sEdit\n  anchors.top: %sLabel.top\n  max-length: 3\n",
      volume.key, volume.key), dialog)
    above = volume.key .. "Label"
  end
end

function Options.open()
  if dialog then
    dialog:raise()
    return dialog
  end
  dialog = g_ui.loadUI("/client/options", Client.getBackground())
  if not dialog then return nil end
  addVolumeRows()
  local values = Options.current()
  for _, box in ipairs({ "vsyncBox", "fullscreenBox", "classicBox" }) do
    dialog:getChildById(box).onClick = function(widget)
      widget:setChecked(not widget:isChecked())
      return true
    end
  end
  dialog:getChildById("vsyncBox"):setChecked(values.vsync)
  dialog:getChildById("fullscreenBox"):setChecked(values.fullscreen)
  addSmoothingRows()
  showSmoothing(values.antiAliasingMode)
  dialog:getChildById("classicBox"):setChecked(values.classicControl)
  local fps = dialog:getChildById("fpsEdit")
  fps:setText(tostring(values.frameRateLimit))
  fps:setValidCharacters("0123456789")
  fps:setMaxLength(4)
  for _, volume in ipairs(Options.volumeKeys) do
    local edit = dialog:getChildById(volume.key .. "Edit")
    edit:setText(tostring(values.volumes[volume.key]))
    edit:setValidCharacters("0123456789")
  end
  dialog:getChildById("okButton").onClick = function() Options.accept() return true end
  dialog:getChildById("cancelButton").onClick = function() Options.close() return true end
  Dialogs.bindKeys(dialog, Options.accept, Options.close)
  -- The volume rows came after the buttons: Tab meets the fields top down.
  dialog:getChildById("okButton"):raise()
  dialog:getChildById("cancelButton"):raise()
  Dialogs.bringUp(dialog, fps)
  return dialog
end
