-- The login window and the character list as a player meets them: typing
-- into each field, Tab between them, Return to log in against the tests'
-- loopback login service, and the failures shown in a dialog.
local Modules = dofile("/runner/datamodules.lua")
local LoopbackGame = dofile("/runner/loopbackgame.lua")

local port

local function startService()
  if port then return end
  port = LoopbackGame.spawnService("loginservice.py", "login-port")
end

local lastMessage = LoopbackGame.lastMessage

local function field(id) return EnterGame.getWindow():getChildById(id) end

-- Types into a field once it has the focus.
local function typeInto(id, text)
  expect(Modules.xdotool("type", "--delay", "30", text)).toBe(true)
  waitUntil(function() return field(id):getText() == text end, 20, "typing never reached " .. id)
end

-- Tab to the next field, then type into it.
local function tabAndType(id, text)
  expect(Modules.xdotool("key", "Tab")).toBe(true)
  waitUntil(function() return field(id):isFocused() end, 20, "Tab never reached " .. id)
  typeInto(id, text)
end

-- Click a field with the mouse, then type into it.
local function clickAndType(id, text)
  expect(Modules.xdotool(Modules.clickArgs(field(id)))).toBe(true)
  waitUntil(function() return field(id):isFocused() end, 20, "the click never focused " .. id)
  typeInto(id, text)
end

local function fill(server, portText, account, password)
  field("serverEdit"):setText(server)
  field("portEdit"):setText(portText)
  field("accountEdit"):setText(account)
  field("passwordEdit"):setText(password)
  field("versionEdit"):setText("1405")
end

describe("the login window", function()
  beforeEach(function()
    Modules.load("client", "entergame")
    startService()
  end)
  afterEach(function() Modules.unload("client", "entergame") end)

  it("takes typing in every field, logs in on Return and lists the characters", function()
    local account = field("accountEdit")
    expect(account:isFocused()).toBe(true)
    waitTicks(1)
    expect(Modules.xdotool("type", "--delay", "30", "player@test")).toBe(true)
    waitUntil(function() return account:getText() == "player@test" end, 20, "typing never reached the account field")
    tabAndType("passwordEdit", "right-pass")
    local password = field("passwordEdit")
    expect(password:getDisplayedText()).never.toContain("right")
    -- The server field is reached by a mouse click, the others by Tab.
    clickAndType("serverEdit", "http://127.0.0.1")
    expect(password:getText()).toBe("right-pass")
    expect(field("unencryptedLabel"):isVisible()).toBe(true)
    tabAndType("portEdit", port)
    field("versionEdit"):setText("")
    tabAndType("versionEdit", "1100")
    g_app.doScreenshot("login-window.png")

    expect(Modules.xdotool("key", "Return")).toBe(true)
    waitUntil(function() return CharacterList.getWindow() ~= nil end, 20, "the character list never opened")
    local rows = CharacterList.getWindow():getChildById("characters")
    expect(rows:getChildCount()).toBe(2)
    -- The level and vocation of the login answer stand beside the name and world.
    expect(rows:getChildByIndex(1):getText()).toBe("Alice  (Loopback)  Level 12 Knight")
    expect(CharacterList.selected().name).toBe("Alice")
    expect(EnterGame.getWindow():isVisible()).toBe(false)
    -- Kept for the next start: everything but the password.
    local settings = g_resources.readFileContents("/settings.qvml")
    expect(settings).toContain("account: player@test")
    expect(settings).toContain("clientVersion: 1100")
    expect(settings).never.toContain("right-pass")

    waitTicks(1)
    expect(Modules.xdotool("key", "Down")).toBe(true)
    waitUntil(function() return CharacterList.selected().name == "Bob" end, 15, "Down never chose the next character")
    g_app.doScreenshot("character-list.png")
    waitTicks(1)
    -- Escape goes back to the login window with its fields as they were.
    expect(Modules.xdotool("key", "Escape")).toBe(true)
    waitUntil(function() return CharacterList.getWindow() == nil end, 15, "Escape never left the character list")
    expect(EnterGame.getWindow():isVisible()).toBe(true)
    expect(field("accountEdit"):getText()).toBe("player@test")
  end)

  it("shows each failure in a dialog", function()
    local cases = {
      { "http://127.0.0.1", port, "player@test", "wrong", "Account name or password is not correct. (code 3)" },
      { "http://127.0.0.1", "1", "player@test", "pw", "Failed to connect to server (HTTP). Check the address and port." },
      -- A plain-HTTP service behind an https address: the TLS handshake fails,
      -- and the login is not tried again in the clear.
      { "https://127.0.0.1", port, "player@test", "right-pass", "Failed to connect to server (HTTPS). Check the address and port." },
      { "ftp://127.0.0.1", "", "player@test", "pw", "must start with https://" },
      { "http://127.0.0.1", port, "", "pw", "Enter your account name or e-mail." },
    }
    for _, case in ipairs(cases) do
      fill(case[1], case[2], case[3], case[4])
      EnterGame.doLogin()
      waitUntil(function() return lastMessage() ~= nil end, 20, "no dialog for " .. case[1] .. " " .. case[4])
      expect(lastMessage()).toContain(case[5])
      expect(CharacterList.getWindow()).toBeNil()
      Dialogs.closeAll()
    end
  end)

  it("drops the answer of a login the player cancelled", function()
    fill("http://127.0.0.1", port, "player@test", "right-pass")
    EnterGame.doLogin()
    expect(EnterGame.getWaitBox()).never.toBeNil()
    EnterGame.cancelLogin()
    waitTicks(2)
    expect(CharacterList.getWindow()).toBeNil()
    expect(#Dialogs.getMessageBoxes()).toBe(0)
    g_http.post("http://127.0.0.1:" .. port .. "/quit", "x", 2, false)
  end)

  it("opens at a later start on the field the player fills first: the password when only the account is kept", function()
    -- account kept, password kept, the field with the keyboard
    local cases = {
      { "player@test", nil, "passwordEdit" },
      { "player@test", "right-pass", "accountEdit" },
      { "", nil, "accountEdit" },
    }
    for _, case in ipairs(cases) do
      Settings.set("account", case[1])
      Settings.set("rememberPassword", case[2] ~= nil)
      Settings.set("encryptedPassword", case[2] and g_crypt.encrypt(case[2], true) or nil)
      Settings.save()
      Modules.unload("client", "entergame")
      Modules.load("client", "entergame")
      expect(field("accountEdit"):getText()).toBe(case[1])
      expect(Dialogs.focusedIn(EnterGame.getWindow()):getId()).toBe(case[3])
    end
    -- The player types the password straight away.
    Settings.set("account", "player@test")
    Settings.save()
    Modules.unload("client", "entergame")
    Modules.load("client", "entergame")
    waitTicks(1)
    expect(Modules.xdotool("type", "--delay", "30", "secret")).toBe(true)
    waitUntil(function() return field("passwordEdit"):getText() == "secret" end, 20, "typing never reached the password")
    expect(field("accountEdit"):getText()).toBe("player@test")
    Settings.set("account", nil)
    Settings.save()
  end)
end)
