#include <client/luafunctions/clientbindings.h>
#include <client/widgets/uimapanchorlayout.h>
#include <framework/luafunctions/typedbindings.h>

// UIMapAnchorLayout, below UIAnchorLayout: scripts meet it as a minimap's
// layout and use the anchor layout's members on it.
[[gnu::cold]] void luafunctions::registerMapAnchorLayoutClass()
{
    declareClassOf<UIMapAnchorLayout, UIAnchorLayout>();
}
