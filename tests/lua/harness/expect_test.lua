-- The assertion library itself: what passes, and the message of what fails.

describe("expect", function()
  local cycle = {}
  cycle.self = cycle
  local otherCycle = {}
  otherCycle.self = otherCycle

  -- Each case: an assertion that holds, and one that fails with the message.
  local cases = {
    { "toBe", function() expect(3).toBe(3) end,
      function() expect("a").toBe("b") end, 'expected "a" to be "b"' },
    { "toBe on tables compares identity", function() expect(cycle).toBe(cycle) end,
      function() expect({}).toBe({}) end, "expected {} to be {}" },
    { "toEqual", function() expect({ 1, { x = "y" } }).toEqual({ 1, { x = "y" } }) end,
      function() expect({ 1, 2 }).toEqual({ 1, 2, 3 }) end, "expected {[1] = 1, [2] = 2} to equal {[1] = 1, [2] = 2, [3] = 3}" },
    { "toEqual with cycles", function() expect(cycle).toEqual(otherCycle) end,
      function() expect(cycle).toEqual({ self = {} }) end, "expected {self = <cycle>} to equal {self = {}}" },
    { "toBeNil", function() expect(nil).toBeNil() end,
      function() expect(false).toBeNil() end, "expected false to be nil" },
    { "toBeTruthy", function() expect(0).toBeTruthy() end,
      function() expect(nil).toBeTruthy() end, "expected nil to be truthy" },
    { "toBeFalsy", function() expect(false).toBeFalsy() end,
      function() expect("").toBeFalsy() end, 'expected "" to be falsy' },
    { "toBeType", function() expect(print).toBeType("function") end,
      function() expect(1).toBeType("string") end, "expected 1 to be of type string (it is number)" },
    { "toMatch", function() expect("abc123").toMatch("^%a+%d+$") end,
      function() expect("abc").toMatch("%d") end, 'expected "abc" to match "%d"' },
    { "toContain", function() expect({ "a", { 1 } }).toContain({ 1 }) end,
      function() expect("a.b").toContain("x.") end, 'expected "a.b" to contain "x."' },
    { "toBeGreaterThan", function() expect(2).toBeGreaterThan(1) end,
      function() expect(1).toBeGreaterThan(1) end, "expected 1 to be greater than 1" },
    { "toBeLessThan", function() expect(1).toBeLessThan(2) end,
      function() expect("1").toBeLessThan(2) end, 'expected "1" to be less than 2' },
    { "toBeCloseTo", function() expect(0.1 + 0.2).toBeCloseTo(0.3) end,
      function() expect(1).toBeCloseTo(1.5, 0.25) end, "expected 1 to be within 0.25 of 1.5" },
    { "toThrow", function() expect(function() error("bad (thing)") end).toThrow("bad (thing)") end,
      function() expect(function() end).toThrow() end, "expected function to throw, it returned" },
    { "toThrow with a different error", function() expect(function() error({}) end).toThrow() end,
      function() expect(function() error("one") end).toThrow("two") end, 'to throw an error containing "two", it threw "' },
    { "never", function() expect(1).never.toBe(2) end,
      function() expect(1).never.toBe(1) end, "expected 1 not to be 1" },
    { "colon calls", function() expect(1):toBe(1) end,
      function() expect(1):toBe(2) end, "expected 1 to be 2" },
    { "fail", function() end,
      function() fail("given up") end, "given up" },
    { "text with control characters", function() end,
      function() expect("a\nb\0").toBe("") end, 'expected "a\\nb\\000" to be ""' },
  }

  for _, case in ipairs(cases) do
    local name, passing, failing, message = case[1], case[2], case[3], case[4]
    it(name .. " holds", passing)
    it(name .. " fails with its message", function()
      local ok, err = pcall(failing)
      expect(ok).toBe(false)
      expect(tostring(err)).toContain(message)
    end)
  end

  it("shortens deep and long tables", function()
    local long = {}
    for i = 1, 20 do
      long[i] = i
    end
    local ok, err = pcall(function() expect({ { { { 1 } } }, long }).toBe(nil) end)
    expect(ok).toBe(false)
    expect(tostring(err)).toContain("{[1] = {[1] = {[1] = {...}}}, [2] = {[1] = 1,")
    expect(tostring(err)).toContain("[12] = 12, ...}}")
  end)
end)

describe("hooks", function()
  local calls = {}
  beforeEach(function() table.insert(calls, "outer before") end)
  afterEach(function() table.insert(calls, "outer after") end)

  describe("nested", function()
    beforeEach(function() table.insert(calls, "inner before") end)
    afterEach(function() table.insert(calls, "inner after") end)

    it("run outer first before a test", function()
      expect(calls).toEqual({ "outer before", "inner before" })
    end)
  end)

  it("ran inner first after the test before", function()
    expect(calls).toEqual({ "outer before", "inner before", "inner after", "outer after", "outer before" })
  end)
end)

describe("waiting", function()
  it("waitTicks resumes the test after that many ticks", function()
    -- Ticks are more than a second apart.
    local start = os.time()
    waitTicks(2)
    expect(os.time() - start).toBeGreaterThan(0)
  end)

  it("waitUntil returns once the condition holds", function()
    local polls = 0
    waitUntil(function()
      polls = polls + 1
      return polls == 3
    end, 5)
    expect(polls).toBe(3)
  end)

  it("waitUntil fails with its message when the condition never holds", function()
    local ok, err = pcall(waitUntil, function() return false end, 2, "never ready")
    expect(ok).toBe(false)
    expect(tostring(err)).toBe("never ready")
  end)

  it("waitTicks outside a running test is an error", function()
    local co = coroutine.create(function() waitTicks(1) end)
    local ok, err = coroutine.resume(co)
    expect(ok).toBe(false)
    expect(err).toContain("waitTicks works only inside a running test")
  end)
end)
