-- The open containers in the right panel: a small window for each, with a
-- slot per place the container has, kept up to date from the container's
-- events. A right click uses the item in a slot (a container in it opens);
-- Shift and a left click looks at it; items are dragged between slots, the
-- inventory and the map.
Containers = {}

local panel
local windows = {} -- container id → window

function Containers.getWindow(id) return windows[id] end

function Containers.count()
  local count = 0
  for _ in pairs(windows) do count = count + 1 end
  return count
end

local function fill(container, window)
  local slots = window:getChildById("slots")
  slots:destroyChildren()
  local items = container:getItems()
  local capacity = math.max(container:getCapacity(), #items)
  for index = 1, capacity do
    local slot = g_ui.createWidget("ItemSlot", slots)
    slot.container = container
    slot.containerIndex = index - 1
    if items[index] then slot:setItem(items[index]) end
    MapMouse.bindItemWidget(slot)
  end
  window:getChildById("title"):setText(container:getName())
  -- Two rows of five show without a scroll bar; more rows grow the window.
  local rows = math.max(1, math.ceil(capacity / 5))
  window:setHeight(24 + rows * 36)
end

function Containers.onOpen(container)
  if not panel then return end
  local window = windows[container:getId()]
  if not window then
    window = g_ui.createWidget("ContainerWindow", panel)
    window:setId("container" .. container:getId())
    windows[container:getId()] = window
    window:getChildById("closeButton").onClick = function()
      g_game.close(container)
      return true
    end
  end
  window.container = container
  fill(container, window)
end

function Containers.onClose(container)
  local window = windows[container:getId()]
  if window then
    window:destroy()
    windows[container:getId()] = nil
  end
end

function Containers.onChange(container)
  local window = windows[container:getId()]
  if window then fill(container, window) end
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
