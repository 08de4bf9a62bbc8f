-- The game features each client version switches on, read as
-- "/gamefeatures.lua" once the modules are mounted. Setting the client
-- version clears every feature; the login then switches on each feature of
-- this list whose range holds the version: { feature, first version, last
-- version (none: every later version) }.
return {
  -- The thing-data file.
  { 18, 960 },          -- sprite ids are 32-bit
  { 59, 1050 },         -- animated frame groups carry their phase timing
  { 71, 1057 },         -- creatures have idle and moving frame groups

  -- The game session.
  { 63, 770 },          -- the login block is RSA-encrypted and carries the XTEA key
  { 1, 830 },           -- frames carry a checksum
  { 2, 830 },           -- the account is sent by name
  { 3, 830 },           -- the login waits for the server's challenge
  { 4, 862 },           -- the death message carries a penalty
  { 24, 953 },          -- the client pings; opcode 29 is the ping, 30 its answer
  { 64, 1000 },         -- the login carries the client version as a 32-bit field
  { 70, 1000 },         -- the death message carries a death type
  { 65, 1012 },         -- the login carries the content revision (up to 1333)
  { 67, 1072 },         -- the login carries the authenticator token
  { 69, 1074 },         -- the login sends a session key in place of account and password
  { 61, 1100, 1404 },   -- the first server message carries its own size
  { 90, 1200 },         -- frames carry sequence numbers after the login
}
