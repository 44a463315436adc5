#!/usr/bin/env bash
# Log-in through the menu's dialog against the loopback content server: a
# refused password, a fresh dialog, success, the menu's logged-in form, then
# a declined and a confirmed log-off. The server's record of requests tells
# what went over the wire.
set -euo pipefail
# shellcheck source=loopback_session.sh
. "$(dirname "$0")/loopback_session.sh"
host=$(printf '%s' "$url" | sed -e 's|^http://||' -e 's|:||g' -e 's|/.*||')

write_settings
cat > "$dir/login.hsim" <<SCRIPT
dialog 250 type 0x149710 anna ; type 0x149711 wrong ; choose 0x149776 "${url%/}" ; ok
dialog 250 type 0x149710 anna ; type 0x149711 secret ; choose 0x149776 "${url%/}" ; ok
choose-menu 0x149706
echo "== logged in =="
session
menu
answer 2
choose-menu 0x149707
echo "== declined =="
session
answer 1
choose-menu 0x149707
echo "== logged off =="
session
menu
alerts
SCRIPT
"$hostsim" --plugin "$plugin" --data-dir "$dir/data" "$dir/login.hsim" > "$dir/out" 2>&1 || { cat "$dir/out"; exit 1; }

section "logged in" | grep -qx '  Username = "anna"' || fail "user name not stored"
section "logged in" | grep -qx "  URL = \"$url\"" || fail "URL not normalised to $url"
section "logged in" | grep -qx "  ServerHost = \"$host\"" || fail "server host not $host"
section "logged in" | grep -qx '  Password = ""' || fail "the password was stored"
section "logged in" | grep -qx "  1.0 0x149712 $host" || fail "no server-host entry"
section "logged in" | grep -qx '  2.0 0x149707 Log off anna' || fail "no log-off entry"
section "declined" | grep -qx '  Username = "anna"' || fail "declining logged off"
section "logged off" | grep -qx '  Username = ""' || fail "still logged in"
section "logged off" | grep -qx '  LanguageIndex = "0"' || fail "language index kept"
section "logged off" | grep -qx "  URL = \"$url\"" || fail "URL not kept"
section "logged off" | grep -qx '  2.0 0x149706 Log in...' || fail "no log-in entry"
section "logged off" | grep -q '0x149712' && fail "server-host entry left"
grep -q 'error 0x149700kLoginFailedStringKey' "$dir/out" || fail "no failure alert"
grep -q 'information 0x149700kMTMenuEvents4StringKey' "$dir/out" || fail "no success alert"

# The browser panels' trees are built after the log-in; their requests are
# theirs to check, left out here.
ops=$(curl -s "${url}_test/requests" | /usr/bin/python3 -c '
import json, sys
d = json.load(sys.stdin)
rows = d if isinstance(d, list) else d.get("requests", [])
trees = {"GetLibrariesSettingsItemId", "GetImagesLibStartNodeId", "GetImagesLibraryStartNodeId", "GetDefaultSettingRootItemId",
         "CollectDataStringCaller", "CheckIfItemExist"}
print(" ".join(r["operation"] for r in rows if r["operation"] not in trees))')
[ "$ops" = "LogIn LogIn GetUserDefaultLanguage DownloadCountryFlag GetLanguageByIndex LogOut" ] || fail "requests on the wire: $ops"
echo "log-in end to end: ok"
