-- The work directory of the Lua test runner: the program starts here and runs
-- the one test file named by --lua-test=<path below tests/lua>.
dofile("/runner/runner.lua")
