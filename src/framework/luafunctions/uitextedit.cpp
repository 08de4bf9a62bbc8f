#include <string>

#include <framework/luaengine/luabinder.h>
#include <framework/luaengine/luainterface.h>
#include <framework/luaengine/luatypetext.h>
#include <framework/luafunctions/bindinglisting.h>
#include <framework/luafunctions/frameworkbindings.h>
#include <framework/ui/uiluavalues.h>
#include <framework/ui/uitextedit.h>

BRISQUEL_LUA_CLASS_TEXT(UITextEdit);

namespace
{
    // The warning of a member called on a nil edit, as the bound members give it.
    void warnNilEdit() { g_logger.warning(luabinder::nilObjectWarning); }
}

// The text edit class: cursor, selection, editing and its properties.
[[gnu::cold]] void luafunctions::registerUiTextEdit()
{
    using luabinder::make_callable_binding;
    using luabinder::make_member_binding;
    using UITextEditPtr = std::shared_ptr<UITextEdit>;

    declareClass("UITextEdit", "UIWidget");
    bindStatic("UITextEdit", "create", make_callable_binding([] { return std::make_shared<UITextEdit>(); }));
    const auto method = [](std::string_view name, LuaCppFunction function) { bindMember("UITextEdit", name, std::move(function)); };

    method("setCursorPos", make_callable_binding([](const UITextEditPtr& edit, int pos, bool focusCursor) {
               if (!edit)
                   return warnNilEdit();
               edit->setCursorPos(pos, focusCursor);
           }));
    method("setSelection", make_member_binding(&UITextEdit::setSelection));
    method("setCursorVisible", make_member_binding(&UITextEdit::setCursorVisible));
    method("setChangeCursorImage", make_member_binding(&UITextEdit::setChangeCursorImage));
    method("setTextHidden", make_member_binding(&UITextEdit::setTextHidden));
    method("setValidCharacters", make_callable_binding([](const UITextEditPtr& edit, const std::string& characters) {
               if (!edit)
                   return warnNilEdit();
               edit->setValidCharacters(characters);
           }));
    method("setShiftNavigation", make_member_binding(&UITextEdit::setShiftNavigation));
    method("setMultiline", make_member_binding(&UITextEdit::setMultiline));
    method("setEditable", make_member_binding(&UITextEdit::setEditable));
    method("setSelectable", make_member_binding(&UITextEdit::setSelectable));
    method("setSelectionColor", make_member_binding(&UITextEdit::setSelectionColor));
    method("setSelectionBackgroundColor", make_member_binding(&UITextEdit::setSelectionBackgroundColor));
    method("setMaxLength", make_member_binding(&UITextEdit::setMaxLength));
    method("setTextVirtualOffset", make_member_binding(&UITextEdit::setTextVirtualOffset));
    method("getTextVirtualOffset", make_member_binding(&UITextEdit::getTextVirtualOffset));
    method("getTextVirtualSize", make_member_binding(&UITextEdit::getTextVirtualSize));
    method("getTextTotalSize", make_member_binding(&UITextEdit::getTextTotalSize));
    method("moveCursorHorizontally", make_member_binding(&UITextEdit::moveCursorHorizontally));
    method("moveCursorVertically", make_member_binding(&UITextEdit::moveCursorVertically));
    method("appendText", make_callable_binding([](const UITextEditPtr& edit, const std::string& text) {
               if (!edit)
                   return warnNilEdit();
               edit->appendText(text);
           }));
    method("wrapText", make_member_binding(&UITextEdit::wrapText));
    method("removeCharacter", make_member_binding(&UITextEdit::removeCharacter));
    method("blinkCursor", make_member_binding(&UITextEdit::blinkCursor));
    method("del", make_member_binding(&UITextEdit::del));
    method("paste", make_callable_binding([](const UITextEditPtr& edit, const std::string& text) {
               if (!edit)
                   return warnNilEdit();
               edit->paste(text);
           }));
    method("copy", make_member_binding(&UITextEdit::copy));
    method("cut", make_member_binding(&UITextEdit::cut));
    method("selectAll", make_member_binding(&UITextEdit::selectAll));
    method("clearSelection", make_member_binding(&UITextEdit::clearSelection));
    method("getDisplayedText", make_member_binding(&UITextEdit::getDisplayedText));
    method("getSelection", make_member_binding(&UITextEdit::getSelection));
    method("getTextPos", make_member_binding(&UITextEdit::getTextPos));
    method("getCursorPos", make_member_binding(&UITextEdit::getCursorPos));
    method("getMaxLength", make_member_binding(&UITextEdit::getMaxLength));
    method("getSelectionStart", make_member_binding(&UITextEdit::getSelectionStart));
    method("getSelectionEnd", make_member_binding(&UITextEdit::getSelectionEnd));
    method("getSelectionColor", make_member_binding(&UITextEdit::getSelectionColor));
    method("getSelectionBackgroundColor", make_member_binding(&UITextEdit::getSelectionBackgroundColor));
    method("hasSelection", make_member_binding(&UITextEdit::hasSelection));
    method("isEditable", make_member_binding(&UITextEdit::isEditable));
    method("isSelectable", make_member_binding(&UITextEdit::isSelectable));
    method("isCursorVisible", make_member_binding(&UITextEdit::isCursorVisible));
    method("isChangingCursorImage", make_member_binding(&UITextEdit::isChangingCursorImage));
    method("isTextHidden", make_member_binding(&UITextEdit::isTextHidden));
    method("isShiftNavigation", make_member_binding(&UITextEdit::isShiftNavigation));
    method("isMultiline", make_member_binding(&UITextEdit::isMultiline));
}
