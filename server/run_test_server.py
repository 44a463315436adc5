#!/usr/bin/python3
"""Starts the loopback content server for tests and demos with one command.

  /usr/bin/python3 server/run_test_server.py --dir DIR [--cert-dir CDIR] [--detach] [--san SAN] [-- server options]

Makes a test CA and a server certificate in DIR (or CDIR) with openssl (subject
alternative names IP:127.0.0.1 and DNS:localhost unless --san says otherwise), or
takes those made there by an earlier start while they are young, starts the server
on free ports of 127.0.0.1 and writes DIR/urls.env:

  LAYONET_HTTP_URL=http://127.0.0.1:PORT/
  LAYONET_HTTPS_URL=https://127.0.0.1:PORT/
  LAYONET_WRONG_HOST_HTTPS_URL=https://127.0.0.1:PORT/   (certificate for "wrong.example")
  LAYONET_CA_FILE=DIR/ca.pem
  LAYONET_PID=PID

(DIR/ready.json holds the same as JSON). Without --detach it stays in the foreground
until SIGTERM or SIGINT and then stops the server; with --detach it returns at once and
the server runs on until `kill $(cat DIR/server.pid)`. With --stop-on-stdin-eof the
server also stops when the starter's standard input closes, so a test program that
keeps a pipe to it open cannot leave a server behind when it dies.
"""

import argparse
import os
import signal
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from layonet.testserver import TestServer  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description="Start the loopback content server on free ports.")
    parser.add_argument("--dir", required=True, help="folder for certificates, logs and the URL files")
    parser.add_argument("--cert-dir", help="folder for the certificates, kept from one start to the next (default: --dir)")
    parser.add_argument("--fixtures", help="fixture folder (default: server/fixtures)")
    parser.add_argument("--san", default="IP:127.0.0.1,DNS:localhost", help="subjectAltName of the server certificate")
    parser.add_argument("--detach", action="store_true", help="leave the server running and return")
    parser.add_argument("--stop-on-stdin-eof", action="store_true", help="stop the server when standard input closes")
    parser.add_argument("server_args", nargs="*", help="further options for layonet_server.py (after --)")
    args = parser.parse_args()

    server = TestServer(args.dir, args.fixtures, args.san, args.server_args, args.cert_dir)
    server.start(stdin=sys.stdin if args.stop_on_stdin_eof else None)
    lines = [
        "LAYONET_HTTP_URL=" + server.http_url,
        "LAYONET_HTTPS_URL=" + server.https_url,
        "LAYONET_WRONG_HOST_HTTPS_URL=" + server.wrong_host_https_url,
        "LAYONET_CA_FILE=" + server.ca_file,
        "LAYONET_PID=%d" % server.process.pid,
    ]
    with open(os.path.join(server.folder, "urls.env"), "w") as f:
        f.write("\n".join(lines) + "\n")
    with open(os.path.join(server.folder, "server.pid"), "w") as f:
        f.write("%d\n" % server.process.pid)
    print("\n".join(lines), flush=True)
    if args.detach:
        return 0
    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    signal.signal(signal.SIGINT, lambda *_: stop.set())
    while not stop.wait(0.5) and server.process.poll() is None:
        pass
    server.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
