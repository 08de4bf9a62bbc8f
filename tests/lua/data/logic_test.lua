-- The logic of the login and client modules that needs no window: reading
-- the login server's address and answer, the feature table, the settings.
local Modules = dofile("/runner/datamodules.lua")

describe("the login's pieces", function()
  beforeEach(function() Modules.load("client", "entergame") end)
  afterEach(function() Modules.unload("client", "entergame") end)

  it("read the server address as typed, and plain HTTP only when it says http://", function()
    local cases = {
      { "login.example.org", "", { host = "login.example.org", port = 443, path = "/login", httpOnly = false } },
      { "  https://login.example.org:7171/api/login.php ", "", { host = "login.example.org", port = 7171, path = "/api/login.php", httpOnly = false } },
      { "http://127.0.0.1", "", { host = "127.0.0.1", port = 80, path = "/login", httpOnly = true } },
      { "HTTP://127.0.0.1/x", "8080", { host = "127.0.0.1", port = 8080, path = "/x", httpOnly = true } },
      { "login.example.org", "8443", { host = "login.example.org", port = 8443, path = "/login", httpOnly = false } },
      { "", "", "Enter the address" },
      { "ftp://host", "", "must start with https://" },
      { "host name", "", "host name is not valid" },
      { "host", "70000", "port must be a number" },
      { "host", "x1", "port must be a number" },
      { "host:0", "", "port must be a number" },
      { "https://host/a b", "", "may not hold spaces" },
    }
    for _, case in ipairs(cases) do
      local address, problem = ServerAddress.parse(case[1], case[2])
      if type(case[3]) == "table" then
        expect(address).toEqual(case[3])
      else
        expect(address).toBeNil()
        expect(problem).toContain(case[3])
      end
    end
    expect(ServerAddress.isUnencrypted(" http://x")).toBe(true)
    expect(ServerAddress.isUnencrypted("https://x")).toBe(false)
    expect(ServerAddress.isUnencrypted("x")).toBe(false)
  end)

  it("decode JSON, and answer nil with a reason for text that is not", function()
    expect(Json.decode('{"a":[1,2.5,-3e2],"b":"x\\u00e9\\n","c":true,"d":null,"e":{}}')).toEqual(
      { a = { 1, 2.5, -300 }, b = "x\xC3\xA9\n", c = true, d = Json.null, e = {} })
    expect(Json.decode('"\\ud83d\\ude00"')).toBe("\xF0\x9F\x98\x80")
    local bad = { "", "{", "[1,]", '{"a" 1}', '"abc', "tru", "[1] 2", '{"a":1,}', "-", '"\\x"',
                  string.rep("[", 65) .. string.rep("]", 65) }
    for _, text in ipairs(bad) do
      local value, problem = Json.decode(text)
      expect(value).toBeNil()
      expect(problem).toBeType("string")
    end
    expect(Json.decode(string.rep("[", 60) .. string.rep("]", 60))).toBeType("table")
  end)

  it("join each character to its world and drop the ones the game could not reach", function()
    -- The answer's lists as the engine hands them, decoded.
    local worlds = {
      { id = 0, name = "Alba", externaladdressprotected = "127.0.0.1", externalportprotected = 7172 },
      { id = 1, name = "Bris", externaladdress = "10.0.0.1", externalport = "7173" },
      { id = 2, name = "Nowhere" },
      { id = 3, name = "Void", externaladdressprotected = LoginHttp.null, externalportprotected = 7172 },
      LoginHttp.null,
    }
    local characters = { { worldid = 0, name = "Knight", level = 8, vocation = "Knight" }, { worldid = 1, name = "Mage" },
                         { worldid = 2, name = "Lost" }, { worldid = 9, name = "Orphan" }, { worldid = 0 }, "junk",
                         { worldid = 3, name = "Ghost" }, LoginHttp.null }
    local list, note = EnterGame.readCharacters(worlds, characters)
    -- A port given as text is not a port: the character is left out, and the note says why.
    expect(list).toEqual({
      { name = "Knight", worldName = "Alba", worldHost = "127.0.0.1", worldPort = 7172, level = 8, vocation = "Knight" },
    })
    expect(note).toContain("not valid for 7 characters")
    expect(note).toContain('the world "Bris" of "Mage": its port is not a whole number from 1 to 65535 ("7173")')
    -- null is missing, as an absent member is.
    local _, nullHost = EnterGame.readCharacters(worlds, { characters[7] })
    expect(nullHost).toContain('the world "Void" of "Ghost": its host is not a host name or address (missing)')
    local none, problem = EnterGame.readCharacters(LoginHttp.null, characters)
    expect(none).toBeNil()
    expect(problem).toContain("its worlds are missing, not a list")
  end)

  it("switch on each client version's features from the shared table", function()
    local features = ClientVersions.featuresOf(1100, ClientVersions.loadFeatureTable())
    expect(features).toContain(61)
    expect(features).toContain(69)
    expect(features).never.toContain(90)
    local newer = ClientVersions.featuresOf(1405, ClientVersions.loadFeatureTable())
    expect(newer).toContain(90)
    expect(newer).never.toContain(61)
    expect(ClientVersions.isSupported(1100)).toBe(true)
    expect(ClientVersions.isSupported(860)).toBe(false)
  end)

  it("keep the password only encrypted, and only when asked to remember it", function()
    local values = { account = "acc", password = "s3cret-pass", server = "http://127.0.0.1", port = "", version = 1405 }
    values.remember = false
    EnterGame.storeCredentials(values)
    expect(Settings.get("encryptedPassword")).toBeNil()
    values.remember = true
    EnterGame.storeCredentials(values)
    local stored = Settings.get("encryptedPassword")
    expect(stored).toBeType("string")
    expect(stored).never.toContain("s3cret")
    expect(EnterGame.rememberedPassword()).toBe("s3cret-pass")
    local file = g_resources.readFileContents("/settings.qvml")
    expect(file).never.toContain("s3cret")
    expect(file).toContain("account: acc")
    values.remember = false
    EnterGame.storeCredentials(values)
    expect(g_resources.readFileContents("/settings.qvml")).never.toContain("encryptedPassword")
  end)

  it("read damaged settings back as their defaults", function()
    Settings.set("windowWidth", "wide")
    Settings.set("frameRateLimit", "-5")
    Settings.set("vsync", "maybe")
    expect(Settings.getNumber("windowWidth", 800, 640, 16384)).toBe(800)
    expect(Options.current().frameRateLimit).toBe(0)
    expect(Options.current().vsync).toBe(true)
    Settings.set("frameRateLimit", "120")
    expect(Options.current().frameRateLimit).toBe(120)
  end)
end)
