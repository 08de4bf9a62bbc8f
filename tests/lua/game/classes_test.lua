-- The game object classes as scripts meet them: their class tree, their
-- create functions and the calls that check what they are given.

describe("the game class tree", function()
  local function chain(name)
    local names = {}
    while name and name ~= "" do
      table.insert(names, name)
      if name == "LuaObject" then break end
      name = _G[name].__baseName
    end
    return table.concat(names, " < ")
  end

  it("runs from each class up to LuaObject", function()
    expect(chain("LocalPlayer")).toBe("LocalPlayer < Player < Creature < Thing < AttachableObject < LuaObject")
    expect(chain("Item")).toBe("Item < Thing < AttachableObject < LuaObject")
    expect(chain("Container")).toBe("Container < LuaObject")
    expect(chain("AttachedEffect")).toBe("AttachedEffect < LuaObject")
    expect(chain("AnimatedText")).toBe("AnimatedText < LuaObject")
  end)

  it("lets a derived class find its bases' functions", function()
    expect(Npc.getId).toBe(Creature.getId)
    expect(Monster.isItem).toBe(Thing.isItem)
    expect(LocalPlayer.attachEffect).toBe(AttachableObject.attachEffect)
    expect(Item.getId).never.toBe(Thing.getId)
  end)
end)

describe("create", function()
  local classes = { "Creature", "ThingType", "Effect", "Missile", "StaticText" }

  it("gives a new object of its class without a parent each time", function()
    for _, name in ipairs(classes) do
      local a, b = _G[name].create(), _G[name].create("surplus")
      expect(a:getClassName()).toBe(name)
      expect(b:getClassName()).toBe(name)
      expect(rawequal(a, b)).toBe(false)
      expect(a == b).toBe(false)
    end
    for _, name in ipairs({ "Creature", "Effect", "Missile" }) do
      expect(_G[name].create():getParentContainer()).toBeNil()
    end
  end)

  -- Ids beyond 16 bits make id 0 too, with types loaded or not: wrapping
  -- 65536 + n round to n would make another item than the one asked for.
  it("makes items of id 0 while no item types are loaded", function()
    for _, id in ipairs({ 0, 1, 100, 65535, 65536, 65537, -1 }) do
      local item = Item.create(id)
      expect(item:getClassName()).toBe("Item")
      expect(item:getId()).toBe(0)
    end
  end)

  it("answers nil for an attached effect of an unknown thing", function()
    expect(AttachedEffect.create(60000, 2)).toBeNil()
  end)
end)

describe("a member call", function()
  it("on an object of another class warns and answers the default", function()
    local item = Item.create(0)
    expect(Creature.getId(item)).toBe(0)
    expect(Creature.getName(item)).toBe("")
    expect(Creature.getNameShader(item)).toBe("")
  end)

  it("keeps the name shader of a creature", function()
    local creature = Creature.create()
    expect(creature:getNameShader()).toBe("")
    creature:setNameShader("outline")
    expect(creature:getNameShader()).toBe("outline")
    expect(select("#", Creature.getNameShader(nil))).toBe(1)
    expect(select("#", Creature.setNameShader(nil, "x"))).toBe(0)
  end)
end)
