-- A flood of talk through the console: each tab keeps its newest lines.
local Modules = dofile("/runner/datamodules.lua")

describe("the console under a flood of talk", function()
  beforeEach(function() Modules.load("client", "game", "entergame") end)
  afterEach(function() Modules.unload("client", "game", "entergame") end)

  it("keeps the newest lines of each tab, the oldest dropped", function()
    local flood = Console.MaxLines * 3
    Console.addTab("Trade", 5)
    local cases = {
      { "Local", function(i) Console.onTalk("Rat", 0, MessageModes.Say, "squeak " .. i, 0, nil) end },
      { "Trade", function(i) Console.onTalk("Bob", 0, MessageModes.Channel, "selling " .. i, 5, nil) end },
      { "Server Log", function(i) Console.onTextMessage(MessageModes.Look, "You see " .. i) end },
      { "Eve", function(i) Console.onTalk("Eve", 0, MessageModes.PrivateFrom, "hello " .. i, 0, nil) end },
    }
    for _, case in ipairs(cases) do
      for i = 1, flood do case[2](i) end
      local lines = Console.getTab(case[1]).lines
      expect(#lines).toBe(Console.MaxLines)
      expect(lines[1]).toMatch(" " .. (flood - Console.MaxLines + 1) .. "$")
      expect(lines[#lines]).toMatch(" " .. flood .. "$")
    end
  end)

  it("lays the message area out once for the lines that arrive together", function()
    local messages = GameScreen.getRoot():getChildById("console"):getChildById("messages")
    local changes = 0
    messages.onTextChange = function() changes = changes + 1 end
    for i = 1, 1000 do Console.onTalk("Rat", 0, MessageModes.Say, "squeak " .. i, 0, nil) end
    -- The console lays the area out in an event of its own: that comes
    -- first, then a tick in which no other layout may follow.
    waitUntil(function() return changes > 0 end, 10, "the message area was never laid out")
    waitTicks(1)
    messages.onTextChange = nil
    expect(changes).toBe(1)
    expect(messages:getText()).toMatch("squeak 1000$")
  end)

  it("opens at most MaxTabs tabs: a flood of names talks in the local chat", function()
    local names = Console.MaxTabs * 3
    for i = 1, names do Console.onTalk("Stranger" .. i, 0, MessageModes.PrivateFrom, "hi " .. i, 0, nil) end
    expect(#Console.getTabNames()).toBe(Console.MaxTabs)
    expect(Console.getTab("Stranger" .. names)).toBeNil()
    local localLines = Console.getTab("Local").lines
    expect(localLines[#localLines]).toMatch("Stranger" .. names .. ": hi " .. names .. "$")
    local log = Console.getTab("Server Log").lines
    expect(log[#log]).toMatch("Too many tabs are open: close one to open Stranger" .. names .. "%.$")

    -- A closed tab makes room for the next one.
    Console.removeTab("Stranger1")
    Console.onTalk("Latecomer", 0, MessageModes.PrivateFrom, "at last", 0, nil)
    expect(Console.getTab("Latecomer")).never.toBeNil()
    expect(#Console.getTabNames()).toBe(Console.MaxTabs)
  end)
end)
