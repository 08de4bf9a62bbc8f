-- A reader of JSON text, for the login server's answer: objects become
-- tables, arrays become sequences, null becomes Json.null. Bad or too deeply
-- nested text answers nil and the reason; it never raises.
Json = { null = setmetatable({}, { __tostring = function() return "null" end }) }

local MaxDepth = 64
local escapes = { ['"'] = '"', ["\\"] = "\\", ["/"] = "/", b = "\b", f = "\f", n = "\n", r = "\r", t = "\t" }

local function utf8(code)
  if code < 0x80 then return string.char(code) end
  if code < 0x800 then return string.char(0xC0 + math.floor(code / 0x40), 0x80 + code % 0x40) end
  if code < 0x10000 then
    return string.char(0xE0 + math.floor(code / 0x1000), 0x80 + math.floor(code / 0x40) % 0x40, 0x80 + code % 0x40)
  end
  return string.char(0xF0 + math.floor(code / 0x40000), 0x80 + math.floor(code / 0x1000) % 0x40,
    0x80 + math.floor(code / 0x40) % 0x40, 0x80 + code % 0x40)
end

function Json.decode(text)
  if type(text) ~= "string" then return nil, "not text" end
  local pos = 1
  local function fail(what) error({ json = what .. " at " .. pos }, 0) end
  local function skip() pos = text:find("[^ \t\r\n]", pos) or #text + 1 end

  local value
  local function str()
    pos = pos + 1
    local parts = {}
    while true do
      local stop = text:find('["\\%c]', pos)
      if not stop then fail("unterminated string") end
      parts[#parts + 1] = text:sub(pos, stop - 1)
      local c = text:sub(stop, stop)
      if c == '"' then
        pos = stop + 1
        return table.concat(parts)
      elseif c == "\\" then
        local e = text:sub(stop + 1, stop + 1)
        if e == "u" then
          local hex = text:sub(stop + 2, stop + 5)
          if not hex:match("^%x%x%x%x$") then fail("bad escape") end
          local code = tonumber(hex, 16)
          pos = stop + 6
          if code >= 0xD800 and code < 0xDC00 and text:sub(pos, pos + 1) == "\\u" then
            local low = tonumber(text:sub(pos + 2, pos + 5):match("^%x%x%x%x$") or "", 16)
            if low and low >= 0xDC00 and low < 0xE000 then
              code = 0x10000 + (code - 0xD800) * 0x400 + (low - 0xDC00)
              pos = pos + 6
            end
          end
          parts[#parts + 1] = utf8(code)
        elseif escapes[e] then
          parts[#parts + 1] = escapes[e]
          pos = stop + 2
        else
          fail("bad escape")
        end
      else
        fail("control character in string")
      end
    end
  end

  value = function(depth)
    if depth > MaxDepth then fail("nested too deeply") end
    skip()
    local c = text:sub(pos, pos)
    if c == "{" then
      pos = pos + 1
      local object = {}
      skip()
      if text:sub(pos, pos) == "}" then pos = pos + 1 return object end
      while true do
        skip()
        if text:sub(pos, pos) ~= '"' then fail("expected a key") end
        local key = str()
        skip()
        if text:sub(pos, pos) ~= ":" then fail("expected ':'") end
        pos = pos + 1
        object[key] = value(depth + 1)
        skip()
        local sep = text:sub(pos, pos)
        pos = pos + 1
        if sep == "}" then return object end
        if sep ~= "," then fail("expected ',' or '}'") end
      end
    elseif c == "[" then
      pos = pos + 1
      local array = {}
      skip()
      if text:sub(pos, pos) == "]" then pos = pos + 1 return array end
      while true do
        array[#array + 1] = value(depth + 1)
        skip()
        local sep = text:sub(pos, pos)
        pos = pos + 1
        if sep == "]" then return array end
        if sep ~= "," then fail("expected ',' or ']'") end
      end
    elseif c == '"' then
      return str()
    elseif text:sub(pos, pos + 3) == "true" then
      pos = pos + 4 return true
    elseif text:sub(pos, pos + 4) == "false" then
      pos = pos + 5 return false
    elseif text:sub(pos, pos + 3) == "null" then
      pos = pos + 4 return Json.null
    end
    local number = text:match("^-?%d+%.?%d*[eE]?[-+]?%d*", pos)
    if not number or number == "" or number == "-" then fail("unexpected character") end
    local result = tonumber(number)
    if not result then fail("bad number") end
    pos = pos + #number
    return result
  end

  local ok, result = pcall(function()
    local v = value(1)
    skip()
    if pos <= #text then fail("text after the value") end
    return v
  end)
  if ok then return result end
  if type(result) == "table" and result.json then return nil, result.json end
  return nil, tostring(result)
end
