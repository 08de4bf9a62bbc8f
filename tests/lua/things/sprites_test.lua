-- g_sprites loads a sprite file the script names and tells the scripts.
local function u16(v) return string.char(v % 256, math.floor(v / 256) % 256) end
local function u32(v) return u16(v % 65536) .. u16(math.floor(v / 65536)) end

-- Signature, a 16-bit count of one sprite, its address, then its record:
-- three skipped bytes, the pixel data size and one run of two red pixels.
local function spriteFile()
  local runs = u16(3) .. u16(2) .. string.char(255, 0, 0, 255, 0, 0)
  return u32(0x01020304) .. u16(1) .. u32(10) .. string.char(0, 0, 0) .. u16(#runs) .. runs
end

describe("g_sprites", function()
  local loaded
  beforeEach(function()
    loaded = {}
    g_sprites.onLoadSpr = function(path) table.insert(loaded, path) end
  end)
  afterEach(function()
    g_sprites.onLoadSpr = nil
    g_sprites.unload()
  end)

  it("answers false without a message when neither file exists", function()
    expect(g_sprites.loadSpr("/no-such-sprites")).toBe(false)
    expect(g_sprites.isLoaded()).toBe(false)
    expect(#loaded).toBe(0)
  end)

  it("loads a sprite file and raises onLoadSpr with its path", function()
    expect(g_resources.writeFileContents("/luasprites.spr", spriteFile())).toBe(true)
    expect(g_sprites.loadSpr("/luasprites")).toBe(true)
    expect(g_sprites.isLoaded()).toBe(true)
    expect(g_sprites.getSprSignature()).toBe(0x01020304)
    expect(g_sprites.getSpritesCount()).toBe(1)
    expect(loaded).toEqual({ "/luasprites.spr" })

    -- Unloading closes the file, so nothing asks it for sprites afterwards.
    g_sprites.unload()
    expect(g_sprites.getSpritesCount()).toBe(0)
    expect(g_sprites.getSprSignature()).toBe(0)
    expect(g_sprites.isLoaded()).toBe(false)
  end)
end)

test("g_spriteAppearances saves nothing for a sprite no sheet holds", function()
  g_spriteAppearances.saveSpriteToFile(5, "/no-sheet-sprite.png")
  g_spriteAppearances.saveSheetToFileBySprite(5, "/no-sheet.png")
  expect(g_resources.fileExists("/no-sheet-sprite.png")).toBe(false)
  expect(g_resources.fileExists("/no-sheet.png")).toBe(false)
end)
