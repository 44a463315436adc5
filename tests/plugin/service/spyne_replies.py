"""Replies of an independent SOAP 1.2 stack (spyne) to our golden requests.

The service is built from the XML Schema the tests keep (not from our C++
operation table). Every golden request is posted to it in process; spyne
validates it against its own schema, each method checks that every argument
carries the distinctive value of its field, and the reply it serializes is
written to OUT_DIR/<Operation>.xml for the C++ readers. Fault12.xml is spyne's
SOAP 1.2 fault.

usage: spyne_replies.py FIXTURES_DIR OUT_DIR
"""

import io
import logging
import os
import sys
import xml.etree.ElementTree as ET

from spyne import Application, ServiceBase, rpc
from spyne.error import Fault
from spyne.model.binary import ByteArray
from spyne.model.primitive import Boolean, Int, Unicode
from spyne.protocol.soap import Soap12
from spyne.server.wsgi import WsgiApplication

XS = "{http://www.w3.org/2001/XMLSchema}"
TYPES = {"xs:string": Unicode, "xs:int": Int, "xs:boolean": Boolean, "xs:base64Binary": ByteArray}


def distinctive(kind, field, number, index):
    if kind == "xs:string":
        return f"{field} \u00e9\u20ac\U0001D11E &<>\"' {number}"
    if kind == "xs:int":
        v = number * 1000 + index
        return -v if number % 5 == 0 else v
    if kind == "xs:boolean":
        return (number + index) % 2 == 1
    return field.encode("ascii") + b"\x00\xff"


def reply_value(kind, field, number):
    if kind == "xs:string":
        return f"{field} \u00fc&<>\U0001D11E"
    if kind == "xs:int":
        return number * 10 + 3
    return True


def load_operations(schema):
    root = ET.parse(schema).getroot()
    elements = {}
    order = []
    for e in root.findall(XS + "element"):
        fields = [(c.get("name"), c.get("type")) for c in e.iter(XS + "element") if c is not e]
        elements[e.get("name")] = fields
        order.append(e.get("name"))
    ops = [n for n in order if not n.endswith("Response")]
    return [(i + 1, op, elements[op], elements[op + "Response"]) for i, op in enumerate(ops)]


def make_method(number, op, request, response):
    names = [n for n, _ in request]

    def check(args):
        if args[0] == "raise-fault":
            raise Fault(faultcode="Server", faultstring="The server gave up")
        for index, ((name, kind), value) in enumerate(zip(request, args)):
            if kind == "xs:base64Binary" and value is not None:
                value = b"".join(value)
            expected = distinctive(kind, name, number, index)
            if value != expected:
                raise Fault(faultcode="Client", faultstring=f"{op}.{name}: {value!r} != {expected!r}")
        values = [reply_value(kind, name, number) for name, kind in response]
        if not values:
            return None
        return values[0] if len(values) == 1 else tuple(values)

    src = f"def {op}(ctx, {', '.join(names)}):\n    return check([{', '.join(names)}])\n"
    scope = {"check": check}
    exec(src, scope)
    kwargs = {}
    if len(response) == 1:
        kwargs["_returns"] = TYPES[response[0][1]]
    elif len(response) > 1:
        kwargs["_returns"] = tuple(TYPES[k] for _, k in response)
        kwargs["_out_variable_names"] = tuple(n for n, _ in response)
    return rpc(*[TYPES[k] for _, k in request], **kwargs)(scope[op])


def post(wsgi, body):
    environ = {
        "REQUEST_METHOD": "POST",
        "CONTENT_TYPE": "application/soap+xml; charset=utf-8",
        "CONTENT_LENGTH": str(len(body)),
        "wsgi.input": io.BytesIO(body),
        "PATH_INFO": "/",
        "QUERY_STRING": "",
        "SCRIPT_NAME": "",
        "SERVER_NAME": "127.0.0.1",
        "SERVER_PORT": "80",
        "SERVER_PROTOCOL": "HTTP/1.1",
        "wsgi.url_scheme": "http",
    }
    status = []
    out = b"".join(wsgi(environ, lambda s, h, e=None: status.append(s)))
    return status[0], out


def main():
    logging.disable(logging.CRITICAL)  # spyne logs the fault it is asked for
    fixtures, out_dir = sys.argv[1], sys.argv[2]
    schema = os.path.join(fixtures, "service", "LayonetService.xsd")
    tns = ET.parse(schema).getroot().get("targetNamespace")
    ops = load_operations(schema)
    methods = {op: make_method(n, op, rq, rs) for n, op, rq, rs in ops}
    service = type("LayonetService", (ServiceBase,), methods)
    app = Application([service], tns=tns, in_protocol=Soap12(validator="lxml"),
                      out_protocol=Soap12())
    wsgi = WsgiApplication(app)
    os.makedirs(out_dir, exist_ok=True)
    failed = 0
    for number, op, _, _ in ops:
        with open(os.path.join(fixtures, "requests", op + ".xml"), "rb") as f:
            body = f.read()
        status, reply = post(wsgi, body)
        if not status.startswith("200"):
            print(f"{op}: {status}\n{reply.decode('utf-8', 'replace')}", file=sys.stderr)
            failed += 1
            continue
        with open(os.path.join(out_dir, op + ".xml"), "wb") as f:
            f.write(reply)
    fault_request = (
        '<?xml version="1.0" encoding="UTF-8"?>'
        '<e:Envelope xmlns:e="http://www.w3.org/2003/05/soap-envelope" xmlns:s="%s">'
        "<e:Body><s:LogIn><s:username>raise-fault</s:username><s:password/></s:LogIn>"
        "</e:Body></e:Envelope>" % tns).encode("utf-8")
    status, reply = post(wsgi, fault_request)
    with open(os.path.join(out_dir, "Fault12.xml"), "wb") as f:
        f.write(reply)
    print(f"{len(ops) - failed} replies written to {out_dir}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
