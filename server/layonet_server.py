#!/usr/bin/python3
"""Loopback content server: the SOAP 1.2 content service and its file downloads on 127.0.0.1.

Run with the system's Python 3 (it needs Debian's python3-spyne and python3-lxml):

  /usr/bin/python3 server/layonet_server.py --port 0 --https-port 0 \
      --cert server.pem --key server.key --fixtures server/fixtures --ready-file ready.json

Port 0 picks a free port. When both ports are bound, the ready file is written
(atomically) as JSON with the ports and base URLs. SIGTERM or SIGINT stop it.
"""

import argparse
import json
import os
import shutil
import signal
import sys
import tempfile
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from layonet.httpd import FileArea, LoopbackServer, ServerState, tls_context  # noqa: E402
from layonet.operations import ENDPOINT_PATH, SERVICE_NAMESPACE  # noqa: E402
from layonet.store import Store  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=0, help="HTTP port (0: a free one)")
    parser.add_argument("--https-port", type=int, default=None, help="HTTPS port (0: a free one; needs --cert and --key)")
    parser.add_argument("--cert", help="server certificate (PEM) for HTTPS")
    parser.add_argument("--key", help="server private key (PEM) for HTTPS")
    parser.add_argument("--wrong-host-https-port", type=int, default=None,
                        help="a further HTTPS port whose certificate names another host (0: a free one)")
    parser.add_argument("--wrong-host-cert", help="certificate (PEM) of that port")
    parser.add_argument("--wrong-host-key", help="private key (PEM) of that port")
    parser.add_argument("--stop-on-stdin-eof", action="store_true", help="stop when standard input closes (its parent ended)")
    parser.add_argument("--fixtures", default=os.path.join(HERE, "fixtures"), help="fixture folder")
    parser.add_argument("--data-dir", help="folder for uploads and generated files (default: a temporary one)")
    parser.add_argument("--ready-file", help="JSON file written when the server is ready")
    parser.add_argument("--namespace", default=SERVICE_NAMESPACE, help="service namespace URI")
    parser.add_argument("--lenient", action="store_true", help="do not check requests against the operation table")
    parser.add_argument("--verbose", action="store_true", help="log every request to stderr")
    args = parser.parse_args(argv)

    if args.https_port is not None and not (args.cert and args.key):
        parser.error("--https-port needs --cert and --key")
    if args.wrong_host_https_port is not None and not (args.wrong_host_cert and args.wrong_host_key):
        parser.error("--wrong-host-https-port needs --wrong-host-cert and --wrong-host-key")

    data_dir = args.data_dir or tempfile.mkdtemp(prefix="layonet-data-")
    store = Store(args.fixtures)
    files = FileArea(os.path.join(args.fixtures, "files"), data_dir)
    state = ServerState(store, files, args.namespace, strict=not args.lenient)

    servers = {"http": LoopbackServer(state, args.port, verbose=args.verbose)}
    if args.https_port is not None:
        servers["https"] = LoopbackServer(state, args.https_port, tls_context(args.cert, args.key), verbose=args.verbose)
    if args.wrong_host_https_port is not None:
        context = tls_context(args.wrong_host_cert, args.wrong_host_key)
        servers["wrong_host_https"] = LoopbackServer(state, args.wrong_host_https_port, context, verbose=args.verbose)

    for server in servers.values():
        threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.2}, daemon=True).start()

    info = {"pid": os.getpid(), "namespace": args.namespace, "endpoint_path": ENDPOINT_PATH, "data_dir": data_dir}
    for name, server in servers.items():
        port = server.server_address[1]
        scheme = "http" if name == "http" else "https"
        info[name + "_port"] = port
        info[name + "_url"] = "%s://127.0.0.1:%d/" % (scheme, port)
    if args.ready_file:
        temporary = args.ready_file + ".tmp"
        with open(temporary, "w") as f:
            json.dump(info, f, indent=1)
        os.replace(temporary, args.ready_file)
    print(json.dumps(info), flush=True)

    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    signal.signal(signal.SIGINT, lambda *_: stop.set())
    if args.stop_on_stdin_eof:
        threading.Thread(target=lambda: (sys.stdin.buffer.read(), stop.set()), daemon=True).start()
    while not stop.wait(0.5):
        pass
    for server in servers.values():
        server.shutdown()
        server.server_close()
    if not args.data_dir:
        shutil.rmtree(data_dir, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
