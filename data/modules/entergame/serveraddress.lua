-- The login server's address as the player types it: "host", "host:port",
-- "https://host[:port][/path]" or "http://host[:port][/path]". Plain HTTP is
-- used only when the address itself says "http://"; nothing falls back to it.
ServerAddress = {}

ServerAddress.DefaultPath = "/login"

-- Answers { host, port, path, httpOnly }, or nil and what is wrong.
function ServerAddress.parse(text, portText)
  text = (text or ""):match("^%s*(.-)%s*$")
  if text == "" then return nil, "Enter the address of the login server." end
  local httpOnly = false
  local scheme, rest = text:match("^(%a[%w+.-]*)://(.*)$")
  if scheme then
    scheme = scheme:lower()
    if scheme == "http" then
      httpOnly = true
    elseif scheme ~= "https" then
      return nil, "The login server's address must start with https:// or http://, or be a plain host name."
    end
    text = rest
  end
  local authority, path = text:match("^([^/]*)(/?.*)$")
  if path == "" then path = ServerAddress.DefaultPath end
  if path:find("[%s%c]") then return nil, "The login server's path may not hold spaces." end
  local host, port = authority:match("^([^:]+):(%d+)$")
  if not host then host = authority end
  if not host:match("^[%w][%w%.%-]*$") then
    return nil, "The login server's host name is not valid."
  end
  if not port then
    port = (portText or ""):match("^%s*(%d+)%s*$")
    if not port and (portText or ""):match("%S") then return nil, "The port must be a number from 1 to 65535." end
  end
  port = tonumber(port) or (httpOnly and 80 or 443)
  if port < 1 or port > 65535 then return nil, "The port must be a number from 1 to 65535." end
  return { host = host, port = port, path = path, httpOnly = httpOnly }
end

-- Whether the text names a plain-HTTP address: the window warns of it.
function ServerAddress.isUnencrypted(text)
  return (text or ""):match("^%s*[hH][tT][tT][pP]://") ~= nil
end
