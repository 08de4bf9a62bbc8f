#!/usr/bin/env python3
"""A plain-HTTP login service on 127.0.0.1 for the client's login tests.

Writes the port it listens on into the file named by the first argument,
answers the JSON login for one account, and stops on a POST to /quit or
after a minute and a half, whichever comes first. A second argument is the
game world's port (7172 without it).
"""
import json
import sys

import servicesupport

ACCOUNT, PASSWORD = "player@test", "right-pass"
ANSWER = {
    "session": {"sessionkey": "session-key-1", "ispremium": True, "status": "active"},
    "playdata": {
        "worlds": [{"id": 0, "name": "Loopback", "externaladdressprotected": "127.0.0.1",
                    "externalportprotected": 7172}],
        "characters": [{"worldid": 0, "name": "Alice", "level": 12, "vocation": "Knight"},
                       {"worldid": 0, "name": "Bob", "level": 3, "vocation": "Druid"}],
    },
}


class Handler(servicesupport.LoginServiceHandler):
    def login(self, body):
        try:
            request = json.loads(body)
        except ValueError:
            request = {}
        if request.get("email") == ACCOUNT and request.get("password") == PASSWORD:
            self.answer(ANSWER)
        else:
            self.answer({"errorCode": 3, "errorMessage": "Account name or password is not correct."})


def main():
    if len(sys.argv) > 2:
        ANSWER["playdata"]["worlds"][0]["externalportprotected"] = int(sys.argv[2])
    servicesupport.serve(Handler, sys.argv[1])


if __name__ == "__main__":
    main()
