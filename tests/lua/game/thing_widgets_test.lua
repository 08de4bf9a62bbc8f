-- The item, effect, missile, sprite and creature widgets as scripts make and
-- steer them, with no thing data loaded (no item, effect or missile types).

local made = {}
local function make(className)
  local widget = _G[className].create()
  made[#made + 1] = widget
  return widget
end

afterEach(function()
  for _, widget in ipairs(made) do widget:destroy() end
  made = {}
end)

describe("create", function()
  it("makes a new widget of its class, without a parent, with its first values", function()
    local first = {
      UIItem = { isItemVisible = true, isVirtual = false, getItem = nil, getItemId = 0, getItemCount = 0,
                 getItemSubType = 0, getFlipDirection = 0, isDraggable = true },
      UIEffect = { isEffectVisible = true, isVirtual = false, getEffect = nil, getEffectId = 0, isDraggable = true },
      -- Without a missile or a creature the direction is the invalid one.
      UIMissile = { isMissileVisible = true, isVirtual = false, getMissile = nil, getMissileId = 0, getDirection = 8,
                    isDraggable = true },
      UISprite = { hasSprite = false, getSpriteId = 0, isDraggable = false },
      UICreature = { isCentered = true, getCreatureSize = 0, getCreature = nil, getDirection = 8, isDraggable = false },
    }
    for className, values in pairs(first) do
      local a, b = make(className), make(className)
      expect(a:getClassName()).toBe(className)
      expect(rawequal(a, b)).toBe(false)
      expect(a:getParent()).toBeNil()
      for getter, value in pairs(values) do
        if a[getter](a) ~= value then fail(className .. ":" .. getter .. " answered " .. tostring(a[getter](a))) end
      end
      -- The getters that answer nil are not keys of the table above.
      for _, getter in ipairs({ "getItem", "getEffect", "getMissile", "getCreature" }) do
        if a[getter] then expect(a[getter](a)).toBeNil() end
      end
    end
  end)
end)

describe("UIItem", function()
  it("raises onItemChange once for each set and clear, with or without an item", function()
    local slot = make("UIItem")
    local changes = 0
    slot.onItemChange = function() changes = changes + 1 end
    slot:clearItem()
    expect(changes).toBe(1)
    slot:setItemId(3031)
    slot:setItemCount(4)
    slot:clearItem()
    expect(changes).toBe(4)
    expect(slot:getItem()).toBeNil()
  end)

  it("shows the very item it is given, and no item for an object of another class", function()
    local slot = make("UIItem")
    local item = Item.create(0)
    slot:setItem(item)
    expect(slot:getItem() == item).toBe(true)
    item:setCount(7)
    expect(slot:getItemCountOrSubType()).toBe(7)
    slot:setItem(Effect.create())
    expect(slot:getItem()).toBeNil()
    slot:setItem(nil)
    expect(slot:getItem()).toBeNil()
  end)

  it("keeps to its ranges at the edges of the numbers", function()
    local slot = make("UIItem")
    slot:setItemId(1)
    expect(slot:getItem()).never.toBeNil()
    -- No such item type: the item stays of id 0 rather than wrapping to 65535.
    for _, id in ipairs({ -1, 65535, 65536, 2 ^ 31 - 1, -2 ^ 31, 2 ^ 40 }) do
      slot:setItemId(id)
      expect(slot:getItemId()).toBe(0)
    end
    slot:setItemCount(-1)
    slot:setDisplayCount(-2 ^ 31)
    -- An 8-bit flip direction keeps the number's low 8 bits.
    for _, case in ipairs({ { 300, 44 }, { -1, 255 }, { 0 / 0, 0 }, { math.huge, 0 } }) do
      slot:setFlipDirection(case[1])
      expect(slot:getFlipDirection()).toBe(case[2])
    end
    slot:setVirtual(true)
    expect(slot:isVirtual()).toBe(true)
    waitTicks(1)
  end)
end)

describe("UIEffect and UIMissile", function()
  it("make their thing from an id and drop it when cleared", function()
    local effect, missile = make("UIEffect"), make("UIMissile")
    effect:setEffectId(5)
    missile:setMissileId(-1)
    -- Made, but of id 0: no effect or missile types are loaded.
    expect(effect:getEffect()).never.toBeNil()
    expect(effect:getEffectId()).toBe(0)
    expect(missile:getMissile()).never.toBeNil()
    expect(missile:getMissileId()).toBe(0)
    -- A missile made from an id faces South.
    expect(missile:getDirection()).toBe(2)
    effect:clearEffect()
    missile:clearMissile()
    expect(effect:getEffect()).toBeNil()
    expect(missile:getMissile()).toBeNil()
  end)

  it("show the very thing they are given", function()
    local effect, missile = make("UIEffect"), make("UIMissile")
    local shown = Missile.create()
    missile:setMissile(shown)
    missile:setDirection(1)
    expect(missile:getMissile() == shown).toBe(true)
    expect(missile:getDirection()).toBe(1)
    effect:setEffect(shown)
    expect(effect:getEffect()).toBeNil()
    expect(function() missile:setDirection("north") end).toThrow("attempt to cast a 'string' lua value to")
    expect(missile:getDirection()).toBe(1)
  end)

  it("answer for their own class only", function()
    local item = make("UIItem")
    item:setVirtual(true)
    expect(UIEffect.isVirtual(item)).toBe(false)
    UIEffect.setVirtual(item, false)
    expect(item:isVirtual()).toBe(true)
    -- A value that is no object at all is refused in the widget's own name.
    expect(function() UIEffect.setEffectId(7, 1) end).toThrow("'class std::shared_ptr<class UIEffect>'")
    expect(function() UIMissile.getDirection("x") end).toThrow("'class std::shared_ptr<class UIMissile>'")
  end)
end)

describe("UISprite", function()
  it("keeps no sprite while no sprite files are loaded", function()
    local sprite = make("UISprite")
    for _, id in ipairs({ 5, -1, 70000 }) do
      sprite:setSpriteId(id)
      expect(sprite:getSpriteId()).toBe(0)
      expect(sprite:hasSprite()).toBe(false)
    end
    sprite:setSpriteColor({ r = 255, g = 0, b = 0, a = 255 }, "surplus")
    sprite:setSpriteColor("#00ff0080")
    sprite:clearSprite()
    expect(sprite:hasSprite()).toBe(false)
  end)
end)

describe("UICreature", function()
  it("makes a creature of an outfit, facing South, and turns it", function()
    local widget = make("UICreature")
    widget:setOutfit({ type = 128, head = 78, body = 69, legs = 58, feet = 76 })
    -- Made even though no outfit type is loaded to draw it with.
    expect(widget:getCreature()).never.toBeNil()
    expect(widget:getDirection()).toBe(2)
    widget:setDirection(1)
    expect(widget:getDirection()).toBe(1)
    -- 8 and above name no direction: the creature keeps its own.
    widget:setDirection(200)
    expect(widget:getDirection()).toBe(1)
    expect(function() widget:setOutfit("not an outfit") end).toThrow("attempt to cast a 'string' lua value to")
  end)

  it("shows the creature it is given, and none for an object of another class", function()
    local widget = make("UICreature")
    local creature = Creature.create()
    widget:setCreature(creature)
    expect(widget:getCreature() == creature).toBe(true)
    widget:setCreature(make("UISprite"))
    expect(widget:getCreature()).toBeNil()
    widget:setCenter()
    expect(widget:isCentered()).toBe(false)
  end)

  it("sizes itself by the low 8 bits of the size", function()
    local widget = make("UICreature")
    for _, case in ipairs({ { 64, 64 }, { 300, 44 }, { -1, 255 } }) do
      widget:setCreatureSize(case[1])
      expect(widget:getCreatureSize()).toBe(case[2])
      expect(widget:getWidth()).toBe(case[2])
      expect(widget:getHeight()).toBe(case[2])
    end
  end)
end)

describe("the five widgets", function()
  it("draw in the window with the extremes set", function()
    local root = g_ui.getRootWidget()
    local item, effect, missile, sprite, creature = make("UIItem"), make("UIEffect"), make("UIMissile"), make("UISprite"), make("UICreature")
    item:setItemId(-1)
    item:setItemCount(2 ^ 31 - 1)
    item:setDisplayCount(-1)
    item:setShowDuration(true)
    item:setShowCharges(true)
    item:setFlipDirection(255)
    effect:setEffectId(2 ^ 31 - 1)
    missile:setMissileId(1)
    missile:setDirection(255)
    sprite:setSpriteId(-1)
    sprite:setSpriteColor({ r = 0 / 0, g = math.huge, b = -1, a = 1e300 })
    creature:setOutfit({ type = 65535, head = 255, body = 255, legs = 255, feet = 255 })
    creature:setDirection(255)
    creature:setCreatureSize(255)
    for i, widget in ipairs({ item, effect, missile, sprite, creature }) do
      root:addChild(widget)
      if widget ~= creature then widget:setRect({ x = 40 * i, y = 10, width = 32, height = 32 }) end
    end
    waitTicks(2)
    expect(creature:getCreatureSize()).toBe(255)
  end)
end)
