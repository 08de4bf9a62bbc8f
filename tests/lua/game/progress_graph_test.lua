-- The progress rectangle and the graph widget as scripts make and drive them.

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

describe("UIProgressRect", function()
  it("is made stopped at 0 percent, with no duration", function()
    local a, b = make("UIProgressRect"), make("UIProgressRect")
    expect(rawequal(a, b)).toBe(false)
    expect(a:getClassName()).toBe("UIProgressRect")
    expect(a:getParent()).toBeNil()
    expect(a:getPercent()).toBe(0)
    expect(a:getDuration()).toBe(0)
    expect(a:getTimeElapsed()).toBe(0)
    expect(a:isPercentReverse()).toBe(false)
  end)

  it("keeps the percent within 0 to 100, and a value that is no number at 0", function()
    local progress = make("UIProgressRect")
    for _, case in ipairs({ { 42.5, 42.5 }, { 150, 100 }, { -3, 0 }, { math.huge, 100 }, { -math.huge, 0 }, { 0 / 0, 0 } }) do
      progress:setPercent(case[1])
      expect(progress:getPercent()).toBe(case[2])
    end
    expect(progress:getPercent(1, 2, 3)).toBe(0)
  end)

  it("runs over its duration with updates and one finish", function()
    local progress = make("UIProgressRect")
    local updates, finishes = {}, 0
    progress.onProgressUpdate = function(_, percent, remaining, elapsed) updates[#updates + 1] = { percent, remaining, elapsed } end
    progress.onProgressFinish = function() finishes = finishes + 1 end
    progress:setDuration(300)
    progress:start()
    waitUntil(function() return finishes > 0 end, 10, "the run did not finish")
    waitTicks(1)
    expect(finishes).toBe(1)
    expect(#updates).toBeGreaterThan(1)
    expect(updates[1]).toEqual({ 0, 300, 0 })
    expect(updates[#updates]).toEqual({ 100, 0, 300 })
    expect(progress:getTimeElapsed()).toBe(300)
  end)

  it("takes the low 32 bits of a duration and stops without a report", function()
    local progress = make("UIProgressRect")
    progress:setDuration(-1)
    expect(progress:getDuration()).toBe(4294967295)
    progress:setDuration(2 ^ 32 + 5)
    expect(progress:getDuration()).toBe(5)
    progress:setDuration(0 / 0)
    expect(progress:getDuration()).toBe(0)
    progress:setDuration(1000000)
    progress:start()
    progress:stop()
    expect(progress:getTimeElapsed()).toBe(0)
  end)
end)

describe("UIGraph", function()
  it("is made without graphs and counts the ones it makes from 1", function()
    local graph = make("UIGraph")
    expect(graph:getClassName()).toBe("UIGraph")
    expect(graph:getGraphsCount()).toBe(0)
    expect(graph:createGraph()).toBe(1)
    expect(graph:createGraph()).toBe(2)
    expect(graph:getGraphsCount()).toBe(2)
    graph:clear()
    expect(graph:getGraphsCount()).toBe(0)
  end)

  it("tells how to make a graph when a value goes to one that is not there", function()
    local graph = make("UIGraph")
    graph:setId("ping")
    local logged = captureLogText(function() graph:addValue(1, 50) end)
    expect(logged).toContain("[UIGraph::addValue (ping)] Graph of index 1 out of bounds. Use:\n" ..
      "    if graph:getGraphsCount() == 0 then\n" ..
      "        graph:createGraph()\n" ..
      "        graph:setLineWidth(1, 1)\n" ..
      "        graph:setLineColor(1, \"#FF0000\")\n" ..
      "    end\n" ..
      "    graph:addValue(1,value)")
    logged = captureLogText(function() graph:setLineColor(0, "red") end)
    expect(logged).toContain("[UIGraph::setLineColor (ping)] Graph of index 0 out of bounds.")
  end)

  it("refuses indexes that are no unsigned whole number and takes extreme values", function()
    local graph = make("UIGraph")
    graph:createGraph()
    for _, index in ipairs({ -1, 2 ^ 64, 0.5, 0 / 0 }) do
      expect(function() graph:addValue(index, 1) end).toThrow("attempt to cast a 'number' lua value to 'unsigned __int64'")
    end
    graph:setCapacity(-1)
    for i = 1, 50 do graph:addValue(1, i % 2 == 0 and 2 ^ 31 - 1 or -2 ^ 31, i % 3 == 0) end
    graph:setCapacity(0)
    graph:addValue(1, 0 / 0)
    graph:setLineWidth(1, -2 ^ 31)
    graph:setTitle(string.rep("x", 10000))
    graph:setRect({ x = 0, y = 0, width = 200, height = 100 })
    g_ui.getRootWidget():addChild(graph)
    waitTicks(1)
    expect(graph:getGraphsCount()).toBe(1)
  end)
end)
