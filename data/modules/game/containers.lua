-- The open containers in the right panel: a small window for each, with a
-- slot per place the container has, kept up to date from the container's
-- events. A container opened from a slot gets a window of its own; a window
-- whose container lies in another has an "up" button, which shows that one
-- in its place. Shift and a left click looks at an item; items are dragged
-- between slots, the inventory and the map.
Containers = {}

local panel
local windows = {} -- container id → window

function Containers.getWindow(id) return windows[id] end

function Containers.count()
  local count = 0
  for _ in pairs(windows) do count = count + 1 end
  return count
end

-- The window keeps its slot widgets from one fill to the next: a change of
-- an item, or a container opened again in the same window, makes only the
-- slots it lacks and destroys only the ones past the new capacity.
local function fill(container, window)
  local slots = window:getChildById("slots")
  local items = container:getItems()
  local capacity = math.max(container:getCapacity(), #items)
  local count = slots:getChildCount()
  for index = count, capacity + 1, -1 do slots:getChildByIndex(index):destroy() end
  for _ = count + 1, capacity do MapMouse.bindItemWidget(g_ui.createWidget("ItemSlot", slots)) end
  for index = 1, capacity do
    local slot = slots:getChildByIndex(index)
    slot.container = container
    slot.containerIndex = index - 1
    if items[index] then slot:setItem(items[index]) else slot:clearItem() end
  end
  window:getChildById("title"):setText(container:getName())
  window:getChildById("upButton"):setVisible(container:hasParent())
  -- Two rows of five show without a scroll bar; more rows grow the window.
  local rows = math.max(1, math.ceil(capacity / 5))
  window:setHeight(24 + rows * 36)
end

-- A container opened with the id of one that is open takes over its window;
-- the game then closes the one it replaces, which leaves that window alone.
function Containers.onOpen(container)
  if not panel then return end
  local id = container:getId()
  local window = windows[id]
  if not window then
    window = g_ui.createWidget("ContainerWindow", panel)
    window:setId("container" .. id)
    windows[id] = window
    window:getChildById("closeButton").onClick = function()
      g_game.close(window.container)
      return true
    end
    window:getChildById("upButton").onClick = function()
      if not GameScreen.refuseInReplay() then g_game.openParent(window.container) end
      return true
    end
  end
  window.container = container
  fill(container, window)
end

function Containers.onClose(container)
  local id = container:getId()
  local window = windows[id]
  if window and window.container == container then
    window:destroy()
    windows[id] = nil
  end
end

function Containers.onChange(container)
  local window = windows[container:getId()]
  if window and window.container == container then fill(container, window) end
end

local events = {
  onOpen = Containers.onOpen,
  onClose = Containers.onClose,
  onAddItem = Containers.onChange,
  onRemoveItem = Containers.onChange,
  onUpdateItem = Containers.onChange,
  onSizeChange = Containers.onChange,
}

function Containers.clear()
  for id, window in pairs(windows) do window:destroy() end
  windows = {}
end

function Containers.init(containersPanel)
  panel = containersPanel
  for name, handler in pairs(events) do Container[name] = handler end
end

function Containers.terminate()
  for name in pairs(events) do Container[name] = nil end
  Containers.clear()
  panel = nil
end
