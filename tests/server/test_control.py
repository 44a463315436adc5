"""Failure hooks for client tests, runtime items, and the server process itself:
ready file, free ports, clean stop on SIGTERM, the one-command starter."""

import base64
import gzip
import http.client
import json
import os
import shutil
import signal
import socket
import ssl
import subprocess
import tempfile
import threading
import time
import unittest

from harness import NS, SOAP11, SOAP12, SOURCE_DIR, Client, ServerTestCase, TestServer, default_fields, envelope, item


class FailureHookTest(ServerTestCase):
    def setUp(self):
        super().setUp()
        self.c = self.logged_in()

    def test_injected_faults_in_both_soap_versions(self):
        self.server.fail_next(kind="fault", code="Receiver", reason="busy")
        reply = self.c.post("GetLanguageAsString")
        self.assertEqual(reply.status, 500)
        self.assertEqual(reply.fault(), ("Receiver", "", "busy"))
        self.server.fail_next(kind="fault", code="Sender", soap11=True)
        reply = self.c.post("GetLanguageAsString")
        self.assertEqual(reply.xml.findtext("{%s}Body/{%s}Fault/faultcode" % (SOAP11, SOAP11)), "soap:Client")
        # Used up: the next call is answered again.
        self.assertEqual(self.c.post("GetLanguageAsString").status, 200)

    def test_http_errors_empty_replies_and_raw_replies(self):
        cases = [
            (dict(kind="http", status=503), 503, b"<h1>503</h1>"),
            (dict(kind="http", status=404, body="nope"), 404, b"nope"),
            (dict(kind="empty"), 200, b""),
            (dict(kind="raw", status=302, headers=[["Location", "http://127.0.0.1:1/"], ["Content-Length", "0"]]), 302, b""),
        ]
        for rule, status, body_part in cases:
            with self.subTest(rule=rule):
                self.server.fail_next(**rule)
                reply = self.c.post("GetLanguageAsString")
                self.assertEqual(reply.status, status)
                self.assertIn(body_part, reply.body)

    def test_raw_reply_carries_any_bytes(self):
        body = gzip.compress(b"<x/>")
        self.server.fail_next(kind="raw", status=200, headers=[["Content-Encoding", "gzip"], ["Content-Length", str(len(body))]], body_base64=base64.b64encode(body).decode())
        reply = self.c.post("GetLanguageAsString")
        self.assertEqual(reply.header("Content-Encoding"), ["gzip"])
        self.assertEqual(reply.body, body)

    def test_closed_connection_without_reply(self):
        self.server.fail_next(kind="close")
        with self.assertRaises((http.client.RemoteDisconnected, ConnectionResetError)):
            self.c.post("GetLanguageAsString")
        self.assertEqual(self.server.requests("GetLanguageAsString")[-1]["outcome"], "injected close")

    def test_truncated_reply_breaks_off_after_the_result(self):
        self.server.fail_next(kind="truncate")
        connection = http.client.HTTPConnection("127.0.0.1", self.server.info["http_port"], timeout=10)
        connection.request("POST", "/pressvane/services/layonetservice.asmx", envelope("GetUserDefaultLanguage", default_fields("GetUserDefaultLanguage")),
                           {"Content-Type": 'application/soap+xml; action="%sGetUserDefaultLanguage"' % NS, "Cookie": self.c.cookie})
        reply = connection.getresponse()
        with self.assertRaises(http.client.IncompleteRead) as caught:
            reply.read()
        self.assertTrue(caught.exception.partial.endswith(b"GetUserDefaultLanguageResult>"))

    def test_rules_for_one_operation_or_several_calls(self):
        self.server.fail_next(kind="http", status=500, operation="GetItemNameByID", count=2)
        self.assertEqual(self.c.post("GetLanguageAsString").status, 200)
        self.assertEqual(self.c.post("GetItemNameByID", itemID=item(0x15)).status, 500)
        self.assertEqual(self.c.post("GetItemNameByID", itemID=item(0x15)).status, 500)
        self.assertEqual(self.c.post("GetItemNameByID", itemID=item(0x15)).result(), "Page 1")
        self.server.fail_next(kind="http", status=500)
        self.server.control("fail/clear", {})
        self.assertEqual(self.c.post("GetLanguageAsString").status, 200)

    def test_rules_for_requests_with_chosen_field_texts(self):
        self.server.fail_next(kind="http", status=500, operation="GetItemNameByID", fields={"itemID": item(0x16)})
        self.assertEqual(self.c.post("GetItemNameByID", itemID=item(0x15)).result(), "Page 1")
        self.assertEqual(self.c.post("GetItemNameByID", itemID=item(0x16)).status, 500)
        self.assertEqual(self.c.post("GetItemNameByID", itemID=item(0x16)).result(), "Page 2")

    def test_rules_that_let_requests_go_by_first(self):
        # Each rule lets its first matching request go by, to the next rule or the store.
        self.server.fail_next(kind="http", status=503, operation="GetItemNameByID", after=1)
        self.server.fail_next(kind="result", operation="GetItemNameByID", result="scripted", after=2)
        self.assertEqual(self.c.post("GetLanguageAsString").status, 200)  # no match, nothing used
        self.assertEqual(self.c.post("GetItemNameByID", itemID=item(0x15)).result(), "Page 1")
        self.assertEqual(self.c.post("GetItemNameByID", itemID=item(0x15)).status, 503)
        self.assertEqual(self.c.post("GetItemNameByID", itemID=item(0x15)).result(), "scripted")
        self.assertEqual(self.c.post("GetItemNameByID", itemID=item(0x15)).result(), "Page 1")
        self.assertEqual(
            [r["outcome"] for r in self.server.requests("GetItemNameByID")],
            ["ok", "injected http", "injected result", "ok"],
        )

    def test_delay_then_normal_reply(self):
        self.server.fail_next(kind="delay", seconds=0.3)
        started = time.monotonic()
        self.assertEqual(self.c.post("GetLanguageAsString").status, 200)
        self.assertGreaterEqual(time.monotonic() - started, 0.3)

    def test_file_failures(self):
        path = "/pressvane/files/flags/en.png"
        cases = [(dict(kind="http"), 404, None), (dict(kind="http", status=500), 500, None), (dict(kind="empty"), 200, 0)]
        for rule, status, length in cases:
            with self.subTest(rule=rule):
                self.server.fail_next(scope="files", **rule)
                reply = self.c.request("GET", path)
                self.assertEqual(reply.status, status)
                if length is not None:
                    self.assertEqual(len(reply.body), length)
        self.server.fail_next(scope="files", kind="truncate", path="en.png")
        self.assertEqual(self.c.request("GET", "/pressvane/files/flags/de.png").status, 200)
        with self.assertRaises(http.client.IncompleteRead):
            self.c.request("GET", path)
        self.assertEqual(self.c.request("GET", path).status, 200)

    def test_reply_variants_keep_the_real_answer(self):
        cases = {
            "header": lambda r: (r.xml.find("{%s}Header" % SOAP12) is not None, r.result() == "English|Nederlands|Deutsch"),
            "soap11": lambda r: (r.xml.tag == "{%s}Envelope" % SOAP11, r.header("Content-Type") == ["text/xml; charset=utf-8"]),
            "chunked": lambda r: (r.header("Transfer-Encoding") == ["chunked"], r.result() == "English|Nederlands|Deutsch"),
        }
        for kind, check in cases.items():
            with self.subTest(kind):
                self.server.fail_next(kind=kind, chunk=7)
                reply = self.c.post("GetLanguageAsString")
                self.assertEqual(reply.status, 200)
                if kind == "soap11":
                    self.assertIn(b"English|Nederlands|Deutsch", reply.body)
                self.assertEqual(check(reply), (True, True))
        self.server.fail_next(kind="header", must_understand=True)
        note = self.c.post("GetLanguageAsString").xml.find("{%s}Header/{urn:layonet:faults}Note" % SOAP12)
        self.assertEqual(note.get("{%s}mustUnderstand" % SOAP12), "true")

    def test_scripted_results_replace_the_store_answer_once(self):
        cases = [
            ("DownloadCountryFlag", "http://127.0.0.1:1/x/..", ["http://127.0.0.1:1/x/.."]),
            ("GetUserDefaultLanguage", -1, ["-1"]),
            ("CheckIfItemExist", "true", ["true"]),
            ("GetNrOfChildren", [7, "a|b"], ["7", "a|b"]),
            ("MoveItem", "Success", ["Success"]),
        ]
        for operation, result, expected in cases:
            with self.subTest(operation):
                self.server.fail_next(kind="result", operation=operation, result=result)
                reply = self.c.post(operation)
                self.assertEqual([reply.result(i) for i in range(len(expected))], expected)
                self.assertEqual(self.server.requests(operation)[-1]["outcome"], "injected result")
        self.assertEqual(self.c.post("GetUserDefaultLanguage").result(), "1")

    def test_bad_rule_is_refused(self):
        with self.assertRaises(Exception):
            self.server.fail_next(kind="explode")


class RuntimeItemsTest(ServerTestCase):
    def test_items_added_at_run_time_are_served(self):
        big = "x" * (1 << 20)
        reply = self.server.control("items", [{"parent": item(0x1), "master": "P_Project", "name": "Big", "fields": {"Body": big}}])
        (new_id,) = reply["ids"]
        c = self.logged_in()
        self.assertEqual(c.post("GetDataFieldValue", itemID=new_id, fieldname="Body").result(), big)
        self.assertIn(new_id, c.post("CollectDataStringCaller", itemID=item(0x1)).result())
        bad = Client(self.server.http_url).request("POST", "/_test/items", json.dumps({"parent": "{missing}"}).encode())
        self.assertEqual(bad.status, 400)


class ConcurrencyTest(ServerTestCase):
    def test_parallel_clients_over_both_ports(self):
        clients = [self.logged_in("http" if i % 2 else "https") for i in range(6)]
        errors = []

        def work(client, index):
            try:
                for n in range(10):
                    name = "T%d-%d" % (index, n)
                    new_id = client.post("AddItem", mastername="P_Page", parentID=item(0x14), itemName=name).result()
                    if client.post("GetItemNameByID", itemID=new_id).result() != name:
                        errors.append(name)
            except Exception as error:  # reported below, in the test's thread
                errors.append(repr(error))

        threads = [threading.Thread(target=work, args=(c, i)) for i, c in enumerate(clients)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join(60)
        self.assertEqual(errors, [])
        self.assertEqual(clients[0].post("GetNrOfChildren", itemID=item(0x14)).result(), str(2 + 60))
        self.assertEqual(len(self.server.requests("AddItem")), 60)
        self.assertEqual(sorted(r["seq"] for r in self.server.requests()), list(range(1, 6 + 120 + 1 + 1)))  # log-ins, the calls, the count


class ProcessTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="layonet-process-")
        self.addCleanup(shutil.rmtree, self.folder, True)

    def test_ready_file_free_ports_and_clean_stop(self):
        ready = os.path.join(self.folder, "ready.json")
        process = subprocess.Popen(["/usr/bin/python3", os.path.join(SOURCE_DIR, "server", "layonet_server.py"), "--port", "0", "--ready-file", ready],
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(process.kill)
        deadline = time.monotonic() + 30
        while not os.path.exists(ready) and time.monotonic() < deadline:
            time.sleep(0.05)
        with open(ready) as f:
            info = json.load(f)
        self.assertEqual(info["pid"], process.pid)
        self.assertNotIn("https_url", info)
        self.assertGreater(info["http_port"], 0)
        # Bound to the loopback address only.
        with socket.create_connection(("127.0.0.1", info["http_port"]), timeout=5):
            pass
        data_dir = info["data_dir"]
        self.assertTrue(os.path.isdir(data_dir))
        process.send_signal(signal.SIGTERM)
        self.assertEqual(process.wait(15), 0)
        self.assertFalse(os.path.exists(data_dir))
        with self.assertRaises(OSError):
            socket.create_connection(("127.0.0.1", info["http_port"]), timeout=2)

    def test_wrong_host_port_serves_a_certificate_for_another_name(self):
        with TestServer(self.folder) as server:
            context = ssl.create_default_context(cafile=server.ca_file)
            port = int(server.wrong_host_https_url.rsplit(":", 1)[1].rstrip("/"))
            with socket.create_connection(("127.0.0.1", port), timeout=10) as sock:
                with self.assertRaises(ssl.SSLCertVerificationError) as caught:
                    context.wrap_socket(sock, server_hostname="127.0.0.1")
                self.assertIn("mismatch", str(caught.exception))
            with socket.create_connection(("127.0.0.1", port), timeout=10) as sock:
                context.wrap_socket(sock, server_hostname="wrong.example").close()

    def test_certificates_are_made_once_per_folder(self):
        certs = os.path.join(self.folder, "certs")

        def start_and_read(san="IP:127.0.0.1,DNS:localhost"):
            with TestServer(os.path.join(self.folder, "run"), subject_alt_names=san, cert_folder=certs) as server:
                self.assertEqual(Client(server.https_url, server.ca_file).log_in().result(), "0")
                with open(server.cert_file, "rb") as f, open(server.ca_file, "rb") as g:
                    return f.read(), g.read()

        first, ca = start_and_read()
        self.assertEqual(start_and_read(), (first, ca))  # taken again, CA and all
        # A certificate for other names, or one made a day ago, is made anew under the same CA.
        other, other_ca = start_and_read("IP:127.0.0.1,DNS:localhost,DNS:other.example")
        self.assertNotEqual(other, first)
        self.assertEqual(other_ca, ca)
        day_ago = time.time() - 25 * 3600
        os.utime(os.path.join(certs, "server.pem"), (day_ago, day_ago))
        renewed, _ = start_and_read("IP:127.0.0.1,DNS:localhost,DNS:other.example")
        self.assertNotEqual(renewed, other)
        # An old CA is made anew, and the certificates with it.
        os.utime(os.path.join(certs, "ca.pem"), (day_ago, day_ago))
        fresh, fresh_ca = start_and_read("IP:127.0.0.1,DNS:localhost,DNS:other.example")
        self.assertNotEqual(fresh_ca, ca)
        self.assertNotEqual(fresh, renewed)

    def test_server_stops_when_its_standard_input_closes(self):
        read_end, write_end = os.pipe()
        server = TestServer(self.folder)
        server.start(stdin=read_end)
        os.close(read_end)
        self.assertEqual(Client(server.http_url).log_in().result(), "0")
        os.close(write_end)
        self.assertEqual(server.process.wait(15), 0)
        server.stop()

    def test_one_command_starter(self):
        script = os.path.join(SOURCE_DIR, "server", "run_test_server.py")
        output = subprocess.run(["/usr/bin/python3", script, "--dir", self.folder, "--detach"], capture_output=True, text=True, timeout=60, check=True).stdout
        values = dict(line.split("=", 1) for line in output.split())
        pid = int(values["LAYONET_PID"])
        self.addCleanup(lambda: _gone(pid) or os.kill(pid, signal.SIGKILL))
        with open(os.path.join(self.folder, "urls.env")) as f:
            self.assertEqual(dict(line.split("=", 1) for line in f.read().split()), values)
        c = Client(values["LAYONET_HTTPS_URL"], values["LAYONET_CA_FILE"])
        self.assertEqual(c.log_in().result(), "0")
        os.kill(pid, signal.SIGTERM)
        deadline = time.monotonic() + 15
        while not _gone(pid) and time.monotonic() < deadline:
            time.sleep(0.1)
        self.assertTrue(_gone(pid))


def _gone(pid):
    """True when the process has ended (a zombie waiting for its parent counts as ended)."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] == "Z"
    except FileNotFoundError:
        return True


if __name__ == "__main__":
    unittest.main()
