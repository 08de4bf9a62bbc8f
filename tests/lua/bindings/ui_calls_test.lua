-- A member called on nil in place of a widget (the text edit, QR-code and
-- particle widgets included), layout, shader program, particle type or sound
-- object: every member of these classes warns once and answers the empty value
-- of its result type.

local warningText = "Lua warning: member function call skipped because the passed object is nil"
local classes = {
  "UIWidget", "UILayout", "UIBoxLayout", "UIVerticalLayout", "UIHorizontalLayout", "UIGridLayout",
  "UIAnchorLayout", "UITextEdit", "UIQrCode", "UIParticles", "PainterShaderProgram", "ParticleEffectType",
  "SoundSource", "SoundEffect", "SoundChannel",
}

-- The empty values: nothing, false, zero, empty text, an empty list or map,
-- or the default record of a geometry or colour type: the point (0, 0), the
-- size -1 x -1, the empty rectangle and opaque white.
local defaultRecords = {
  { x = 0, y = 0 },
  { width = -1, height = -1 },
  { x = 0, y = 0, width = 0, height = 0 },
  { r = 255, g = 255, b = 255, a = 255 },
}

local function sameRecord(a, b)
  for k, v in pairs(a) do if b[k] ~= v then return false end end
  for k, v in pairs(b) do if a[k] ~= v then return false end end
  return true
end

local function isEmptyValue(value)
  if type(value) ~= "table" then
    return value == nil or value == false or value == 0 or value == ""
  end
  if next(value) == nil then return true end
  for _, record in ipairs(defaultRecords) do
    if sameRecord(value, record) then return true end
  end
  return false
end

describe("a member called on a nil object", function()
  it("warns once and answers an empty value, for every member of the widget, layout and sound classes", function()
    local calls = {}
    local captured = captureLog(function()
      for _, className in ipairs(classes) do
        for name, member in pairs(_G[className]) do
          if type(member) == "function" and name ~= "create" then
            local label = className .. "." .. name
            g_logger.info("sweep " .. label)
            -- A call whose arguments do not cast ends before the member runs: the
            -- next argument shape is tried.
            local ok, result
            for _, args in ipairs({ {}, { {} }, { "key" }, { 1, {} } }) do
              ok, result = pcall(member, nil, unpack(args))
              if ok or not tostring(result):find("attempt to cast", 1, true) then break end
            end
            calls[#calls + 1] = { label = label, ok = ok, result = result }
          end
        end
      end
    end)
    local lines = {}
    for i, line in ipairs(captured) do
      lines[i] = line.text
    end

    local warnings, current = {}, nil
    for _, text in ipairs(lines) do
      local label = text:match("sweep (%S+)$")
      if label then
        current = label
        warnings[current] = 0
      elseif current and text:find(warningText, 1, true) then
        warnings[current] = warnings[current] + 1
      end
    end
    -- A record with values of its own is no empty value.
    expect(isEmptyValue({ width = 0, height = 0 })).toBe(false)
    expect(isEmptyValue({ x = 0, y = 1 })).toBe(false)
    expect(isEmptyValue({ 0 })).toBe(false)
    expect(#calls).toBeGreaterThan(300)
    for _, call in ipairs(calls) do
      if not call.ok then fail(call.label .. " raised " .. tostring(call.result)) end
      if warnings[call.label] ~= 1 then fail(call.label .. " warned " .. tostring(warnings[call.label]) .. " times") end
      if not isEmptyValue(call.result) then fail(call.label .. " answered " .. tostring(call.result)) end
    end
  end)

  it("is skipped for an object of another class too", function()
    local layout = UIVerticalLayout.create(nil)
    local result
    local log = captureLogText(function() result = UIWidget.getChildCount(layout) end)
    expect(result).toBe(0)
    expect(log).toContain(warningText)
  end)
end)

describe("widget arguments", function()
  it("a trailing bool or int left out reads as false or 0", function()
    local parent = UIWidget.create()
    local child = UIWidget.create()
    parent:addChild(child)
    child:setFocusable(true)
    expect(parent:isHovered()).toBe(false)
    parent:focusNextChild(0)
    expect(parent:getFocusedChild()).toBe(child)
    parent:destroy()
  end)

  it("a value of the wrong type ends the call with the cast text", function()
    local widget = UIWidget.create()
    expect(function() widget:setRect("not a rect") end).toThrow("attempt to cast a 'string' lua value to")
    expect(function() widget:setEnabled({}) end).never.toThrow()
    widget:destroy()
  end)
end)
