-- A login answer far longer than the character list shows: the engine hands
-- the scripts the first 100,000 characters and only the worlds they name, and
-- the list says it shows the first of them, not that the answer is wrong.
local Modules = dofile("/runner/datamodules.lua")
local LoopbackGame = dofile("/runner/loopbackgame.lua")

local port
local lastMessage = LoopbackGame.lastMessage

local function field(id) return EnterGame.getWindow():getChildById(id) end

describe("a long login answer", function()
  local loginSuccess, handed
  beforeEach(function()
    Modules.load("client", "entergame")
    if not port then
      expect(g_resources.writeFileContents("/answer.json", "{}")).toBe(true)
      port = LoopbackGame.spawnService("answerloginservice.py", "answer-port", Modules.writeDir() .. "answer.json")
    end
    -- What the engine hands the script, measured on its way in.
    loginSuccess = EnterGame.loginSuccess
    EnterGame.loginSuccess = function(id, session, worlds, characters, count, answer)
      handed = { worlds = #worlds, characters = #characters, count = count, answer = answer }
      return loginSuccess(id, session, worlds, characters, count, answer)
    end
  end)
  afterEach(function()
    EnterGame.loginSuccess = loginSuccess
    Dialogs.closeAll()
    Modules.unload("client", "entergame")
  end)

  it("shows its first 100,000 characters and says so", function()
    local count, worldCount = EnterGame.MaxCharacters + 5, 100000
    local parts, listed = {}, 0
    for i = 1, count do
      parts[i] = string.format('{"worldid":0,"name":"Character %06d"}', i)
      if i <= EnterGame.MaxCharacters then listed = listed + #parts[i] + 1 end
    end
    local characters = "[" .. table.concat(parts, ",") .. "]"
    parts = { '{"id":0,"name":"Loopback","externaladdressprotected":"127.0.0.1","externalportprotected":1}' }
    for i = 1, worldCount do
      parts[#parts + 1] = string.format('{"id":%d,"name":"World %d","externaladdressprotected":"127.0.0.1","externalportprotected":7172}', i, i)
    end
    local worlds = "[" .. table.concat(parts, ",") .. "]"
    parts = nil
    expect(g_resources.writeFileContents("/answer.json", string.format(
      '{"session":{"sessionkey":"k"},"playdata":{"worlds":%s,"characters":%s}}', worlds, characters))).toBe(true)
    local answerSize = #worlds + #characters
    worlds, characters = nil, nil
    collectgarbage()

    field("serverEdit"):setText("http://127.0.0.1")
    field("portEdit"):setText(port)
    field("accountEdit"):setText("player@test")
    field("passwordEdit"):setText("pw")
    field("versionEdit"):setText("1100")
    expect(EnterGame.doLogin()).toBe(true)
    waitUntil(function() return CharacterList.getWindow() ~= nil or lastMessage() ~= nil end, 60,
      "the login never answered")
    expect(lastMessage()).toBeNil()
    expect(CharacterList.getCount()).toBe(EnterGame.MaxCharacters)
    expect(CharacterList.getWindow():getChildById("status"):getText()).toContain(
      "Showing the first 100,000 of 100,005 characters.")
    expect(CharacterList.getWindow():getChildById("status"):getText()).never.toContain("not valid")
    -- The scripts decode one world and the characters shown, not the answer.
    expect(handed.count).toBe(count)
    expect(handed.characters).toBe(listed + 1)
    expect(handed.worlds).toBeLessThan(200)
    expect(handed.worlds + handed.characters).toBeLessThan(answerSize / 2)
    -- Decoded as the texts are: the same characters, and the one world they name.
    expect(#handed.answer.characters).toBe(EnterGame.MaxCharacters)
    expect(handed.answer.characters[EnterGame.MaxCharacters]).toEqual({ worldid = 0, name = "Character 100000" })
    expect(handed.answer.worlds).toEqual({ { id = 0, name = "Loopback", externaladdressprotected = "127.0.0.1",
                                             externalportprotected = 1 } })
    expect(handed.answer.session).toEqual({ sessionkey = "k" })
    handed = nil
    CharacterList.back()
    collectgarbage()
  end)
end)

test("the login service stops", function()
  if port then g_http.post("http://127.0.0.1:" .. port .. "/quit", "x", 2, false) end
end)
