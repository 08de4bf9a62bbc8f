-- Messages, servers and protocols as scripts use them, over 127.0.0.1.

describe("OutputMessage and InputMessage", function()
  it("carry numbers and strings little-endian", function()
    local out = OutputMessage.create()
    out:addU8(0x12)
    out:addU16(0x3456)
    out:addU32(0x789abcde)
    out:addU64(2 ^ 40 + 5)
    out:addString("zerth")
    out:addPaddingBytes(3)
    expect(out:getMessageSize()).toBe(1 + 2 + 4 + 8 + 2 + 5 + 3)
    local bytes = out:getBuffer()
    expect(bytes:sub(1, 3)).toBe("\x12\x56\x34")
    expect(bytes:sub(-3)).toBe("\0\0\0")

    local input = InputMessage.create()
    input:setBuffer(bytes)
    expect(input:getUnreadSize()).toBe(#bytes)
    expect(input:getU8()).toBe(0x12)
    expect(input:peekU16()).toBe(0x3456)
    expect(input:getU16()).toBe(0x3456)
    expect(input:getU32()).toBe(0x789abcde)
    expect(input:getU64()).toBe(2 ^ 40 + 5)
    expect(input:getString()).toBe("zerth")
    input:skipBytes(3)
    expect(input:eof()).toBe(true)
    expect(function() input:getU8() end).toThrow("InputMessage eof reached")
  end)

  it("refuse sizes beyond their buffer", function()
    local out = OutputMessage.create()
    expect(function() out:setMessageSize(65535) end).toThrow("OutputMessage max buffer size reached")
    expect(function() out:addString(string.rep("x", 65537)) end).toThrow("string length > 65536")
    expect(out:getMessageSize()).toBe(0)
  end)

  it("keep the XTEA key a protocol is given", function()
    local protocol = Protocol.create()
    protocol:setXteaKey(1, 2, 3, 4)
    expect(protocol:getXteaKey()).toEqual({ 1, 2, 3, 4 })
  end)
end)

describe("Protocol over a Server", function()
  local server, client, remote

  afterEach(function()
    if client then client:disconnect() end
    if remote then remote:disconnect() end
    if server and server:isOpen() then server:close() end
    server, client, remote = nil, nil, nil
  end)

  it("connects, frames a message and reads it back on the other side", function()
    server = Server.create(0)
    expect(server).never.toBeNil()
    expect(server:getPort()).toBeGreaterThan(0)
    local received
    server.onAccept = function(self, connection, message, code)
      expect(code).toBe(0)
      remote = Protocol.create()
      remote:enableChecksum()
      remote:setConnection(connection)
      remote.onRecv = function(protocol, input)
        received = input:getString()
      end
      remote:recv()
    end
    server:acceptNext()

    local connected = false
    client = Protocol.create()
    client:enableChecksum()
    client.onConnect = function() connected = true end
    client:connect("127.0.0.1", server:getPort())
    waitUntil(function() return connected and remote ~= nil end, 10, "the client did not connect")
    expect(client:isConnected()).toBe(true)
    expect(client:getConnection():getIp()).toBe(0x0100007f)

    local out = OutputMessage.create()
    out:addString("hello over loopback")
    client:send(out)
    waitUntil(function() return received ~= nil end, 10, "nothing arrived")
    expect(received).toBe("hello over loopback")
  end)

  it("reports a closed server's accept and refuses a second close", function()
    server = Server.create(0)
    local code
    server.onAccept = function(self, connection, message, value) code = value end
    server:acceptNext()
    server:close()
    expect(server:isOpen()).toBe(false)
    expect(function() server:close() end).toThrow("cancel")
    waitUntil(function() return code ~= nil end, 5, "no accept event")
    expect(code).never.toBe(0)
  end)
end)
