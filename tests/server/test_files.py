"""File downloads over HTTP and HTTPS: the URLs the replies name, the print-cache
handler, TLS with the test CA, refused paths and the download journal."""

import hashlib
import http.client
import os
import re
import socket
import ssl
import unittest
import urllib.error
import urllib.parse
import urllib.request

from harness import ANNA, ENDPOINT_PATH, NS, SOURCE_DIR, Client, ServerTestCase, envelope

FIXTURE_FILES = os.path.join(SOURCE_DIR, "server", "fixtures", "files")


def fixture(relative):
    with open(os.path.join(FIXTURE_FILES, relative), "rb") as f:
        return f.read()


class DownloadTest(ServerTestCase):
    def fetch(self, url, context=None):
        with urllib.request.urlopen(url, context=context, timeout=30) as reply:
            return reply.status, reply.read()

    def connect(self, scheme):
        port = self.server.info["http_port" if scheme == "http" else "https_port"]
        sock = socket.create_connection(("127.0.0.1", port), timeout=30)
        if scheme == "https":
            context = ssl.create_default_context(cafile=self.server.ca_file)
            sock = context.wrap_socket(sock, server_hostname="127.0.0.1")
        return sock

    def send_raw(self, target, scheme="http"):
        """GET target (bytes) as it stands, without a client library escaping it;
        (status, body, connection header) of the reply."""
        sock = self.connect(scheme)
        try:
            sock.sendall(b"GET " + target + b" HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")
            reply = http.client.HTTPResponse(sock)
            reply.begin()
            return reply.status, reply.read(), reply.getheader("Connection")
        finally:
            sock.close()

    def test_files_by_path_and_by_print_cache_handler_over_http_and_https(self):
        context = ssl.create_default_context(cafile=self.server.ca_file)
        cases = [
            ("pressvane/files/jobs/summer-catalogue.xml", "jobs/summer-catalogue.xml"),
            ("pressvane/files/flags/nl%20flag.png", "flags/nl flag.png"),
            ("pressvane/handlers/PrintCacheHandler.ashx?fileName=masters/Master%20A.indd", "masters/Master A.indd"),
            ("pressvane/handlers/PrintCacheHandler.ashx?fileName=images/hires/chair.png", "images/hires/chair.png"),
            ("pressvane/handlers/MediaHandler.ashx?itemId=%7BA1B2C3D4-0000-4000-8000-000000000302%7D&thumb=1&fileName=table_th.jpg", "images/table_th.jpg"),
        ]
        bases = [self.server.http_url, self.server.https_url, self.server.https_url.replace("127.0.0.1", "localhost")]
        for base in bases:
            for path, relative in cases:
                with self.subTest(base=base, path=path):
                    status, body = self.fetch(base + path, context)
                    self.assertEqual((status, body), (200, fixture(relative)))

    def test_the_print_cache_handler_reads_its_query_as_a_form_does(self):
        # Files whose names differ only by a "+" where another has a blank.
        files = {
            "plus/Q1+Q2.indd": b"plus",
            "plus/Q1 Q2.indd": b"blank",
            "plus/only+plus.png": b"only plus",
            "plus/100%2B.png": b"percent",
        }
        for relative, data in files.items():
            self.server.control("files/" + urllib.parse.quote(relative), data, method="PUT")
        handler = "/pressvane/handlers/PrintCacheHandler.ashx?fileName="
        cases = [
            (handler + "plus/Q1%2BQ2.indd", 200, b"plus"),
            (handler + "plus/Q1+Q2.indd", 200, b"blank"),
            (handler + "plus/Q1%20Q2.indd", 200, b"blank"),
            (handler + "plus/only%2bplus.png", 200, b"only plus"),
            (handler + "plus/only+plus.png", 404, None),
            (handler + "plus/100%252B.png", 200, b"percent"),
            (handler + "plus/Q1%2BQ2.indd&other=a+b", 200, b"plus"),
            # A path keeps its "+": only a query is read as a form.
            ("/pressvane/files/plus/only+plus.png", 200, b"only plus"),
        ]
        for path, status, body in cases:
            with self.subTest(path=path):
                reply = self.client.request("GET", path)
                self.assertEqual(reply.status, status)
                if body is not None:
                    self.assertEqual(reply.body, body)

    def test_a_target_is_read_as_utf8_whether_its_bytes_come_raw_or_escaped(self):
        files = {
            "utf8/Café €.indd": b"master",
            "utf8/images/chaise été.png": b"image",
            "utf8/été+hiver.png": b"plus",
        }
        for relative, data in files.items():
            self.server.control("files/" + urllib.parse.quote(relative), data, method="PUT")
        handler = b"/pressvane/handlers/PrintCacheHandler.ashx?fileName="
        cases = [
            # (target as sent, status, body, the name it reached)
            (handler + "utf8/Café%20€.indd".encode(), 200, b"master", "utf8/Café €.indd"),
            (handler + b"utf8/Caf%C3%A9%20%E2%82%AC.indd", 200, b"master", "utf8/Café €.indd"),
            (handler + "utf8/Caf%C3%A9+€.indd".encode(), 200, b"master", "utf8/Café €.indd"),
            (handler + "utf8/images/chaise%20été.png".encode(), 200, b"image", "utf8/images/chaise été.png"),
            (handler + b"utf8/images/chaise%20%C3%A9t%C3%A9.png", 200, b"image", "utf8/images/chaise été.png"),
            # "%2B" is still the "+", a raw "+" still a blank.
            (handler + "utf8/été%2Bhiver.png".encode(), 200, b"plus", "utf8/été+hiver.png"),
            (handler + "utf8/été+hiver.png".encode(), 404, None, "utf8/été hiver.png"),
            (b"/pressvane/files/" + "utf8/Café%20€.indd".encode(), 200, b"master", "utf8/Café €.indd"),
            (b"/pressvane/files/utf8/Caf%C3%A9%20%E2%82%AC.indd", 200, b"master", "utf8/Café €.indd"),
            (b"/pressvane/files/" + "utf8/images/chaise%20été.png".encode(), 200, b"image", "utf8/images/chaise été.png"),
            (b"/pressvane/files/" + "utf8/été+hiver.png".encode(), 200, b"plus", "utf8/été+hiver.png"),
            ("/préfixe/pressvane/files/utf8/Café%20€.indd".encode(), 200, b"master", "utf8/Café €.indd"),
            ("/Voilà/pressvane/files/utf8/Café%20€.indd".encode(), 200, b"master", "utf8/Café €.indd"),
        ]
        # Letters whose UTF-8 bytes hold 0xA0 or 0x85, blanks to a Latin-1 reading of the line
        # ("à" C3 A0, "Å" C3 85, "ą" C4 85, "Р" D0 A0, "х" D1 85, "椅" E6 A4 85): each name raw
        # and escaped, by the print-cache handler and below pressvane/files/.
        blank_byte_names = {
            "utf8/Voilà à la carte.indd": b"voila",
            "utf8/Åland/kart.png": b"aland",
            "utf8/Pąk Рыба.png": b"pak",
            "utf8/хлеб/хлеб.png": b"bread",
            "utf8/椅子.indd": b"chair",
        }
        for name, data in blank_byte_names.items():
            self.server.control("files/" + urllib.parse.quote(name), data, method="PUT")
            for form in (name.replace(" ", "%20").encode(), urllib.parse.quote(name).encode()):
                cases.append((handler + form, 200, data, name))
                cases.append((b"/pressvane/files/" + form, 200, data, name))
        for scheme in ("http", "https"):
            for target, status, body, name in cases:
                with self.subTest(scheme=scheme, target=target):
                    self.server.control("downloads/clear", {})
                    got_status, got_body, _ = self.send_raw(target, scheme)
                    self.assertEqual(got_status, status)
                    if body is not None:
                        self.assertEqual(got_body, body)
                    # The journal holds the target as characters: the path unescaped, the query as sent.
                    (entry,) = self.server.control("downloads")
                    self.assertEqual(entry["status"], status)
                    sent_path, _, sent_query = target.decode("utf-8").partition("?")
                    if sent_query:
                        self.assertEqual(entry["query"], sent_query)
                        self.assertEqual(urllib.parse.unquote_plus(sent_query.partition("=")[2]), name)
                    else:
                        self.assertTrue(entry["path"].endswith("pressvane/files/" + name), entry["path"])

    def test_a_target_whose_bytes_are_not_utf8_is_a_bad_request_and_the_server_goes_on(self):
        self.server.control("files/" + urllib.parse.quote("utf8/Café €.indd"), b"master", method="PUT")
        handler = b"/pressvane/handlers/PrintCacheHandler.ashx?fileName="
        cases = [
            (b"/pressvane/files/utf8/Caf\xe9%20%E2%82%AC.indd", 400),  # Latin-1
            (handler + b"utf8/Caf\xe9%20%E2%82%AC.indd", 400),
            (b"/pressvane/files/utf8/Caf\xc3", 400),  # cut short
            (b"/pressvane/files/\xed\xa0\x80.png", 400),  # a surrogate
            (b"/pressvane/files/utf8/Voil\xa0.indd", 400),  # 0xA0 and 0x85 alone, no letter's bytes
            (handler + b"utf8/Voil\x85.indd", 400),
            (handler + b"utf8\xc0\xafCaf%C3%A9%20%E2%82%AC.indd", 400),  # an overlong "/"
            (b"/pressvane/services/layonetservice.asmx?\xff", 400),
            (b"/_test/ping?\xfe", 400),
            # Escaped, the same byte is refused alike.
            (b"/pressvane/files/utf8/Caf%E9%20%E2%82%AC.indd", 400),
            (handler + b"utf8/Caf%E9%20%E2%82%AC.indd", 400),
        ]
        for scheme in ("http", "https"):
            for target, status in cases:
                with self.subTest(scheme=scheme, target=target):
                    got_status, _, connection = self.send_raw(target, scheme)
                    self.assertEqual(got_status, status)
                    if status == 400:
                        self.assertEqual(connection, "close")
                    # The server goes on serving.
                    self.assertEqual(self.send_raw(b"/pressvane/files/utf8/Caf%C3%A9%20%E2%82%AC.indd", scheme)[:2], (200, b"master"))
        # A refused target reaches no handler, so only the good fetches are journaled.
        self.assertEqual([e["status"] for e in self.server.control("downloads") if e["status"] != 200], [])

    def test_an_escaped_target_that_is_not_utf8_is_refused_as_the_raw_one_is(self):
        """Escapes undone, "n%85e", "n%A0e", "n%C3e" and "n%FFe" leave bytes that are not
        UTF-8; read leniently, each would be "n\ufffde", one file under four names."""
        files = {"n\ufffde.indd": b"replacement", "n\u00e0e.indd": b"a grave"}
        for name, data in files.items():
            self.server.control("files/" + urllib.parse.quote(name), data, method="PUT")
        handler = "/pressvane/handlers/PrintCacheHandler.ashx?fileName="
        media = "/pressvane/handlers/MediaHandler.ashx?itemId=%7BA1B2C3D4-0000-4000-8000-000000000302%7D"
        endpoint = "/" + ENDPOINT_PATH
        login = envelope("LogIn", [("username", ANNA[0]), ("password", ANNA[1])])
        soap_headers = {"Content-Type": 'application/soap+xml; charset=utf-8; action="%sLogIn"' % NS}
        refused = (400, b"Request target is not UTF-8")
        cases = []  # (method, target, body, headers, status, a piece of the reply)
        for name in ("n%85e.indd", "n%A0e.indd", "n%C3e.indd", "n%FFe.indd", "n%C3+e.indd", "n%ED%A0%80e.indd"):
            for base in ("/pressvane/files/", handler):
                cases.append(("GET", base + name, None, {}, *refused))
        cases += [
            # Every other reader of a target or a query value: a prefix, the media handler's
            # fields (even one it ignores), the SOAP endpoint, the control endpoints.
            ("GET", "/n%FF/pressvane/files/n%C3%A0e.indd", None, {}, *refused),
            ("GET", media + "&thumb=%FF&fileName=table_th.jpg", None, {}, *refused),
            ("GET", media + "&thumb=1&fileName=table%A0th.jpg", None, {}, *refused),
            ("GET", media + "&thumb=1&%FF=1", None, {}, *refused),
            ("POST", endpoint + "?x=%FF", login, soap_headers, *refused),
            ("GET", "/_test/ping?x=%C3", None, {}, *refused),
            ("GET", "/_test/items/%7BA1B2C3D4-0000-4000-8000-000000000302%7D%85", None, {}, *refused),
            ("PUT", "/_test/files/n%FFe.indd", b"overwritten", {}, *refused),
            # Names whose escapes are UTF-8 are served, U+FFFD's own bytes too.
            ("GET", "/pressvane/files/n%C3%A0e.indd", None, {}, 200, b"a grave"),
            ("GET", handler + "n%C3%A0e.indd", None, {}, 200, b"a grave"),
            ("GET", "/pressvane/files/n%EF%BF%BDe.indd", None, {}, 200, b"replacement"),
            ("GET", handler + "n%ef%bf%bde.indd", None, {}, 200, b"replacement"),
            ("GET", media + "&thumb=1&fileName=table_th.jpg", None, {}, 200, fixture("images/table_th.jpg")),
            ("POST", endpoint + "?x=%C3%A0", login, soap_headers, 200, b"LogInResult>0<"),
        ]
        for base in (self.server.http_url, self.server.https_url):
            client = Client(base, self.server.ca_file)
            for method, target, body, headers, status, piece in cases:
                with self.subTest(base=base, method=method, target=target):
                    reply = client.request(method, target, body, headers)
                    self.assertEqual(reply.status, status, reply.body[:200])
                    self.assertIn(piece, reply.body)
                    if status == 400:
                        self.assertEqual(reply.header("Connection"), ["close"])
        # No refused target reached a handler: nothing journaled but what was served, and
        # the file under U+FFFD was not written over.
        self.assertEqual({e["status"] for e in self.server.control("downloads")}, {200})
        self.assertEqual(self.client.request("GET", "/pressvane/files/n%EF%BF%BDe.indd").body, b"replacement")

    def test_the_request_line_is_split_at_its_spaces_and_checked_as_http_server_does(self):
        """Requests sent as they stand, UTF-8 letters whose bytes hold 0xA0 or 0x85 raw in
        their targets, on every kind of endpoint; what comes back, read to the close."""
        close = b"Host: 127.0.0.1\r\nConnection: close\r\n\r\n"
        login = envelope("LogIn", [("username", ANNA[0]), ("password", ANNA[1])])
        cases = [
            # (requests, the status of each reply in order, a piece of the replies)
            (b"GET /_test/ping?\xc3\xa0\xd1\x85 HTTP/1.1\r\n" + close, [200], b'"ok": true'),
            (b"GET /Voil\xc3\xa0/pressvane/services/layonetservice.asmx?wsdl HTTP/1.1\r\n" + close, [200], b"CheckRequestedPrivelege"),
            (b"POST /Voil\xc3\xa0/pressvane/services/layonetservice.asmx HTTP/1.1\r\n"
             b'Content-Type: application/soap+xml; charset=utf-8; action="' + (NS + "LogIn").encode() + b'"\r\n'
             b"Content-Length: %d\r\n" % len(login) + close + login, [200], b"LogInResult>0<"),
            # A control endpoint stores a file by its raw name after "100 Continue"; the
            # connection is kept for the next request, which fetches the file back.
            (b"PUT /_test/files/utf8/\xc3\x85land%20\xe6\xa4\x85.txt HTTP/1.1\r\nHost: 127.0.0.1\r\n"
             b"Content-Length: 5\r\nExpect: 100-continue\r\n\r\nhello"
             b"GET /pressvane/files/utf8/\xc3\x85land%20\xe6\xa4\x85.txt HTTP/1.1\r\n" + close, [100, 200, 200], b"\r\n\r\nhello"),
            # HTTP/1.0 closes after its reply.
            (b"GET /_test/ping?\xe6\xa4\x85 HTTP/1.0\r\n\r\n", [200], b'"ok": true'),
            # Runs of spaces part the words as one; a leading "//" is one "/".
            (b"GET  //_test/ping?\xc3\xa0  HTTP/1.1\r\n" + close, [200], b'"ok": true'),
            # A version refused is answered without a status line, as http.server does.
            (b"GET /_test/ping HTTP/1.x\r\n" + close, [], b"Error code: 400"),
            (b"GET /_test/ping?\xc3\xa0 HTTP/2.0\r\n" + close, [], b"Error code: 505"),
            (b"GET /_test/ping?\xc3\xa0 b HTTP/1.1\r\n" + close, [400], b"Bad request syntax"),
            (b"G\xc3\xa0T /_test/ping HTTP/1.1\r\n" + close, [501], b"Unsupported method"),
            # HTTP/0.9: a GET is answered with the body alone, any other method refused.
            (b"GET /_test/ping?\xc3\xa0\r\n\r\n", [], b'"ok": true'),
            (b"PUT /_test/ping?\xc3\xa0\r\n\r\n", [], b"Bad HTTP/0.9 request type"),
            # Only the space parts the words: a tab is no separator, nor a blank in a target.
            (b"GET\t/_test/ping\tHTTP/1.1\r\n" + close, [], b"Bad request syntax"),
            (b"GET /_test/ping\tx HTTP/1.1\r\n" + close, [400], b"Bad request syntax"),
        ]
        for scheme in ("http", "https"):
            for request, statuses, piece in cases:
                with self.subTest(scheme=scheme, request=request[:60]):
                    sock = self.connect(scheme)
                    try:
                        sock.sendall(request)
                        reply = b""
                        while chunk := sock.recv(65536):
                            reply += chunk
                    finally:
                        sock.close()
                    self.assertEqual([int(s) for s in re.findall(rb"HTTP/1\.[01] (\d{3}) ", reply)], statuses, reply)
                    self.assertIn(piece, reply)

    def test_https_is_refused_without_the_test_ca_or_for_another_host_name(self):
        with self.assertRaises(urllib.error.URLError) as caught:
            self.fetch(self.server.https_url + "pressvane/files/flags/en.png", ssl.create_default_context())
        self.assertIsInstance(caught.exception.reason, ssl.SSLCertVerificationError)
        # With the test CA the certificate is good, but only for 127.0.0.1 and localhost.
        context = ssl.create_default_context(cafile=self.server.ca_file)
        for host_name, good in (("127.0.0.1", True), ("localhost", True), ("wrong.example", False)):
            with self.subTest(host_name=host_name):
                sock = socket.create_connection(("127.0.0.1", self.server.info["https_port"]), timeout=10)
                try:
                    if good:
                        context.wrap_socket(sock, server_hostname=host_name).close()
                    else:
                        with self.assertRaises(ssl.SSLCertVerificationError):
                            context.wrap_socket(sock, server_hostname=host_name)
                finally:
                    sock.close()

    def test_unknown_and_escaping_paths_are_not_served(self):
        client = self.client
        paths = [
            "/pressvane/files/jobs/missing.xml",
            "/pressvane/files/../items/10-projects.json",
            "/pressvane/files/%2E%2E/users.json",
            "/pressvane/handlers/PrintCacheHandler.ashx?fileName=../users.json",
            "/pressvane/handlers/PrintCacheHandler.ashx?fileName=/etc/passwd",
            "/pressvane/handlers/PrintCacheHandler.ashx?fileName=",
            "/pressvane/handlers/MediaHandler.ashx?itemId=%7Bnone%7D&fileName=x.png",
            "/pressvane/files/images",
        ]
        for path in paths:
            with self.subTest(path=path):
                self.assertEqual(client.request("GET", path).status, 404)

    def test_downloads_are_journaled(self):
        self.fetch(self.server.http_url + "pressvane/files/flags/en.png")
        self.client.request("GET", "/pressvane/files/none.png")
        first, second = self.server.control("downloads")
        self.assertEqual((first["path"], first["status"], first["bytes"]), ("/pressvane/files/flags/en.png", 200, len(fixture("flags/en.png"))))
        self.assertEqual(second["status"], 404)

    def test_test_files_are_stored_and_served(self):
        info = self.server.control("files/big/blob.bin?size=3000000&seed=7", {})
        self.assertEqual(info["size"], 3000000)
        status, body = self.fetch(self.server.https_url + "pressvane/files/big/blob.bin", ssl.create_default_context(cafile=self.server.ca_file))
        self.assertEqual(len(body), 3000000)
        self.assertEqual(hashlib.sha256(body).hexdigest(), info["sha256"])
        self.server.control("files/notes/a b.txt".replace(" ", "%20"), b"hello", method="PUT")
        self.assertEqual(self.fetch(self.server.http_url + "pressvane/files/notes/a%20b.txt")[1], b"hello")
        self.server.reset()
        self.assertEqual(self.client.request("GET", "/pressvane/files/notes/a%20b.txt").status, 404)

    def test_change_password_page_and_wsdl(self):
        self.assertEqual(self.client.request("GET", "/corvantis/login/changepassword.aspx").status, 200)
        wsdl = self.client.request("GET", "/pressvane/services/layonetservice.asmx?wsdl")
        self.assertEqual(wsdl.status, 200)
        self.assertIn(b"CheckRequestedPrivelege", wsdl.body)


if __name__ == "__main__":
    unittest.main()
