"""The item store: a small tree of typed server items loaded from a fixture folder.

Fixture folder layout (every file optional except items/):
  items/*.json     lists of items, loaded in file-name order; children keep the
                   order in which they appear
  users.json       user accounts with password, default language and privileges
  languages.json   content languages, in index order, with their flag files
  settings.json    tree roots, branch lists, scaling methods, paste and drop codes
  files/           files the replies name (jobs, renders, masters, images, flags)
"""

import copy
import json
import os
import threading
import uuid

# Text fields of an item and their defaults; "fields" holds the item's data fields.
ITEM_DEFAULTS = {
    "name": "",
    "displayName": "",
    "master": "Folder",
    "parent": None,
    "path": None,
    "toolTip": "",
    "spareText": "",
    "icon": "",
    "privilege": 15,
    "addInfo": "",
    "itemField": "",
    "itemReference": "",
    "itemReferenceDisplayName": "",
    "mediaLibraryReferenceDisplayName": "",
    "templateId": "",
    "contentItem": False,
    "locked": False,
    "readOnly": False,
    "checkedOutBy": "",
    "owner": "",
    "workflow": None,
}

PRIVILEGE_WORDS = ("create", "write", "delete", "rename")


def new_item_id():
    return "{" + str(uuid.uuid4()).upper() + "}"


class StoreError(Exception):
    pass


class Store:
    """Items by ID, the ordered children of every item, users, languages and settings."""

    def __init__(self, fixtures_dir):
        self.fixtures_dir = os.path.abspath(fixtures_dir)
        self.lock = threading.RLock()
        self.reload()

    # ----- loading -------------------------------------------------------------------------

    def reload(self):
        with self.lock:
            self.items = {}
            self.children_of = {None: []}
            items_dir = os.path.join(self.fixtures_dir, "items")
            for name in sorted(os.listdir(items_dir)):
                if name.endswith(".json"):
                    for raw in self._read_json(os.path.join(items_dir, name), []):
                        self.add_item(raw)
            self.users = {u["username"]: u for u in self._read_json("users.json", [])}
            self.languages = self._read_json("languages.json", [])
            self.settings = self._read_json("settings.json", {})

    def _read_json(self, path, default):
        path = os.path.join(self.fixtures_dir, path)
        if not os.path.exists(path):
            return default
        with open(path, encoding="utf-8") as f:
            return json.load(f)

    # ----- items ---------------------------------------------------------------------------

    def add_item(self, raw, position=None):
        """Adds one item (a dict in the fixture form) and returns its stored record."""
        with self.lock:
            item = copy.deepcopy(ITEM_DEFAULTS)
            item.update(copy.deepcopy(raw))
            item.setdefault("fields", {})
            item.setdefault("files", {})
            if not item.get("id"):
                item["id"] = new_item_id()
            if item["id"] in self.items:
                raise StoreError("duplicate item ID %s" % item["id"])
            parent = item["parent"] or None
            if parent is not None and parent not in self.items:
                raise StoreError("unknown parent %s of %s" % (parent, item["id"]))
            item["parent"] = parent
            self.items[item["id"]] = item
            self.children_of.setdefault(item["id"], [])
            siblings = self.children_of.setdefault(parent, [])
            siblings.insert(len(siblings) if position is None else position, item["id"])
            return item

    def get(self, item_id):
        return self.items.get(item_id or "")

    def children(self, item_id):
        return list(self.children_of.get(item_id, []))

    def descendants(self, item_id):
        out = []
        stack = list(reversed(self.children(item_id)))
        while stack:
            child = stack.pop()
            out.append(child)
            stack.extend(reversed(self.children(child)))
        return out

    def ancestors(self, item_id):
        """The item itself and its ancestors, nearest first (bounded against loops)."""
        out = []
        current = item_id
        while current is not None and current in self.items and len(out) <= len(self.items):
            out.append(current)
            current = self.items[current]["parent"]
        return out

    def path_of(self, item_id):
        item = self.items[item_id]
        if item.get("path"):
            return item["path"]
        names = [self.items[i]["name"] for i in reversed(self.ancestors(item_id))]
        return "/" + "/".join(names)

    def find_by_path(self, path):
        for item_id in self.items:
            if self.path_of(item_id) == path:
                return item_id
        return None

    def delete(self, item_id):
        with self.lock:
            if item_id not in self.items:
                return False
            gone = [item_id] + self.descendants(item_id)
            self.children_of[self.items[item_id]["parent"]].remove(item_id)
            for each in gone:
                self.children_of.pop(each, None)
                self.items.pop(each, None)
            return True

    def reparent(self, item_id, new_parent):
        with self.lock:
            if item_id not in self.items or new_parent not in self.items:
                return False
            if item_id in self.ancestors(new_parent):
                return False  # never below itself
            old = self.items[item_id]["parent"]
            self.children_of[old].remove(item_id)
            self.children_of[new_parent].append(item_id)
            self.items[item_id]["parent"] = new_parent
            self.items[item_id]["path"] = None
            return True

    def copy_tree(self, item_id, new_parent, include_children=True, position=None, name=None):
        """Copies an item (and, when asked, its descendants) under new_parent; returns the new ID."""
        with self.lock:
            source = self.items[item_id]
            raw = copy.deepcopy(source)
            raw.update(id=None, parent=new_parent, path=None, checkedOutBy="")
            if name:
                raw["name"] = name
            new_id = self.add_item(raw, position)["id"]
            if include_children:
                for child in self.children(item_id):
                    self.copy_tree(child, new_id, True)
            return new_id

    def move_among_siblings(self, item_id, movetype):
        """Moves an item up (1), down (2), first (3) or last (4) among its siblings."""
        with self.lock:
            if item_id not in self.items or movetype not in (1, 2, 3, 4):
                return False
            siblings = self.children_of[self.items[item_id]["parent"]]
            index = siblings.index(item_id)
            target = {1: max(index - 1, 0), 2: min(index + 1, len(siblings) - 1), 3: 0, 4: len(siblings) - 1}[movetype]
            siblings.pop(index)
            siblings.insert(target, item_id)
            return True

    # ----- record text ---------------------------------------------------------------------

    def record_text(self, item_id, hidden_templates=()):
        """The server record of one item: fifteen fields, each closed by ";". Children whose
        template is in hidden_templates are left out of the child IDs."""
        item = self.items[item_id]
        children = [c for c in self.children(item_id) if self.items[c]["master"] not in hidden_templates]
        values = [
            item["id"],
            item["name"],
            item["displayName"],
            item["master"],
            item["toolTip"],
            self.path_of(item_id),
            item["spareText"],
            "|".join(children),
            str(int(item["privilege"])),
            item["icon"],
            item["addInfo"],
            item["itemField"],
            item["itemReference"],
            item["itemReferenceDisplayName"],
            item["mediaLibraryReferenceDisplayName"],
        ]
        # The record format has no escaping, so separators inside a value are dropped.
        return "".join(str(v).replace(";", "").replace("#", "") + ";" for v in values)

    # ----- users and privileges ------------------------------------------------------------

    def check_password(self, username, password):
        user = self.users.get(username)
        return user is not None and user.get("password") == password

    def has_privilege(self, username, item_id, word):
        user = self.users.get(username)
        item = self.items.get(item_id)
        if user is None or item is None:
            return False
        if word in ("create", "write", "delete", "rename") and item.get("readOnly"):
            return False
        return word in user.get("privileges", [])

    # ----- dump ------------------------------------------------------------------------------

    def dump_item(self, item_id):
        item = copy.deepcopy(self.items[item_id])
        item["children"] = self.children(item_id)
        item["path"] = self.path_of(item_id)
        return item
