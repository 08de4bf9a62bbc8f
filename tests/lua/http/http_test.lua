-- g_http, LoginHttp and g_proxy as the login and update scripts use them.

describe("g_http", function()
  local saved = {}
  local names = { "onGet", "onPost", "onDownload", "onWsError", "onWsClose" }
  beforeEach(function()
    for _, name in ipairs(names) do saved[name] = g_http[name] end
  end)
  afterEach(function()
    for _, name in ipairs(names) do g_http[name] = saved[name] end
  end)

  it("answers an id at once and the outcome later, as an event", function()
    local got
    g_http.onGet = function(id, url, err, body) got = { id = id, url = url, err = err, body = body } end
    local id = g_http.get("http://127.0.0.1:1/nothing", 2)
    expect(id).toBeGreaterThan(0)
    expect(got).toBeNil()
    waitUntil(function() return got ~= nil end, 10, "no onGet event")
    expect(got.id).toBe(id)
    expect(got.url).toBe("http://127.0.0.1:1/nothing")
    expect(got.err).toBe("Connection refused")
    expect(got.body).toBe("")
  end)

  it("reports a failed download without storing it", function()
    local got
    g_http.onDownload = function(id, url, err, path, checksum) got = { id = id, err = err, path = path, checksum = checksum } end
    local id = g_http.download("http://127.0.0.1:1/file", "/update/file.bin", 2)
    waitUntil(function() return got ~= nil end, 10, "no onDownload event")
    expect(got.id).toBe(id)
    expect(got.path).toBe("/update/file.bin")
    expect(got.checksum).toBe("0")
  end)

  it("refuses an empty post, and fills a missing argument with false", function()
    expect(g_http.post("http://127.0.0.1:1/", "", 2, true)).toBe(-1)
    local got
    g_http.onPost = function(id, url, err) got = err end
    expect(g_http.post("http://127.0.0.1:1/", "a=1", 2, false)).toBeGreaterThan(0)
    waitUntil(function() return got ~= nil end, 10, "no onPost event")
    expect(got).toBe("Connection refused")
  end)

  it("cancels, sends and closes unknown ids without complaint", function()
    expect(g_http.cancel(987654)).toBe(true)
    expect(g_http.wsClose(987654)).toBe(true)
    expect(g_http.wsSend(987654, "x")).toBe(false)
  end)

  it("reports a socket that cannot connect as an error", function()
    local got
    g_http.onWsError = function(id, text) got = { id = id, text = text } end
    local id = g_http.ws("ws://127.0.0.1:1/", 2)
    waitUntil(function() return got ~= nil end, 10, "no onWsError event")
    expect(got.id).toBe(id)
    expect(got.text).toMatch("^close_code::error ")
    expect(g_http.wsSend(id, "late")).toBe(false)
  end)
end)

describe("LoginHttp", function()
  it("is created without arguments and skips a nil object", function()
    local login = LoginHttp.create(1, 2)
    expect(login).never.toBeNil()
    expect(type(login.httpLogin)).toBe("function")
    LoginHttp.httpLogin(nil, "127.0.0.1", "/login", 1, "a", "b", 1, true, "")
  end)

  it("reports a login that cannot connect through EnterGame.loginFailed", function()
    local saved = rawget(_G, "EnterGame")
    local got
    EnterGame = { loginFailed = function(id, message, code) got = { id = id, message = message, code = code } end }
    LoginHttp.create():httpLogin("127.0.0.1", "/login", 1, "a@b.c", "pw", 77, true, "")
    waitUntil(function() return got ~= nil end, 10, "no loginFailed event")
    EnterGame = saved
    expect(got.id).toBe(77)
    expect(got.message).toBe("Failed to connect to server (HTTP). Check the address and port.")
    expect(got.code).toBe(-1)
  end)
end)

describe("g_proxy", function()
  it("takes the number of active proxies", function()
    g_proxy.setMaxActiveProxies(3)
    g_proxy.setMaxActiveProxies(2)
  end)
end)
