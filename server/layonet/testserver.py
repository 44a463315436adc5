"""Starting the loopback server for tests: a test CA and server certificate made with
openssl (once per folder), the server process, its ready file, and stopping it."""

import fcntl
import json
import os
import signal
import subprocess
import time
import urllib.request

SERVER_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SERVER_SCRIPT = os.path.join(SERVER_DIR, "layonet_server.py")
PYTHON = "/usr/bin/python3"  # Debian's Python: it sees python3-spyne


def _openssl(*args):
    subprocess.run(["openssl"] + list(args), check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


# A certificate is made again once it is this old: well inside the two days
# it is valid for (the CA three), so a long test run never meets an expired one.
REUSE_SECONDS = 24 * 3600


def _young(path, now):
    try:
        return now - os.stat(path).st_mtime < REUSE_SECONDS
    except FileNotFoundError:
        return False


def make_certificates(folder, subject_alt_names="IP:127.0.0.1,DNS:localhost", name="server"):
    """Writes ca.pem/ca.key and NAME.pem/NAME.key signed by it; returns (CA file,
    certificate file, key file). Each is made once per folder and used again while it
    is young and names the same hosts; a lock keeps servers started side by side on
    one folder from making them at the same time."""
    os.makedirs(folder, exist_ok=True)
    ca_pem, ca_key = os.path.join(folder, "ca.pem"), os.path.join(folder, "ca.key")
    cert, key = os.path.join(folder, name + ".pem"), os.path.join(folder, name + ".key")
    csr, extensions = os.path.join(folder, name + ".csr"), os.path.join(folder, name + ".ext")
    wanted = "subjectAltName=%s\nbasicConstraints=CA:FALSE\nkeyUsage=digitalSignature\nextendedKeyUsage=serverAuth\n" % subject_alt_names
    with open(os.path.join(folder, "certificates.lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        now = time.time()
        if not (_young(ca_pem, now) and os.path.exists(ca_key)):
            _openssl("req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                     "-keyout", ca_key, "-out", ca_pem, "-days", "3", "-subj", "/CN=Layonet Loopback Test CA",
                     "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign")
        try:
            with open(extensions) as f:
                same_hosts = f.read() == wanted
        except FileNotFoundError:
            same_hosts = False
        if (same_hosts and _young(cert, now) and os.path.exists(key)
                and os.stat(cert).st_mtime >= os.stat(ca_pem).st_mtime):
            return ca_pem, cert, key
        with open(extensions, "w") as f:
            f.write(wanted)
        _openssl("req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                 "-keyout", key, "-out", csr, "-subj", "/CN=Layonet Loopback Server")
        _openssl("x509", "-req", "-in", csr, "-CA", ca_pem, "-CAkey", ca_key, "-CAcreateserial",
                 "-out", cert, "-days", "2", "-extfile", extensions)
    return ca_pem, cert, key


class TestServer:
    """One server process on free ports; use as a context manager or call start() and stop()."""

    def __init__(self, folder, fixtures=None, subject_alt_names="IP:127.0.0.1,DNS:localhost", extra_args=(),
                 cert_folder=None):
        self.folder = os.path.abspath(folder)
        # The certificates may live apart, in a folder kept from one start to the next.
        self.cert_folder = os.path.abspath(cert_folder) if cert_folder else self.folder
        self.fixtures = fixtures
        self.subject_alt_names = subject_alt_names
        self.extra_args = list(extra_args)
        self.process = None
        self.info = None

    def start(self, timeout=30, stdin=None):
        self.ca_file, self.cert_file, self.key_file = make_certificates(self.cert_folder, self.subject_alt_names)
        # The same CA signs a certificate for another host, served on a port of its own.
        _, self.wrong_host_cert, self.wrong_host_key = make_certificates(self.cert_folder, "DNS:wrong.example",
                                                                         "wronghost")
        os.makedirs(self.folder, exist_ok=True)
        ready = os.path.join(self.folder, "ready.json")
        if os.path.exists(ready):
            os.unlink(ready)
        command = [PYTHON, SERVER_SCRIPT, "--port", "0", "--https-port", "0", "--cert", self.cert_file,
                   "--key", self.key_file, "--ready-file", ready, "--data-dir", os.path.join(self.folder, "data"),
                   "--wrong-host-https-port", "0", "--wrong-host-cert", self.wrong_host_cert, "--wrong-host-key", self.wrong_host_key]
        if stdin is not None:
            command.append("--stop-on-stdin-eof")
        if self.fixtures:
            command += ["--fixtures", self.fixtures]
        self.log = open(os.path.join(self.folder, "server.log"), "ab")
        self.process = subprocess.Popen(command + self.extra_args, stdin=stdin, stdout=self.log, stderr=self.log)
        deadline = time.monotonic() + timeout
        while not os.path.exists(ready):
            if self.process.poll() is not None or time.monotonic() > deadline:
                self.stop()
                raise RuntimeError("the loopback server did not start; see %s/server.log" % self.folder)
            time.sleep(0.05)
        with open(ready) as f:
            self.info = json.load(f)
        self.http_url, self.https_url = self.info["http_url"], self.info["https_url"]
        self.wrong_host_https_url = self.info["wrong_host_https_url"]
        return self

    def stop(self):
        if self.process is not None and self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        if self.process is not None:
            self.log.close()
        self.process = None

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    # Control endpoints, over plain HTTP.

    def control(self, name, body=None, method=None):
        data = None if body is None else (body if isinstance(body, bytes) else json.dumps(body).encode("utf-8"))
        request = urllib.request.Request(self.http_url + "_test/" + name, data=data, method=method or ("GET" if data is None else "POST"))
        with urllib.request.urlopen(request, timeout=30) as reply:
            return json.loads(reply.read().decode("utf-8"))

    def reset(self):
        return self.control("reset", {})

    def requests(self, operation=None, raw=False):
        query = []
        if operation:
            query.append("operation=" + operation)
        if raw:
            query.append("raw=1")
        return self.control("requests" + ("?" + "&".join(query) if query else ""))

    def fail_next(self, **rule):
        return self.control("fail", rule)
