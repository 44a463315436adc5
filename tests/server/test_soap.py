"""The SOAP service: log-in and the session cookie, every operation's reply shape,
the item store's answers, the request checks and the useHighRes character."""

import base64
import hashlib
import unittest

from harness import NS, OPERATIONS, SOAP12, Client, ServerTestCase, default_fields, envelope, item


class SessionTest(ServerTestCase):
    def test_log_in_sets_a_session_cookie_and_answers_zero(self):
        reply = self.client.log_in()
        self.assertEqual(reply.status, 200)
        self.assertEqual(reply.result(), "0")
        (cookie,) = reply.header("Set-Cookie")
        self.assertRegex(cookie, r"^LayonetSession=[0-9a-f]{32}; Path=/")

    def test_wrong_password_or_user_answers_one_without_cookie(self):
        for user in (("anna", "wrong"), ("nobody", "secret"), ("anna", "")):
            with self.subTest(user=user):
                reply = Client(self.server.http_url).log_in(user)
                self.assertEqual(reply.result(), "1")
                self.assertEqual(reply.header("Set-Cookie"), [])

    def test_calls_without_a_valid_session_cookie_are_refused_with_a_fault(self):
        self.client.log_in()
        good = self.client.cookie
        cases = {
            "no cookie": "",
            "unknown value": '$Version=1;LayonetSession=00000000000000000000000000000000;$Path="/";$Domain="";',
            "other cookie name": good.replace("LayonetSession", "Other"),
        }
        for name, cookie in cases.items():
            with self.subTest(name):
                reply = self.client.post("GetLanguageAsString", cookie=cookie or "")  # "" sends none
                if not cookie:
                    reply = Client(self.server.http_url).post("GetLanguageAsString")
                self.assertEqual(reply.status, 500)
                self.assertEqual(reply.fault()[:2], ("Sender", "NotLoggedIn"))

    def test_cookie_forms_the_client_sends_are_accepted(self):
        self.client.log_in()
        token = self.client.cookie.split("LayonetSession=")[1].split(";")[0]
        forms = [
            "LayonetSession=%s" % token,  # as the server set it
            '$Version=1;LayonetSession=%s;$Path="/";$Domain="";' % token,  # replayed copy
            'LayonetSession=%s;$Path="/";$Domain="127.0.0.1" $Version=1;LayonetSession=%s;$Path="/"' % (token, token),
            "Other=a%3Db; LayonetSession=" + token,
        ]
        for cookie in forms:
            with self.subTest(cookie=cookie):
                reply = self.client.post("GetLanguageAsString", cookie=cookie)
                self.assertEqual(reply.status, 200, reply.body)
                self.assertEqual(reply.result(), "English|Nederlands|Deutsch")

    def test_log_out_ends_the_session(self):
        self.client.log_in()
        self.assertEqual(self.client.post("LogOut", username="anna").status, 200)
        reply = self.client.post("GetLanguageAsString", username="anna")
        self.assertEqual(reply.fault()[1], "NotLoggedIn")
        self.assertEqual(self.server.control("sessions")["users"], [])

    def test_a_second_log_in_gives_a_new_session_and_both_stay_valid(self):
        first = self.logged_in()
        second = self.logged_in()
        self.assertNotEqual(first.cookie, second.cookie)
        for client in (first, second):
            self.assertEqual(client.post("GetUserDefaultLanguage", username="anna").result(), "1")


class EveryOperationTest(ServerTestCase):
    def test_every_operation_answers_its_response_element_with_the_table_children(self):
        client = self.logged_in()
        self.assertEqual(len(OPERATIONS), 81)
        for operation in OPERATIONS:
            if operation.name in ("LogOut", "LogIn"):
                continue
            with self.subTest(operation.name):
                reply = client.post(operation.name)
                self.assertEqual(reply.status, 200, reply.body[:300])
                response = reply.response_element()
                self.assertEqual(response.tag, "{%s}%sResponse" % (NS, operation.name))
                names = [child.tag for child in response]
                self.assertEqual(names, ["{%s}%s" % (NS, r.name) for r in operation.response])

    def test_irregular_spellings_are_the_wire_names(self):
        # A few names written unlike their neighbours; a request with the regular spelling is refused.
        cases = [
            ("GetDataFieldsValues", "userName", "username"),
            ("CheckRequestedPrivelege", "requestedPrivalige", "requestedPrivilege"),
            ("SetDataFieldsValues", "fieldSeperator", "fieldSeparator"),
            ("RenderItem", "itemId", "itemID"),
            ("GetItemWorkflowInfo", "itemId", "itemID"),
            ("AddItem", "mastername", "masterName"),
            ("MoveItem", "movetype", "moveType"),
        ]
        client = self.logged_in()
        for operation, wire, regular in cases:
            with self.subTest(operation):
                fields = default_fields(operation)
                self.assertIn(wire, [n for n, _ in fields])
                self.assertEqual(client.post(operation, fields).status, 200)
                wrong = [(regular if n == wire else n, v) for n, v in fields]
                self.assertEqual(client.post(operation, wrong).fault()[1], "SchemaMismatch")


class StoreAnswersTest(ServerTestCase):
    def setUp(self):
        super().setUp()
        self.c = self.logged_in()

    def ask(self, operation, index=0, **values):
        reply = self.c.post(operation, **values)
        self.assertEqual(reply.status, 200, reply.body[:300])
        return reply.result(index)

    def test_queries_of_each_result_type(self):
        page1, page2 = item(0x15), item(0x16)
        cases = [
            ("GetItemNameByID", {"itemID": page1}, "Page 1"),
            ("GetItemDisplayNameByID", {"itemID": item(0x301)}, "Chair photo"),
            ("GetItemTemplateName", {"itemID": item(0x13)}, "P_Document"),
            ("GetParentID", {"itemID": page1}, item(0x14)),
            ("LookupProject", {"itemID": item(0x18)}, item(0x10)),
            ("GetFrameChildId", {"itemId": item(0x17), "itemType": "p_text"}, item(0x18)),
            ("GetFrameChildId", {"itemId": item(0x19), "itemType": "p_contentmerge"}, item(0x1B)),
            ("GetDataFieldValue", {"itemID": item(0x13), "fieldname": "Reference"}, item(0x102)),
            ("GetDataFieldValue", {"itemID": "{no such item}", "fieldname": "Reference"}, ""),
            ("GetMediaItemIDByFieldName", {"contentItemID": item(0x201), "fieldName": "Picture"}, item(0x301)),
            ("GetLanguageByIndex", {"languageIndex": 1}, "Nederlands"),
            ("GetLanguageByIndex", {"languageIndex": 70000}, ""),
            ("GetLibrariesSettingsItemId", {"callerType": 3}, item(0x400)),
            ("GetDefaultSettingRootItemId", {"fieldName": "Projects root folder"}, item(0x1)),
            ("FetchBranchesFromFolder", {"branchType": "Page branches"}, item(0x503) + "|Standard page"),
            ("GetImagesIDsNames", {"parentID": item(0x300)}, "%s|chair.png;%s|table.jpg;%s|plain;" % (item(0x301), item(0x302), item(0x303))),
            ("SearchImagesIdsAndNames", {"itemID": item(0x300), "searchValue": "TAB"}, item(0x302) + "|table.jpg;"),
            ("FetchOwnerOfItem", {"itemID": page2}, "bert"),
            ("GetItemWorkflowInfo", {"itemId": page1}, "Review|Draft|anna|2026-12-01|3|days|left|null|wf-approve|Approve|wf-reject|Reject"),
            ("GetUserDefaultLanguage", {}, "1"),
            ("GetNumberOfLinksForItem", {"itemID": item(0x201)}, "2"),
            ("CheckIfItemExist", {"itemPath": page1}, "true"),
            ("CheckIfItemExist", {"itemPath": "/Projects/Summer Catalogue"}, "true"),
            ("CheckIfItemExist", {"itemPath": "{missing}"}, "false"),
            ("CheckIfItemCanBeEdited", {"itemID": page1}, "true"),
            ("CheckIfItemCanBeEdited", {"itemID": page2}, "false"),
            ("CheckRequestedPrivelege", {"itemID": page1, "requestedPrivalige": "delete"}, "true"),
            ("CheckRequestedPrivelege", {"itemID": item(0x30), "requestedPrivalige": "write"}, "false"),
            ("CheckRequestedPrivelege", {"itemID": page1, "requestedPrivalige": "fly"}, "false"),
            ("HasField", {"itemID": page1, "fieldName": "MasterBase"}, "true"),
            ("IsItemNameValid", {"name": "New page"}, "true"),
            ("IsItemNameValid", {"name": "a;b"}, "false"),
            ("IsItemNameValid", {"name": "../x"}, "false"),
            ("DownloadMaster", {"masterItemID": item(0x103)}, "FAILED"),
        ]
        for operation, values, expected in cases:
            with self.subTest(operation=operation, values=values):
                self.assertEqual(self.ask(operation, **values), expected)

    def test_record_text_of_a_list_of_items(self):
        text = self.ask("CollectDataStringCaller", itemID="%s|%s|" % (item(0x15), item(0x16)))
        records = text.split("#")
        self.assertEqual(len(records), 2)
        fields = records[0].split(";")
        self.assertEqual(len(fields), 16)  # fifteen fields, each closed by ";"
        self.assertEqual(fields[:4], [item(0x15), "Page 1", "", "P_Page"])
        self.assertEqual(fields[7], "%s|%s" % (item(0x17), item(0x19)))
        self.assertEqual(fields[8], "63")
        self.assertEqual(self.ask("CollectDataStringCaller", itemID=item(0x10)).count("#"), 0)
        # The image viewer's tree holds the folders of the media library, not its images.
        media = self.ask("CollectDataStringCaller", itemID=item(0x300)).split(";")[7].split("|")
        self.assertEqual(media, [item(0x301), item(0x302), item(0x303), item(0x310)])
        media = self.ask("CollectDataStringCaller", itemID=item(0x300), fromImagesViewer="true", caller=5).split(";")[7]
        self.assertEqual(media, item(0x310))

    def test_two_result_response(self):
        reply = self.c.post("GetNrOfChildren", itemID=item(0x14))
        self.assertEqual((reply.result(0), reply.result(1)), ("2", "%s|%s" % (item(0x15), item(0x16))))

    def test_multi_field_values_with_null_for_missing_fields(self):
        values = dict(itemID=item(0x15), fieldnames="MasterPrefix|FlowName|Nope", fieldSeperator="|")
        self.assertEqual(self.ask("GetDataFieldsValues", **values), "A|null|null")
        self.assertEqual(self.ask("SetDataFieldsValues", itemID=item(0x15), fieldnames="Width;Height", values="210;297", fieldSeperator=";"), "1")
        self.assertEqual(self.ask("SetDataFieldsValues", itemID=item(0x15), fieldnames="Width;Height", values="210", fieldSeperator=";"), "0")
        self.assertEqual(self.ask("GetDataFieldsValues", itemID=item(0x15), fieldnames="Width;Height", fieldSeperator=";"), "210;297")

    def test_item_changes_show_in_later_queries(self):
        new_id = self.ask("AddItem", mastername="P_Page", parentID=item(0x14), itemName="Page 3")
        self.assertRegex(new_id, r"^\{[0-9A-F-]{36}\}$")
        self.assertEqual(self.ask("GetParentID", itemID=new_id), item(0x14))
        self.assertEqual(self.ask("MoveItem", itemID=new_id, movetype=3), "SUCCESS")
        self.assertTrue(self.ask("GetNrOfChildren", 1, itemID=item(0x14)).startswith(new_id))
        self.assertEqual(self.ask("MoveItem", itemID=new_id, movetype=9), "FAILED")
        self.assertEqual(self.ask("SetItemName", itemID=new_id, value="Cover"), "0")
        self.assertEqual(self.ask("SetItemName", itemID=new_id, value="bad/name"), "2")
        self.assertEqual(self.ask("SetItemName", itemID="{gone}", value="x"), "1")
        self.c.post("DuplicateItem", sourceID=new_id, includeChildren="true", amountOfCopies=2)
        self.assertEqual(self.ask("GetNrOfChildren", itemID=item(0x14)), "5")
        self.assertEqual(self.ask("DeleteItem", itemID=new_id), "SUCCESS")
        self.assertEqual(self.ask("CheckIfItemExist", itemPath=new_id), "false")
        self.assertEqual(self.ask("DeleteItem", itemID=new_id), "")
        # Deleting an item deletes its descendants too.
        self.assertEqual(self.ask("DeleteItem", itemID=item(0x15)), "SUCCESS")
        for gone in (item(0x15), item(0x17), item(0x18), item(0x1A)):
            self.assertEqual(self.ask("CheckIfItemExist", itemPath=gone), "false")
        self.assertEqual(self.ask("GetNrOfChildren", itemID=item(0x14)), "3")

    def test_check_out_and_in_follow_the_session_user(self):
        page1 = item(0x15)
        self.assertEqual(self.ask("CheckOutPageItem", pageItemID=page1), "true")
        self.assertEqual(self.ask("CheckItemIsCheckedOut", itemID=page1), "true")
        bert = self.logged_in_as(("bert", "bert-pw"))
        self.assertEqual(bert.post("CheckOutPageItem", pageItemID=page1).result(), "false")
        self.assertEqual(bert.post("CheckInPageItem", pageItemID=page1).result(), "false")
        self.assertEqual(self.ask("CheckInPageItem", pageItemID=page1), "true")
        self.assertEqual(self.ask("FetchOwnerOfItem", itemID=page1), "")

    def logged_in_as(self, user):
        client = Client(self.server.http_url)
        self.assertEqual(client.log_in(user).result(), "0")
        return client

    def test_workflow_command_changes_the_state(self):
        self.assertEqual(self.ask("ExecuteWorkflowCommand", itemId=item(0x15), commandId="wf-approve", comments="fine"), "SUCCESS")
        self.assertTrue(self.ask("GetItemWorkflowInfo", itemId=item(0x15)).startswith("Review|Approved|"))
        self.assertEqual(self.ask("ExecuteWorkflowCommand", itemId=item(0x15), commandId="nope"), "FAILED")

    def test_paste_and_drop_codes(self):
        self.assertEqual(self.ask("ProcessCopyAndPasteCommand", sourceId=item(0x106), targetId=item(0x107), copyPasteCommand="copy"), "1")
        self.assertEqual(self.ask("ProcessCopyAndPasteCommand", sourceId=item(0x106), targetId=item(0x104), copyPasteCommand="copy"), "38")
        self.assertEqual(self.ask("ProcessCopyAndPasteCommandExtensionBrowser", sourceId=item(0x402), targetId=item(0x400), copyPasteCommand="cut"), "2")
        self.assertEqual(self.ask("ProcessCopyAndPasteCommand", sourceId="{x}", targetId=item(0x107), copyPasteCommand="copy"), "0")
        self.assertEqual(self.ask("ProcessDragAndDropCommand", sourceId=item(0x503), targetId=item(0x14)), "3")
        self.assertEqual(self.ask("GetParentID", itemID=item(0x503)), item(0x14))
        self.assertEqual(self.ask("ProcessDragAndDropCommand", sourceId=item(0x14), targetId=item(0x503)), "0")

    def test_replies_name_urls_of_the_port_that_was_asked(self):
        for scheme in ("http", "https"):
            client = self.logged_in(scheme)
            base = self.server.http_url if scheme == "http" else self.server.https_url
            cases = [
                ("BuildPublishXml", {"itemID": item(0x10)}, base + "pressvane/files/jobs/summer-catalogue.xml"),
                ("RenderItem", {"itemId": "", "renderId": item(0x15)}, base + "pressvane/files/render/page-1.xml"),
                ("DownloadMaster", {"masterItemID": item(0x102)}, base + "pressvane/files/masters/Master A.indd"),
                ("DownloadCountryFlag", {"languageIndex": 1}, base + "pressvane/files/flags/nl flag.png"),
                ("DownloadMediaItem", {"mediaID": item(0x302)}, base + "pressvane/handlers/MediaHandler.ashx?itemId=%7BA1B2C3D4-0000-4000-8000-000000000302%7D&fileName=table.jpg"),
                ("DownloadMediaItemThumbNail", {"mediaID": item(0x301)}, base + "pressvane/handlers/MediaHandler.ashx?itemId=%7BA1B2C3D4-0000-4000-8000-000000000301%7D&thumb=1&fileName=chair_th.png"),
                ("DownloadMediaItemByFieldName", {"contentItemID": item(0x202), "fieldName": "Picture"}, base + "pressvane/handlers/MediaHandler.ashx?itemId=%7BA1B2C3D4-0000-4000-8000-000000000302%7D&fileName=table.jpg"),
                ("FetchTextItemPattern", {"itemID": item(0x401), "destination": "/tmp/cache"}, base + "pressvane/files/patterns/price-pattern.xml"),
                ("BuildPublishXml", {"itemID": item(0x30)}, ""),
            ]
            for operation, values, expected in cases:
                with self.subTest(scheme=scheme, operation=operation):
                    self.assertEqual(client.post(operation, **values).result(), expected)
                    if expected:
                        path = expected[len(base) - 1:].replace(" ", "%20")
                        self.assertEqual(client.request("GET", path).status, 200)

    def test_render_text_frame_without_a_render_makes_an_xml_file(self):
        url = self.ask("RenderTextFrame", renderId="", frameType="text", textFrameContent="a<b & c")
        reply = self.c.request("GET", url[len(self.server.http_url) - 1:])
        self.assertEqual(reply.status, 200)
        self.assertEqual(reply.xml.findtext("ParagraphStyle"), "a<b & c")

    def test_media_upload_arrives_byte_for_byte(self):
        data = bytes(range(256)) * 40 + b"\x00end"
        encoded = base64.b64encode(data).decode()
        fields = [("username", "anna"), ("file", encoded), ("fileName", "shot 1.png"), ("languageIndex", "0"), ("parentFolderItemId", item(0x310))]
        new_id = self.c.post("AddMediaDocumentByteArray", fields).result()
        self.assertRegex(new_id, r"^\{")
        stored = self.server.control("items/" + new_id)
        self.assertEqual(stored["upload"]["sha256"], hashlib.sha256(data).hexdigest())
        self.assertEqual(stored["fields"]["Extension"], "png")
        url = self.ask("DownloadMediaItem", mediaID=new_id)
        self.assertEqual(self.c.request("GET", url[len(self.server.http_url) - 1:].replace(" ", "%20")).body, data)
        (request,) = self.server.requests("AddMediaDocumentByteArray")
        self.assertEqual(request["binaries"]["file"], {"size": len(data), "sha256": hashlib.sha256(data).hexdigest()})
        # Saving over an existing media item; a zero-byte file is a valid upload.
        fields = [("username", "anna"), ("file", ""), ("fileName", "empty.jpg"), ("languageIndex", "0"), ("mediaItemId", new_id)]
        self.assertEqual(self.c.post("SaveMediaDocumentByteArray", fields).result(), new_id)
        self.assertEqual(self.server.control("items/" + new_id)["upload"]["size"], 0)

    def test_large_upload_is_journaled_by_size_and_digest(self):
        data = bytes(range(256)) * 1024  # 256 KiB
        fields = [("username", "anna"), ("file", base64.b64encode(data).decode()), ("fileName", "big.bin"), ("languageIndex", "0"), ("mediaItemId", item(0x302))]
        self.assertEqual(self.c.post("SaveMediaDocumentByteArray", fields).result(), item(0x302))
        (request,) = self.server.requests("SaveMediaDocumentByteArray")
        self.assertEqual(dict(request["fields"])["file"], "(base64, %d characters)" % len(base64.b64encode(data)))
        self.assertEqual(request["binaries"]["file"]["sha256"], hashlib.sha256(data).hexdigest())
        self.assertEqual(self.server.control("items/" + item(0x302))["fields"]["Extension"], "bin")

    def test_attribute_xml_is_stored_only_when_well_formed(self):
        good = '<attrs><attr name="Name" value="R&amp;D" /></attrs>'
        self.assertEqual(self.ask("SetAttributesByXml", itemId=item(0x17), attributeXml=good), "SUCCESS")
        self.assertEqual(self.server.control("items/" + item(0x17))["attributeXml"], good)
        for bad in ('<attrs><attr name="Name" value="R&D" /></attrs>', "<attrs>", ""):
            self.assertEqual(self.ask("SetAttributesByXml", itemId=item(0x17), attributeXml=bad), "")
        self.assertEqual(self.server.control("items/" + item(0x17))["attributeXml"], good)

    def test_item_batches(self):
        batch = '<Items><Item itemId="%s"><attrs><attr name="X">1</attr></attrs></Item><Item itemId="{none}"/></Items>' % item(0x17)
        self.assertEqual(self.ask("SetItemsByXml", itemsXml=batch), "SUCCESS")
        self.assertIn('<attr name="X">1</attr>', self.server.control("items/" + item(0x17))["attributeXml"])
        self.assertEqual(self.ask("SetItemsContentByXml", itemsXml=batch), "1")
        self.assertEqual(self.ask("SetItemsByXml", itemsXml="<Items><Item"), "")
        entity = '<!DOCTYPE Items [<!ENTITY x SYSTEM "file:///etc/passwd">]><Items><Item itemId="%s">&x;</Item></Items>' % item(0x17)
        self.ask("SetItemsContentByXml", itemsXml=entity)
        self.assertNotIn("root:", self.server.control("items/" + item(0x17)).get("contentXml", ""))

    def test_reset_restores_the_fixture_store(self):
        self.ask("DeleteItem", itemID=item(0x10))
        self.server.reset()
        c = self.logged_in()
        self.assertEqual(c.post("GetItemNameByID", itemID=item(0x10)).result(), "Summer Catalogue")


class RequestChecksTest(ServerTestCase):
    def setUp(self):
        super().setUp()
        self.c = self.logged_in()

    def test_high_res_character_is_accepted_only_in_use_high_res(self):
        fields = default_fields("BuildPublishXml", itemID=item(0x10), versionNumber=-1)
        with_flag = [(n, "&#x1;" if n == "useHighRes" else v) for n, v in fields]
        reply = self.c.post("BuildPublishXml", with_flag)
        self.assertEqual(reply.status, 200, reply.body)
        self.assertTrue(reply.result().endswith("jobs/summer-catalogue.xml"))
        for text in ("&#1;", "&#x01;", ""):
            with self.subTest(text=text):
                self.assertEqual(self.c.post("BuildPublishXml", [(n, text if n == "useHighRes" else v) for n, v in fields]).status, 200)
        (record, *_) = self.server.requests("BuildPublishXml", raw=True)
        self.assertEqual(dict(record["fields"])["useHighRes"], "\x01")
        self.assertIn("<ns1:useHighRes>&#x1;</ns1:useHighRes>", record["body"])
        # The same character anywhere else is still not XML.
        elsewhere = [(n, "&#x1;" if n == "itemID" else v) for n, v in fields]
        self.assertEqual(self.c.post("BuildPublishXml", elsewhere).status, 500)
        other = [(n, "&#x2;" if n == "useHighRes" else v) for n, v in fields]
        self.assertEqual(self.c.post("BuildPublishXml", other).status, 500)

    def test_requests_unlike_the_table_are_refused(self):
        good = default_fields("ExecuteWorkflowCommand", itemId=item(0x15))
        swapped = [good[0], good[2], good[1]] + good[3:]
        cases = {
            "fields out of order": dict(fields=swapped),
            "missing field": dict(fields=good[:-1]),
            "extra field": dict(fields=good + [("extra", "")]),
            "int that is no number": dict(fields=[(n, "x" if n == "languageIndex" else v) for n, v in good]),
            "int beyond 32 bits": dict(fields=[(n, "2147483648" if n == "languageIndex" else v) for n, v in good]),
        }
        for name, kwargs in cases.items():
            with self.subTest(name):
                reply = self.c.post("ExecuteWorkflowCommand", **kwargs)
                self.assertEqual(reply.status, 500)
                self.assertEqual(reply.fault()[:2], ("Sender", "SchemaMismatch"))
        boolean = default_fields("CollectDataStringCaller")
        boolean = [(n, "yes" if n == "fromWorkBox" else v) for n, v in boolean]
        self.assertEqual(self.c.post("CollectDataStringCaller", boolean).fault()[1], "SchemaMismatch")

    def test_a_null_base64_field_may_be_left_out(self):
        fields = [("username", "anna"), ("zipName", "a.zip"), ("languageIndex", "0")]
        reply = self.c.post("UploadZip", fields)
        self.assertEqual(reply.status, 200, reply.body)
        self.assertEqual(reply.result(), "false")

    def test_soap_action_must_name_the_operation(self):
        reply = self.c.post("GetLanguageAsString", action=NS + "LogIn")
        self.assertEqual(reply.fault()[1], "ActionMismatch")
        content_type = 'application/soap+xml; charset=utf-8; action="%sGetLanguageAsString"' % NS
        reply = self.c.post("GetLanguageAsString", content_type=content_type, action=NS + "GetLanguageAsString")
        self.assertEqual(reply.status, 200)

    def test_soap11_envelope_and_unknown_operation_are_faults(self):
        soap11 = envelope("GetLanguageAsString", [("username", "anna")]).replace(SOAP12.encode(), b"http://schemas.xmlsoap.org/soap/envelope/")
        self.assertEqual(self.c.post("GetLanguageAsString", body=soap11).status, 500)
        self.assertEqual(self.c.post("NoSuchOperation", [("username", "anna")]).status, 500)
        self.assertEqual(self.c.post("GetLanguageAsString", body=b"<not xml").status, 500)

    def test_request_with_an_empty_header_is_read(self):
        reply = self.c.post("GetLanguageAsString", body=envelope("GetLanguageAsString", [("username", "anna")], header=True))
        self.assertEqual(reply.status, 200)
        self.assertTrue(self.server.requests("GetLanguageAsString")[-1]["has_header"])

    def test_lenient_mode_takes_what_spyne_can_read(self):
        self.server.control("config", {"strict": False})
        fields = [("username", "anna"), ("itemID", item(0x15))]  # no languageIndex
        self.assertEqual(self.c.post("GetItemNameByID", fields).result(), "Page 1")
        self.server.reset()


class JournalTest(ServerTestCase):
    def test_each_request_is_recorded_with_fields_cookies_and_action(self):
        c = self.logged_in()
        fields = [("itemID", item(0x15)), ("languageIndex", "-3"), ("username", "anna"), ("value", "a&lt;b&#xA;c é"), ("itemName", "text"), ("folderID", "")]
        c.post("CreateStaticTextItem", fields)
        login, create = self.server.requests()
        self.assertEqual(login["operation"], "LogIn")
        self.assertEqual(login["cookies"], [])
        self.assertEqual(create["operation"], "CreateStaticTextItem")
        self.assertEqual(create["fields"], [["itemID", item(0x15)], ["languageIndex", "-3"], ["username", "anna"], ["value", "a<b\nc é"], ["itemName", "text"], ["folderID", ""]])
        self.assertEqual(create["soap_action"], NS + "CreateStaticTextItem")
        self.assertEqual(create["action_param"], NS + "CreateStaticTextItem")
        self.assertEqual(create["session_user"], "anna")
        self.assertEqual(create["soap_version"], "1.2")
        self.assertEqual([name for name, _ in create["cookies"]], ["LayonetSession"])
        self.assertEqual(create["outcome"], "ok")
        self.assertNotIn("body", create)
        self.assertEqual(len(self.server.control("requests?since=%d" % login["seq"])), 1)
        self.server.control("requests/clear", {})
        self.assertEqual(self.server.requests(), [])
        self.server.control("config", {"journal": False})
        c.post("GetLanguageAsString")
        self.assertEqual(self.server.requests(), [])


if __name__ == "__main__":
    unittest.main()
