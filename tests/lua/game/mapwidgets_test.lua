-- The map and minimap widgets as scripts steer them: what a new one holds,
-- zoom steps at their limits, the shader switch's fade order, and values
-- from scripts at the edges of their types.

describe("UIMap", function()
  local map
  beforeEach(function() map = UIMap.create() end)
  afterEach(function() map:destroy() end)

  it("starts at zoom 11 between 3 and 513, keeping its aspect, with 15 by 11 tiles", function()
    expect(map:getClassName()).toBe("UIMap")
    expect(rawequal(map, UIMap.create())).toBe(false)
    expect(map:getZoom()).toBe(11)
    expect(map:getMaxZoomIn()).toBe(3)
    expect(map:getMaxZoomOut()).toBe(513)
    expect(map:isKeepAspectRatioEnabled()).toBe(true)
    expect(map:isLimitVisibleRangeEnabled()).toBe(false)
    expect(map:getVisibleDimension()).toEqual({ width = 15, height = 11 })
    expect(map:getParent()).toBeNil()
    expect(map:getSpectators(true)).toEqual({})
  end)

  it("zooms in from 11 by twos to its limit of 3, each step an odd visible height, then refuses", function()
    local heights = {}
    while map:zoomIn() do
      table.insert(heights, { map:getZoom(), map:getVisibleDimension().height })
    end
    expect(heights).toEqual({ { 9, 9 }, { 7, 7 }, { 5, 5 }, { 3, 3 } })
    expect(map:zoomIn()).toBe(false)
    expect(map:getZoom()).toBe(3)
  end)

  it("steps by one next to a limit, then refuses, raising onZoomChange only for a step", function()
    local changes = {}
    map.onZoomChange = function(self, zoom, old) table.insert(changes, { zoom, old }) end
    expect(map:setZoom(4)).toBe(false)
    expect(map:zoomIn()).toBe(true)
    expect(map:getZoom()).toBe(3)
    expect(map:zoomIn()).toBe(false)
    expect(map:getZoom()).toBe(3)
    map:setZoom(512)
    expect(map:zoomOut()).toBe(true)
    expect(map:getZoom()).toBe(513)
    expect(map:zoomOut()).toBe(false)
    expect(changes).toEqual({ { 3, 4 }, { 513, 512 } })
    expect(map:setZoom(1)).toBe(false)
    expect(map:getZoom()).toBe(3)
  end)

  it("leaves the zoom where it is when a limit moves past it, until the next zoom call", function()
    map:setZoom(5)
    map:setMaxZoomIn(10)
    expect(map:getZoom()).toBe(5)
    map:setZoom(5)
    expect(map:getZoom()).toBe(10)
  end)

  it("keeps an even or too small visible dimension out", function()
    map:setVisibleDimension({ width = 4, height = 5 })
    expect(map:getVisibleDimension()).toEqual({ width = 15, height = 11 })
    map:setVisibleDimension({ width = 1, height = 1 })
    expect(map:getVisibleDimension()).toEqual({ width = 15, height = 11 })
  end)

  it("takes the fade-out time before the fade-in time in setShader", function()
    for _, name in ipairs({ "map-a", "map-b", "map-c" }) do g_shaders.createShader(name, false) end
    waitTicks(1)
    map:setShader("map-a", 0, 0)
    waitTicks(1)
    expect(map:getShader() == g_shaders.getShader("map-a")).toBe(true)
    -- A fade-out delays the switch: the next shader waits.
    map:setShader("map-b", 5, 0)
    waitTicks(1)
    expect(map:isSwitchingShader()).toBe(true)
    expect(map:getNextShader() == g_shaders.getShader("map-b")).toBe(true)
    -- A fade-in alone switches at once.
    map:setShader("map-c", 0, 5)
    waitTicks(1)
    expect(map:isSwitchingShader()).toBe(false)
    expect(map:getShader() == g_shaders.getShader("map-c")).toBe(true)
    expect(map:getNextShader()).toBeNil()
    -- The widget's own shader is still UIWidget's.
    expect(UIWidget.setShader).never.toBe(UIMap.setShader)
    expect(UIWidget.getPosition(map)).toEqual({ x = 0, y = 0 })
  end)

  it("keeps limits and numbers from scripts inside their ranges", function()
    -- Held at the largest 16-bit limit: wrapping 70000 to 4464 would be a
    -- smaller zoom than the script asked for.
    map:setMaxZoomOut(70000)
    expect(map:getMaxZoomOut()).toBe(65535)
    map:setMaxZoomOut(-5)
    expect(map:getMaxZoomOut()).toBe(1)
    -- A lower limit above the upper one: the zoom stays between the two.
    map:setMaxZoomOut(513)
    map:setMaxZoomIn(600)
    expect(map:getMaxZoomIn()).toBe(600)
    expect(map:setZoom(11)).toBe(false)
    expect(map:getZoom()).toBe(513)
    expect(map:zoomIn()).toBe(false)
    expect(map:zoomOut()).toBe(false)
    map:setZoom(2 ^ 40)
    expect(map:getZoom()).toBe(513)
    map:setMinimumAmbientLight(0 / 0)
    expect(map:getMinimumAmbientLight()).toBe(0)
    map:setMinimumAmbientLight(1e30)
    map:setShadowFloorIntensity(-1e30)
    map:lockVisibleFloor(-1)
    map:lockVisibleFloor(2 ^ 40)
    map:setFloorViewMode(200)
    map:setFloorFading(70000)
    map:movePixels(2147483647, -2147483648)
    expect(map:getTilePoint({ x = 65535, y = 65535, z = 255 })).toEqual({ x = 0, y = 0 })
    expect(map:getTileRect({ x = 1, y = 1, z = 15 })).toEqual({ x = 0, y = 0, width = 0, height = 0 })
    expect(map:getPosition({ x = -5, y = -5 })).toBeNil()
    expect(map:getTile({ x = 10, y = 10 })).toBeNil()
  end)
end)

describe("UIMinimap", function()
  local minimap
  beforeEach(function() minimap = UIMinimap.create() end)
  afterEach(function() minimap:destroy() end)

  it("starts at zoom 0 of -5 to 5 at scale 1, without a camera, layout or modes", function()
    expect(minimap:getClassName()).toBe("UIMinimap")
    expect(minimap:getZoom()).toBe(0)
    expect(minimap:getMinZoom()).toBe(-5)
    expect(minimap:getMaxZoom()).toBe(5)
    expect(minimap:getScale()).toBe(1)
    expect(minimap:getCameraPosition()).toBeNil()
    expect(minimap:isSatelliteMode()).toBe(false)
    expect(minimap:isUseStaticMinimap()).toBe(false)
    expect(minimap:getFloorSeparatorOpacity()).toBe(1)
    expect(minimap:getLayout()).toBeNil()
  end)

  it("scales by two to the zoom, and wraps its zoom in 8 bits", function()
    local changes = {}
    minimap.onZoomChange = function(self, zoom, old) table.insert(changes, { zoom, old }) end
    expect(minimap:zoomIn()).toBe(true)
    expect(minimap:getScale()).toBe(2)
    expect(minimap:setZoom(-5)).toBe(true)
    expect(minimap:getScale()).toBe(1 / 32)
    expect(minimap:zoomOut()).toBe(false)
    expect(minimap:setZoom(-5)).toBe(true)
    expect(changes).toEqual({ { 1, 0 }, { -5, 1 } })

    minimap:setMaxZoom(127)
    expect(minimap:setZoom(127)).toBe(true)
    -- 127 + 1 is -128, below the minimum.
    expect(minimap:zoomIn()).toBe(false)
    expect(minimap:getZoom()).toBe(127)
    minimap:setMixZoom(-128)
    expect(minimap:getMinZoom()).toBe(-128)
    expect(minimap:zoomIn()).toBe(true)
    expect(minimap:getZoom()).toBe(-128)
    expect(minimap:getScale()).toBe(2 ^ -128)
    expect(minimap:zoomOut()).toBe(true)
    expect(minimap:getZoom()).toBe(127)
    expect(minimap:getScale()).toBe(2 ^ 127)
    -- A number past 8 bits keeps its low bits: 200 is -56.
    expect(minimap:setZoom(200)).toBe(true)
    expect(minimap:getZoom()).toBe(-56)
  end)

  it("moves its camera and raises the change only for a new position", function()
    local moves = 0
    minimap.onCameraPositionChange = function() moves = moves + 1 end
    minimap:setCameraPosition({ x = 100, y = 200, z = 7 })
    minimap:setCameraPosition({ x = 100, y = 200, z = 7 })
    expect(minimap:getCameraPosition()).toEqual({ x = 100, y = 200, z = 7 })
    expect(moves).toBe(1)
  end)

  it("keeps the floor-separator opacity within 0 and 1, no number being 0", function()
    for _, case in ipairs({ { 0.5, 0.5 }, { 5, 1 }, { -1, 0 }, { 0 / 0, 0 }, { math.huge, 1 } }) do
      minimap:setFloorSeparatorOpacity(case[1])
      expect(minimap:getFloorSeparatorOpacity()).toBe(case[2])
    end
  end)

  it("makes its map anchor layout when it is first drawn", function()
    g_ui.getRootWidget():addChild(minimap)
    minimap:setRect({ x = 0, y = 0, width = 64, height = 64 })
    minimap:setVisible(true)
    waitUntil(function() return minimap:getLayout() ~= nil end, 10, "no layout after drawing")
    expect(minimap:getLayout():getClassName()).toBe("UIMapAnchorLayout")
    expect(UIMapAnchorLayout.__baseName).toBe("UIAnchorLayout")
  end)
end)
