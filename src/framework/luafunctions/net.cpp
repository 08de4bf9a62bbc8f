#include <memory>

#include <framework/luaengine/luabinder.h>
#include <framework/luaengine/luainterface.h>
#include <framework/luafunctions/frameworkbindings.h>
#include <framework/net/connection.h>
#include <framework/net/inputmessage.h>
#include <framework/net/outputmessage.h>
#include <framework/net/protocol.h>
#include <framework/net/server.h>

BRISQUEL_LUA_CLASS_TEXT(Server);
BRISQUEL_LUA_CLASS_TEXT(Connection);
BRISQUEL_LUA_CLASS_TEXT(Protocol);
BRISQUEL_LUA_CLASS_TEXT(InputMessage);
BRISQUEL_LUA_CLASS_TEXT(OutputMessage);

// Server, Connection, Protocol, InputMessage and OutputMessage.
[[gnu::cold]] void luafunctions::registerNet()
{
    using luabinder::make_callable_binding;
    using luabinder::make_function_binding;
    using luabinder::make_member_binding;

    g_lua.registerClass<Server>();
    const auto bindServer = [](std::string_view name, LuaCppFunction function) { g_lua.bindClassMemberFunction("Server", name, std::move(function)); };
    bindServer("create", make_function_binding(&Server::create));
    bindServer("close", make_member_binding(&Server::close));
    bindServer("isOpen", make_member_binding(&Server::isOpen));
    bindServer("acceptNext", make_member_binding(&Server::acceptNext));
    bindServer("getPort", make_member_binding(&Server::getPort));

    g_lua.registerClass<Connection>();
    g_lua.bindClassMemberFunction("Connection", "getIp", make_member_binding(&Connection::getIp));

    g_lua.registerClass<Protocol>();
    const auto bindProtocol = [](std::string_view name, LuaCppFunction function) { g_lua.bindClassMemberFunction("Protocol", name, std::move(function)); };
    bindProtocol("create", make_callable_binding([] { return std::make_shared<Protocol>(); }));
    bindProtocol("connect", make_member_binding(&Protocol::connect));
    bindProtocol("disconnect", make_member_binding(&Protocol::disconnect));
    bindProtocol("isConnected", make_member_binding(&Protocol::isConnected));
    bindProtocol("isConnecting", make_member_binding(&Protocol::isConnecting));
    bindProtocol("getConnection", make_member_binding(&Protocol::getConnection));
    bindProtocol("setConnection", make_member_binding(&Protocol::setConnection));
    bindProtocol("send", make_member_binding(&Protocol::send));
    bindProtocol("recv", make_member_binding(&Protocol::recv));
    bindProtocol("setXteaKey", make_member_binding(&Protocol::setXteaKey));
    bindProtocol("getXteaKey", make_member_binding(&Protocol::getXteaKey));
    bindProtocol("generateXteaKey", make_member_binding(&Protocol::generateXteaKey));
    bindProtocol("enableXteaEncryption", make_member_binding(&Protocol::enableXteaEncryption));
    bindProtocol("enabledSequencedPackets", make_member_binding(&Protocol::enabledSequencedPackets));
    bindProtocol("enableChecksum", make_member_binding(&Protocol::enableChecksum));

    g_lua.registerClass<InputMessage>();
    const auto bindInput = [](std::string_view name, LuaCppFunction function) { g_lua.bindClassMemberFunction("InputMessage", name, std::move(function)); };
    bindInput("create", make_callable_binding([] { return std::make_shared<InputMessage>(); }));
    bindInput("setBuffer", make_member_binding(&InputMessage::setBuffer));
    bindInput("getBuffer", make_member_binding(&InputMessage::getBuffer));
    bindInput("skipBytes", make_member_binding(&InputMessage::skipBytes));
    bindInput("getU8", make_member_binding(&InputMessage::getU8));
    bindInput("getU16", make_member_binding(&InputMessage::getU16));
    bindInput("getU32", make_member_binding(&InputMessage::getU32));
    bindInput("getU64", make_member_binding(&InputMessage::getU64));
    bindInput("getString", make_member_binding(&InputMessage::getString));
    bindInput("peekU8", make_member_binding(&InputMessage::peekU8));
    bindInput("peekU16", make_member_binding(&InputMessage::peekU16));
    bindInput("peekU32", make_member_binding(&InputMessage::peekU32));
    bindInput("peekU64", make_member_binding(&InputMessage::peekU64));
    bindInput("decryptRsa", make_member_binding(&InputMessage::decryptRsa));
    bindInput("getReadSize", make_member_binding(&InputMessage::getReadSize));
    bindInput("getUnreadSize", make_member_binding(&InputMessage::getUnreadSize));
    bindInput("getMessageSize", make_member_binding(&InputMessage::getMessageSize));
    bindInput("eof", make_member_binding(&InputMessage::eof));

    g_lua.registerClass<OutputMessage>();
    const auto bindOutput = [](std::string_view name, LuaCppFunction function) { g_lua.bindClassMemberFunction("OutputMessage", name, std::move(function)); };
    bindOutput("create", make_callable_binding([] { return std::make_shared<OutputMessage>(); }));
    bindOutput("setBuffer", make_member_binding(&OutputMessage::setBuffer));
    bindOutput("getBuffer", make_member_binding(&OutputMessage::getBuffer));
    bindOutput("reset", make_member_binding(&OutputMessage::reset));
    bindOutput("addU8", make_member_binding(&OutputMessage::addU8));
    bindOutput("addU16", make_member_binding(&OutputMessage::addU16));
    bindOutput("addU32", make_member_binding(&OutputMessage::addU32));
    bindOutput("addU64", make_member_binding(&OutputMessage::addU64));
    bindOutput("addString", make_member_binding(&OutputMessage::addString));
    bindOutput("addBytes", make_member_binding(&OutputMessage::addBytes));
    bindOutput("addPaddingBytes", make_member_binding(&OutputMessage::addPaddingBytes));
    bindOutput("encryptRsa", make_member_binding(&OutputMessage::encryptRsa));
    bindOutput("getMessageSize", make_member_binding(&OutputMessage::getMessageSize));
    bindOutput("setMessageSize", make_member_binding(&OutputMessage::setMessageSize));
    bindOutput("getWritePos", make_member_binding(&OutputMessage::getWritePos));
    bindOutput("setWritePos", make_member_binding(&OutputMessage::setWritePos));
}
