#!/usr/bin/env python3
"""What a player adds to log into the test world, for the benchmarks that play it.

Usage: bench-world-login.py <tests/support> <world.json> <servers.ini to write>
Writes the world's key into servers.ini and prints the Lua line of the login
window's fields (`loginFields`), for the script that types them in.
"""
import json
import sys

sys.path.insert(0, sys.argv[1])
import worldserver  # noqa: E402

with open(sys.argv[2]) as f:
    info = json.load(f)
with open(sys.argv[3], "w") as out:
    out.write("[Test world]\nserver = http://127.0.0.1\nport = %d\nrsaModulus = %s\nrsaExponent = %s\n"
              % (info["loginPort"], info["rsaModulus"], info["rsaExponent"]))
fields = {"accountEdit": worldserver.ACCOUNT, "passwordEdit": worldserver.PASSWORD, "serverEdit": "http://127.0.0.1",
          "portEdit": str(info["loginPort"]), "versionEdit": "1100"}
print("local loginFields = { %s }" % ", ".join('%s = "%s"' % item for item in fields.items()))
