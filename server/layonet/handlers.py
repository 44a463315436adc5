"""What the content server does for each of the 81 operations.

Every handler takes a Call (the request's fields by name, the session's user, the
store and the reply URL base) and returns the response's result values: one value
for a one-result response, a tuple for GetNrOfChildren and None for the two
responses without children. Unknown items give the empty reply of the result type.
"""

import hashlib
import os
import re
import urllib.parse
import uuid
from xml.sax.saxutils import escape

from lxml import etree


HANDLERS = {}

# Characters an item name may not hold: path separators, the record and list
# separators of the wire texts, and the usual reserved file-name characters.
_BAD_NAME = re.compile(r'[\\/:*?"<>|;#\x00-\x1f\x7f]')


def handles(name):
    def register(function):
        HANDLERS[name] = function
        return function

    return register


class Call:
    """One operation call as the handlers see it."""

    def __init__(self, operation, args, user, store, files, base_url, sessions=None, session_token=None):
        self.operation = operation
        self.args = args
        self.user = user
        self.store = store
        self.files = files
        self.base_url = base_url
        self.sessions = sessions
        self.session_token = session_token
        self.set_cookie = None  # a Set-Cookie value for the reply (log-in)

    def text(self, name):
        value = self.args.get(name)
        return "" if value is None else str(value)

    def int(self, name):
        value = self.args.get(name)
        return 0 if value is None else int(value)

    def bool(self, name):
        return bool(self.args.get(name))

    def item(self, name):
        return self.store.get(self.text(name))

    def file_url(self, relative):
        # Spaces stay raw: the client replaces them by "%20" itself.
        return self.base_url + "pressvane/files/" + relative

    def media_url(self, item, thumbnail=False):
        relative = item["files"].get("thumbnail" if thumbnail else "media")
        if not relative:
            return ""
        query = "itemId=" + urllib.parse.quote(item["id"], safe="")
        if thumbnail:
            query += "&thumb=1"
        return self.base_url + "pressvane/handlers/MediaHandler.ashx?" + query + "&fileName=" + os.path.basename(relative)


def valid_name(name):
    return bool(name.strip()) and len(name) <= 128 and not _BAD_NAME.search(name)


def safe_file_name(name):
    base = os.path.basename(name.replace("\\", "/"))
    base = _BAD_NAME.sub("_", base).strip(" .")
    return base or "upload.bin"


def cache_form(item_id):
    return item_id.lower().replace("{", "").replace("}", "")


def _can_edit(call, item):
    return not item.get("locked") and item.get("checkedOutBy", "") in ("", call.user)


def _new_child(call, parent_field, master, name_field, display_field=None, fields=None):
    parent = call.item(parent_field)
    name = call.text(name_field)
    if parent is None or not valid_name(name):
        return ""
    raw = {
        "parent": parent["id"],
        "master": master,
        "name": name,
        "displayName": call.text(display_field) if display_field else "",
        "fields": fields or {},
    }
    return call.store.add_item(raw)["id"]


# ----- session -----------------------------------------------------------------------------


@handles("LogIn")
def log_in(call):
    username = call.text("username")
    if not call.store.check_password(username, call.text("password")):
        return 1
    call.set_cookie = call.sessions.open(username)
    return 0


@handles("LogOut")
def log_out(call):
    call.sessions.close_user_session(call.session_token)
    return None


# ----- rendering and downloads -------------------------------------------------------------


@handles("BuildPublishXml")
def build_publish_xml(call):
    item = call.item("itemID")
    if item is None or not item["files"].get("publish"):
        return ""
    return call.file_url(item["files"]["publish"])


@handles("RenderItem")
def render_item(call):
    item = call.item("itemId") or call.item("renderId")
    if item is not None and item["files"].get("render"):
        return call.file_url(item["files"]["render"])
    # A content field rendered into a frame: its value as the frame's text.
    content = call.item("contentItemId")
    field = call.text("contentFieldName")
    if content is None or not field or field not in content["fields"]:
        return ""
    return _generated_text_frame(call, str(content["fields"][field]))


@handles("RenderTextFrame")
def render_text_frame(call):
    item = call.item("renderId")
    if item is not None and item["files"].get("render"):
        return call.file_url(item["files"]["render"])
    return _generated_text_frame(call, call.text("textFrameContent"))


def _generated_text_frame(call, text):
    relative = "generated/%s.xml" % uuid.uuid4().hex
    xml = (
        '<?xml version="1.0" encoding="UTF-8"?>\n<TextFrame FrameType="%s"><ParagraphStyle Style="">%s</ParagraphStyle></TextFrame>\n'
        % (escape(call.text("frameType"), {'"': "&quot;"}), escape(text))
    )
    call.files.write(relative, xml.encode("utf-8"))
    return call.file_url(relative)


@handles("RenderText")
def render_text(call):
    item = call.item("itemId")
    return "" if item is None else str(item["fields"].get(call.text("fieldName"), ""))


@handles("FetchTextItemPattern")
def fetch_text_item_pattern(call):
    item = call.item("itemID")
    if item is None or not item["files"].get("pattern"):
        return ""
    return call.file_url(item["files"]["pattern"])


@handles("DownloadMaster")
def download_master(call):
    item = call.item("masterItemID")
    if item is None or not item["files"].get("master"):
        return "FAILED"
    return call.file_url(item["files"]["master"])


@handles("DownloadCountryFlag")
def download_country_flag(call):
    index = call.int("languageIndex")
    languages = call.store.languages
    if not 0 <= index < len(languages) or not languages[index].get("flag"):
        return ""
    return call.file_url(languages[index]["flag"])


@handles("DownloadMediaItem")
def download_media_item(call):
    item = call.item("mediaID")
    return "" if item is None else call.media_url(item)


@handles("DownloadMediaItemThumbNail")
def download_media_item_thumbnail(call):
    item = call.item("mediaID")
    return "" if item is None else call.media_url(item, thumbnail=True)


def _media_by_field(call):
    content = call.item("contentItemID")
    if content is None:
        return None
    # The field is named by its name, or by the ID of its template field.
    field = call.text("fieldName")
    template_field = call.store.get(field)
    if template_field is not None and field not in content["fields"]:
        field = template_field["name"]
    return call.store.get(str(content["fields"].get(field, "")))


@handles("DownloadMediaItemByFieldName")
def download_media_item_by_field_name(call):
    media = _media_by_field(call)
    return "" if media is None else call.media_url(media)


@handles("GetMediaItemIDByFieldName")
def get_media_item_id_by_field_name(call):
    media = _media_by_field(call)
    return "" if media is None else media["id"]


def _store_upload(call, item, data, file_name):
    data = b"".join(data or [])
    name = safe_file_name(file_name)
    relative = "uploads/%s/%s" % (cache_form(item["id"]), name)
    call.files.write(relative, data)
    item["files"]["media"] = relative
    extension = os.path.splitext(name)[1].lstrip(".")
    item["fields"]["Extension"] = extension
    item["fields"]["Size"] = str(len(data))
    item["upload"] = {"fileName": file_name, "size": len(data), "sha256": hashlib.sha256(data).hexdigest()}


@handles("SaveMediaDocumentByteArray")
def save_media_document(call):
    item = call.item("mediaItemId")
    if item is None:
        return ""
    _store_upload(call, item, call.args.get("file"), call.text("fileName"))
    return item["id"]


@handles("AddMediaDocumentByteArray")
def add_media_document(call):
    parent = call.item("parentFolderItemId")
    file_name = call.text("fileName")
    if parent is None or not file_name:
        return ""
    item = call.store.add_item({"parent": parent["id"], "master": "P_Image", "name": file_name, "displayName": file_name})
    _store_upload(call, item, call.args.get("file"), file_name)
    return item["id"]


@handles("UploadZip")
def upload_zip(call):
    data = call.args.get("zipFileData")
    if data is None:
        return False
    call.files.write("uploads/zips/" + safe_file_name(call.text("zipName")), b"".join(data))
    return True


# ----- item tree and identity ---------------------------------------------------------------


@handles("CollectDataStringCaller")
def collect_data_string(call):
    ids = [part for part in call.text("itemID").split("|") if part]
    # The image viewer's tree shows folders; its images are listed as thumbnails instead.
    hidden = call.store.settings.get("imagesViewerHiddenTemplates", ["P_Image"]) if call.bool("fromImagesViewer") else ()
    return "#".join(call.store.record_text(i, hidden) for i in ids if call.store.get(i) is not None)


@handles("CheckIfItemExist")
def check_if_item_exist(call):
    path = call.text("itemPath")
    return call.store.get(path) is not None or call.store.find_by_path(path) is not None


def _attribute_handler(operation, field, key):
    @handles(operation)
    def handler(call):
        item = call.item(field)
        return "" if item is None else str(item[key])

    return handler


_attribute_handler("GetItemNameByID", "itemID", "name")
_attribute_handler("GetItemDisplayNameByID", "itemID", "displayName")
_attribute_handler("GetItemTemplateName", "itemID", "master")
_attribute_handler("GetItemTemplateID", "itemID", "templateId")


@handles("GetParentID")
def get_parent_id(call):
    item = call.item("itemID")
    return "" if item is None else (item["parent"] or "")


@handles("LookupProject")
def lookup_project(call):
    for item_id in call.store.ancestors(call.text("itemID")):
        if call.store.get(item_id)["master"] == "P_Project":
            return item_id
    return ""


@handles("LookupMasterDocument")
def lookup_master_document(call):
    item = call.item("itemID")
    return "" if item is None else str(item["fields"].get("Reference", ""))


@handles("GetNrOfChildren")
def get_nr_of_children(call):
    children = call.store.children(call.text("itemID"))
    return len(children), "|".join(children)


@handles("GetImageFrameChildID")
def get_image_frame_child_id(call):
    children = call.store.children(call.text("itemID"))
    return children[0] if children else ""


@handles("GetFrameChildId")
def get_frame_child_id(call):
    wanted = call.text("itemType").lower()
    for child in call.store.children(call.text("itemId")):
        if call.store.get(child)["master"].lower() == wanted:
            return child
    return ""


@handles("GetNumberOfLinksForItem")
def get_number_of_links(call):
    target = call.text("itemID")
    if not target:
        return 0
    count = 0
    for item in call.store.items.values():
        if item["itemReference"] == target or target in (str(v) for v in item["fields"].values()):
            count += 1
    return count


@handles("IsItemNameValid")
def is_item_name_valid(call):
    return valid_name(call.text("name"))


@handles("FetchBranchesFromFolder")
def fetch_branches(call):
    branches = call.store.settings.get("branches", {}).get(call.text("branchType"), [])
    return "|".join("%s|%s" % (b["id"], b["name"]) for b in branches)


@handles("FetchStartNumberFirstPage")
def fetch_start_number(call):
    item_id = call.text("itemId")
    if call.store.get(item_id) is None:
        return ""
    for child in call.store.descendants(item_id):
        page = call.store.get(child)
        if page["master"] == "P_Page":
            return str(page["fields"].get("PageNumber", "1"))
    return "1"


# ----- fields and media lists --------------------------------------------------------------


@handles("GetDataFieldValue")
def get_data_field_value(call):
    item = call.item("itemID")
    return "" if item is None else str(item["fields"].get(call.text("fieldname"), ""))


@handles("GetDataFieldsValues")
def get_data_fields_values(call):
    item = call.item("itemID")
    separator = call.text("fieldSeperator")
    if item is None or not separator:
        return ""
    values = []
    for name in call.text("fieldnames").split(separator):
        value = item["fields"].get(name)
        values.append("null" if value in (None, "") else str(value))
    return separator.join(values)


@handles("HasField")
def has_field(call):
    item = call.item("itemID")
    return item is not None and call.text("fieldName") in item["fields"]


@handles("CheckIfContentItem")
def check_if_content_item(call):
    item = call.item("itemID")
    return item is not None and bool(item.get("contentItem"))


@handles("FetchImageScalingMethods")
def fetch_image_scaling_methods(call):
    return call.store.settings.get("imageScalingMethods", "")


def _image_list(call, candidates, search=None):
    records = []
    for item_id in candidates:
        item = call.store.get(item_id)
        if item["master"] != "P_Image":
            continue
        if search is not None and search.lower() not in item["name"].lower():
            continue
        records.append("%s|%s;" % (item_id, item["name"]))
    return "".join(records)


@handles("GetImagesIDsNames")
def get_images_ids_names(call):
    return _image_list(call, call.store.children(call.text("parentID")))


@handles("SearchImagesIdsAndNames")
def search_images(call):
    return _image_list(call, call.store.descendants(call.text("itemID")), call.text("searchValue"))


# ----- settings roots and languages --------------------------------------------------------


@handles("GetImagesLibraryStartNodeId")
def get_images_library_start_node(call):
    return call.store.settings.get("imagesLibraryStartNode", "")


@handles("GetProjectsFolder")
def get_projects_folder(call):
    return call.store.settings.get("projectsFolder", "")


@handles("GetLibrariesSettingsItemId")
def get_libraries_settings_item_id(call):
    return call.store.settings.get("librariesRoots", {}).get(str(call.int("callerType")), "")


@handles("GetDefaultSettingRootItemId")
def get_default_setting_root(call):
    return call.store.settings.get("defaultSettingRoots", {}).get(call.text("fieldName"), "")


@handles("GetLanguageAsString")
def get_language_as_string(call):
    return "|".join(language["name"] for language in call.store.languages)


@handles("GetLanguageByIndex")
def get_language_by_index(call):
    index = call.int("languageIndex")
    languages = call.store.languages
    return languages[index]["name"] if 0 <= index < len(languages) else ""


@handles("GetUserDefaultLanguage")
def get_user_default_language(call):
    user = call.store.users.get(call.user or "")
    return int(user.get("defaultLanguage", 0)) if user else -1


# ----- privileges, editing, check-out and workflow ----------------------------------------


@handles("CheckRequestedPrivelege")
def check_requested_privilege(call):
    return call.store.has_privilege(call.user, call.text("itemID"), call.text("requestedPrivalige"))


@handles("CheckIfItemCanBeEdited")
def check_if_item_can_be_edited(call):
    item = call.item("itemID")
    return item is not None and _can_edit(call, item)


@handles("CheckIfPageItemsCanBeEdited")
def check_if_page_items_can_be_edited(call):
    item = call.item("pageItemID")
    return "true" if item is not None and _can_edit(call, item) else "false"


@handles("CheckItemIsCheckedOut")
def check_item_is_checked_out(call):
    item = call.item("itemID")
    return item is not None and bool(call.user) and item["checkedOutBy"] == call.user


@handles("CheckOutPageItem")
def check_out_page_item(call):
    item = call.item("pageItemID")
    if item is None or item.get("locked") or item["checkedOutBy"] not in ("", call.user):
        return False
    item["checkedOutBy"] = call.user
    return True


@handles("CheckInPageItem")
def check_in_page_item(call):
    item = call.item("pageItemID")
    if item is None or not call.user or item["checkedOutBy"] != call.user:
        return False
    item["checkedOutBy"] = ""
    return True


@handles("FetchOwnerOfItem")
def fetch_owner_of_item(call):
    item = call.item("itemID")
    return "" if item is None else (item["checkedOutBy"] or item["owner"])


@handles("GetItemWorkflowInfo")
def get_item_workflow_info(call):
    item = call.item("itemId")
    if item is None or not item.get("workflow"):
        return ""
    workflow = item["workflow"]
    info = list(workflow.get("info", [])) + ["null"] * 5
    owner = item["checkedOutBy"] or item["owner"] or "null"
    fields = [workflow.get("name", ""), workflow.get("state") or "null"] + info[:5] + [owner]
    commands = "|".join("%s|%s" % (c["id"], c["name"]) for c in workflow.get("commands", []))
    return "".join(f + "|" for f in fields) + commands


@handles("ExecuteWorkflowCommand")
def execute_workflow_command(call):
    item = call.item("itemId")
    if item is None or not item.get("workflow"):
        return ""
    for command in item["workflow"].get("commands", []):
        if command["id"] == call.text("commandId"):
            item["workflow"]["state"] = command.get("state", item["workflow"].get("state"))
            item["workflow"].setdefault("history", []).append({"command": command["id"], "comments": call.text("comments"), "user": call.user})
            return "SUCCESS"
    return "FAILED"


@handles("ExecuteTask")
def execute_task(call):
    task = call.item("itemID")
    if task is None:
        return ""
    selections = [call.text(n) for n in ("projectPanelItem", "contentBrowserItem", "libraryBrowserItem", "imageViewerItem", "workBoxItem")]
    task.setdefault("runs", []).append(selections)
    return str(task["fields"].get("TaskReply", "Task %s executed" % task["name"]))


# ----- item changes ------------------------------------------------------------------------


@handles("DeleteItem")
def delete_item(call):
    return "SUCCESS" if call.store.delete(call.text("itemID")) else ""


@handles("DuplicateItem")
def duplicate_item(call):
    source = call.item("sourceID")
    if source is None:
        return None
    siblings = call.store.children(source["parent"])
    position = siblings.index(source["id"]) + 1
    for _ in range(max(0, min(call.int("amountOfCopies"), 50))):  # bounded: the count is client text
        call.store.copy_tree(source["id"], source["parent"], call.bool("includeChildren"), position, call.text("targetName"))
        position += 1
    return None


def _rename_handler(operation, key, check_name):
    @handles(operation)
    def handler(call):
        item = call.item("itemID")
        value = call.text("value")
        if item is None:
            return 1
        if check_name and not valid_name(value):
            return 2
        item[key] = value
        item["path"] = None
        return 0

    return handler


_rename_handler("SetItemName", "name", True)
_rename_handler("SetItemDisplayName", "displayName", False)


@handles("MoveItem")
def move_item(call):
    return "SUCCESS" if call.store.move_among_siblings(call.text("itemID"), call.int("movetype")) else "FAILED"


@handles("AddItem")
def add_item(call):
    return _new_child(call, "parentID", call.text("mastername"), "itemName", "itemDisplayName")


@handles("AddStickyNote")
def add_sticky_note(call):
    return _new_child(call, "parentID", "P_StickyNote", "itemName", "itemDisplayName")


@handles("AddContentMergeItem")
def add_content_merge_item(call):
    return _new_child(call, "parentID", "ContentMerge", "itemName", "itemDisplayName")


@handles("AddSoftTextItem")
def add_soft_text_item(call):
    return _new_child(call, "parentID", "P_Text", "itemName")


@handles("AddMasterSnippetItem")
def add_master_snippet_item(call):
    fields = {"DiffX": call.text("diffX"), "DiffY": call.text("diffY")}
    return _new_child(call, "parentID", "P_MasterSnippet", "itemName", "itemDisplayName", fields)


@handles("AddLibraryFolder")
def add_library_folder(call):
    return _new_child(call, "parentFolderItemId", call.text("templateName") or "Folder", "newItemName", "newDisplayName")


@handles("AddItemFromBranch")
def add_item_from_branch(call):
    parent = call.item("parentID")
    name = call.text("newItemName")
    branches = call.store.settings.get("branches", {}).get(call.text("branchType"), [])
    chosen = call.text("branchName")
    branch = next((b for b in branches if chosen in (b["id"], b["name"])), None)
    if parent is None or branch is None or not valid_name(name):
        return False
    if call.store.get(branch["id"]) is not None:
        new_id = call.store.copy_tree(branch["id"], parent["id"], True, name=name)
        call.store.get(new_id)["displayName"] = call.text("newItemDisplayName")
    else:
        call.store.add_item({"parent": parent["id"], "master": branch.get("master", "Folder"), "name": name, "displayName": call.text("newItemDisplayName")})
    return True


@handles("CreateStaticTextItem")
def create_static_text_item(call):
    parent = call.item("folderID") or call.item("itemID")
    if parent is None:
        return False
    call.store.add_item({"parent": parent["id"], "master": "P_Text", "name": call.text("itemName") or "text", "fields": {"Content": call.text("value")}})
    return True


@handles("UpdateContent")
def update_content(call):
    item = call.item("frameID")
    if item is None:
        return 0
    item["fields"]["Content"] = call.text("value")
    return 1


@handles("SetDataFieldValue")
def set_data_field_value(call):
    item = call.item("itemID")
    if item is None or not call.text("fieldname"):
        return 0
    item["fields"][call.text("fieldname")] = call.text("value")
    return 1


@handles("SetDataFieldsValues")
def set_data_fields_values(call):
    item = call.item("itemID")
    separator = call.text("fieldSeperator")
    if item is None or not separator:
        return 0
    names = call.text("fieldnames").split(separator)
    values = call.text("values").split(separator)
    if len(names) != len(values):
        return 0
    for name, value in zip(names, values):
        item["fields"][name] = value
    return 1


@handles("SetAttributesByXml")
def set_attributes_by_xml(call):
    item = call.item("itemId")
    text = call.text("attributeXml")
    if item is None or not _well_formed(text):
        return ""
    item["attributeXml"] = text
    return "SUCCESS"


def _well_formed(text):
    try:
        etree.fromstring(text.encode("utf-8"), _PARSER)
    except (etree.XMLSyntaxError, ValueError):
        return False
    return True


_PARSER = etree.XMLParser(resolve_entities=False, no_network=True, load_dtd=False, huge_tree=False)


def _item_batch(text):
    """The (item ID, inner XML) pairs of an "<Items><Item itemId=...>" batch; None when unreadable."""
    try:
        root = etree.fromstring(text.encode("utf-8"), _PARSER)
    except (etree.XMLSyntaxError, ValueError):
        return None
    if root.tag != "Items":
        return None
    pairs = []
    for element in root.findall("Item"):
        inner = (element.text or "") + "".join(etree.tostring(child, encoding="unicode") for child in element)
        pairs.append((element.get("itemId", ""), inner))
    return pairs


@handles("SetItemsByXml")
def set_items_by_xml(call):
    pairs = _item_batch(call.text("itemsXml"))
    if pairs is None:
        return ""
    for item_id, inner in pairs:
        item = call.store.get(item_id)
        if item is not None:
            item["attributeXml"] = inner
    return "SUCCESS"


@handles("SetItemsContentByXml")
def set_items_content_by_xml(call):
    pairs = _item_batch(call.text("itemsXml"))
    if pairs is None:
        return 0
    stored = 0
    for item_id, inner in pairs:
        item = call.store.get(item_id)
        if item is not None:
            item["contentXml"] = inner
            stored += 1
    return stored


def _renumber(call):
    item_id = call.text("itemId")
    try:
        start = int(call.text("startNumber").strip())
    except ValueError:
        return False
    if call.store.get(item_id) is None or start < 0:
        return False
    number = start
    for child in call.store.descendants(item_id):
        page = call.store.get(child)
        if page["master"] == "P_Page":
            page["fields"]["PageNumber"] = str(number)
            number += 1
    return True


HANDLERS["RenumberPagesInFolder"] = _renumber
HANDLERS["RenumberPagesInDocument"] = _renumber


# ----- drag and drop, copy and paste -------------------------------------------------------


def _match(rule, key, value):
    return rule.get(key, "*") in ("*", value)


def _apply_rule(call, rules, source, target, command, default_rules):
    if source is None or target is None:
        return 0
    for rule in list(rules) + list(default_rules):
        if _match(rule, "source", source["master"]) and _match(rule, "target", target["master"]) and _match(rule, "command", command):
            action = rule.get("action")
            if action == "move" and not call.store.reparent(source["id"], target["id"]):
                return 0
            if action == "copy":
                call.store.copy_tree(source["id"], target["id"], True)
            return int(rule.get("code", 0))
    return 0


_DEFAULT_PASTE = ({"command": "copy", "code": 1, "action": "copy"}, {"command": "cut", "code": 2, "action": "move"})


def _paste_handler(operation, settings_key):
    @handles(operation)
    def handler(call):
        rules = call.store.settings.get("pasteRules", {}).get(settings_key, [])
        return _apply_rule(call, rules, call.item("sourceId"), call.item("targetId"), call.text("copyPasteCommand"), _DEFAULT_PASTE)

    return handler


_paste_handler("ProcessCopyAndPasteCommand", "library")
_paste_handler("ProcessCopyAndPasteCommandContentBrowser", "contentBrowser")
_paste_handler("ProcessCopyAndPasteCommandExtensionBrowser", "extensions")


@handles("ProcessDragAndDropCommand")
def process_drag_and_drop(call):
    rules = call.store.settings.get("dropRules", [])
    return _apply_rule(call, rules, call.item("sourceId"), call.item("targetId"), "*", ())
