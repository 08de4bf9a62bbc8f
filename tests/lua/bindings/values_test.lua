-- The value conversions and the global functions, as scripts call them.

describe("geometry and colour casts", function()
  local cases = {
    { "a size table, missing fields read 0", sizetostring, { width = 10 }, "10 0" },
    { "a size from nil", sizetostring, nil, "0 0" },
    { "a size from text", sizetostring, "10 20", "10 20" },
    { "a size from a number", sizetostring, 7, nil },
    { "a point table", pointtostring, { x = -3.9, y = 3.9 }, "-3 3" },
    { "a point from nil", pointtostring, nil, "0 0" },
    { "a rectangle table", recttostring, { x = 1, y = 2, width = 3, height = 4 }, "1 2 3 4" },
    { "a rectangle from text", recttostring, "1 2 3 4", "1 2 3 4" },
    { "a rectangle from nil has no area", recttostring, nil, "0 0 0 0" },
    { "a rectangle at the end of the range", recttostring, "2147483647 0 10 10", "2147483647 0 10 10" },
    { "a colour table without alpha is transparent", colortostring, { r = 255, g = 0, b = 0 }, "#ff000000" },
    { "colour channels keep their low 8 bits", colortostring, { r = 256, g = -1, b = 0, a = 255 }, "#00ff00ff" },
    { "a colour from nil is opaque white", colortostring, nil, "#ffffffff" },
    { "a colour from text", colortostring, "#ff00007f", "#ff00007f" },
  }
  for _, case in ipairs(cases) do
    it(case[1], function()
      if case[4] == nil then
        expect(function() case[2](case[3]) end).toThrow("attempt to cast a 'number' lua value to")
      else
        expect(case[2](case[3])).toBe(case[4])
      end
    end)
  end

  it("fail with the cast text for a value of the wrong type", function()
    expect(function() sizetostring(true) end).toThrow("attempt to cast a 'boolean' lua value to 'class TSize<int>'")
    expect(function() recttostring(print) end).toThrow("attempt to cast a 'function' lua value to 'class TRect<int>'")
    expect(function() colortostring(false) end).toThrow("attempt to cast a 'boolean' lua value to 'class Color'")
  end)

  it("fail for text with trailing characters", function()
    expect(function() sizetostring("10 20 ") end).toThrow("attempt to cast a 'string' lua value to 'class TSize<int>'")
    expect(function() sizetostring("10") end).toThrow("attempt to cast")
  end)

  it("push tables with named fields", function()
    expect(torect("1 2 3 4")).toEqual({ x = 1, y = 2, width = 3, height = 4 })
    expect(topoint("5 6")).toEqual({ x = 5, y = 6 })
    expect(tosize("7 8")).toEqual({ width = 7, height = 8 })
    expect(tocolor("#ffffffff")).toEqual({ r = 255, g = 255, b = 255, a = 255 })
    local device = g_platform.getDevice()
    expect(device.type).toBe(1)
    expect(device.os).toBeType("number")
  end)
end)

describe("text to value globals", function()
  it("answer their fallback for text that does not convert", function()
    expect(torect("10 20 30")).toEqual({ x = 0, y = 0, width = 0, height = 0 })
    expect(torect("10 20 30 40 ")).toEqual({ x = 0, y = 0, width = 0, height = 0 })
    expect(torect()).toEqual({ x = 0, y = 0, width = 0, height = 0 })
    expect(tosize("no numbers")).toEqual({ width = -1, height = -1 })
    expect(topoint("no numbers")).toEqual({ x = 0, y = 0 })
    expect(tocolor("no colour")).toEqual({ r = 255, g = 255, b = 255, a = 255 })
    expect(tocolor("")).toEqual({ r = 255, g = 255, b = 255, a = 255 })
    expect(tocolor("#\1$")).toEqual({ r = 255, g = 255, b = 255, a = 255 })
    expect(function() colortostring("#\1$") end).toThrow("attempt to cast a 'string' lua value to 'class Color'")
  end)

  it("read the text forms back", function()
    expect(torect("10 20 30 40")).toEqual({ x = 10, y = 20, width = 30, height = 40 })
    expect(recttostring(torect("1 2 3 4"))).toBe("1 2 3 4")
    expect(colortostring({ r = 255, g = 0, b = 0, a = 127 })).toBe("#ff00007f")
  end)
end)

describe("address globals", function()
  it("convert addresses in socket byte order", function()
    expect(iptostring(16777343)).toBe("127.0.0.1")
    expect(stringtoip("127.0.0.1")).toBe(16777343)
    expect(stringtoip("10.0.0.1")).toBe(16777226)
    expect(iptostring(stringtoip("10.0.0.1"))).toBe("10.0.0.1")
    expect(stringtoip("255.255.255.255")).toBe(4294967295)
  end)

  it("refuse text that is no address with a script error", function()
    expect(function() stringtoip("no address") end).toThrow("no IPv4 address")
  end)

  it("list the hosts of a subnet", function()
    local address = stringtoip("10.1.2.3")
    expect(listSubnetAddresses(address, 32)).toEqual({ address })
    expect(listSubnetAddresses(address, 200)).toEqual({ address })
    local hosts = listSubnetAddresses(address, 30)
    expect(#hosts).toBe(3)
    expect(iptostring(hosts[1])).toBe("10.1.2.1")
    expect(iptostring(hosts[3])).toBe("10.1.2.3")
    expect(#listSubnetAddresses(stringtoip("192.168.1.0"), 24)).toBe(254)
    local wide = listSubnetAddresses(stringtoip("192.168.0.0"), 16)
    expect(#wide).toBe(256 * 254)
  end)

  it("refuse a prefix that would list too many addresses", function()
    expect(listSubnetAddresses(stringtoip("10.0.0.0"), 0)).toEqual({})
    expect(listSubnetAddresses(stringtoip("10.0.0.0"), 8)).toEqual({})
  end)
end)

describe("text globals", function()
  it("ucwords answers the capitalised text", function()
    expect(ucwords("hello big world")).toBe("Hello Big World")
  end)

  it("regexMatch lists each match with its groups", function()
    expect(regexMatch("a1b22", "([0-9]+)")).toEqual({ { "1", "1" }, { "22", "22" } })
    expect(regexMatch("a1b22", "(")).toEqual({})
    expect(regexMatch("", "a")).toEqual({})
    expect(regexMatch("abc", "")).toEqual({})
  end)

  it("regexMatch moves past an empty match", function()
    local matches = regexMatch("abc", "x*")
    expect(#matches).toBe(4)
    expect(matches[1]).toEqual({ "" })
  end)

  it("regexMatch searches no text longer than its bound", function()
    expect(regexMatch(string.rep("a", 5000), "a")).toEqual({})
    expect(#regexMatch(string.rep("a", 4000), "a")).toBe(4000)
  end)
end)
