"""The SOAP side: the spyne application built from the operation table, the
request checks made before spyne sees a request, and hand-made fault replies."""

import base64
import logging
import re
import traceback
from xml.sax.saxutils import escape

from lxml import etree
from spyne import Application, Boolean, ByteArray, Integer32, ServiceBase, Unicode, rpc
from spyne.protocol.soap import Soap12
from spyne.server.wsgi import WsgiApplication

from . import handlers
from .operations import OPERATIONS

SOAP12_ENV = "http://www.w3.org/2003/05/soap-envelope"
SOAP11_ENV = "http://schemas.xmlsoap.org/soap/envelope/"

_SPYNE_TYPES = {"s": Unicode, "i": Integer32, "b": Boolean, "x": ByteArray}

# spyne logs every fault with a traceback; faults are an ordinary reply here.
logging.getLogger("spyne").setLevel(logging.CRITICAL)

# ----- the one narrow exception to XML 1.0 ---------------------------------------------------
#
# The client writes the high-resolution flag of BuildPublishXml as the character
# U+0001, "&#x1;", which XML 1.0 forbids, so lxml would refuse the whole request.
# Only that exact content of a useHighRes element is rewritten, to a private-use
# character that stands for U+0001 until the value reaches the handler.

HIGH_RES_STAND_IN = "\ue001"
_HIGH_RES = re.compile(rb"(<(?:[A-Za-z_][\w.-]*:)?useHighRes\s*>)&#(?:[xX]0*1|0*1);(</(?:[A-Za-z_][\w.-]*:)?useHighRes\s*>)")


def accept_high_res_flag(body):
    return _HIGH_RES.sub(rb"\1&#xE001;\2", body)


def restore_high_res_flag(name, value):
    if name == "useHighRes" and isinstance(value, str):
        return value.replace(HIGH_RES_STAND_IN, "\x01")
    return value


# ----- reading a request for the record and the checks ---------------------------------------

_PARSER = etree.XMLParser(resolve_entities=False, no_network=True, load_dtd=False, huge_tree=True)


class ParsedRequest:
    """What the server learnt of a SOAP request before dispatching it."""

    def __init__(self):
        self.error = None
        self.envelope_ns = None
        self.has_header = False
        self.operation = None
        self.operation_ns = None
        self.children = []  # (namespace, local name, text, has element children)


def parse_request(body):
    parsed = ParsedRequest()
    try:
        root = etree.fromstring(body, _PARSER)
    except (etree.XMLSyntaxError, ValueError) as error:
        parsed.error = "unreadable XML: %s" % error
        return parsed
    name = etree.QName(root)
    if name.localname != "Envelope" or name.namespace not in (SOAP12_ENV, SOAP11_ENV):
        parsed.error = "no SOAP envelope"
        return parsed
    parsed.envelope_ns = name.namespace
    body_element = None
    for child in root:
        if not isinstance(child.tag, str):
            continue
        child_name = etree.QName(child)
        if child_name.namespace == parsed.envelope_ns and child_name.localname == "Header":
            parsed.has_header = True
        elif child_name.namespace == parsed.envelope_ns and child_name.localname == "Body":
            body_element = child
    if body_element is None:
        parsed.error = "no SOAP body"
        return parsed
    elements = [c for c in body_element if isinstance(c.tag, str)]
    if not elements:
        parsed.error = "empty SOAP body"
        return parsed
    request = etree.QName(elements[0])
    parsed.operation = request.localname
    parsed.operation_ns = request.namespace
    for child in elements[0]:
        if not isinstance(child.tag, str):
            continue
        child_name = etree.QName(child)
        text = restore_high_res_flag(child_name.localname, child.text or "")
        has_elements = any(isinstance(c.tag, str) for c in child)
        parsed.children.append((child_name.namespace, child_name.localname, text, has_elements))
    return parsed


_INT32 = re.compile(r"^\s*[+-]?\d+\s*$")
_BOOL = ("true", "false", "1", "0")


def check_request(operation, parsed, namespace):
    """Compares a request with the table: names, namespace, order and value forms.

    Returns None when the request is what the table says, else the first difference.
    A base64Binary field may be left out (the client leaves out a null pointer)."""
    if parsed.envelope_ns != SOAP12_ENV:
        return "the request is not SOAP 1.2"
    if parsed.operation_ns != namespace:
        return "request element %s is in namespace %r, not %r" % (parsed.operation, parsed.operation_ns, namespace)
    expected = [f for f in operation.request]
    got = parsed.children
    position = 0
    for field in expected:
        if position < len(got) and got[position][1] == field.name:
            child_ns, _, text, has_elements = got[position]
            if child_ns != namespace:
                return "field %s is in namespace %r" % (field.name, child_ns)
            if has_elements:
                return "field %s holds elements" % field.name
            problem = _check_value(field, text)
            if problem:
                return problem
            position += 1
        elif field.type == "x":
            continue
        else:
            found = got[position][1] if position < len(got) else "the end of the request"
            return "expected field %s at position %d, found %s" % (field.name, position + 1, found)
    if position < len(got):
        return "unexpected field %s after the last field" % got[position][1]
    return None


def _check_value(field, text):
    if field.type == "i":
        if not _INT32.match(text) or not -(2**31) <= int(text) < 2**31:
            return "field %s is no 32-bit integer: %r" % (field.name, text[:40])
    elif field.type == "b":
        if text.strip() not in _BOOL:
            return "field %s is no boolean: %r" % (field.name, text[:40])
    elif field.type == "x":
        try:
            base64.b64decode("".join(text.split()), validate=True)
        except ValueError:
            return "field %s is no base64 text" % field.name
    return None


# ----- faults written by hand ----------------------------------------------------------------

# SOAP 1.1 names of the SOAP 1.2 fault codes.
_SOAP11_CODES = {"Sender": "Client", "Receiver": "Server"}


def fault_body(code="Receiver", reason="fault", subcode=None, soap11=False):
    """A fault envelope; code is a local name in the envelope namespace (Sender, Receiver,
    MustUnderstand, VersionMismatch) or any other local name, written as given."""
    reason = escape(reason)
    if soap11:
        code11 = _SOAP11_CODES.get(code, code)
        if subcode:
            code11 += "." + subcode
        return (
            '<?xml version="1.0" encoding="UTF-8"?>\n'
            '<soap:Envelope xmlns:soap="%s"><soap:Body><soap:Fault>'
            "<faultcode>soap:%s</faultcode><faultstring>%s</faultstring>"
            "</soap:Fault></soap:Body></soap:Envelope>" % (SOAP11_ENV, escape(code11), reason)
        ).encode("utf-8")
    sub = ""
    if subcode:
        sub = '<env:Subcode><env:Value xmlns:lx="urn:layonet:faults">lx:%s</env:Value></env:Subcode>' % escape(subcode)
    return (
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        '<env:Envelope xmlns:env="%s"><env:Body><env:Fault>'
        "<env:Code><env:Value>env:%s</env:Value>%s</env:Code>"
        '<env:Reason><env:Text xml:lang="en">%s</env:Text></env:Reason>'
        "</env:Fault></env:Body></env:Envelope>" % (SOAP12_ENV, escape(code), sub, reason)
    ).encode("utf-8")


# ----- the spyne application -----------------------------------------------------------------

CALL_KEY = "layonet.call"


def _dispatch(operation, ctx, values):
    environ = ctx.transport.req_env
    context = environ[CALL_KEY]
    args = {f.name: restore_high_res_flag(f.name, v) for f, v in zip(operation.request, values)}
    call = handlers.Call(operation.name, args, context["user"], context["store"], context["files"], context["base_url"], context["sessions"], context.get("token"))
    if context.get("scripted") is not None:
        return scripted_result(operation, context["scripted"].get("result"))
    try:
        with context["store"].lock:
            result = handlers.HANDLERS[operation.name](call)
    except Exception:
        # spyne answers with a Receiver fault; the server log keeps the reason.
        traceback.print_exc()
        raise
    if call.set_cookie:
        ctx.transport.resp_headers["Set-Cookie"] = call.set_cookie
    return result


def scripted_result(operation, value):
    """A test's own answer for the next call, in the types of the operation's results."""
    results = operation.response
    if not results:
        return None
    values = list(value) if isinstance(value, (list, tuple)) else [value]
    converted = []
    for field, raw in zip(results, values + [None] * len(results)):
        if field.type == "i":
            converted.append(int(raw or 0))
        elif field.type == "b":
            converted.append(raw is True or str(raw).lower() in ("true", "1"))
        else:
            converted.append("" if raw is None else str(raw))
    return converted[0] if len(results) == 1 else tuple(converted)


def _method(operation):
    def method(ctx, *values):
        return _dispatch(operation, ctx, values)

    method.__name__ = operation.name
    options = {
        "_args": tuple(f.name for f in operation.request),
        "_in_message_name": operation.name,
        "_out_message_name": operation.name + "Response",
    }
    results = operation.response
    if len(results) == 1:
        options["_returns"] = _SPYNE_TYPES[results[0].type]
        options["_out_variable_name"] = results[0].name
    elif results:
        options["_returns"] = tuple(_SPYNE_TYPES[r.type] for r in results)
        options["_out_variable_names"] = tuple(r.name for r in results)
    return rpc(*(_SPYNE_TYPES[f.type] for f in operation.request), **options)(method)


def build_wsgi_application(namespace, max_body):
    service = type("LayonetService", (ServiceBase,), {op.name: _method(op) for op in OPERATIONS})
    application = Application([service], tns=namespace, name="LayonetService", in_protocol=Soap12(validator=None), out_protocol=Soap12())
    # The request's size is bounded where the body is read; spyne's own
    # 2 MB bound would refuse a long child list.
    return WsgiApplication(application, max_content_length=max_body)
