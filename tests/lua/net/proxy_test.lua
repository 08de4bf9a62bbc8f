-- g_proxy as the login scripts drive it. Nothing listens on the ports used
-- here, so the proxies never answer: only their list is looked at.
describe("g_proxy", function()
  afterEach(function() g_proxy.clear() end)

  local function keys(map)
    local list = {}
    for key in pairs(map) do list[#list + 1] = key end
    table.sort(list)
    return list
  end

  it("lists one entry per address, keyed host:port", function()
    g_proxy.addProxy("127.0.0.1", 1, 3)
    g_proxy.addProxy("127.0.0.1", 1, 9)
    g_proxy.addProxy("127.0.0.1", 2, 0)
    local proxies = g_proxy.getProxies()
    expect(keys(proxies)).toEqual({ "127.0.0.1:1", "127.0.0.1:2" })
    expect(proxies["127.0.0.1:1"]).toBeType("number")

    local info = g_proxy.getProxiesDebugInfo()
    expect(keys(info)).toEqual({ "127.0.0.1:1", "127.0.0.1:2" })
    expect(info["127.0.0.1:1"]).toMatch("^P: %-?%d+ RP: %-?%d+ In: 0 %(0%)")
    expect(g_proxy.getPing()).toBeType("number")
  end)

  it("removes by address and clears the lot", function()
    g_proxy.addProxy("127.0.0.1", 1, 0)
    g_proxy.addProxy("127.0.0.1", 2, 0)
    g_proxy.removeProxy("127.0.0.1", 1)
    g_proxy.removeProxy("127.0.0.1", 5)
    expect(keys(g_proxy.getProxies())).toEqual({ "127.0.0.1:2" })
    g_proxy.clear()
    expect(next(g_proxy.getProxies())).toBeNil()
    expect(next(g_proxy.getProxiesDebugInfo())).toBeNil()
    expect(g_proxy.getPing()).toBe(0)
  end)
end)
