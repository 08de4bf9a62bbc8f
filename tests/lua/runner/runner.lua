-- Runs one test file in the program: loads it, runs its tests one after the
-- other, each in a coroutine so that it may wait for application ticks,
-- prints a line per test and a closing summary line, then stops the program.
-- The program's exit status does not carry the result yet: the closing line
-- "lua-tests: N passed, M failed" is the verdict.
local location = dofile("/runner/location.lua")
local assertions = dofile("/runner/expect.lua")
local suite = dofile("/runner/suite.lua")

local DefaultWaitTicks = 10

local testPath
local testSource
local results = { passed = 0, failed = 0 }
local nextTest = 1
local running
local finished = false

local function write(line)
  io.stdout:write(line, "\n")
  io.stdout:flush()
end

-- Called inside the error handler: the stack of the failure is still there.
local function describeFailure(err)
  local frames = location.frames()
  local blamed = location.blame(frames, testSource)
  local assertion = assertions.isFailure(err)
  local message = assertion and err.message or tostring(err)
  local failure = { trace = {} }
  if blamed then
    failure.where = location.text(blamed)
    -- Lua's own "file:line: " prefix would repeat the location.
    local prefix = blamed.short_src .. ":" .. blamed.currentline .. ": "
    if message:sub(1, #prefix) == prefix then
      message = message:sub(#prefix + 1)
    end
  end
  failure.message = message
  -- An assertion needs only the test file's own frames: the calls that led to it.
  for _, info in ipairs(frames) do
    if info ~= blamed and info.currentline > 0 and (not assertion or info.source == testSource) then
      table.insert(failure.trace, location.text(info) .. (info.name and (": in " .. info.name) or ""))
    end
  end
  return failure
end

local function protected(fn)
  local failure
  xpcall(fn, function(err)
    failure = describeFailure(err)
  end)
  return failure
end

local function runTest(test)
  local chain = suite.scopeChain(test)
  local failure
  for _, scope in ipairs(chain) do
    for _, hook in ipairs(scope.before) do
      failure = failure or protected(hook)
    end
  end
  failure = failure or protected(test.fn)
  -- Clean-up runs even after a failure, innermost first.
  for i = #chain, 1, -1 do
    for _, hook in ipairs(chain[i].after) do
      local hookFailure = protected(hook)
      failure = failure or hookFailure
    end
  end
  return failure
end

local function record(name, where, failure)
  if failure then
    results.failed = results.failed + 1
    write(string.format("FAIL %s: %s: %s", failure.where or where, name, failure.message))
    for _, line in ipairs(failure.trace) do
      write("       from " .. line)
    end
  else
    results.passed = results.passed + 1
    write(string.format("ok   %s: %s", where, name))
  end
end

local function summary()
  write(string.format("lua-tests: %d passed, %d failed in %s", results.passed, results.failed,
    testPath and location.display("@/" .. testPath) or "(no test file)"))
end

local function finish()
  if finished then
    return
  end
  finished = true
  summary()
  g_app.exit()
end

local function advance()
  while not finished do
    if not running then
      local test = suite.tests[nextTest]
      if not test then
        finish()
        return
      end
      nextTest = nextTest + 1
      running = { test = test, co = coroutine.create(function() return runTest(test) end) }
    end
    local ok, value = coroutine.resume(running.co)
    if coroutine.status(running.co) == "dead" then
      local failure = value
      if not ok then
        failure = { message = "the runner failed: " .. tostring(value), trace = {} }
      end
      record(running.test.name, location.text(running.test.where), failure)
      running = nil
    else
      running.ticksLeft = math.max(1, tonumber(value) or 1)
      return
    end
  end
end

-- A runner fault must still end the program with a verdict.
local function guardedAdvance()
  local ok, err = pcall(advance)
  if not ok then
    record("(runner)", "tests/lua/runner", { message = tostring(err), trace = {} })
    finish()
  end
end

-- Suspends the running test for `ticks` application ticks (default 1).
local function waitTicks(ticks)
  if not running or coroutine.running() ~= running.co then
    error("waitTicks works only inside a running test", 2)
  end
  coroutine.yield(ticks or 1)
end

-- Waits tick by tick until `predicate()` is true; fails the test after
-- `maxTicks` ticks (default 10) with `what` as the message.
local function waitUntil(predicate, maxTicks, what)
  maxTicks = maxTicks or DefaultWaitTicks
  for _ = 1, maxTicks do
    if predicate() then
      return
    end
    waitTicks(1)
  end
  if not predicate() then
    assertions.fail(what or ("the condition still failed after " .. maxTicks .. " ticks"))
  end
end

-- Runs `fn` and answers the lines logged meanwhile ({ level, text, time }
-- each) and what `fn` answered. The lines reach scripts through the logic thread's
-- queue, so a line logged last by this helper marks where they end: a tick
-- may come before them when `fn` takes longer than one.
local captures = 0
local function captureLog(fn)
  captures = captures + 1
  local marker = "lua-tests: end of log capture " .. captures
  local lines, ended = {}, false
  g_logger.setOnLog(function(level, text, time)
    if text == marker then
      ended = true
    elseif not ended then
      lines[#lines + 1] = { level = level, text = text, time = time }
    end
  end)
  local ok, result = pcall(fn)
  g_logger.info(marker)
  waitUntil(function() return ended end, DefaultWaitTicks, "the log's lines did not come back")
  g_logger.setOnLog(nil)
  if not ok then error(result, 0) end
  return lines, result
end

-- captureLog's lines, their texts alone, one to a line.
local function captureLogText(fn)
  local lines = captureLog(fn)
  local texts = {}
  for i, line in ipairs(lines) do
    texts[i] = line.text
  end
  return table.concat(texts, "\n")
end

local function loadTestFile()
  local options = g_app.getStartupOptions()
  testPath = options:match("%-%-lua%-test=(%S+)")
  if not testPath then
    return "no test file: start the program with --lua-test=<path below tests/lua>"
  end
  if testPath:find("..", 1, true) or testPath:sub(1, 1) == "/" or not testPath:match("%.lua$") then
    local given = testPath
    testPath = nil
    return "the test file must be a .lua path below tests/lua, not " .. assertions.format(given)
  end
  -- Whatever the tests write goes to the temporary directory of the run.
  if not options:match("%-%-user%-dir=%S") then
    return "--user-dir=<temporary directory> is required"
  end
  g_resources.setupUserWriteDir("lua-tests")

  testSource = "@/" .. testPath
  local loaded, chunk = pcall(loadfile, "/" .. testPath)
  if not loaded then
    -- The engine wraps a syntax error as "LUA ERROR: /<path>:<line>: ..." and
    -- a traceback of the runner's own frames, which says nothing here.
    local message = tostring(chunk):gsub("^LUA ERROR: ", "")
    message = message:gsub("\nstack traceback:.*$", "")
    local chunkPath = "/" .. testPath
    if message:sub(1, #chunkPath + 1) == chunkPath .. ":" then
      local line, rest = message:sub(#chunkPath + 2):match("^(%d+): (.*)$")
      if line then
        return { where = location.display(testSource) .. ":" .. line, message = rest, trace = {} }
      end
    end
    return message
  end
  local failure = protected(chunk)
  if failure then
    suite.tests = {}
    return failure
  end
  if #suite.tests == 0 then
    return "the file declares no tests"
  end
end

-- What a test file sees.
_G.describe = suite.describe
_G.it = suite.it
_G.test = suite.it
_G.beforeEach = suite.beforeEach
_G.afterEach = suite.afterEach
_G.expect = assertions.expect
_G.fail = assertions.fail
_G.waitTicks = waitTicks
_G.waitUntil = waitUntil
_G.captureLog = captureLog
_G.captureLogText = captureLogText

local loadFailure = loadTestFile()
if loadFailure then
  if type(loadFailure) == "string" then
    loadFailure = { message = loadFailure, trace = {} }
  end
  record("(loading the file)", testPath and location.display(testSource) or "tests/lua", loadFailure)
end

-- Ticks come from the application's frame-rate report, about one a second.
-- The tests start on the first one: the loop then runs, on the logic thread,
-- as it does for the program's own scripts.
local started = false
function g_app.onFps()
  if not started then
    started = true
    guardedAdvance()
  elseif running and running.ticksLeft then
    running.ticksLeft = running.ticksLeft - 1
    if running.ticksLeft <= 0 then
      running.ticksLeft = nil
      guardedAdvance()
    end
  end
end

-- A test that stops the program leaves the rest unrun: they count as failed.
function g_app.onTerminate()
  if finished then
    return
  end
  local stopped = { message = "the program stopped before the test ended", trace = {} }
  if running then
    record(running.test.name, location.text(running.test.where), stopped)
    running = nil
  end
  for i = nextTest, #suite.tests do
    local pending = suite.tests[i]
    record(pending.name, location.text(pending.where), { message = "not run: the program stopped", trace = {} })
  end
  nextTest = #suite.tests + 1
  finished = true
  summary()
end
