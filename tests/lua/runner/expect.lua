-- The assertions: expect(value).toBe(other) and friends, `.never` for the
-- negation, and fail(message). A failed assertion raises a Failure value; the
-- runner tells it apart from other errors and reports it without a traceback.
local expect = {}

local Failure = {}
Failure.__index = Failure
Failure.__tostring = function(failure) return failure.message end

function expect.isFailure(value)
  return getmetatable(value) == Failure
end

function expect.fail(message)
  error(setmetatable({ message = tostring(message or "failed") }, Failure))
end

local MaxDepth = 3
local MaxEntries = 12

local function quote(text)
  return '"' .. text:gsub('[%c"\\]', function(c)
    local named = { ["\n"] = "\\n", ["\t"] = "\\t", ["\r"] = "\\r", ['"'] = '\\"', ["\\"] = "\\\\" }
    return named[c] or string.format("\\%03d", c:byte())
  end) .. '"'
end

local function sortedKeys(t)
  local keys = {}
  for key in pairs(t) do
    table.insert(keys, key)
  end
  -- Mixed key types do not compare: order by type, then by text.
  table.sort(keys, function(a, b)
    if type(a) ~= type(b) then
      return type(a) < type(b)
    end
    if type(a) == "number" or type(a) == "string" then
      return a < b
    end
    return tostring(a) < tostring(b)
  end)
  return keys
end

-- A value as the author would write it, bounded in depth and length.
function expect.format(value, depth, seen)
  depth = depth or 0
  seen = seen or {}
  if type(value) == "string" then
    return quote(value)
  end
  if type(value) ~= "table" then
    return tostring(value)
  end
  if seen[value] then
    return "<cycle>"
  end
  if depth >= MaxDepth then
    return "{...}"
  end
  seen[value] = true
  local parts = {}
  local keys = sortedKeys(value)
  for i, key in ipairs(keys) do
    if i > MaxEntries then
      table.insert(parts, "...")
      break
    end
    local keyText
    if type(key) == "string" and key:match("^[%a_][%w_]*$") then
      keyText = key
    else
      keyText = "[" .. expect.format(key, depth + 1, seen) .. "]"
    end
    table.insert(parts, keyText .. " = " .. expect.format(value[key], depth + 1, seen))
  end
  seen[value] = nil
  return "{" .. table.concat(parts, ", ") .. "}"
end

local function deepEqual(a, b, seen)
  if a == b then
    return true
  end
  if type(a) ~= "table" or type(b) ~= "table" then
    return false
  end
  -- A pair already under comparison is taken as equal: cycles end.
  seen = seen or {}
  if seen[a] == b then
    return true
  end
  seen[a] = b
  for key, value in pairs(a) do
    if not deepEqual(value, b[key], seen) then
      return false
    end
  end
  for key in pairs(b) do
    if a[key] == nil then
      return false
    end
  end
  return true
end
expect.deepEqual = deepEqual

local f = expect.format

-- Each matcher answers (passed, what the expectation says).
local matchers = {}

function matchers.toBe(actual, expected)
  return actual == expected, "to be " .. f(expected)
end

function matchers.toEqual(actual, expected)
  return deepEqual(actual, expected), "to equal " .. f(expected)
end

function matchers.toBeNil(actual)
  return actual == nil, "to be nil"
end

function matchers.toBeTruthy(actual)
  return not not actual, "to be truthy"
end

function matchers.toBeFalsy(actual)
  return not actual, "to be falsy"
end

function matchers.toBeType(actual, typeName)
  return type(actual) == typeName, "to be of type " .. typeName .. " (it is " .. type(actual) .. ")"
end

function matchers.toMatch(actual, pattern)
  return type(actual) == "string" and actual:find(pattern) ~= nil, "to match " .. f(pattern)
end

function matchers.toContain(actual, item)
  if type(actual) == "string" then
    return type(item) == "string" and actual:find(item, 1, true) ~= nil, "to contain " .. f(item)
  end
  if type(actual) == "table" then
    for _, value in pairs(actual) do
      if deepEqual(value, item) then
        return true, "to contain " .. f(item)
      end
    end
  end
  return false, "to contain " .. f(item)
end

function matchers.toBeGreaterThan(actual, bound)
  return type(actual) == "number" and actual > bound, "to be greater than " .. f(bound)
end

function matchers.toBeLessThan(actual, bound)
  return type(actual) == "number" and actual < bound, "to be less than " .. f(bound)
end

function matchers.toBeCloseTo(actual, expected, tolerance)
  tolerance = tolerance or 1e-6
  return type(actual) == "number" and math.abs(actual - expected) <= tolerance,
    "to be within " .. f(tolerance) .. " of " .. f(expected)
end

-- expect(fn).toThrow("text"): fn raises an error whose message contains the
-- text (plain text, not a pattern); without a text any error will do.
function matchers.toThrow(actual, text)
  if type(actual) ~= "function" then
    return false, "to be a function that throws"
  end
  local ok, err = pcall(actual)
  local message = expect.isFailure(err) and err.message or tostring(err)
  local says = text and ("to throw an error containing " .. f(text)) or "to throw"
  if ok then
    return false, says .. ", it returned"
  end
  if text and not message:find(text, 1, true) then
    return false, says .. ", it threw " .. f(message)
  end
  return true, says .. " (it threw " .. f(message) .. ")"
end

local function newExpectation(actual, negated)
  local expectation = {}
  for name, matcher in pairs(matchers) do
    expectation[name] = function(first, ...)
      -- expect(x):toBe(y) works as well as expect(x).toBe(y).
      local passed, says
      if rawequal(first, expectation) then
        passed, says = matcher(actual, ...)
      else
        passed, says = matcher(actual, first, ...)
      end
      if (not not passed) == negated then
        local subject = name == "toThrow" and "function" or f(actual)
        expect.fail("expected " .. subject .. (negated and " not " or " ") .. says)
      end
      return expectation
    end
  end
  if not negated then
    expectation.never = newExpectation(actual, true)
  end
  return expectation
end

function expect.expect(actual)
  return newExpectation(actual, false)
end

return expect
