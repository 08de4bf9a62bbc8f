-- The core service tables and classes, as scripts use them.

-- Collects what the log callback receives for what `fn` logs: the callback
-- runs on the next pass of the dispatcher, so the lines are read after a tick.
local function captureLog(fn)
  local lines = {}
  g_logger.setOnLog(function(level, text, time) table.insert(lines, { level = level, text = text, time = time }) end)
  local ok, err = pcall(fn)
  waitTicks(1)
  g_logger.setOnLog(nil)
  if not ok then error(err, 0) end
  return lines
end

describe("g_crypt", function()
  it("computes digests", function()
    expect(g_crypt.crc32("abc", true)).toBe("352441C2")
    expect(g_crypt.crc32("abc", false)).toBe("352441c2")
    expect(g_crypt.sha256("abc")).toBe("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad")
  end)

  it("decrypts what it encrypts", function()
    local secret = g_crypt.encrypt("some text")
    expect(secret).never.toBe("some text")
    expect(g_crypt.decrypt(secret)).toBe("some text")
  end)

  it("makes distinct identifiers", function()
    expect(g_crypt.genUUID()).never.toBe(g_crypt.genUUID())
  end)
end)

describe("g_clock", function()
  it("counts forward", function()
    local before = g_clock.realMillis()
    expect(g_clock.realMicros()).toBeGreaterThan(0)
    expect(g_clock.realMillis() >= before).toBe(true)
    expect(g_clock.seconds()).toBeType("number")
  end)
end)

describe("g_logger", function()
  it("hands later messages to the log callback with level, text and time", function()
    local lines = captureLog(function() g_logger.log(3, "binding test warning") end)
    expect(#lines).toBe(1)
    expect(lines[1].level).toBe(3)
    expect(lines[1].text).toContain("binding test warning")
    expect(lines[1].time).toBeGreaterThan(0)
  end)

  it("logs nothing for a number that names no level", function()
    local lines = captureLog(function() g_logger.log(42, "no such level") end)
    expect(#lines).toBe(0)
  end)

  it("keeps its level", function()
    local saved = g_logger.getLevel()
    g_logger.setLevel(4)
    expect(g_logger.getLevel()).toBe(4)
    g_logger.setLevel(99)
    expect(g_logger.getLevel()).toBe(4)
    g_logger.setLevel(saved)
  end)
end)

describe("g_dispatcher", function()
  it("runs a scheduled function later, even when only the event holds it", function()
    local ran = false
    local event = g_dispatcher.scheduleEvent(function() ran = true end, 10)
    expect(event:getClassName()).toBe("ScheduledEvent")
    expect(event:delay()).toBe(10)
    collectgarbage()
    collectgarbage()
    expect(ran).toBe(false)
    waitUntil(function() return ran end, 10, "the scheduled function did not run")
    expect(event:isExecuted()).toBe(true)
  end)

  it("does not run a cancelled event", function()
    local ran = false
    local event = g_dispatcher.scheduleEvent(function() ran = true end, 50)
    event:cancel()
    expect(event:isCanceled()).toBe(true)
    local marker = false
    g_dispatcher.scheduleEvent(function() marker = true end, 100)
    waitUntil(function() return marker end, 10, "the later event did not run")
    expect(ran).toBe(false)
  end)

  it("runs added and deferred work", function()
    local order = {}
    local event = g_dispatcher.addEvent(function() table.insert(order, "event") end)
    expect(event:getClassName()).toBe("Event")
    expect(g_dispatcher.deferEvent(function() table.insert(order, "deferred") end)).toBeNil()
    waitUntil(function() return #order == 2 end, 10, "the work did not run")
    expect(order).toContain("event")
    expect(order).toContain("deferred")
  end)

  it("repeats a cycle event until it is cancelled", function()
    local count = 0
    local event = g_dispatcher.cycleEventEx("binding test cycle", function() count = count + 1 end, 10)
    waitUntil(function() return count >= 2 end, 10, "the cycle did not repeat")
    event:cancel()
    expect(event:cyclesExecuted()).toBeGreaterThan(1)
  end)

  it("refuses a nil function with a log line", function()
    local results = {}
    local lines = captureLog(function()
      results[1] = g_dispatcher.addEvent(nil)
      results[2] = g_dispatcher.scheduleEvent(nil, 10)
      results[3] = g_dispatcher.cycleEvent(nil, 10)
      g_dispatcher.deferEvent(nil)
    end)
    expect(results[1]).toBeNil()
    expect(results[2]).toBeNil()
    expect(results[3]).toBeNil()
    expect(#lines).toBe(4)
    expect(lines[1].text).toContain("g_dispatcher.addEvent: no function to run")
  end)
end)

describe("Config", function()
  local config
  beforeEach(function() config = g_configs.create("/bindings-test.qvml") end)
  afterEach(function() g_configs.unload("/bindings-test.qvml") end)

  it("keeps values and lists", function()
    expect(config:getClassName()).toBe("Config")
    config:setValue("name", "brisquel")
    config:setList("list", { "a", "b" })
    expect(config:getValue("name")).toBe("brisquel")
    expect(config:getList("list")).toEqual({ "a", "b" })
    expect(config:exists("name")).toBe(true)
    config:remove("name")
    expect(config:exists("name")).toBe(false)
  end)

  it("keeps nodes as nested tables", function()
    config:setNode("window", { size = "800 600", maximized = true, depth = { level = 2 } })
    expect(config:getNode("window")).toEqual({ size = "800 600", maximized = true, depth = { level = 2 } })
    expect(config:getNodeSize("window")).toBe(3)
    expect(config:getNodeSize("nothing")).toBe(0)
    config:mergeNode("window", { extra = "1.5" })
    expect(config:getNode("window").extra).toBe(1.5)
    expect(config:getOrCreateNode("fresh", { a = 1 })).toEqual({ a = 1 })
  end)

  it("refuses a table that holds itself", function()
    local loop = { a = 1 }
    loop.self = loop
    expect(function() config:setNode("loop", loop) end).toThrow("attempt to cast a 'table' lua value to 'class std::shared_ptr<class QVMLNode>'")
    local deep = {}
    local at = deep
    for _ = 1, 200 do at.next = {}; at = at.next end
    expect(function() config:setNode("deep", deep) end).toThrow("attempt to cast a 'table' lua value")
    expect(config:exists("loop")).toBe(false)
  end)

  it("refuses a node that is no table", function()
    expect(function() config:setNode("bad", true) end).toThrow("attempt to cast a 'boolean' lua value to 'class std::shared_ptr<class QVMLNode>'")
  end)
end)

describe("g_modules", function()
  it("discovers and loads a module", function()
    local module = g_modules.discoverModule("/fixtures/probemodule/probemodule.qvmod")
    expect(module).never.toBeNil()
    expect(module:getClassName()).toBe("Module")
    expect(module:getName()).toBe("probemodule")
    expect(module:getVersion()).toBe("3")
    expect(module:getAuthor()).toBe("tests")
    expect(module:isSandboxed()).toBe(true)
    expect(g_modules.getModule("probemodule")).toBe(module)
    expect(module:load()).toBe(true)
    expect(module:isLoaded()).toBe(true)
    local sandbox = module:getSandbox()
    expect(sandbox).toBeType("table")
    expect(sandbox.probeValue).toBe(42)
    module:unload()
    expect(module:isLoaded()).toBe(false)
  end)

  it("answers nil for a module it does not know", function()
    expect(g_modules.getModule("no such module")).toBeNil()
  end)
end)

describe("g_resources", function()
  it("reads the work directory", function()
    expect(g_resources.fileExists("/init.lua")).toBe(true)
    expect(g_resources.readFileContents("/fixtures/probemodule/probe.lua")).toBe("probeValue = 42\n")
    expect(g_resources.isFileType("a/b.qvmod", "qvmod")).toBe(true)
    expect(g_resources.getFileName("/a/b/c.txt")).toBe("c.txt")
    expect(g_resources.getSearchPaths()).toBeType("table")
  end)
end)

describe("g_stats", function()
  it("reports its types", function()
    expect(g_stats.types()).toBe(7)
    expect(g_stats.get(0, 10, false)).toBeType("string")
  end)
end)
