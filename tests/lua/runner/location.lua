-- Where in a test file something happened: the stack is walked past the
-- runner's own frames, so a failure names the line the author wrote.
local location = {}

local RunnerPrefix = "@/runner/"

-- A chunk name "@/app/app_test.lua" as the path below the repository root.
function location.display(source)
  if source:sub(1, 1) == "@" then
    return "tests/lua" .. source:sub(2)
  end
  return source
end

local function isRunnerFrame(info)
  return info.source:sub(1, #RunnerPrefix) == RunnerPrefix
end

-- The frames of the current stack from the innermost out, runner frames left out.
function location.frames()
  local frames = {}
  local level = 1
  while true do
    local info = debug.getinfo(level, "Sln")
    if not info then
      break
    end
    if not isRunnerFrame(info) then
      table.insert(frames, info)
    end
    level = level + 1
  end
  return frames
end

-- The frame to blame: the first one in the test file, else the first Lua frame
-- outside the runner (a shared helper), else nil.
function location.blame(frames, testSource)
  local fallback
  for _, info in ipairs(frames) do
    if info.source == testSource then
      return info
    end
    if not fallback and info.what ~= "C" and info.currentline > 0 then
      fallback = info
    end
  end
  return fallback
end

function location.text(info)
  return location.display(info.source) .. ":" .. info.currentline
end

return location
