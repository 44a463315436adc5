// Every plain facade method against the loopback server: the request on the
// wire (operation, fields in order, the user name and languageIndex rules),
// the conversion of the server's result, and the default after a failure.
#include "ClientTestSupport.h"

#include <functional>

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Each kind chooses two things below: the reply text a case is given in SampleResult, and the
// string its call must give after a failed call in FailureDefault.
enum class Kind { Text, Boolean, Integer, Status, ZeroIsOK, Nothing };

// One row per facade method. Several rows can share an operation: MoveItemUp, Down, First and Last
// all send MoveItem and differ only in movetype 1 to 4. The method's name need not match the
// operation either, as GetImagesLibStartNodeId shows by sending GetImagesLibraryStartNodeId. The
// call member turns whatever the method returns into a string, so every kind is compared the same
// way.
struct MethodCase {
    const char* operation;
    std::function<std::string(TCorvantis&)> call;
    Fields fields; // user name and languageIndex included
    Kind kind;
};

// The R overloads put every return type into one comparable form: PMString as its UTF-8 bytes, and
// both integer widths as decimal text.
std::string R(const PMString& s) {
    return s.GetUTF8String();
}
std::string R(int32 n) {
    return std::to_string(n);
}
std::string R(int16 n) {
    return std::to_string(n);
}

const PMString kItem("{A1B2C3D4-0000-4000-8000-000000000013}");
const PMString kOther("{A1B2C3D4-0000-4000-8000-000000000015}");
const std::string I = kItem.GetUTF8String();
const std::string O = kOther.GetUTF8String();

// CALL makes a captureless lambda that calls expr on the facade and passes its result through R.
// CALL_VOID is for methods that return nothing; it gives "", which is what both SampleResult and
// FailureDefault expect for Kind::Nothing.
#define CALL(expr) [](TCorvantis& f) { return R(f.expr); }
#define CALL_VOID(expr)                                                                            \
    [](TCorvantis& f) {                                                                            \
        f.expr;                                                                                    \
        return std::string();                                                                      \
    }

// The facade runs as "anna" with language index 3.
const std::vector<MethodCase>& Cases() {
    // Built once on first use and shared by every test below. Each fields list is in wire order,
    // because the tests compare vectors, which is order-sensitive. The rows record the
    // irregularities exactly as the server must receive them. GetDataFieldsValues spells userName.
    // CreateStaticTextItem puts username third and sends an empty folderID it was never given.
    // Some operations carry no languageIndex at all. GetLanguageByIndex sends its own 70000
    // instead of the facade's 3. DuplicateItem's -1 and 0 arrive as includeChildren true and
    // amountOfCopies 0.
    static const std::vector<MethodCase> cases = {
        {"CollectDataStringCaller",
         CALL(CollectDataString(kItem, 2, 0, -6)),
         {{"username", "anna"},
          {"itemID", I},
          {"languageIndex", "3"},
          {"fromWorkBox", "true"},
          {"fromImagesViewer", "false"},
          {"caller", "-6"}},
         Kind::Text},
        {"CheckIfItemExist",
         CALL(CheckIfItemExist(kItem)),
         {{"username", "anna"}, {"itemPath", I}, {"languageIndex", "3"}},
         Kind::Boolean},
        {"GetItemNameByID",
         CALL(GetItemNameByID(kItem)),
         {{"username", "anna"}, {"itemID", I}, {"languageIndex", "3"}},
         Kind::Text},
        {"GetItemDisplayNameByID",
         CALL(GetItemDisplayNameByID(kItem)),
         {{"username", "anna"}, {"itemID", I}, {"languageIndex", "3"}},
         Kind::Text},
        {"GetItemTemplateName",
         CALL(GetItemTemplateName(kItem)),
         {{"username", "anna"}, {"itemID", I}, {"languageIndex", "3"}},
         Kind::Text},
        {"GetItemTemplateID",
         CALL(GetItemTemplateID(kItem)),
         {{"username", "anna"}, {"itemID", I}, {"languageIndex", "3"}},
         Kind::Text},
        {"GetParentID",
         CALL(GetParentID(kItem)),
         {{"username", "anna"}, {"itemID", I}, {"languageIndex", "3"}},
         Kind::Text},
        {"LookupProject",
         CALL(LookupProject(kItem)),
         {{"username", "anna"}, {"itemID", I}, {"languageIndex", "3"}},
         Kind::Text},
        {"GetImageFrameChildID",
         CALL(GetImageFrameChildID(kItem)),
         {{"username", "anna"}, {"itemID", I}, {"languageIndex", "3"}},
         Kind::Text},
        {"GetFrameChildId",
         CALL(GetFrameChildId(kItem, "p_text")),
         {{"username", "anna"}, {"itemId", I}, {"itemType", "p_text"}, {"languageIndex", "3"}},
         Kind::Text},
        {"GetNumberOfLinksForItem",
         CALL(GetNumberOfLinksForItem(kItem)),
         {{"username", "anna"}, {"itemID", I}, {"languageIndex", "3"}},
         Kind::Integer},
        {"IsItemNameValid",
         CALL(IsItemNameValid("New <name> & more")),
         {{"username", "anna"}, {"name", "New <name> & more"}},
         Kind::Boolean},
        {"FetchBranchesFromFolder",
         CALL(FetchBranchesFromFolder("Page branches")),
         {{"username", "anna"}, {"languageIndex", "3"}, {"branchType", "Page branches"}},
         Kind::Text},
        {"FetchStartNumberFirstPage",
         CALL(FetchStartNumberFirstPage(kItem)),
         {{"username", "anna"}, {"languageIndex", "3"}, {"itemId", I}},
         Kind::Text},
        {"GetDataFieldValue",
         CALL(GetDataFieldValue(kItem, "Reference")),
         {{"username", "anna"}, {"itemID", I}, {"fieldname", "Reference"}, {"languageIndex", "3"}},
         Kind::Text},
        {"GetDataFieldsValues",
         CALL(GetDataFieldsValues(kItem, "FlowName|FlowOrder", "|")),
         {{"userName", "anna"},
          {"itemID", I},
          {"fieldnames", "FlowName|FlowOrder"},
          {"languageIndex", "3"},
          {"fieldSeperator", "|"}},
         Kind::Text},
        {"HasField",
         CALL(HasField(kItem, "Price")),
         {{"username", "anna"}, {"itemID", I}, {"fieldName", "Price"}, {"languageIndex", "3"}},
         Kind::Boolean},
        {"GetMediaItemIDByFieldName",
         CALL(GetMediaItemIDByFieldName(kItem, "Photo")),
         {{"username", "anna"},
          {"contentItemID", I},
          {"fieldName", "Photo"},
          {"languageIndex", "3"}},
         Kind::Text},
        {"CheckIfContentItem",
         CALL(CheckIfContentItem(kItem)),
         {{"username", "anna"}, {"itemID", I}, {"languageIndex", "3"}},
         Kind::Boolean},
        {"FetchImageScalingMethods",
         CALL(FetchImageScalingMethods()),
         {{"username", "anna"}, {"languageIndex", "3"}},
         Kind::Text},
        {"GetLibrariesSettingsItemId",
         CALL(GetLibrariesSettingsItemId(2)),
         {{"username", "anna"}, {"languageIndex", "3"}, {"callerType", "2"}},
         Kind::Text},
        {"GetDefaultSettingRootItemId",
         CALL(GetDefaultSettingRootItemId("Projects root folder")),
         {{"username", "anna"}, {"fieldName", "Projects root folder"}},
         Kind::Text},
        {"GetImagesLibraryStartNodeId",
         CALL(GetImagesLibStartNodeId()),
         {{"username", "anna"}, {"languageIndex", "3"}},
         Kind::Text},
        {"GetImagesIDsNames",
         CALL(GetImagesIDsNames(kItem)),
         {{"username", "anna"}, {"parentID", I}, {"languageIndex", "3"}},
         Kind::Text},
        {"SearchImagesIdsAndNames",
         CALL(SearchImagesIdsAndNames(kItem, "chair")),
         {{"username", "anna"}, {"itemID", I}, {"searchValue", "chair"}, {"languageIndex", "3"}},
         Kind::Text},
        {"GetLanguageAsString", CALL(GetLanguagesAsString()), {{"username", "anna"}}, Kind::Text},
        {"GetLanguageByIndex",
         CALL(GetLanguageByIndex(70000)),
         {{"username", "anna"}, {"languageIndex", "70000"}},
         Kind::Text},
        {"GetUserDefaultLanguage",
         CALL(GetUserDefaultLanguage()),
         {{"username", "anna"}},
         Kind::Status},
        {"CheckRequestedPrivelege",
         CALL(CheckRequestedPrivelege(kItem, "write")),
         {{"username", "anna"}, {"itemID", I}, {"requestedPrivalige", "write"}},
         Kind::Boolean},
        {"CheckIfItemCanBeEdited",
         CALL(CheckIfItemCanBeEdited(kItem)),
         {{"username", "anna"}, {"itemID", I}, {"languageIndex", "3"}},
         Kind::Boolean},
        {"CheckItemIsCheckedOut",
         CALL(CheckItemIsCheckedOut(kItem)),
         {{"username", "anna"}, {"itemID", I}, {"languageIndex", "3"}},
         Kind::Boolean},
        {"FetchOwnerOfItem",
         CALL(FetchOwnerOfItem(kItem)),
         {{"username", "anna"}, {"itemID", I}, {"languageIndex", "3"}},
         Kind::Text},
        {"GetItemWorkflowInfo",
         CALL(GetItemWorkflowInfo(kItem)),
         {{"username", "anna"}, {"itemId", I}, {"languageIndex", "3"}},
         Kind::Text},
        {"AddItem",
         CALL(AddItem("P_Page", kItem, "New Page", "")),
         {{"username", "anna"},
          {"mastername", "P_Page"},
          {"parentID", I},
          {"itemName", "New Page"},
          {"itemDisplayName", ""},
          {"languageIndex", "3"}},
         Kind::Text},
        {"AddItemFromBranch",
         CALL(AddItemFromBranch("Page branches", "Branch A", "Page X", "Shown X", kItem)),
         {{"username", "anna"},
          {"branchType", "Page branches"},
          {"branchName", "Branch A"},
          {"newItemName", "Page X"},
          {"newItemDisplayName", "Shown X"},
          {"parentID", I},
          {"languageIndex", "3"}},
         Kind::Boolean},
        {"AddLibraryFolder",
         CALL(AddLibraryFolder(kItem, "Lib", "Library", "Folder")),
         {{"username", "anna"},
          {"parentFolderItemId", I},
          {"newItemName", "Lib"},
          {"newDisplayName", "Library"},
          {"templateName", "Folder"},
          {"languageIndex", "3"}},
         Kind::Text},
        {"AddMasterSnippetItem",
         CALL(AddMasterSnippetItem(kItem, "Snip", "Snippet", "1.5", "-2")),
         {{"username", "anna"},
          {"parentID", I},
          {"itemName", "Snip"},
          {"itemDisplayName", "Snippet"},
          {"languageIndex", "3"},
          {"diffX", "1.5"},
          {"diffY", "-2"}},
         Kind::Text},
        {"AddSoftTextItem",
         CALL(AddSoftTextItem(kItem, "New Text item")),
         {{"username", "anna"},
          {"parentID", I},
          {"itemName", "New Text item"},
          {"languageIndex", "3"}},
         Kind::Text},
        {"AddStickyNote",
         CALL(AddStickyNote(kItem, "Note", "A note")),
         {{"username", "anna"},
          {"parentID", I},
          {"itemName", "Note"},
          {"itemDisplayName", "A note"},
          {"languageIndex", "3"}},
         Kind::Text},
        {"AddContentMergeItem",
         CALL(AddContentMergeItem(kItem, "Merge", "A merge")),
         {{"username", "anna"},
          {"parentID", I},
          {"itemName", "Merge"},
          {"itemDisplayName", "A merge"},
          {"languageIndex", "3"}},
         Kind::Text},
        {"CreateStaticTextItem",
         CALL(CreateStaticTextItem(kItem, "Frame text", "text")),
         {{"itemID", I},
          {"languageIndex", "3"},
          {"username", "anna"},
          {"value", "Frame text"},
          {"itemName", "text"},
          {"folderID", ""}},
         Kind::Boolean},
        {"SetItemName",
         CALL(SetItemName(kItem, "Renamed")),
         {{"username", "anna"}, {"itemID", I}, {"value", "Renamed"}, {"languageIndex", "3"}},
         Kind::ZeroIsOK},
        {"SetItemDisplayName",
         CALL(SetItemDisplayName(kItem, "Shown")),
         {{"username", "anna"}, {"itemID", I}, {"value", "Shown"}, {"languageIndex", "3"}},
         Kind::ZeroIsOK},
        {"MoveItem",
         CALL(MoveItemUp(kOther)),
         {{"username", "anna"}, {"itemID", O}, {"movetype", "1"}, {"languageIndex", "3"}},
         Kind::Text},
        {"MoveItem",
         CALL(MoveItemDown(kOther)),
         {{"username", "anna"}, {"itemID", O}, {"movetype", "2"}, {"languageIndex", "3"}},
         Kind::Text},
        {"MoveItem",
         CALL(MoveItemFirst(kOther)),
         {{"username", "anna"}, {"itemID", O}, {"movetype", "3"}, {"languageIndex", "3"}},
         Kind::Text},
        {"MoveItem",
         CALL(MoveItemLast(kOther)),
         {{"username", "anna"}, {"itemID", O}, {"movetype", "4"}, {"languageIndex", "3"}},
         Kind::Text},
        {"DuplicateItem",
         CALL_VOID(DuplicateItem(kOther, -1, 0)),
         {{"username", "anna"},
          {"sourceID", O},
          {"targetName", ""},
          {"includeChildren", "true"},
          {"amountOfCopies", "0"},
          {"languageIndex", "3"}},
         Kind::Nothing},
        {"DeleteItem",
         CALL(DeleteItem(kOther)),
         {{"username", "anna"}, {"itemID", O}, {"languageIndex", "3"}},
         Kind::Text},
        {"ProcessCopyAndPasteCommand",
         CALL(ProcessCopyAndPasteCommand(kOther, kItem, "copy")),
         {{"username", "anna"},
          {"languageIndex", "3"},
          {"sourceId", O},
          {"targetId", I},
          {"copyPasteCommand", "copy"}},
         Kind::Integer},
        {"ProcessCopyAndPasteCommandExtensionBrowser",
         CALL(ProcessCopyAndPasteCommandExtensionBrowser(kOther, kItem, "cut")),
         {{"username", "anna"},
          {"languageIndex", "3"},
          {"sourceId", O},
          {"targetId", I},
          {"copyPasteCommand", "cut"}},
         Kind::Integer},
        {"ProcessDragAndDropCommand",
         CALL(ProcessDragAndDropCommand(kOther, kItem)),
         {{"username", "anna"}, {"languageIndex", "3"}, {"sourceId", O}, {"targetId", I}},
         Kind::Integer},
        {"SetDataFieldValue",
         CALL(SetDataFieldValue(kItem, "Content", "a<b&c")),
         {{"username", "anna"},
          {"itemID", I},
          {"fieldname", "Content"},
          {"value", "a<b&c"},
          {"languageIndex", "3"}},
         Kind::Status},
        {"SetDataFieldsValues",
         CALL(SetDataFieldsValues(kItem, "Width;Height", "210;;", ";")),
         {{"username", "anna"},
          {"itemID", I},
          {"fieldnames", "Width;Height"},
          {"values", "210;;"},
          {"languageIndex", "3"},
          {"fieldSeperator", ";"}},
         Kind::Status},
        {"SetAttributesByXml",
         CALL(SetAttributesByXML(kItem, "<attrs><attr name=\"x\"/></attrs>")),
         {{"username", "anna"},
          {"itemId", I},
          {"attributeXml", "<attrs><attr name=\"x\"/></attrs>"},
          {"languageIndex", "3"}},
         Kind::Text},
        {"SetItemsByXml",
         CALL(SetItemsByXML("<Items></Items>")),
         {{"username", "anna"}, {"itemsXml", "<Items></Items>"}, {"languageIndex", "3"}},
         Kind::Text},
        {"SetItemsContentByXml",
         CALL(SetItemsContentByXML("<Items>é</Items>")),
         {{"username", "anna"}, {"itemsXml", "<Items>é</Items>"}, {"languageIndex", "3"}},
         Kind::Integer},
        {"ExecuteWorkflowCommand",
         CALL(ExecuteWorkflowCommand(kItem, "wf-approve", "ok\tfine")),
         {{"username", "anna"},
          {"itemId", I},
          {"languageIndex", "3"},
          {"commandId", "wf-approve"},
          {"comments", "ok\tfine"}},
         Kind::Text},
        {"ExecuteTask",
         CALL(ExecuteTask(kItem, kOther, "", "c", "", "w")),
         {{"username", "anna"},
          {"itemID", I},
          {"languageIndex", "3"},
          {"projectPanelItem", O},
          {"contentBrowserItem", ""},
          {"libraryBrowserItem", "c"},
          {"imageViewerItem", ""},
          {"workBoxItem", "w"}},
         Kind::Text},
        {"CheckOutPageItem",
         CALL(CheckOutPageItem(kOther)),
         {{"username", "anna"}, {"pageItemID", O}, {"languageIndex", "3"}},
         Kind::Boolean},
        {"CheckInPageItem",
         CALL(CheckInPageItem(kOther)),
         {{"username", "anna"}, {"pageItemID", O}, {"languageIndex", "3"}},
         Kind::Boolean},
        {"RenumberPagesInDocument",
         CALL(RenumberPagesInDocument(kItem, "x7")),
         {{"username", "anna"}, {"languageIndex", "3"}, {"itemId", I}, {"startNumber", "x7"}},
         Kind::Boolean},
        {"RenumberPagesInFolder",
         CALL(RenumberPagesInFolder(kItem, "3")),
         {{"username", "anna"}, {"languageIndex", "3"}, {"itemId", I}, {"startNumber", "3"}},
         Kind::Boolean},
    };
    return cases;
}

// A result for the kind's reply element and what the method makes of it.
std::pair<std::string, std::string> SampleResult(Kind kind) {
    // The first string is the reply element's text as it appears in the XML, and the second is
    // what CALL must return. Text unescapes entities and keeps UTF-8 as it stands, so
    // "&lt;&amp;&gt;" becomes "<&>". Boolean "true" gives 1. ZeroIsOK turns a reply of 0 into 1,
    // meaning success. Nothing gets a reply whose content cannot matter, since CALL_VOID always
    // returns "".
    switch (kind) {
    case Kind::Text:
        return {"R\xC3\xA9ponse &lt;&amp;&gt; 1", "R\xC3\xA9ponse <&> 1"};
    case Kind::Boolean:
        return {"true", "1"};
    case Kind::Integer:
        return {"-7", "-7"};
    case Kind::Status:
        return {"5", "5"};
    case Kind::ZeroIsOK:
        return {"0", "1"};
    case Kind::Nothing:
        return {"\x01", ""};
    }
    // Reached only for a value outside the enumerators, since every listed kind returns within the
    // switch.
    return {};
}

// The value a method gives when its call fails. Text and Nothing give "". Status gives -1, so a
// failure can be told apart from the 0 that a status reply itself may carry. Boolean, Integer and
// ZeroIsOK all give 0.
std::string FailureDefault(Kind kind) {
    switch (kind) {
    case Kind::Text:
    case Kind::Nothing:
        return "";
    case Kind::Status:
        return "-1";
    default:
        return "0";
    }
}

} // namespace

// The requests are cleared before each call, so exactly one recorded request must follow it. The
// check then covers that request's operation, its fields in order and names, and the SOAPAction,
// which is the service namespace followed by the operation name.
TEST_F(ClientTest, EveryPlainMethodSendsItsOperationWithItsFieldsInWireOrder) {
    ASSERT_TRUE(LogIn());
    TCorvantis* f = Facade();
    for (const auto& c : Cases()) {
        SCOPED_TRACE(c.operation);
        server.ClearRequests();
        c.call(*f);
        auto requests = server.Requests();
        ASSERT_EQ(requests.size(), 1u);
        const auto& r = requests.back();
        EXPECT_EQ(r.operation, c.operation);
        EXPECT_EQ(r.fields, c.fields);
        // The server reports a decoding problem in "error". That field is either absent, which
        // makes get fall back to "", or the literal "null"; any other value is printed.
        EXPECT_TRUE(r.json.get("error", "") == "" || r.json.get("error", "") == "null")
            << r.json.get("error", "");
        EXPECT_EQ(r.soapAction,
                  std::string("http://www.layonet.com/layonetservice/") + c.operation);
    }
}

// Each case is given its kind's sample reply. The converted value must match, and the call must
// not count as failed. For example, SetItemName receiving "0" returns "1".
TEST_F(ClientTest, EveryPlainMethodConvertsTheServersResult) {
    ASSERT_TRUE(LogIn());
    TCorvantis* f = Facade();
    for (const auto& c : Cases()) {
        SCOPED_TRACE(c.operation);
        auto [xml, expected] = SampleResult(c.kind);
        ReplyWith(c.operation, xml);
        EXPECT_EQ(c.call(*f), expected);
        EXPECT_FALSE(f->LastCallFailed());
    }
}

// A Receiver fault for the case's own operation makes the call fail. The method must then give its
// kind's default, for example "-1" for SetDataFieldValue. The facade must also record the failure
// with a nonzero last result.
TEST_F(ClientTest, EveryPlainMethodAnswersItsDefaultWhenTheCallFails) {
    ASSERT_TRUE(LogIn());
    TCorvantis* f = Facade();
    for (const auto& c : Cases()) {
        SCOPED_TRACE(c.operation);
        server.Fail("{\"kind\":\"fault\",\"code\":\"Receiver\",\"operation\":" +
                    JsonString(c.operation) + "}");
        EXPECT_EQ(c.call(*f), FailureDefault(c.kind));
        EXPECT_TRUE(f->LastCallFailed());
        EXPECT_NE(f->GetLastCallResult(), 0);
    }
}

// These are the replies that the plain table does not cover. SetItemName and SetItemDisplayName
// count only 0 as success, so replies of 1 and -1 both become 0. SetDataFieldValue passes -1
// through unchanged. GetUserDefaultLanguage returns the number it receives. A reply of "false"
// makes CheckIfItemExist return 0. The lambdas capture f by reference, which is valid because f
// outlives the loop.
TEST_F(ClientTest, ResultChecksOfTheStatusMethods) {
    ASSERT_TRUE(LogIn());
    TCorvantis* f = Facade();
    struct {
        const char* operation;
        const char* reply;
        std::function<std::string()> call;
        std::string expected;
    } cases[] = {
        {"SetItemName", "1", [&] { return R(f->SetItemName(kItem, "x")); }, "0"},
        {"SetItemDisplayName", "-1", [&] { return R(f->SetItemDisplayName(kItem, "x")); }, "0"},
        {"SetDataFieldValue", "-1", [&] { return R(f->SetDataFieldValue(kItem, "a", "b")); }, "-1"},
        {"SetDataFieldsValues", "0",
         [&] { return R(f->SetDataFieldsValues(kItem, "a", "b", "|")); }, "0"},
        {"GetUserDefaultLanguage", "1", [&] { return R(f->GetUserDefaultLanguage()); }, "1"},
        {"CheckIfItemExist", "false", [&] { return R(f->CheckIfItemExist(kItem)); }, "0"},
    };
    // ReplyWith sets the next reply for the operation, so each call reads only its own row's
    // reply.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        ReplyWith(c.operation, c.reply);
        EXPECT_EQ(c.call(), c.expected);
    }
}

// This test uses the loopback server's own data instead of canned replies, through a facade with
// language index 0. Item 13 answers with a name and a separate display name. An identifier the
// server does not hold gives 0 from CheckIfItemExist. The collected data of item 1 must be
// non-empty.
TEST_F(ClientTest, AnswersOfTheRealServer) {
    ASSERT_TRUE(LogIn());
    // The arguments are anna and language index 0, which select the server's answers expected
    // below.
    TCorvantis* f = Facade({}, "anna", 0);
    EXPECT_EQ(Text(f->GetItemNameByID(kItem)), "Catalogue");
    EXPECT_EQ(Text(f->GetItemDisplayNameByID(kItem)), "Catalogue (EN)");
    EXPECT_EQ(f->CheckIfItemExist(kItem), 1);
    EXPECT_EQ(f->CheckIfItemExist("{A1B2C3D4-0000-4000-8000-00000000FFFF}"), 0);
    EXPECT_EQ(f->GetUserDefaultLanguage(), 1);
    EXPECT_EQ(f->CheckRequestedPrivelege(kItem, "write"), 1);
    EXPECT_FALSE(
        Text(f->CollectDataString("{A1B2C3D4-0000-4000-8000-000000000001}", 0, 0, 0)).empty());
}

// Each call reads its reply's text afresh: a long reply leaves nothing of
// itself in a shorter one, nor in the empty result of a failed call.
TEST_F(ClientTest, EachReplyTextIsItsOwn) {
    const PMString item("{A1B2C3D4-0000-4000-8000-000000000013}");
    ASSERT_TRUE(LogIn());
    // The text is 300000 'x' bytes, then a two-byte and a four-byte UTF-8 sequence, then an
    // escaped "<". The expected value differs only in that "&lt;" has been unescaped.
    const std::string longText = std::string(300000, 'x') + "\xc3\xa9\xf0\x9d\x84\x9e&lt;end";
    const std::string longValue = std::string(300000, 'x') + "\xc3\xa9\xf0\x9d\x84\x9e<end";
    ReplyWith("GetImagesIDsNames", longText);
    EXPECT_EQ(Text(Facade()->GetImagesIDsNames(item)), longValue);
    // The order long, short, long, then a failure checks two things. Nothing of a longer text may
    // survive into a shorter one. A text that was shorter must also not limit a longer one that
    // follows.
    ReplyWith("GetImagesIDsNames", "short");
    EXPECT_EQ(Text(Facade()->GetImagesIDsNames(item)), "short");
    ReplyWith("GetImagesIDsNames", longText);
    EXPECT_EQ(Text(Facade()->GetImagesIDsNames(item)), longValue);
    // The status is 200, but the body is not a SOAP envelope. The call must therefore fail and
    // give an empty text, not the previous long reply.
    server.Fail(R"({"kind":"raw","status":200,"operation":"GetImagesIDsNames",)"
                R"("headers":[["Content-Type","application/soap+xml"]],"body":"<not-soap/>"})");
    EXPECT_EQ(Text(Facade()->GetImagesIDsNames(item)), "");
    EXPECT_TRUE(Facade()->LastCallFailed());
}

// A long text is given room for the rest of the reply at once; what it does
// not fill is given back, so the host text holds about its own size.
TEST_F(ClientTest, ALongReplyTextKeepsAboutItsOwnSize) {
    const PMString item("{A1B2C3D4-0000-4000-8000-000000000013}");
    ASSERT_TRUE(LogIn());
    std::string text;
    // Lines are appended until the text reaches at least 200000 bytes. Each line holds a two-byte
    // and a four-byte UTF-8 sequence, so the length in bytes differs from the length in
    // characters.
    for (int i = 0; text.size() < 200000; ++i)
        text += "line " + std::to_string(i) + " J\xc3\xbcrgen \xf0\x9d\x84\x9e\n";
    const std::string expected = text;
    // The trailer size is 0 or 2 << 20, which is 2097152 'y' bytes, placed in an element after the
    // result. With the larger trailer, giving the text room for the whole rest of the reply would
    // take over 2 MiB beyond what the text needs. That excess must be given back.
    for (const size_t trailer : {size_t{0}, size_t{2} << 20}) {
        SCOPED_TRACE(trailer);
        // The body is written out by hand so that the later element, which holds the trailer,
        // follows the result inside the same response.
        const std::string body =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
            "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\" "
            "xmlns:ns1=\"http://www.layonet.com/layonetservice/\"><env:Body>"
            "<ns1:GetImagesIDsNamesResponse><ns1:GetImagesIDsNamesResult>" +
            text + "</ns1:GetImagesIDsNamesResult><ns1:later>" + std::string(trailer, 'y') +
            "</ns1:later></ns1:GetImagesIDsNamesResponse></env:Body></env:Envelope>";
        // Content-Length is declared, so the client knows at the text's start how many bytes of
        // the reply remain.
        server.Fail("{\"kind\":\"raw\",\"status\":200,\"operation\":\"GetImagesIDsNames\","
                    "\"headers\":[[\"Content-Type\",\"application/soap+xml\"],"
                    "[\"Content-Length\",\"" +
                    std::to_string(body.size()) + "\"]],\"body\":" + JsonString(body) + "}");
        const PMString reply = Facade()->GetImagesIDsNames(item);
        EXPECT_FALSE(Facade()->LastCallFailed());
        EXPECT_EQ(Text(reply), expected);
        // The capacity may be at most half again the text's size. For about 200000 bytes of text
        // that means no more than about 300000, far below the 2 MiB of room for the rest of the
        // reply.
        EXPECT_LE(reply.Raw().capacity(), reply.Raw().size() * 3 / 2);
    }
}
