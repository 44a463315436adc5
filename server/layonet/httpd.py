"""HTTP and HTTPS front of the content server.

One request handler serves, on both ports:
  POST <prefix>pressvane/services/layonetservice.asmx        the SOAP service (GET ?wsdl: its WSDL)
  GET  <prefix>pressvane/files/<path>                         files the replies name
  GET  <prefix>pressvane/handlers/PrintCacheHandler.ashx?fileName=<path>
  GET  <prefix>pressvane/handlers/MediaHandler.ashx?itemId=<id>[&thumb=1]&fileName=<name>
  GET  <prefix>corvantis/login/changepassword.aspx             a plain page
  /_test/...                                                  control endpoints for tests
"""

import base64
import gzip
import hashlib
import http.server
import io
import json
import os
import random
import secrets
import shutil
import socket
import socketserver
import ssl
import sys
import tempfile
import threading
import time
import urllib.parse

from . import soap
from .operations import BY_NAME, ENDPOINT_PATH

COOKIE_NAME = "LayonetSession"
MAX_BODY = 512 * 1024 * 1024
# The journal keeps raw bodies and base64 field texts up to these sizes (uploads can be large).
JOURNAL_BODY_LIMIT = 1 << 20
JOURNAL_BASE64_LIMIT = 64 << 10


class Sessions:
    """Session tokens issued at log-in, by token."""

    def __init__(self):
        self.lock = threading.Lock()
        self.by_token = {}

    def open(self, username):
        token = secrets.token_hex(16)
        with self.lock:
            self.by_token[token] = username
        return "%s=%s; Path=/" % (COOKIE_NAME, token)

    def find(self, cookies):
        with self.lock:
            for name, value in cookies:
                if name == COOKIE_NAME and value in self.by_token:
                    return value, self.by_token[value]
        return None, None

    def close_user_session(self, token):
        with self.lock:
            self.by_token.pop(token, None)

    def clear(self):
        with self.lock:
            self.by_token.clear()

    def users(self):
        with self.lock:
            return sorted(set(self.by_token.values()))


class FileArea:
    """Files served by URL: a runtime folder (uploads, generated files, test files) in front
    of the fixture folder's files/. Paths are relative, "/"-separated and stay inside a root."""

    def __init__(self, fixture_files, runtime_dir):
        self.fixture_files = os.path.realpath(fixture_files)
        self.runtime_dir = os.path.realpath(runtime_dir)
        os.makedirs(self.runtime_dir, exist_ok=True)

    @staticmethod
    def _parts(relative):
        if not relative or "\x00" in relative or "\\" in relative:
            return None
        parts = relative.split("/")
        if any(p in ("", ".", "..") for p in parts):
            return None
        return parts

    def resolve(self, relative):
        parts = self._parts(relative)
        if parts is None:
            return None
        for root in (self.runtime_dir, self.fixture_files):
            path = os.path.realpath(os.path.join(root, *parts))
            if path.startswith(root + os.sep) and os.path.isfile(path):
                return path
        return None

    def write(self, relative, data):
        parts = self._parts(relative)
        if parts is None:
            raise ValueError("bad file path %r" % relative)
        path = os.path.join(self.runtime_dir, *parts)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        fd, temporary = tempfile.mkstemp(dir=os.path.dirname(path), prefix=".part-")
        with os.fdopen(fd, "wb") as f:
            f.write(data)
        os.replace(temporary, path)
        return path

    def clear(self):
        for name in os.listdir(self.runtime_dir):
            path = os.path.join(self.runtime_dir, name)
            if os.path.isdir(path):
                shutil.rmtree(path, ignore_errors=True)
            else:
                os.unlink(path)


class Journal:
    """Requests received, in arrival order, numbered from 1."""

    def __init__(self):
        self.lock = threading.Lock()
        self.entries = []
        self.sequence = 0

    def add(self, entry):
        with self.lock:
            self.sequence += 1
            entry["seq"] = self.sequence
            self.entries.append(entry)
            return entry

    def list(self, since=0, **match):
        with self.lock:
            return [e for e in self.entries if e["seq"] > since and all(e.get(k) == v for k, v in match.items() if v is not None)]

    def clear(self):
        with self.lock:
            self.entries.clear()


# Rules that replace the reply, and rules that change the real reply on its way out.
FAILURE_KINDS = ("fault", "http", "close", "empty", "delay", "raw")
REPLY_VARIANTS = ("truncate", "header", "soap11", "chunked", "result")


def _raw_message(rule):
    """The whole reply, head and body, that a raw rule sends."""
    status = int(rule.get("status", 200))
    if "body_base64" in rule:
        body = base64.b64decode(rule["body_base64"])
    else:
        body = rule.get("body", "").encode("utf-8")
    headers = list(rule.get("headers", []))
    if "fill" in rule:
        body = body.replace(b"{{fill}}", _fill(rule["fill"], int(rule.get("fill_count", 1))))
    if rule.get("gzip"):
        body = gzip.compress(body, compresslevel=6)
        headers.append(["Content-Encoding", "gzip"])
    # The connection closes after a raw reply; a client that keeps
    # connections is told so, unless the rule sets the header itself.
    if not any(str(n).lower() == "connection" for n, _ in headers):
        headers.append(["Connection", "close"])
    head = "HTTP/1.1 %d %s\r\n" % (status, rule.get("reason", "Reply"))
    head += "".join("%s: %s\r\n" % (n, v) for n, v in headers)
    return head.encode("latin-1") + b"\r\n" + body


class FailureRules:
    """Injected failures: each rule acts on the next matching request(s) and is then used up."""

    def __init__(self):
        self.lock = threading.Lock()
        self.rules = []

    def add(self, rule):
        rule = dict(rule)
        rule.setdefault("scope", "soap")
        rule.setdefault("count", 1)
        rule["after"] = int(rule.get("after", 0))
        if rule.get("kind") not in FAILURE_KINDS + REPLY_VARIANTS:
            raise ValueError("unknown failure kind %r" % rule.get("kind"))
        if rule["kind"] == "raw":
            # Made once for every reply the rule gives (one may serve a body
            # of many megabytes a million times); a reply that cannot be made
            # fails when it is due, as before.
            try:
                rule["_raw_message"] = _raw_message(rule)
            except Exception:
                pass
        with self.lock:
            self.rules.append(rule)

    def take(self, scope, operation=None, path=None, fields=None):
        with self.lock:
            chosen = None
            for rule in list(self.rules):
                if rule["scope"] != scope:
                    continue
                if rule.get("operation") and rule["operation"] != operation:
                    continue
                if rule.get("path") and (path is None or rule["path"] not in path):
                    continue
                wanted = rule.get("fields") or {}
                if any((fields or {}).get(name) != value for name, value in wanted.items()):
                    continue
                # A rule counts every request it matches, served by it or not,
                # and lets the first "after" of them go by.
                if rule["after"] > 0:
                    rule["after"] -= 1
                    continue
                if chosen is None:
                    chosen = rule
                    rule["count"] -= 1
                    if rule["count"] <= 0:
                        self.rules.remove(rule)
            return None if chosen is None else dict(chosen)

    def clear(self):
        with self.lock:
            self.rules.clear()


class ServerState:
    def __init__(self, store, files, namespace, strict=True):
        self.store = store
        self.files = files
        self.namespace = namespace
        self.sessions = Sessions()
        self.requests = Journal()
        self.downloads = Journal()
        self.failures = FailureRules()
        self.default_strict = strict
        self.config = {"strict": strict, "journal": True}
        self.wsgi = soap.build_wsgi_application(namespace, MAX_BODY)
        self.soap_lock = threading.Lock()

    def reset(self):
        self.store.reload()
        self.sessions.clear()
        self.requests.clear()
        self.downloads.clear()
        self.failures.clear()
        self.files.clear()
        self.config = {"strict": self.default_strict, "journal": True}


def parse_cookies(header_values):
    """Cookie pairs from "Cookie" lines, in order; "$Version", "$Path" and "$Domain"
    attributes are skipped and percent-escapes undone, as the client encodes them."""
    pairs = []
    for line in header_values:
        for part in line.replace(",", ";").split(";"):
            part = part.strip()
            if not part:
                continue
            name, _, value = part.partition("=")
            name = name.strip()
            if not name or name.startswith("$"):
                continue
            value = value.strip()
            if len(value) >= 2 and value[0] == value[-1] == '"':
                value = value[1:-1]
            pairs.append([urllib.parse.unquote(name), urllib.parse.unquote(value)])
    return pairs


def _content_type_action(content_type):
    for parameter in content_type.split(";")[1:]:
        key, _, value = parameter.strip().partition("=")
        if key.strip().lower() == "action":
            return value.strip().strip('"')
    return None


# What str.split() takes for a blank in a Latin-1 line besides the space: ASCII controls,
# and 0x85 and 0xA0. http.server is handed them masked.
_ASCII_BLANKS = b"\t\n\x0b\x0c\r\x1c\x1d\x1e\x1f"
_MASK_BLANKS = bytes.maketrans(_ASCII_BLANKS + b"\x85\xa0", b"?" * (len(_ASCII_BLANKS) + 2))


def _unescape(text, form=False):
    """Percent-escapes undone and the bytes read as UTF-8, "+" a blank in a form's field;
    UnicodeDecodeError when they are not UTF-8. (urllib's default reads a bad byte as U+FFFD,
    which would make "%85", "%A0" and "%FF" one name.)"""
    return (urllib.parse.unquote_plus if form else urllib.parse.unquote)(text, errors="strict")


def _unescapes_as_utf8(target):
    """Whether the target's path and every name and value of its query, unescaped as they
    are read, are UTF-8."""
    path, _, query = target.partition("?")
    try:
        _unescape(path)
        for part in query.split("&"):
            name, _, value = part.partition("=")
            _unescape(name, form=True)
            _unescape(value, form=True)
    except UnicodeDecodeError:
        return False
    return True


def _query_value(query, key):
    """A query parameter taken raw up to the next "&" and decoded as a form's field is:
    "+" is a blank and "%2B" a "+"."""
    for part in query.split("&"):
        name, _, value = part.partition("=")
        if name == key:
            return _unescape(value, form=True)
    return None


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "LayonetLoopback/1.0"
    timeout = 60
    # Headers and body go out in separate writes; without this, a client that
    # keeps its connection waits for its delayed acknowledgement (~40 ms)
    # before the body of every reply after the first.
    disable_nagle_algorithm = True

    # ----- plumbing ----------------------------------------------------------------------------

    def parse_request(self):
        """The request line split at its spaces, its target read as UTF-8; the rest
        (method and version checks, headers, keep-alive, "Expect: 100-continue") as
        http.server parses it.

        http.server splits the line's Latin-1 text at every character str.split() takes for
        a blank, NEL (0x85) and NO-BREAK SPACE (0xA0) among them, which are bytes of many
        UTF-8 letters ("à" is C3 A0, "х" D1 85). So the line is split here at spaces alone,
        and http.server is handed those words with every other blank masked, so that it sees
        the same words; the command and the target are then taken from the real bytes. The
        target is decoded as UTF-8 once, before any handler splits or unescapes it, so that a
        name sent as raw bytes ("Caf\xc3\xa9") is the same as with its bytes escaped
        ("Caf%C3%A9"). A target that is not UTF-8, raw or once its escapes are undone, or
        that holds an ASCII blank other than the space, names nothing: 400, and the
        connection closes."""
        raw = self.raw_requestline
        line = raw.rstrip(b"\r\n")
        words = [word for word in line.split(b" ") if word]
        self.raw_requestline = b" ".join(word.translate(_MASK_BLANKS) for word in words) + b"\r\n"
        try:
            parsed = super().parse_request()
        finally:
            self.raw_requestline = raw
            self.requestline = line.decode("latin-1")
        if not parsed:
            return False
        self.command = words[0].decode("latin-1")
        # http.server made a leading "//" one "/"; the real target loses the same bytes.
        target = words[1][len(words[1]) - len(self.path):]
        problem = None
        if any(byte in _ASCII_BLANKS for byte in target):
            problem = "Bad request syntax (%r)" % self.requestline
        else:
            try:
                self.path = target.decode("utf-8")
                utf8 = _unescapes_as_utf8(self.path)
            except UnicodeError:
                utf8 = False
            if not utf8:
                problem = "Request target is not UTF-8"
        if problem:
            self.close_connection = True
            self.send_error(400, problem)
            return False
        return True

    @property
    def state(self):
        return self.server.state

    @property
    def scheme(self):
        return "https" if isinstance(self.connection, ssl.SSLSocket) else "http"

    def log_message(self, format, *args):
        if self.server.verbose:
            sys.stderr.write("%s %s\n" % (self.scheme, format % args))

    def _read_body(self):
        if "chunked" in self.headers.get("Transfer-Encoding", "").lower():
            chunks = []
            while True:
                size = int(self.rfile.readline().split(b";")[0].strip() or b"0", 16)
                if size == 0:
                    while self.rfile.readline().strip():
                        pass
                    return b"".join(chunks)
                chunks.append(self.rfile.read(size))
                self.rfile.readline()
        length = int(self.headers.get("Content-Length") or 0)
        if length > MAX_BODY:
            raise ValueError("body too large")
        return self.rfile.read(length) if length > 0 else b""

    def _send(self, status, body=b"", content_type="text/plain; charset=utf-8", headers=()):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        for name, value in headers:
            self.send_header(name, value)
        if self.close_connection:
            self.send_header("Connection", "close")
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def _send_json(self, value, status=200):
        self._send(status, json.dumps(value, indent=1).encode("utf-8"), "application/json")

    def _split(self):
        path, _, query = self.path.partition("?")
        return _unescape(path), query

    def _base_url(self, prefix):
        host = self.headers.get("Host") or "127.0.0.1:%d" % self.server.server_address[1]
        return "%s://%s%s" % (self.scheme, host, prefix)

    # ----- routing -----------------------------------------------------------------------------

    def do_GET(self):
        self._route("GET")

    def do_HEAD(self):
        self._route("HEAD")

    def do_POST(self):
        self._route("POST")

    def do_PUT(self):
        self._route("PUT")

    def _route(self, method):
        path, query = self._split()
        try:
            if path.startswith("/_test/"):
                return self._control(method, path[len("/_test/"):], query)
            marker = path.find("pressvane/")
            rest = path[marker:] if marker >= 0 else ""
            prefix = path[:marker] if marker >= 0 else "/"
            if rest == ENDPOINT_PATH:
                if method == "POST":
                    return self._soap(prefix)
                if query.lower() == "wsdl":
                    return self._wsdl(prefix)
            elif rest.startswith("pressvane/files/") and method in ("GET", "HEAD"):
                return self._file(rest[len("pressvane/files/"):], path, query)
            elif rest == "pressvane/handlers/PrintCacheHandler.ashx" and method in ("GET", "HEAD"):
                return self._file(_query_value(query, "fileName") or "", path, query)
            elif rest == "pressvane/handlers/MediaHandler.ashx" and method in ("GET", "HEAD"):
                return self._media(path, query)
            elif path.endswith("corvantis/login/changepassword.aspx") and method in ("GET", "HEAD"):
                return self._send(200, b"<html><body>Change password</body></html>", "text/html")
            self._send(404, b"not found\n")
        except (ConnectionError, ssl.SSLError, socket.timeout):
            self.close_connection = True

    # ----- SOAP --------------------------------------------------------------------------------

    def _soap(self, prefix):
        body = self._read_body()
        accepted = soap.accept_high_res_flag(body)
        parsed = soap.parse_request(accepted)
        cookie_lines = self.headers.get_all("Cookie") or []
        cookies = parse_cookies(cookie_lines)
        token, user = self.state.sessions.find(cookies)
        content_type = self.headers.get("Content-Type", "")
        soap_action = self.headers.get("SOAPAction")
        entry = {
            "kind": "soap",
            "scheme": self.scheme,
            "method": "POST",
            "path": self.path,
            "operation": parsed.operation,
            "namespace": parsed.operation_ns,
            "soap_version": {soap.SOAP12_ENV: "1.2", soap.SOAP11_ENV: "1.1"}.get(parsed.envelope_ns),
            "has_header": parsed.has_header,
            "fields": [[name, text] for _, name, text, _ in parsed.children],
            "values": {},
            "binaries": {},
            "cookies": cookies,
            "cookie_headers": cookie_lines,
            "soap_action": soap_action.strip().strip('"') if soap_action is not None else None,
            "content_type": content_type,
            "action_param": _content_type_action(content_type),
            "headers": {k.lower(): v for k, v in self.headers.items()},
            "request_line": self.requestline,
            "head": [[k, v] for k, v in self.headers.items()],
            "tls_version": self.connection.version() if isinstance(self.connection, ssl.SSLSocket) else None,
            "tls_session_reused": self.connection.session_reused if isinstance(self.connection, ssl.SSLSocket) else None,
            "session_user": user,
            "client_port": self.client_address[1],
            "error": parsed.error,
            "body": body[:JOURNAL_BODY_LIMIT].decode("utf-8", "replace"),
            "body_truncated": len(body) > JOURNAL_BODY_LIMIT,
        }
        operation = BY_NAME.get(parsed.operation or "")
        for index, (_, name, text, _) in enumerate(parsed.children):
            if operation and any(f.name == name and f.type == "x" for f in operation.request):
                try:
                    data = base64.b64decode("".join(text.split()))
                    entry["binaries"][name] = {"size": len(data), "sha256": hashlib.sha256(data).hexdigest()}
                except ValueError:
                    pass
                if len(text) > JOURNAL_BASE64_LIMIT:
                    text = "(base64, %d characters)" % len(text)
                    entry["fields"][index][1] = text
            entry["values"].setdefault(name, text)
        if self.state.config.get("journal", True):
            self.state.requests.add(entry)

        rule = self.state.failures.take("soap", operation=parsed.operation, fields=entry["values"])
        if rule and rule["kind"] == "delay":
            time.sleep(float(rule.get("seconds", 1)))
            rule = None
        if rule and rule["kind"] in FAILURE_KINDS:
            entry["outcome"] = "injected " + rule["kind"]
            return self._inject(rule)

        problem, subcode = None, None
        if operation is not None and parsed.error is None:
            action = soap_action_problem(self.state, operation.name, entry)
            if action:
                problem, subcode = action, "ActionMismatch"
            elif self.state.config.get("strict"):
                problem = soap.check_request(operation, parsed, self.state.namespace)
                subcode = "SchemaMismatch" if problem else None
                if not problem and not content_type.lower().startswith("application/soap+xml"):
                    problem, subcode = "content type %r is not SOAP 1.2" % content_type, "SchemaMismatch"
            if not problem and operation.name != "LogIn" and user is None:
                problem, subcode = "no session: log in first", "NotLoggedIn"
        if problem:
            entry["outcome"] = "fault " + subcode
            return self._send(500, soap.fault_body("Sender", problem, subcode), "application/soap+xml; charset=utf-8")

        scripted = rule if rule and rule["kind"] == "result" else None
        status, headers, reply = self._run_spyne(prefix, accepted, user, token, scripted=scripted)
        entry["outcome"] = "ok" if status.startswith("200") else "fault"
        if rule:
            entry["outcome"] = "injected " + rule["kind"]
            if rule["kind"] == "truncate":
                return self._truncate(status, headers, reply, rule)
            reply, headers = _reply_variant(rule, reply, headers)
        self.send_response(int(status.split()[0]))
        for name, value in headers:
            if name.lower() != "content-length":
                self.send_header(name, value)
        chunked = bool(rule) and rule["kind"] == "chunked"
        if chunked:
            self.send_header("Transfer-Encoding", "chunked")
        else:
            self.send_header("Content-Length", str(len(reply)))
        if self.close_connection:
            self.send_header("Connection", "close")
        self.end_headers()
        if chunked:
            size = max(1, int(rule.get("chunk", 100)))
            for start in range(0, len(reply), size):
                piece = reply[start:start + size]
                self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))
            self.wfile.write(b"0\r\n\r\n")
        else:
            self.wfile.write(reply)

    def _run_spyne(self, prefix, body, user, token, method="POST", query="", scripted=None):
        environ = {
            "REQUEST_METHOD": method,
            "SCRIPT_NAME": "",
            "PATH_INFO": prefix + ENDPOINT_PATH,
            "QUERY_STRING": query,
            "CONTENT_TYPE": self.headers.get("Content-Type", ""),
            "CONTENT_LENGTH": str(len(body)),
            "SERVER_NAME": "127.0.0.1",
            "SERVER_PORT": str(self.server.server_address[1]),
            "SERVER_PROTOCOL": "HTTP/1.1",
            "HTTP_HOST": self.headers.get("Host") or "127.0.0.1",
            "wsgi.version": (1, 0),
            "wsgi.url_scheme": self.scheme,
            "wsgi.input": io.BytesIO(body),
            "wsgi.errors": sys.stderr,
            "wsgi.multithread": True,
            "wsgi.multiprocess": False,
            "wsgi.run_once": False,
            soap.CALL_KEY: {
                "user": user,
                "token": token,
                "store": self.state.store,
                "files": self.state.files,
                "sessions": self.state.sessions,
                "base_url": self._base_url(prefix),
                "scripted": scripted,
            },
        }
        captured = []

        def start_response(status, headers, exc_info=None):
            captured.append((status, headers))

        with self.state.soap_lock:
            reply = b"".join(self.state.wsgi(environ, start_response))
        status, headers = captured[0]
        return status, headers, reply

    def _wsdl(self, prefix):
        status, headers, reply = self._run_spyne(prefix, b"", None, None, "GET", "wsdl")
        self._send(int(status.split()[0]), reply, dict(headers).get("Content-Type", "text/xml"))

    # ----- injected failures -------------------------------------------------------------------

    def _inject(self, rule):
        kind = rule["kind"]
        if kind == "close":
            self.close_connection = True
            try:
                self.connection.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            return
        if kind == "fault":
            body = soap.fault_body(rule.get("code", "Receiver"), rule.get("reason", "injected fault"), rule.get("subcode"), bool(rule.get("soap11")))
            content_type = "text/xml; charset=utf-8" if rule.get("soap11") else "application/soap+xml; charset=utf-8"
            return self._send(int(rule.get("status", 500)), body, content_type)
        if kind == "http":
            status = int(rule.get("status", 500))
            body = rule.get("body", "<html><body><h1>%d</h1></body></html>" % status).encode("utf-8")
            return self._send(status, body, rule.get("content_type", "text/html; charset=utf-8"))
        if kind == "empty":
            return self._send(int(rule.get("status", 200)), b"", rule.get("content_type", "application/soap+xml; charset=utf-8"))
        if kind == "raw":
            self.close_connection = True
            message = rule.get("_raw_message")
            if message is None:
                message = _raw_message(rule)
            # "split_head": the head goes out alone and the body after a pause;
            # "split_chunk": n sends the body n bytes at a time (as a server or
            # proxy may), each write after a short pause; "split_pause": the
            # pause after each piece, in seconds (a server that trickles).
            chunk = int(rule.get("split_chunk", 0))
            pause = float(rule.get("split_pause", 0))
            if rule.get("split_head") or chunk > 0:
                cut = message.find(b"\r\n\r\n") + 4
                self.wfile.write(message[:cut])
                self.wfile.flush()
                time.sleep(0.05)
                step = chunk if chunk > 0 else len(message)
                for at in range(cut, len(message), step):
                    self.wfile.write(message[at:at + step])
                    self.wfile.flush()
                    if pause > 0:
                        time.sleep(pause)
                    elif chunk > 0 and at // step % 64 == 0:
                        time.sleep(0.001)
                return
            self.wfile.write(message)
            return

    def _truncate(self, status, headers, reply, rule):
        if "at" in rule:
            cut = int(rule["at"])
        else:
            end = reply.find(b"Result>")
            cut = end + len(b"Result>") if end >= 0 else len(reply) // 2
        self.close_connection = True
        self.send_response(int(status.split()[0]))
        for name, value in headers:
            if name.lower() != "content-length":
                self.send_header(name, value)
        self.send_header("Content-Length", str(len(reply)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(reply[:cut])
        self.wfile.flush()

    # ----- files -------------------------------------------------------------------------------

    def _file(self, relative, path, query):
        self._serve(self.state.files.resolve(relative), path, query)

    def _media(self, path, query):
        item = self.state.store.get(_query_value(query, "itemId") or "")
        key = "thumbnail" if _query_value(query, "thumb") == "1" else "media"
        relative = item["files"].get(key) if item else None
        self._serve(self.state.files.resolve(relative) if relative else None, path, query)

    def _serve(self, local, path, query):
        entry = {"kind": "file", "scheme": self.scheme, "path": path, "query": query, "url_path": self.path}
        if self.state.config.get("journal", True):
            self.state.downloads.add(entry)
        rule = self.state.failures.take("files", path=self.path)
        if rule and rule["kind"] == "delay":
            time.sleep(float(rule.get("seconds", 1)))
            rule = None
        if rule and rule["kind"] in FAILURE_KINDS:
            entry["status"] = "injected " + rule["kind"]
            rule.setdefault("status", 404 if rule["kind"] == "http" else 200)
            return self._inject(rule)
        truncate = rule is not None and rule["kind"] == "truncate"
        if local is None:
            entry["status"] = 404
            return self._send(404, b"not found\n")
        size = os.path.getsize(local)
        entry["status"] = 200
        entry["bytes"] = size
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(size))
        if truncate:
            self.close_connection = True
        if self.close_connection:
            self.send_header("Connection", "close")
        self.end_headers()
        if self.command == "HEAD":
            return
        limit = size // 2 if truncate else size
        with open(local, "rb") as f:
            while limit > 0:
                chunk = f.read(min(1 << 20, limit))
                if not chunk:
                    break
                self.wfile.write(chunk)
                limit -= len(chunk)

    # ----- control endpoints -------------------------------------------------------------------

    def _json_body(self):
        body = self._read_body()
        return json.loads(body.decode("utf-8")) if body.strip() else {}

    def _control(self, method, name, query):
        params = urllib.parse.parse_qs(query, errors="strict")
        first = lambda key, default=None: params.get(key, [default])[0]
        state = self.state
        if name == "ping":
            return self._send_json({"ok": True})
        if name == "requests" and method == "GET":
            entries = state.requests.list(int(first("since", 0)), operation=first("operation"))
            if first("raw") != "1":
                entries = [{k: v for k, v in e.items() if k not in ("body", "body_truncated")} for e in entries]
            return self._send_json(entries)
        if name == "requests/clear" and method == "POST":
            state.requests.clear()
            return self._send_json({"ok": True})
        if name == "downloads" and method == "GET":
            return self._send_json(state.downloads.list(int(first("since", 0))))
        if name == "downloads/clear" and method == "POST":
            state.downloads.clear()
            return self._send_json({"ok": True})
        if name == "reset" and method == "POST":
            state.reset()
            return self._send_json({"ok": True})
        if name == "fail" and method == "POST":
            try:
                body = self._json_body()
                for rule in body if isinstance(body, list) else [body]:
                    state.failures.add(rule)
            except ValueError as error:
                return self._send_json({"error": str(error)}, 400)
            return self._send_json({"ok": True})
        if name == "fail/clear" and method == "POST":
            state.failures.clear()
            return self._send_json({"ok": True})
        if name == "config":
            if method == "POST":
                state.config.update(self._json_body())
            return self._send_json(state.config)
        if name == "sessions" and method == "GET":
            return self._send_json({"users": state.sessions.users()})
        if name == "items" and method == "POST":
            body = self._json_body()
            try:
                with state.store.lock:
                    ids = [state.store.add_item(raw)["id"] for raw in (body if isinstance(body, list) else [body])]
            except Exception as error:  # a bad fixture item is the caller's mistake
                return self._send_json({"error": str(error)}, 400)
            return self._send_json({"ids": ids})
        if name.startswith("items/") and method == "GET":
            item_id = name[len("items/"):]
            with state.store.lock:
                if state.store.get(item_id) is None:
                    return self._send_json({"error": "no such item"}, 404)
                return self._send_json(state.store.dump_item(item_id))
        if name.startswith("files/") and method in ("PUT", "POST"):
            relative = name[len("files/"):]
            size = first("size")
            if size is not None:  # generated content, so large files need no upload
                data = random.Random(int(first("seed", 1))).randbytes(int(size))
                self._read_body()
            else:
                data = self._read_body()
            try:
                state.files.write(relative, data)
            except ValueError as error:
                return self._send_json({"error": str(error)}, 400)
            return self._send_json({"path": relative, "size": len(data), "sha256": hashlib.sha256(data).hexdigest()})
        self._send_json({"error": "unknown control endpoint"}, 404)


def _fill(fill, count):
    """fill repeated count times; "{n}" in it becomes the repetition's number."""
    if "{n}" not in fill:
        return fill.encode("utf-8") * count
    return "".join(fill.replace("{n}", str(i)) for i in range(count)).encode("utf-8")


def _reply_variant(rule, reply, headers):
    """The real reply with a SOAP Header added, or moved into a SOAP 1.1 envelope."""
    if rule["kind"] == "header":
        marker = b"<soap12env:Body>"
        entry = '<lx:Note xmlns:lx="urn:layonet:faults"%s>note</lx:Note>' % (' soap12env:mustUnderstand="true"' if rule.get("must_understand") else "")
        reply = reply.replace(marker, b"<soap12env:Header>" + entry.encode() + b"</soap12env:Header>" + marker, 1)
    elif rule["kind"] == "soap11":
        reply = reply.replace(soap.SOAP12_ENV.encode(), soap.SOAP11_ENV.encode(), 1)
        headers = [(n, "text/xml; charset=utf-8" if n.lower() == "content-type" else v) for n, v in headers]
    return reply, headers


def soap_action_problem(state, operation, entry):
    """The SOAP action must name the operation, in the SOAPAction header and in the
    content type's action parameter, whichever the request carries."""
    expected = state.namespace + operation
    for given in (entry["soap_action"], entry["action_param"]):
        if given not in (None, "") and given != expected:
            return "SOAP action %r does not name operation %s" % (given, operation)
    if state.config.get("strict") and not entry["soap_action"] and not entry["action_param"]:
        return "the request names no SOAP action"
    return None


class LoopbackServer(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, state, port, ssl_context=None, verbose=False):
        self.state = state
        self.ssl_context = ssl_context
        self.verbose = verbose
        super().__init__(("127.0.0.1", port), Handler)

    def get_request(self):
        connection, address = self.socket.accept()
        if self.ssl_context is not None:
            # The handshake runs in the request's own thread, at its first read.
            connection = self.ssl_context.wrap_socket(connection, server_side=True, do_handshake_on_connect=False)
        return connection, address

    def shutdown_request(self, request):
        if isinstance(request, ssl.SSLSocket):
            # A TLS connection is closed with its closing alert, so that its
            # session stays in the cache for the client to resume; one the
            # client left without answering is closed all the same.
            try:
                request.settimeout(2)
                request.unwrap()
            except (OSError, ValueError):
                pass
        super().shutdown_request(request)

    def handle_error(self, request, client_address):
        error = sys.exc_info()[1]
        if isinstance(error, (ConnectionError, ssl.SSLError, socket.timeout, TimeoutError)):
            return  # a client that went away or failed its handshake
        super().handle_error(request, client_address)


def tls_context(cert_file, key_file):
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    # TLS 1.2 at most, as the plug-in's servers speak it: a client resumes
    # the session of its last connection by its ID, which TLS 1.3 has not.
    context.maximum_version = ssl.TLSVersion.TLSv1_2
    context.load_cert_chain(cert_file, key_file)
    return context
