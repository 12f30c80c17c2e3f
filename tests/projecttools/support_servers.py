#!/usr/bin/python3
"""A mail server and an FTP server on 127.0.0.1 for the support-sending tests.

Usage: support_servers.py MAILDIR FTPROOT USER PASSWORD

Each message the SMTP server takes is written to MAILDIR as <n>.eml (with the
envelope in <n>.envelope); the FTP server has one account, USER/PASSWORD, whose
home is FTPROOT. Prints "SMTP <port>" and "FTP <port>" once both listen, then
serves until stdin closes or the process is killed, and stops by itself after
ten minutes in any case.
"""
import asyncio
import os
import sys
import threading

from aiosmtpd.smtp import SMTP
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


class SaveMessages:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.folder, str(self.count))
        with open(base + ".envelope", "w") as out:
            out.write("FROM " + envelope.mail_from + "\n")
            for rcpt in envelope.rcpt_tos:
                out.write("TO " + rcpt + "\n")
        with open(base + ".eml", "wb") as out:
            out.write(envelope.original_content or envelope.content)
        return "250 Message accepted for delivery"


def main():
    maildir, ftproot, user, password = sys.argv[1:5]
    os.makedirs(maildir, exist_ok=True)
    os.makedirs(ftproot, exist_ok=True)

    # The server on a loop of its own thread, on a port the system picks.
    loop = asyncio.new_event_loop()
    handler_messages = SaveMessages(maildir)
    smtp = loop.run_until_complete(
        loop.create_server(lambda: SMTP(handler_messages, hostname="support.test"), "127.0.0.1", 0))
    smtp_port = smtp.sockets[0].getsockname()[1]
    threading.Thread(target=loop.run_forever, daemon=True).start()

    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, ftproot, perm="elradfmwMT")
    handler = FTPHandler
    handler.authorizer = authorizer
    handler.passive_ports = None
    ftp = FTPServer(("127.0.0.1", 0), handler)
    ftp_port = ftp.socket.getsockname()[1]
    threading.Thread(target=ftp.serve_forever, kwargs={"timeout": 0.2}, daemon=True).start()

    print("SMTP", smtp_port, flush=True)
    print("FTP", ftp_port, flush=True)

    # Ends when the test closes our stdin, or after ten minutes.
    stop = threading.Event()
    threading.Thread(target=lambda: (sys.stdin.read(), stop.set()), daemon=True).start()
    stop.wait(600)
    ftp.close_all()
    loop.call_soon_threadsafe(loop.stop)


if __name__ == "__main__":
    main()
