"""Shared pieces of the loopback server's tests: one server per test module and a
small SOAP client that writes requests the way the plug-in's client does."""

import http.client
import os
import shutil
import ssl
import sys
import tempfile
import unittest
from xml.sax.saxutils import escape

from lxml import etree

SOURCE_DIR = os.environ.get("LAYONIX_SOURCE_DIR") or os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(SOURCE_DIR, "server"))

from layonet.operations import BY_NAME, ENDPOINT_PATH, OPERATIONS, SERVICE_NAMESPACE  # noqa: E402,F401
from layonet.testserver import TestServer  # noqa: E402

NS = SERVICE_NAMESPACE
SOAP12 = "http://www.w3.org/2003/05/soap-envelope"
SOAP11 = "http://schemas.xmlsoap.org/soap/envelope/"
ANNA = ("anna", "secret")


def item(n):
    """The fixture item with the number n."""
    return "{A1B2C3D4-0000-4000-8000-%012X}" % n


class Reply:
    def __init__(self, status, headers, body):
        self.status = status
        self.headers = headers
        self.body = body
        self.xml = None
        try:
            self.xml = etree.fromstring(body) if body else None
        except etree.XMLSyntaxError:
            pass

    def header(self, name):
        return [v for k, v in self.headers if k.lower() == name.lower()]

    def response_element(self):
        body = self.xml.find("{%s}Body" % SOAP12)
        return body[0]

    def result(self, index=0):
        """Text of the response's n-th child."""
        children = list(self.response_element())
        return children[index].text or ""

    def fault(self):
        """(code, subcode, reason) of a SOAP 1.2 fault, None when the reply is no fault."""
        if self.xml is None:
            return None
        fault = self.xml.find("{%s}Body/{%s}Fault" % (SOAP12, SOAP12))
        if fault is None:
            return None
        code = fault.findtext("{%s}Code/{%s}Value" % (SOAP12, SOAP12))
        subcode = fault.findtext("{%s}Code/{%s}Subcode/{%s}Value" % (SOAP12, SOAP12, SOAP12))
        reason = fault.findtext("{%s}Reason/{%s}Text" % (SOAP12, SOAP12))
        return code.split(":")[-1], (subcode or "").split(":")[-1], reason


def envelope(operation, fields, header=False):
    """A SOAP 1.2 request as the client writes it: fields are (name, raw XML text) pairs."""
    children = "".join("<ns1:%s>%s</ns1:%s>" % (n, v, n) for n, v in fields)
    return (
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        '<SOAP-ENV:Envelope xmlns:SOAP-ENV="%s" xmlns:SOAP-ENC="http://www.w3.org/2003/05/soap-encoding" '
        'xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema" xmlns:ns1="%s">'
        "%s<SOAP-ENV:Body><ns1:%s>%s</ns1:%s></SOAP-ENV:Body></SOAP-ENV:Envelope>\r\n"
        % (SOAP12, NS, "<SOAP-ENV:Header></SOAP-ENV:Header>" if header else "", operation, children, operation)
    ).encode("utf-8")


def default_fields(operation, **values):
    """Every request field of an operation in table order, with defaults or the given values (escaped)."""
    defaults = {"s": "", "i": "0", "b": "false", "x": ""}
    return [(f.name, escape(str(values.get(f.name, defaults[f.type])))) for f in BY_NAME[operation].request]


class Client:
    """Posts SOAP requests to the loopback server over HTTP or HTTPS and keeps its session cookie."""

    def __init__(self, base_url, ca_file=None):
        scheme, _, rest = base_url.partition("://")
        host, _, port = rest.rstrip("/").partition(":")
        self.scheme, self.host, self.port = scheme, host, int(port)
        self.ca_file = ca_file
        self.cookie = None

    def connection(self):
        if self.scheme == "https":
            context = ssl.create_default_context(cafile=self.ca_file)
            return http.client.HTTPSConnection(self.host, self.port, context=context, timeout=30)
        return http.client.HTTPConnection(self.host, self.port, timeout=30)

    def request(self, method, path, body=None, headers=None):
        connection = self.connection()
        try:
            connection.request(method, path, body=body, headers=headers or {})
            reply = connection.getresponse()
            return Reply(reply.status, reply.getheaders(), reply.read())
        finally:
            connection.close()

    def post(self, operation, fields=None, body=None, action=None, cookie=None, content_type=None, **values):
        if body is None:
            body = envelope(operation, fields if fields is not None else default_fields(operation, **values))
        action = NS + operation if action is None else action
        headers = {
            "Content-Type": content_type or 'application/soap+xml; charset=utf-8; action="%s"' % action,
            "SOAPAction": '"%s"' % action,
            "Connection": "close",
        }
        cookie = self.cookie if cookie is None else cookie
        if cookie:
            headers["Cookie"] = cookie
        return self.request("POST", "/" + ENDPOINT_PATH, body, headers)

    def log_in(self, user=ANNA):
        reply = self.post("LogIn", [("username", user[0]), ("password", user[1])])
        for value in reply.header("Set-Cookie"):
            pair = value.split(";")[0]
            # The client sends cookies back in the $Version/$Path form of RFC 2109.
            self.cookie = '$Version=1;%s;$Path="/";$Domain="";' % pair
        return reply


class ServerTestCase(unittest.TestCase):
    """Starts one server for the test class; every test begins from the fixture state."""

    server = None

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="layonet-test-")
        cls.server = TestServer(cls.folder).start()

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()
        shutil.rmtree(cls.folder, ignore_errors=True)

    def setUp(self):
        self.server.reset()
        self.client = Client(self.server.http_url)

    def logged_in(self, scheme="http"):
        client = Client(self.server.http_url if scheme == "http" else self.server.https_url, self.server.ca_file)
        self.assertEqual(client.log_in().result(), "0")
        return client
