-- How bound functions take their arguments, and what a member call on a nil
-- object does for every member of the core classes.

local warningText = "Lua warning: member function call skipped because the passed object is nil"

-- The result each member answers for a nil object: the default of its result type.
local defaults = {
  Config = {
    save = false, setValue = nil, setList = nil, getValue = "", getList = {}, exists = false,
    remove = nil, setNode = nil, getNode = nil, getNodeSize = 0, getOrCreateNode = nil,
    mergeNode = nil, getFileName = "", clear = nil,
  },
  Module = {
    load = false, unload = nil, reload = false, canReload = false, canUnload = false,
    isLoaded = false, isReloadble = false, isSandboxed = false, getDescription = "", getName = "",
    getAuthor = "", getWebsite = "", getVersion = "", getSandbox = nil, isAutoLoad = false,
    getAutoLoadPriority = 0,
  },
  Event = { cancel = nil, execute = nil, isCanceled = false, isExecuted = false },
  ScheduledEvent = { nextCycle = false, ticks = 0, remainingTicks = 0, delay = 0, cyclesExecuted = 0, maxCycles = 0 },
}
-- Members whose default is nil are named here, since a nil table entry is no entry.
local returnsNothing = {
  Config = { setValue = true, setList = true, remove = true, setNode = true, getNode = true, getOrCreateNode = true, mergeNode = true, clear = true },
  Module = { unload = true, getSandbox = true },
  Event = { cancel = true, execute = true },
  ScheduledEvent = {},
}

describe("a member called on a nil object", function()
  it("warns once and answers the default of its result type, for every member", function()
    local calls = {}
    local lines = captureLog(function()
      for className, members in pairs(returnsNothing) do
        for name, member in pairs(_G[className]) do
          if type(member) == "function" then
            local label = className .. "." .. name
            g_logger.info("sweep " .. label)
            -- Arguments of every type these members read; surplus ones are dropped.
            table.insert(calls, { label = label, nothing = members[name], expected = defaults[className][name], result = member(nil, "key", {}) })
          end
        end
      end
    end)
    expect(#calls).toBe(14 + 16 + 4 + 6)
    -- After each member's marker line comes exactly one warning.
    local warnings = {}
    local current
    for _, line in ipairs(lines) do
      local label = line.text:match("sweep (%S+)$")
      if label then
        current = label
        warnings[current] = 0
      elseif current and line.text:find(warningText, 1, true) then
        expect(line.level).toBe(3)
        warnings[current] = warnings[current] + 1
      end
    end
    for _, call in ipairs(calls) do
      expect(call.nothing or call.expected ~= nil).toBe(true)
      expect(warnings[call.label]).toBe(1)
      if call.nothing then
        expect(call.result).toBeNil()
      else
        expect(call.result).toEqual(call.expected)
      end
    end
  end)

  it("is skipped as well for an object of another class", function()
    local event = g_dispatcher.addEvent(function() end)
    local lines, result = captureLog(function() return ScheduledEvent.delay(event) end)
    expect(result).toBe(0)
    expect(#lines).toBe(1)
  end)
end)

describe("arguments", function()
  it("surplus ones are dropped", function()
    expect(g_crypt.crc32("abc", true, "surplus", 5)).toBe("352441C2")
    expect(g_stats.types(1, 2, 3)).toBe(7)
  end)

  it("missing ones read as nil", function()
    expect(g_crypt.crc32("abc")).toBe("352441c2")
    expect(g_crypt.sha256()).toBe(g_crypt.sha256(""))
  end)

  it("a colon call on a singleton shifts them by one: the table is read as the first", function()
    expect(g_crypt:sha256("abc")).toBe(g_crypt.sha256(""))
    expect(g_crypt:crc32("abc")).toBe("0")
  end)

  it("a value of the wrong type ends the call with the cast text", function()
    expect(function() g_stats.clear({}) end).toThrow("attempt to cast a 'table' lua value to 'int'")
    expect(function() g_platform.getDeviceShortName(true) end).toThrow("attempt to cast a 'boolean' lua value to 'enum Platform::DeviceType'")
    expect(function() g_platform.spawnProcess("x", "not a list") end).toThrow("attempt to cast a 'string' lua value to 'class std::vector<")
    expect(function() g_dispatcher.addEvent("not a function") end).toThrow("attempt to cast a 'string' lua value to")
  end)

  it("numbers read from numeric text; booleans from anything", function()
    expect(g_platform.getDeviceShortName("1")).toBe(g_platform.getDeviceShortName(1))
    expect(function() g_stats.clear(true) end).toThrow("attempt to cast a 'boolean' lua value to 'int'")
    expect(g_crypt.crc32("abc", 0)).toBe("352441C2")
  end)
end)
