-- Text edits as scripts and players use them: made from markup, typed into
-- from the X server, copied to the window's clipboard.

local function makeEdit(markup)
  local edit = g_ui.loadUIFromString(markup or "UITextEdit\n  id: edit\n", g_ui.getRootWidget())
  edit:setRect({ x = 20, y = 20, width = 200, height = 24 })
  return edit
end

describe("a text edit", function()
  local edit
  afterEach(function()
    if edit then edit:destroy() end
    edit = nil
  end)

  it("takes what a player types while it has the focus", function()
    local title = "textedit-test-" .. g_platform.getProcessId()
    g_window.setTitle(title)
    edit = makeEdit()
    edit:focus()
    local changes = 0
    edit.onTextChange = function() changes = changes + 1 end
    expect(g_platform.spawnProcess("xdotool", { "search", "--sync", "--name", title,
      "mousemove", "--window", "%1", "60", "30", "windowfocus", "--sync", "%1",
      "type", "--delay", "40", "hi there" })).toBe(true)
    waitUntil(function() return edit:getText() == "hi there" end, 20, "the typed text never reached the edit")
    expect(edit:getCursorPos()).toBe(8)
    expect(changes).toBe(8)
  end)

  it("reads its style tags from markup", function()
    edit = makeEdit("UITextEdit\n  id: edit\n  text: hello\n  max-length: 7\n  multiline: true\n  editable: true\n  selection: 1 3\n")
    expect(edit:getText()).toBe("hello")
    expect(edit:getMaxLength()).toBe(7)
    expect(edit:isMultiline()).toBe(true)
    expect(edit:getCursorPos()).toBe(5)
    expect(edit:getSelection()).toBe("el")
    edit:clearSelection()
    edit:appendText("abc")
    expect(edit:getText()).toBe("hello")
    edit:appendText("\nx")
    expect(edit:getText()).toBe("hello\nx")
  end)

  it("copies a selection to the window's clipboard, but never a hidden text", function()
    edit = makeEdit()
    edit:setText("secret words")
    edit:setSelection(7, 12)
    g_window.setClipboardText("before")
    expect(edit:copy()).toBe("words")
    expect(g_window.getClipboardText()).toBe("words")

    edit:setTextHidden(true)
    expect(edit:getDisplayedText()).toBe(string.rep("*", 12))
    edit:selectAll()
    g_window.setClipboardText("before")
    expect(edit:copy()).toBe("")
    expect(edit:cut()).toBe("")
    expect(g_window.getClipboardText()).toBe("before")
    expect(edit:getText()).toBe("secret words")
  end)

  it("pastes over the selection and cuts it away", function()
    edit = makeEdit()
    edit:setText("one two")
    edit:setSelection(0, 3)
    edit:paste("1")
    expect(edit:getText()).toBe("1 two")
    expect(edit:getCursorPos()).toBe(1)
    edit:setSelection(2, 5)
    expect(edit:cut()).toBe("two")
    expect(edit:getText()).toBe("1 ")
    expect(edit:hasSelection()).toBe(false)
  end)
end)
