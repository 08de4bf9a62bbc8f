#include <framework/core/crypt.h>
#include <framework/luaengine/luabinder.h>
#include <framework/luafunctions/bindinglisting.h>
#include <framework/luafunctions/framevalues.h>
#include <framework/luafunctions/frameworkbindings.h>

// g_crypt: identifiers, the settings cipher, the RSA key and digests.
[[gnu::cold]] void luafunctions::registerCrypt()
{
    using luabinder::make_callable_binding;
    using luabinder::make_singleton_binding;

    declareSingleton("g_crypt");
    const auto bind = [](std::string_view name, LuaCppFunction function) { bindSingleton("g_crypt", name, std::move(function)); };
    bind("genUUID", make_singleton_binding(&Crypt::genUUID, &g_crypt));
    bind("setMachineUUID", make_singleton_binding(&Crypt::setMachineUUID, &g_crypt));
    bind("getMachineUUID", make_singleton_binding(&Crypt::getMachineUUID, &g_crypt));
    // Scripts always encrypt under the machine's own identifier.
    bind("encrypt", make_callable_binding([](std::string_view text) { return g_crypt.encrypt(text, true); }));
    bind("decrypt", make_callable_binding([](std::string_view text) { return g_crypt.decrypt(text, true); }));
    bind("rsaSetPublicKey", make_singleton_binding(&Crypt::rsaSetPublicKey, &g_crypt));
    bind("rsaSetPrivateKey", make_singleton_binding(&Crypt::rsaSetPrivateKey, &g_crypt));
    bind("rsaGetSize", make_singleton_binding(&Crypt::rsaGetSize, &g_crypt));
    bind("crc32", make_singleton_binding(&Crypt::crc32, &g_crypt));
    bind("sha256", make_singleton_binding(&Crypt::sha256, &g_crypt));
}
