-- The game's registration as scripts meet it: its tables, the classes that
-- exist so far with their create functions, and the cast errors of its calls.
describe("the game registration", function()
  it("declares the game tables", function()
    for _, name in ipairs({ "g_things", "g_sprites", "g_spriteAppearances", "g_map", "g_game", "g_gameConfig", "g_client" }) do
      expect(type(_G[name])).toBe("table")
    end
  end)

  it("makes a new thing type of its own class on each create", function()
    local first, second = ThingType.create("surplus"), ThingType.create()
    expect(first:getClassName()).toBe("ThingType")
    expect(first == second).toBe(false)
    expect(ThingType.__baseName).toBe("LuaObject")
  end)

  it("names both types when an argument does not convert", function()
    expect(function() g_spriteAppearances.saveSpriteToFile("first", "/x.png") end)
      .toThrow("attempt to cast a 'string' lua value to 'int'")
  end)
end)
