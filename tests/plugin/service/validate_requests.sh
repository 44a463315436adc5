#!/bin/sh
# Validates every golden request against the service's XML Schema with
# xmllint, and checks that the schema does reject a request whose children
# come in another order.
set -eu
fixtures="$1"
schema="$fixtures/service/SoapEnvelope12.xsd"
count=$(ls "$fixtures"/requests/*.xml | wc -l)
if [ "$count" -ne 81 ]; then
    echo "expected 81 golden requests, found $count" >&2
    exit 1
fi
xmllint --noout --schema "$schema" "$fixtures"/requests/*.xml
tmp=$(mktemp)
trap 'rm -f "$tmp"' EXIT
sed 's#<ns1:username>\([^<]*\)</ns1:username><ns1:password>\([^<]*\)</ns1:password>#<ns1:password>\2</ns1:password><ns1:username>\1</ns1:username>#' \
    "$fixtures/requests/LogIn.xml" > "$tmp"
if xmllint --noout --schema "$schema" "$tmp" 2>/dev/null; then
    echo "the schema accepted a request with its children out of order" >&2
    exit 1
fi
