#!/usr/bin/env python3
"""A plain-HTTP login service on 127.0.0.1 that answers every login with the
text of a file, for tests of what the client does with a login answer.

Usage: answerloginservice.py <port file> <answer file>
Writes the port it listens on into the port file, reads the answer file
anew for each login (so a test can change it between logins), and stops on
a POST to /quit or after a minute and a half, whichever comes first.
"""
import sys

import servicesupport

ANSWER_FILE = None


class Handler(servicesupport.LoginServiceHandler):
    def login(self, body):
        with open(ANSWER_FILE, "rb") as answer:
            self.answer_bytes(answer.read())


def main():
    global ANSWER_FILE
    port_file, ANSWER_FILE = sys.argv[1:3]
    servicesupport.serve(Handler, port_file)


if __name__ == "__main__":
    main()
