-- The declarations of a test file: describe, it (or test), beforeEach and
-- afterEach. Declaring only records; the runner runs the tests afterwards.
local location = dofile("/runner/location.lua")

local suite = { tests = {} }

local root = { before = {}, after = {} }
local current = root

local function joinNames(outer, inner)
  if not outer then
    return inner
  end
  return outer .. " > " .. inner
end

local function checkDeclaration(kind, name, fn)
  if type(name) ~= "string" or type(fn) ~= "function" then
    error(kind .. " wants a name and a function", 3)
  end
end

function suite.describe(name, body)
  checkDeclaration("describe", name, body)
  local scope = { parent = current, name = joinNames(current.name, name), before = {}, after = {} }
  local outer = current
  current = scope
  body()
  current = outer
end

function suite.it(name, fn)
  checkDeclaration("it", name, fn)
  table.insert(suite.tests, {
    name = joinNames(current.name, name),
    fn = fn,
    scope = current,
    where = location.frames()[1],
  })
end

function suite.beforeEach(fn)
  table.insert(current.before, fn)
end

function suite.afterEach(fn)
  table.insert(current.after, fn)
end

-- The scopes of a test from the outermost in.
function suite.scopeChain(test)
  local chain = {}
  local scope = test.scope
  while scope do
    table.insert(chain, 1, scope)
    scope = scope.parent
  end
  return chain
end

return suite
