-- What HTML pages are built from: the default style sheet of the tags, the
-- widget styles that elements become (UIHTML, the form controls, separators,
-- scroll bars) and the hooks through which elements hand their attributes to
-- their widgets. Loaded before any module loads a page.
HtmlWidgets = {}

-- Attributes whose presence alone means true ("checked", "disabled").
local booleanAttributes = { checked = true, disabled = true, readonly = true, hidden = true, selected = true }

local function isTrue(name, value)
  if booleanAttributes[name] then
    return value ~= "false" and value ~= "0"
  end
  return value == "true" or value == "1"
end

-- An attribute name as the setter it reaches: "image-source" is setImageSource.
local function setterName(name)
  return "set" .. name:gsub("^%l", string.upper):gsub("%-(%l)", string.upper)
end

local function convert(value)
  if value == "true" then return true end
  if value == "false" then return false end
  return tonumber(value) or value
end

-- The attributes with a meaning of their own; an image's attributes
-- ("image-source", "image-width", ...) reach the image setter of that name.
-- Every attribute is kept on the widget in any case.
local handlers = {
  text = function(widget, value) widget:setText(value) end,
  checked = function(widget, value) widget:setChecked(isTrue("checked", value)) end,
  disabled = function(widget, value) widget:setEnabled(not isTrue("disabled", value)) end,
  readonly = function(widget, value)
    if widget.setEditable then widget:setEditable(not isTrue("readonly", value)) end
  end,
  hidden = function(widget, value) widget:setVisible(not isTrue("hidden", value)) end,
  maxlength = function(widget, value)
    if widget.setMaxLength and tonumber(value) then widget:setMaxLength(tonumber(value)) end
  end,
  type = function(widget, value)
    if value == "password" and widget.setTextHidden then widget:setTextHidden(true) end
  end,
}

function UIWidget:__applyOrBindHtmlAttribute(name, value, inherited, moduleName, html)
  self.htmlAttributes = self.htmlAttributes or {}
  self.htmlAttributes[name] = value
  -- Bound expressions ("*text", "*condition-if") belong to the module's own scripts.
  if name:sub(1, 1) == "*" then return end
  local handler = handlers[name]
  if handler then
    handler(self, value)
    return
  end
  -- Only the image setters: a page's attribute names must not reach every
  -- method of the widget (HTML may come from outside the module).
  if name:sub(1, 6) ~= "image-" then return end
  local setter = self[setterName(name)]
  if type(setter) == "function" then
    local ok, err = pcall(setter, self, convert(value))
    if not ok then
      g_logger.debug("html: attribute '" .. name .. "' of " .. self:getId() .. " was not applied: " .. tostring(err))
    end
  end
end

-- A check box (and a radio input): a click toggles it; a radio input of a
-- group is checked by its group instead.
UIHtmlCheckBox = {}
function UIHtmlCheckBox.create()
  local widget = UIWidget.create()
  widget.onClick = function(self)
    if self.radioGroup then
      self.radioGroup:select(self)
    else
      self:setChecked(not self:isChecked())
    end
    return true
  end
  return widget
end

-- A select element: its options come from addOptionFromHtml; the widget shows
-- the current option, and a click moves to the next one.
UIHtmlComboBox = {}
function UIHtmlComboBox.create()
  local widget = UIWidget.create()
  widget.options = {}
  widget.currentIndex = 0
  widget.addOptionFromHtml = function(self, text, value)
    table.insert(self.options, { text = text, value = value ~= "" and value or text })
    if self.currentIndex == 0 then self:setCurrentIndex(1) end
  end
  widget.setCurrentIndex = function(self, index)
    local option = self.options[index]
    if not option then return end
    self.currentIndex = index
    self:setText(option.text)
    if self.onOptionChange then self:onOptionChange(option.text, option.value) end
  end
  widget.getCurrentOption = function(self) return self.options[self.currentIndex] end
  widget.onClick = function(self)
    if #self.options > 0 then self:setCurrentIndex(self.currentIndex % #self.options + 1) end
    return true
  end
  return widget
end

-- The scroll bar of an element with "overflow: scroll": it keeps the step the
-- HTML layer gives it and scrolls its owner's content by that step.
UIHtmlScrollBar = {}
function UIHtmlScrollBar.create()
  local widget = UIWidget.create()
  widget.step = 1
  widget.pixelsScroll = false
  widget.setStep = function(self, step) self.step = step end
  widget.setPixelsScroll = function(self, pixels) self.pixelsScroll = pixels end
  return widget
end

function UIWidget:setVerticalScrollBar(scrollBar)
  self.verticalScrollBar = scrollBar
  self.onMouseWheel = function(owner, mousePos, direction)
    local offset = owner:getVirtualOffset()
    local step = scrollBar.step or 1
    -- Direction 1 is up, 2 is down.
    local y = direction == 1 and math.max(0, offset.y - step) or offset.y + step
    owner:setVirtualOffset({ x = offset.x, y = y })
    return true
  end
end

-- Radio inputs of one "name": checking one unchecks the others.
UIRadioGroup = {}
function UIRadioGroup.create()
  local group = UIWidget.create()
  group.widgets = {}
  group.addWidget = function(self, widget)
    table.insert(self.widgets, widget)
    widget.radioGroup = self
  end
  group.select = function(self, selected)
    for _, widget in ipairs(self.widgets) do
      widget:setChecked(widget == selected)
    end
    self.selected = selected
  end
  return group
end

-- The text face of pages (data/fonts/DejaVuSans.ttf) under the name its sheet
-- gives; a program that imported the face already keeps its own.
HtmlWidgets.TextFont = "DejaVuSans_12"
local textFontFile = "/fonts/DejaVuSans.ttf"

local function importTextFont()
  if g_fonts.fontExists(HtmlWidgets.TextFont) then return true end
  if g_resources.fileExists(textFontFile) and g_fonts.importFontWithSize(textFontFile, 12) then return true end
  g_logger.warning("html: " .. textFontFile .. " was not found; pages draw with the widgets' font")
  return false
end

function HtmlWidgets.init()
  g_ui.importStyle("/html/widgets")
  -- Global sheets cannot be taken back: a reloaded module adds its sheet once.
  if not HtmlDefaultSheetAdded then
    g_html.addGlobalStyle("/html/default.css")
    HtmlDefaultSheetAdded = true
  end
  if not HtmlTextSheetAdded and importTextFont() then
    g_html.addGlobalStyle("/html/text.css")
    HtmlTextSheetAdded = true
  end
end

function HtmlWidgets.terminate()
end
