-- The game screen's logic that needs no session: key names and bindings,
-- where the console puts what it hears and how it sends what is typed,
-- the bars, the battle list's order, what a click on the map does, and the
-- replay list's names and versions.
local Modules = dofile("/runner/datamodules.lua")

describe("the game screen's pieces", function()
  beforeEach(function() Modules.load("client", "game", "entergame") end)
  afterEach(function() Modules.unload("client", "game", "entergame") end)

  it("name keys with their modifiers, and refuse the keys a binding may not use", function()
    local cases = {
      { Keys.Up, Modifiers.None, "Up" },
      { Keys.Up, 0x11, "Ctrl+Up" },          -- the held Ctrl sets two bits
      { 149, Modifiers.None, "Numpad8" },
      { 65, Modifiers.Shift, "Shift+A" },
      { 132, Modifiers.None, "F5" },
      { 134, Modifiers.None, "F6" },         -- the F keys skip 133
      { 48, Modifiers.Alt + Modifiers.Ctrl, "Ctrl+Alt+0" },
      { Keys.Enter, Modifiers.None, nil },
      { Keys.Escape, Modifiers.None, nil },
      { Keys.Tab, Modifiers.None, nil },
    }
    for _, case in ipairs(cases) do
      expect(KeyBindings.comboName(case[1], case[2])).toBe(case[3])
    end
  end)

  it("keep changed keys, drop the ones set back to their default, and find the action of a key", function()
    expect(KeyBindings.actionFor("Up")).toBe("walkNorth")
    expect(KeyBindings.actionFor("Numpad9")).toBe("walkNorthEast")
    expect(KeyBindings.actionFor("Ctrl+Left")).toBe("turnWest")
    expect(KeyBindings.actionFor("W")).toBeNil()
    expect(KeyBindings.actionFor(nil)).toBeNil()
    KeyBindings.set("walkNorth", 1, "W")
    KeyBindings.set("walkNorth", 2, "")
    expect(KeyBindings.actionFor("W")).toBe("walkNorth")
    expect(KeyBindings.actionFor("Up")).toBeNil()
    expect(KeyBindings.actionFor("Numpad8")).toBeNil()
    expect(Settings.get("key.walkNorth.2")).toBe("none")
    KeyBindings.set("walkNorth", 1, "Up")
    KeyBindings.set("walkNorth", 2, "Numpad8")
    expect(Settings.get("key.walkNorth.1")).toBeNil()
    expect(Settings.get("key.walkNorth.2")).toBeNil()
    expect(KeyBindings.actionFor("Numpad8")).toBe("walkNorth")
    expect(KeyBindings.set("noSuchAction", 1, "X")).toBe(false)
  end)

  it("put each talk in its tab with the speaker", function()
    Console.addTab("Trade", 5)
    local cases = {
      { "Rat", 0, MessageModes.Say, "squeak", 0, "Local", "Rat: squeak" },
      { "Bob", 30, MessageModes.Yell, "HI", 0, "Local", "Bob [30] yells: HI" },
      { "Ann", 0, MessageModes.Whisper, "psst", 0, "Local", "Ann whispers: psst" },
      { "Bob", 30, MessageModes.Channel, "selling", 5, "Trade", "Bob [30]: selling" },
      { "Bob", 30, MessageModes.Channel, "lost", 77, "Local", "Bob [30]: lost" },
      { "Eve", 0, MessageModes.PrivateFrom, "hello", 0, "Eve", "Eve: hello" },
    }
    for _, case in ipairs(cases) do
      local tab, line = Console.placeTalk(case[1], case[2], case[3], case[4], case[5])
      expect(tab).toBe(case[6])
      expect(line:sub(7)).toBe(case[7])
    end
    -- Words spoken on the map show there too; private and channel ones do not.
    local shown = {}
    local addStaticText = g_map.addStaticText
    g_map.addStaticText = function(words, position) shown[#shown + 1] = { words, position } end
    local ok, problem = pcall(function()
      Console.onTalk("Eve", 0, MessageModes.PrivateFrom, "hello", 0, { x = 100, y = 100, z = 7 })
      Console.onTalk("Trader", 0, MessageModes.Channel, "sell", 5, { x = 100, y = 100, z = 7 })
      Console.onTalk("Guide", 0, MessageModes.Say, "welcome", 0, { x = 101, y = 102, z = 7 })
      Console.onTalk("Rat", 0, MessageModes.BarkLow, "squeak", 0, { x = 103, y = 100, z = 7 })
    end)
    g_map.addStaticText = addStaticText
    if not ok then error(problem, 0) end
    expect(#shown).toBe(2)
    expect(shown[1][1]:getColor()).never.toEqual(shown[2][1]:getColor())
    expect(shown[1][2]).toEqual({ x = 101, y = 102, z = 7 })
    expect(shown[2][2]).toEqual({ x = 103, y = 100, z = 7 })
    expect(Console.getTab("Eve").private).toBe(true)
    expect(Console.getTab("Eve").lines[1]).toContain("Eve: hello")
    Console.onCloseChannel(5)
    expect(Console.getTab("Trade")).toBeNil()
  end)

  it("send a typed line through the talk function of its tab", function()
    local sent = {}
    local saved = {}
    for _, name in ipairs({ "isOnline", "talk", "talkChannel", "talkPrivate", "getCharacterName", "leaveChannel" }) do
      saved[name] = g_game[name]
    end
    g_game.isOnline = function() return true end
    g_game.getCharacterName = function() return "Me" end
    g_game.talk = function(text) sent[#sent + 1] = "talk " .. text end
    g_game.talkChannel = function(mode, id, text) sent[#sent + 1] = "channel " .. mode .. " " .. id .. " " .. text end
    g_game.talkPrivate = function(mode, to, text) sent[#sent + 1] = "private " .. mode .. " " .. to .. " " .. text end
    g_game.leaveChannel = function() end
    local ok, problem = pcall(function()
      expect(Console.send("  hello  ")).toBe(true)
      expect(Console.send("#y help")).toBe(true)
      expect(Console.send("#w quiet")).toBe(true)
      -- The player began the conversation: its tab comes forward.
      expect(Console.send("*Eve* are you there")).toBe(true)
      expect(Console.getCurrentTab().name).toBe("Eve")
      expect(Console.send("still here")).toBe(true)
      Console.addTab("Trade", 5)
      Console.selectTab("Trade")
      expect(Console.send("buying")).toBe(true)
      expect(Console.send("   ")).toBe(false)
    end)
    for name, fn in pairs(saved) do g_game[name] = fn end
    if not ok then error(problem, 0) end
    expect(sent).toEqual({
      "talk hello", "channel 3 0 help", "channel 2 0 quiet", "private 5 Eve are you there",
      "private 5 Eve still here", "channel 7 5 buying",
    })
    expect(Console.getTab("Eve").lines[2]).toContain("Me: still here")
    expect(Console.send("offline")).toBe(false)
  end)

  it("close every tab but the local chat and the server log, leaving a channel only when the player closes it", function()
    local calls = {}
    local saved = {}
    for _, name in ipairs({ "isOnline", "leaveChannel", "joinChannel", "openPrivateChannel" }) do saved[name] = g_game[name] end
    g_game.isOnline = function() return true end
    g_game.leaveChannel = function(id) calls[#calls + 1] = "leave " .. id end
    g_game.joinChannel = function(id) calls[#calls + 1] = "join " .. id end
    g_game.openPrivateChannel = function(name) calls[#calls + 1] = "private " .. name end
    local ok, problem = pcall(function()
      Console.onOpenChannel(5, "Trade")
      Console.onOpenChannel(9, "Help")
      Console.onOpenPrivateChannel("Eve")
      Console.onOpenChannel(11, "Own")
      -- name, how it is closed, whether it goes, what the game is asked
      local cases = {
        { "Local", "player", false, nil },
        { "Server Log", "player", false, nil },
        { "Trade", "player", true, "leave 5" },
        { "Eve", "player", true, nil },
        { "Help", "server", true, nil },
        { "Own", "key", true, "leave 11" },
        { "Nobody", "player", false, nil },
      }
      for _, case in ipairs(cases) do
        calls = {}
        local tab = Console.getTab(case[1])
        if case[2] == "server" then
          Console.onCloseChannel(tab.channelId)
        elseif case[2] == "key" then
          Console.selectTab(case[1])
          expect(Console.closeCurrentTab()).toBe(true)
        else
          expect(Console.removeTab(case[1])).toBe(case[3])
        end
        expect(Console.getTab(case[1]) == nil).toBe(case[3] or tab == nil)
        expect(calls).toEqual(case[4] and { case[4] } or {})
        -- Only the closable tabs have a close button.
        if tab and not case[3] then expect(tab.button:getChildById("closeButton")).toBeNil() end
      end
      expect(Console.getCurrentTab().name).toBe("Local")
      expect(Console.closeCurrentTab()).toBe(false)
      expect(Console.getTabNames()).toEqual({ "Local", "Server Log" })

      -- The channel list: Down and Return join the chosen channel; a typed
      -- name opens a private chat instead; nothing chosen keeps the dialog.
      calls = {}
      local window = ChannelList.show({ { 5, "Trade" }, { 7, "Help" } })
      expect(window:getChildById("channels"):getChildCount()).toBe(2)
      expect(ChannelList.selected()).toEqual({ 5, "Trade" })
      window.onKeyPress(window, Keys.Down, Modifiers.None)
      expect(ChannelList.selected()).toEqual({ 7, "Help" })
      window.onKeyPress(window, Keys.Down, Modifiers.None)
      expect(ChannelList.selected()).toEqual({ 7, "Help" })
      window.onKeyPress(window, Keys.Enter, Modifiers.None)
      expect(ChannelList.getWindow()).toBeNil()
      ChannelList.show({ { 5, "Trade" } }):getChildById("privateEdit"):setText("  Ann  ")
      expect(ChannelList.accept()).toBe(true)
      ChannelList.show({})
      expect(ChannelList.accept()).toBe(false)
      expect(ChannelList.getWindow()).never.toBeNil()
      ChannelList.getWindow().onKeyPress(ChannelList.getWindow(), Keys.Escape, Modifiers.None)
      expect(ChannelList.getWindow()).toBeNil()
      expect(calls).toEqual({ "join 7", "private Ann" })
      -- The server's list event opens the dialog.
      g_game.onChannelList({ { 3, "World" } })
      expect(ChannelList.getWindow():recursiveGetChildById("channel1"):getText()).toBe("World")
      ChannelList.close()
    end)
    for name, fn in pairs(saved) do g_game[name] = fn end
    if not ok then error(problem, 0) end
  end)

  it("set a battle row's widgets only when what they show changes", function()
    local creature = Creature.create()
    BattleList.show({ creature })
    local row = BattleList.getRows()[1]
    local calls = {}
    local function count(widget, method)
      local original = widget[method]
      widget[method] = function(...)
        calls[#calls + 1] = method
        return original(...)
      end
    end
    local bar = row:getChildById("health")
    count(row:getChildById("creature"), "setCreature")
    count(row:getChildById("name"), "setText")
    count(bar, "setWidth")
    count(bar, "setBackgroundColor")
    count(row, "setBorderWidth")
    count(row, "setBorderColor")
    BattleList.show({ creature })
    expect(calls).toEqual({})
    BattleList.show({ Creature.create() })
    expect(calls).toEqual({ "setCreature", "setText", "setWidth", "setBackgroundColor", "setBorderWidth", "setBorderColor" })
    BattleList.show({})
  end)

  it("fill the bars in proportion and never past their end", function()
    local cases = {
      { 50, 100, 100, 50 }, { 185, 185, 176, 176 }, { 1, 3, 100, 33 }, { 200, 100, 80, 80 },
      { 0, 100, 80, 0 }, { 10, 0, 80, 0 }, { -5, 10, 80, 0 }, { nil, nil, 80, 0 },
    }
    for _, case in ipairs(cases) do
      expect(SidePanel.fillWidth(case[1], case[2], case[3])).toBe(case[4])
    end
  end)

  it("list the nearest creatures first, without the player", function()
    local function creature(name, x, y, isPlayer)
      return {
        getName = function() return name end,
        getPosition = function() return { x = x, y = y, z = 7 } end,
        isLocalPlayer = function() return isPlayer == true end,
      }
    end
    local list = BattleList.order({
      creature("Wolf", 105, 100), creature("Me", 100, 100, true), creature("Rat", 101, 99),
      creature("Bat", 99, 101), creature("Orc", 100, 93),
    }, { x = 100, y = 100, z = 7 })
    local names = {}
    for i, c in ipairs(list) do names[i] = c:getName() end
    expect(names).toEqual({ "Bat", "Rat", "Wolf", "Orc" })
  end)

  it("decide what a click on the map does", function()
    local thing, creature, player = {}, { isLocalPlayer = function() return false end }, {}
    local me = { isLocalPlayer = function() return true end }
    local function tile(top) return {
      getTopLookThing = function() return thing end,
      getTopUseThing = function() return thing end,
      getTopCreature = function() return top end,
    } end
    local here = { x = 100, y = 100, z = 7 }
    local plain, withCreature = tile(nil), tile(creature)
    -- The last field: the classic one-click use; a right click opens the menu of the tile without it.
    local cases = {
      { plain, MouseButtons.Left, Modifiers.None, "walk", here, false },
      { plain, MouseButtons.Left, Modifiers.Shift, "look", thing, false },
      { plain, MouseButtons.Right, 0x11, "look", thing, false },
      { plain, MouseButtons.Right, Modifiers.None, "menu", plain, false },
      { withCreature, MouseButtons.Right, Modifiers.None, "menu", withCreature, false },
      { plain, MouseButtons.Right, 0x11, "look", thing, true },
      { plain, MouseButtons.Right, Modifiers.None, "use", thing, true },
      { withCreature, MouseButtons.Right, Modifiers.None, "attack", creature, true },
      { tile(me), MouseButtons.Right, Modifiers.None, "use", thing, true },
      { plain, MouseButtons.Middle, Modifiers.None, nil, nil, false },
    }
    for _, case in ipairs(cases) do
      local action, target = MapMouse.decide(case[1], here, case[2], case[3], player, case[6])
      expect(action).toBe(case[4])
      expect(target).toBe(case[5])
    end
    expect(MapMouse.dropPosition({ inventorySlot = 3 })).toEqual({ x = 65535, y = 3, z = 0 })
  end)

  it("take a recording's version from its name and only plain names", function()
    local cases = {
      { "demo-1100.rec", 1405, 1100 }, { "walk-1405", 1100, 1405 }, { "old-860.rec", 1405, 1405 },
      { "session.rec", 1100, 1100 }, { "x-1100.tar.rec", 1405, 1405 },
    }
    for _, case in ipairs(cases) do expect(Replays.versionOf(case[1], case[2])).toBe(case[3]) end
    for _, bad in ipairs({ "", "../x.rec", "a/b.rec", "c:x", "a\\b", "x\0y" }) do
      expect(Replays.isPlainName(bad)).toBe(false)
    end
    expect(Replays.isPlainName("demo-1100.rec")).toBe(true)
  end)

  it("smooth the map as the options say, from the start and at each apply that names a mode", function()
    local real, modes = UIMap.setAntiAliasingMode, {}
    UIMap.setAntiAliasingMode = function(map, mode)
      modes[#modes + 1] = mode
      real(map, mode)
    end
    local ok, problem = pcall(function()
      Settings.set("antiAliasingMode", 0)
      Settings.save()
      Modules.unload("client", "game", "entergame")
      Modules.load("client", "game", "entergame")
      expect(modes).toEqual({ 0 })
      local values = Options.current()
      values.antiAliasingMode = 2
      Options.apply(values)
      values.antiAliasingMode = nil
      Options.apply(values)
      expect(modes).toEqual({ 0, 2 })
    end)
    UIMap.setAntiAliasingMode = real
    Settings.set("antiAliasingMode", 1)
    Settings.save()
    if not ok then error(problem, 0) end
  end)
end)
