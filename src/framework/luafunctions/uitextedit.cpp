#include <string>

#include <framework/luaengine/luabinder.h>
#include <framework/luaengine/luainterface.h>
#include <framework/luaengine/luatypetext.h>
#include <framework/luafunctions/frameworkbindings.h>
#include <framework/ui/uiluavalues.h>
#include <framework/ui/uitextedit.h>

BRISQUEL_LUA_CLASS_TEXT(UITextEdit);

// The text edit class: cursor, selection, editing and its properties.
void luafunctions::registerUiTextEdit()
{
    using luabinder::make_callable_binding;
    using luabinder::make_member_binding;
    using UITextEditPtr = std::shared_ptr<UITextEdit>;

    g_lua.registerClass<UITextEdit, UIWidget>();
    g_lua.registerClassStatic<UITextEdit>("create", make_callable_binding([] { return std::make_shared<UITextEdit>(); }));
    const auto method = [](std::string_view name, const LuaCppFunction& function) { g_lua.registerClassMethod<UITextEdit>(name, function); };

    // The text and its font: the widget's own.
    method("setText", make_member_binding(&UITextEdit::setText));
    method("getText", make_member_binding(&UITextEdit::getText));
    method("setFont", make_member_binding(&UITextEdit::setFont));

    // Cursor and selection.
    method("setCursorPos", make_callable_binding([](const UITextEditPtr& edit, int pos, bool focusCursor) {
               if (edit)
                   edit->setCursorPos(pos, focusCursor);
           }));
    method("getCursorPos", make_member_binding(&UITextEdit::getCursorPos));
    method("setSelection", make_member_binding(&UITextEdit::setSelection));
    method("getSelectionStart", make_member_binding(&UITextEdit::getSelectionStart));
    method("getSelectionEnd", make_member_binding(&UITextEdit::getSelectionEnd));
    method("hasSelection", make_member_binding(&UITextEdit::hasSelection));
    method("getSelection", make_member_binding(&UITextEdit::getSelection));
    method("selectAll", make_member_binding(&UITextEdit::selectAll));
    method("clearSelection", make_member_binding(&UITextEdit::clearSelection));
    method("moveCursorHorizontally", make_member_binding(&UITextEdit::moveCursorHorizontally));
    method("moveCursorVertically", make_member_binding(&UITextEdit::moveCursorVertically));
    method("getTextPos", make_member_binding(&UITextEdit::getTextPos));

    // Editing.
    method("appendText", make_callable_binding([](const UITextEditPtr& edit, const std::string& text) {
               if (edit)
                   edit->appendText(text);
           }));
    method("paste", make_callable_binding([](const UITextEditPtr& edit, const std::string& text) {
               if (edit)
                   edit->paste(text);
           }));
    method("removeCharacter", make_member_binding(&UITextEdit::removeCharacter));
    method("del", make_member_binding(&UITextEdit::del));
    method("copy", make_member_binding(&UITextEdit::copy));
    method("cut", make_member_binding(&UITextEdit::cut));
    method("blinkCursor", make_member_binding(&UITextEdit::blinkCursor));
    method("wrapText", make_member_binding(&UITextEdit::wrapText));

    // Properties.
    method("setCursorVisible", make_member_binding(&UITextEdit::setCursorVisible));
    method("setChangeCursorImage", make_member_binding(&UITextEdit::setChangeCursorImage));
    method("setShiftNavigation", make_member_binding(&UITextEdit::setShiftNavigation));
    method("setMultiline", make_member_binding(&UITextEdit::setMultiline));
    method("setEditable", make_member_binding(&UITextEdit::setEditable));
    method("setSelectable", make_member_binding(&UITextEdit::setSelectable));
    method("setTextHidden", make_member_binding(&UITextEdit::setTextHidden));
    method("setValidCharacters", make_callable_binding([](const UITextEditPtr& edit, const std::string& characters) {
               if (edit)
                   edit->setValidCharacters(characters);
           }));
    method("setMaxLength", make_member_binding(&UITextEdit::setMaxLength));
    method("getMaxLength", make_member_binding(&UITextEdit::getMaxLength));
    method("setSelectionColor", make_member_binding(&UITextEdit::setSelectionColor));
    method("setSelectionBackgroundColor", make_member_binding(&UITextEdit::setSelectionBackgroundColor));
    method("getSelectionColor", make_member_binding(&UITextEdit::getSelectionColor));
    method("getSelectionBackgroundColor", make_member_binding(&UITextEdit::getSelectionBackgroundColor));
    method("isCursorVisible", make_member_binding(&UITextEdit::isCursorVisible));
    method("isChangingCursorImage", make_member_binding(&UITextEdit::isChangingCursorImage));
    method("isTextHidden", make_member_binding(&UITextEdit::isTextHidden));
    method("isShiftNavigation", make_member_binding(&UITextEdit::isShiftNavigation));
    method("isMultiline", make_member_binding(&UITextEdit::isMultiline));
    method("isEditable", make_member_binding(&UITextEdit::isEditable));
    method("isSelectable", make_member_binding(&UITextEdit::isSelectable));

    // The view.
    method("setTextVirtualOffset", make_member_binding(&UITextEdit::setTextVirtualOffset));
    method("getTextVirtualOffset", make_member_binding(&UITextEdit::getTextVirtualOffset));
    method("getTextVirtualSize", make_member_binding(&UITextEdit::getTextVirtualSize));
    method("getTextTotalSize", make_member_binding(&UITextEdit::getTextTotalSize));
    method("getDisplayedText", make_member_binding(&UITextEdit::getDisplayedText));
}
