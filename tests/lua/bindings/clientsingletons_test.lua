-- g_client, the registries of attached effects and paperdolls, the game
-- protocol class and the local player's walk rows, as scripts use them.

test("g_client's alpha setters take any number and answer nothing", function()
  local setters = { "setEffectAlpha", "setOwnSpellEffectAlpha", "setOtherPlayerSpellEffectAlpha",
                    "setCreatureSpellEffectAlpha", "setBossAreaCreatureEffectAlpha", "setMissileAlpha" }
  for _, name in ipairs(setters) do
    expect(select("#", g_client[name](1.5))).toBe(0)
    expect(select("#", g_client[name](-0.5))).toBe(0)
    g_client[name](1.0)
  end
end)

describe("the registries", function()
  afterEach(function()
    g_attachedEffects.clear()
    g_paperdolls.clear()
  end)

  it("g_attachedEffects hands out copies and forgets what is removed or cleared", function()
    local aura = g_attachedEffects.registerByThing(1, "aura", 0, 2)
    expect(aura:getId()).toBe(1)
    expect(g_attachedEffects.registerByThing(1, "again", 0, 2)).toBeNil()
    expect(g_attachedEffects.registerByImage(3, "picture", "/no-such-image", false)).toBeNil()

    local copy = g_attachedEffects.getById(1)
    expect(copy:getId()).toBe(1)
    expect(rawequal(copy, aura)).toBe(false)
    copy:setDuration(900)
    expect(g_attachedEffects.getById(1):getDuration()).toBe(aura:getDuration())

    g_attachedEffects.registerByThing(2, "glow", 0, 2)
    g_attachedEffects.remove(999)
    expect(g_attachedEffects.getById(2)).never.toBeNil()
    g_attachedEffects.remove(1)
    local log = captureLogText(function() expect(g_attachedEffects.getById(1)).toBeNil() end)
    expect(log).toContain("AttachedEffectManager::getById(1): not found.")
    -- What a script holds outlives the registry's entry.
    expect(aura:getId()).toBe(1)

    g_attachedEffects.clear()
    expect(g_attachedEffects.getById(2)).toBeNil()
    expect(g_attachedEffects.registerByThing(2, "glow", 0, 2)).never.toBeNil()
  end)

  it("g_paperdolls shares its paperdolls and forgets what is removed or cleared", function()
    local doll = g_paperdolls.register(1, 0)
    expect(doll:getClassName()).toBe("Paperdoll")
    expect(g_paperdolls.register(1, 0)).toBeNil()
    expect(g_paperdolls.getById(1) == doll).toBe(true)

    g_paperdolls.register(2, 0)
    g_paperdolls.remove(999)
    g_paperdolls.remove(1)
    local log = captureLogText(function() expect(g_paperdolls.getById(1)).toBeNil() end)
    expect(log).toContain("PaperdollManager::getById(1): not found.")
    expect(g_paperdolls.getById(2)).never.toBeNil()

    g_paperdolls.clear()
    expect(g_paperdolls.getById(2)).toBeNil()
    expect(g_paperdolls.register(1, 0)).never.toBeNil()
  end)
end)

describe("ProtocolGame", function()
  it("makes a new unconnected protocol below Protocol on each create", function()
    local first, second = ProtocolGame.create(), ProtocolGame.create("surplus")
    expect(first:getClassName()).toBe("ProtocolGame")
    expect(ProtocolGame.__baseName).toBe("Protocol")
    expect(rawequal(first, second)).toBe(false)
    expect(first:isConnected()).toBe(false)
  end)

  it("sends no extended opcode before the server enables them", function()
    local protocol = ProtocolGame.create()
    -- The opcode is 8 bits: 263 is 7.
    local log = captureLogText(function() protocol:sendExtendedOpcode(263, "hello") end)
    expect(log).toContain("Unable to send extended opcode 7, extended opcodes are not enabled")
    expect(function() protocol:sendExtendedOpcode({}, "hello") end).toThrow("attempt to cast a 'table' lua value to 'unsigned char'")
  end)
end)

test("the local player's walk rows and the creature's icons check their object", function()
  -- Each row's arguments and the default it answers for a missing object.
  local rows = {
    { "unlockWalk", {}, nil }, { "canWalk", { true }, false }, { "preWalk", { 1 }, nil },
    { "isAutoWalking", {}, false }, { "stopAutoWalk", {}, nil }, { "autoWalk", { { x = 1, y = 1, z = 7 }, false }, false },
  }
  local creature = Creature.create()
  local log = captureLogText(function()
    for _, row in ipairs(rows) do
      local name, args, default = row[1], row[2], row[3]
      expect(LocalPlayer[name](nil, unpack(args))).toBe(default)
      expect(LocalPlayer[name](creature, unpack(args))).toBe(default)
    end
  end)
  local _, warnings = log:gsub("member function call skipped because the passed object is nil", "")
  expect(warnings).toBe(12)
  expect(creature:getIcons()).toEqual({})
  expect(Creature.getIcons(nil)).toEqual({})
end)
