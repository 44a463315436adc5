// Message classes, type numbers, creation and deletion by type, and the
// dispatchers by type number and by element name.
#include "ServiceTestSupport.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

namespace {

// Pins type numbers that later tests pass as plain literals to soap_instantiate and
// soap_putelement (8, 14, 58, 174, 498). If the numbering changes, this test fails first and says
// which number moved.
TEST(MessageClasses, TypeNumbers) {
    EXPECT_EQ(xsd__base64Binary().soap_type(), 8);
    EXPECT_EQ(_ns1__BuildPublishXml().soap_type(), 13);
    EXPECT_EQ(_ns1__BuildPublishXmlResponse().soap_type(), 14);
    EXPECT_EQ(_ns1__LogIn().soap_type(), 57);
    EXPECT_EQ(_ns1__LogInResponse().soap_type(), 58);
    EXPECT_EQ(_ns1__IsItemNameValidResponse().soap_type(), 174);
    EXPECT_EQ(SOAP_TYPE_PointerTo_ns1__LogIn, 266);
    EXPECT_EQ(SOAP_TYPE___ns1__LogIn, 269);
    EXPECT_EQ(SOAP_TYPE___ns1__LogIn_, 547);
    EXPECT_EQ(SOAP_TYPE_PointerTo_ns1__IsItemNameValid, 498);
    EXPECT_EQ(SOAP_TYPE___ns1__IsItemNameValid, 501);
    EXPECT_EQ(SOAP_TYPE___ns1__IsItemNameValid_, 663);
}

// Expands the SERVICE_OPERATION macro once for each operation in ServiceOperations.def. The totals
// change whenever an operation or a field is added, removed or given another kind.
TEST(MessageClasses, FieldCountsOfTheTable) {
    size_t strings = 0, ints = 0, bools = 0, blobs = 0, results[3] = {0, 0, 0};
    auto count = [&](const auto& fields, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            // There is no default branch, so a field of any other kind adds to none of the four
            // totals.
            switch (fields[i].kind) {
            case ServiceFieldKind::String:
                ++strings;
                break;
            case ServiceFieldKind::Int:
                ++ints;
                break;
            case ServiceFieldKind::Boolean:
                ++bools;
                break;
            case ServiceFieldKind::Base64:
                ++blobs;
                break;
            }
        }
    };
// Request fields are counted by kind. A response only goes into a bucket by its field count,
// clamped at 2: a response with 3 fields also lands in results[2].
#define SERVICE_OPERATION(Number, Name, RequestFields, ResponseFields)                             \
    count(ServiceMessageTraits<_ns1__##Name>::kFields,                                             \
          ServiceMessageTraits<_ns1__##Name>::kCount);                                             \
    ++results[std::min<size_t>(ServiceMessageTraits<_ns1__##Name##Response>::kCount, 2)];
#include "ServiceOperations.def"
    EXPECT_EQ(strings, 221u);
    EXPECT_EQ(ints, 78u);
    EXPECT_EQ(bools, 4u);
    EXPECT_EQ(blobs, 3u);
    // Each expansion adds to exactly one bucket, so the three buckets sum to the number of
    // operations in the table: 2 + 78 + 1 = 81.
    EXPECT_EQ(results[0], 2u); // DuplicateItem, LogOut
    EXPECT_EQ(results[1], 78u);
    EXPECT_EQ(results[2], 1u); // GetNrOfChildren
}

// A plain constructor leaves the soap context null. Only soap_default or the registry's allocators
// bind it, as the tests below show.
TEST(MessageClasses, NewMessageHoldsDefaults) {
    _ns1__DuplicateItem m;
    EXPECT_TRUE(m.username.empty());
    EXPECT_TRUE(m.sourceID.empty());
    EXPECT_TRUE(m.targetName.empty());
    EXPECT_FALSE(m.includeChildren);
    EXPECT_EQ(m.amountOfCopies, 0);
    EXPECT_EQ(m.languageIndex, 0);
    EXPECT_EQ(m.soap, nullptr);
}

// soap_default clears the scalar fields, nulls the file pointer and binds the context. The blob
// that the pointer addressed keeps its bytes and size.
TEST(MessageClasses, DefaultResetsButLeavesTheRecordAlone) {
    SoapContext ctx;
    unsigned char bytes[] = {1, 2, 3};
    xsd__base64Binary blob;
    blob.__ptr = bytes;
    blob.__size = 3;
    _ns1__SaveMediaDocumentByteArray m;
    m.username = L"u";
    m.languageIndex = 4;
    m.file = &blob;
    m.soap_default(ctx.get());
    EXPECT_TRUE(m.username.empty());
    EXPECT_EQ(m.languageIndex, 0);
    EXPECT_EQ(m.file, nullptr);
    EXPECT_EQ(m.soap, ctx.get());
    EXPECT_EQ(blob.__ptr, bytes);
    EXPECT_EQ(blob.__size, 3);
}

// After soap_copy, target.file holds the same blob address as the source, not a new record. The
// context is the one passed to the copy.
TEST(MessageClasses, CopySharesTheRecordAndTheContext) {
    SoapContext ctx;
    xsd__base64Binary blob;
    _ns1__SaveMediaDocumentByteArray source;
    source.soap_default(ctx.get());
    source.fileName = L"a.jpg";
    source.file = &blob;
    _ns1__SaveMediaDocumentByteArray target;
    soap_copy__ns1__SaveMediaDocumentByteArray(ctx.get(), 0, 0, &target, 0, &source, nullptr);
    EXPECT_EQ(target.file, &blob);
    EXPECT_EQ(target.soap, ctx.get());
    EXPECT_EQ(target.fileName, L"a.jpg");
    EXPECT_EQ(target.soap_type(), SOAP_TYPE__ns1__SaveMediaDocumentByteArray);
}

// The blob lives on the stack and still reads 7 after delete, so the request's destructor does not
// touch the record its pointer addresses.
TEST(MessageClasses, DestroyingARequestLeavesItsRecord) {
    unsigned char bytes[] = {7};
    xsd__base64Binary blob;
    blob.__ptr = bytes;
    blob.__size = 1;
    {
        auto* m = new _ns1__UploadZip;
        m->zipFileData = &blob;
        delete m;
    }
    EXPECT_EQ(blob.__ptr[0], 7);
}

// soap_instantiate creates an object by type number, binds it to the context and pushes it onto
// clist. It reports the object's byte size through the last argument.
TEST(Registry, InstantiateRegistersOnTheContext) {
    SoapContext ctx;
    struct soap* soap = ctx.get();
    size_t size = 0;
    auto* r = static_cast<_ns1__LogInResponse*>(soap_instantiate(soap, 58, "x", nullptr, &size));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->LogInResult, 0);
    EXPECT_EQ(r->soap, soap);
    EXPECT_EQ(size, sizeof(_ns1__LogInResponse));
    ASSERT_NE(soap->clist, nullptr);
    EXPECT_EQ(soap->clist->type, 58);
    // -1 marks a single object. Arrays record their element count, and a count of 0 records 0, as
    // AllocatorArraysAndDeletion shows.
    EXPECT_EQ(soap->clist->size, -1);
    EXPECT_EQ(soap->clist->ptr, r);

    // The type name never chooses the class.
    void* b = soap_instantiate(soap, 14, "ns1:LogInResponse", nullptr, nullptr);
    EXPECT_EQ(static_cast<_ns1__BuildPublishXmlResponse*>(b)->soap_type(), 14);

    // The type name and the size pointer are optional; with both null, a blob is still created
    // empty and bound.
    auto* blob =
        static_cast<xsd__base64Binary*>(soap_instantiate(soap, 8, nullptr, nullptr, nullptr));
    ASSERT_NE(blob, nullptr);
    EXPECT_EQ(blob->__ptr, nullptr);
    EXPECT_EQ(blob->__size, 0);
    EXPECT_EQ(blob->soap, soap);
    // 175 creates an empty std::wstring, the type that PutElement below writes as xsd:string.
    auto* s = static_cast<std::wstring*>(soap_instantiate(soap, 175, nullptr, nullptr, nullptr));
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->empty());
    // Each accepted number puts its object at the head of clist, so the newest registration is the
    // one checked.
    for (int t : {36, 60, 181, 503, 664, 665, 667, 670, 671}) {
        EXPECT_NE(soap_instantiate(soap, t, nullptr, nullptr, nullptr), nullptr) << t;
        EXPECT_EQ(soap->clist->type, t);
    }
}

TEST(Registry, UnknownNumbersCreateNothing) {
    SoapContext ctx;
    struct soap* soap = ctx.get();
    soap->error = 1234;
    // 176 and 177 are refused here, yet soap_putelement writes them below: some of the numbers
    // that can be written have no allocator.
    for (int t : {0, -1, 1, 2, 4, 176, 177, 178, 179, 180, 500, 502, 666, 669, 672}) {
        EXPECT_EQ(soap_instantiate(soap, t, nullptr, nullptr, nullptr), nullptr) << t;
        EXPECT_EQ(soap->clist, nullptr) << t;
    }
    // A refused number neither sets nor clears soap->error, which still holds the planted 1234. It
    // is reset to SOAP_OK afterwards.
    EXPECT_EQ(soap->error, 1234);
    soap->error = SOAP_OK;
}

TEST(Registry, AllocatorArraysAndDeletion) {
    SoapContext ctx;
    struct soap* soap = ctx.get();
    size_t size = 1;
    // n = 0 still returns an object, but it reports size 0 and records 0 in clist, not the -1 of a
    // single object.
    EXPECT_NE(soap_instantiate__ns1__LogIn(soap, 0, nullptr, nullptr, &size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(soap->clist->size, 0);
    _ns1__CollectDataStringCaller* three =
        soap_instantiate__ns1__CollectDataStringCaller(soap, 3, nullptr, nullptr, &size);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(size, 3 * sizeof(_ns1__CollectDataStringCaller));
    EXPECT_EQ(soap->clist->size, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(three[i].soap, soap);
        EXPECT_FALSE(three[i].fromWorkBox);
        // The string is too long for the string's inline buffer, so each element owns heap memory.
        // If deletion skipped the element destructors, that memory would leak where the sanitizers
        // see it.
        three[i].itemID = L"a string long enough to live on the heap, not inline";
    }
    soap_destroy(soap); // deletes every entry through soap_fdelete (the sanitizers check)
    // soap_destroy empties the list along with deleting its entries.
    EXPECT_EQ(soap->clist, nullptr);

    // The braces hand soap_fdelete a null object of type 176, which has no allocator, and it
    // answers SOAP_ERR.
    struct soap_clist unknown {
        nullptr, nullptr, 176, -1, soap_fdelete
    };
    EXPECT_EQ(soap_fdelete(soap, &unknown), SOAP_ERR);
    struct soap_clist empty {
        nullptr, nullptr, 58, -1, soap_fdelete
    };
    // Type 58 is known, and deleting its null object succeeds with SOAP_OK.
    EXPECT_EQ(soap_fdelete(soap, &empty), SOAP_OK);
}

// Writes one element through a fresh context into a string, and passes out soap_putelement's
// result when err is given.
std::string PutElement(const void* p, const char* tag, int type, int* err = nullptr) {
    SoapContext ctx;
    struct soap* soap = ctx.get();
    std::ostringstream os;
    soap->os = &os;
    soap_begin_send(soap);
    const int e = soap_putelement(soap, p, tag, 0, type);
    soap_end_send(soap);
    // The stream is detached before the context is destroyed, so the context never keeps the
    // address of the local stream.
    soap->os = nullptr;
    if (err)
        *err = e;
    // The runtime declares the namespace table on the first element.
    return std::regex_replace(os.str(),
                              std::regex("<\\?xml[^>]*>\n| xmlns:[-A-Za-z0-9]+=\"[^\"]*\""), "");
}

TEST(PutElement, WritesByTypeNumber) {
    _ns1__BuildPublishXml request;
    // rfind at position 0 checks only that the output starts with the element. The tag "id" is
    // ignored: a message type is written under its own element name.
    EXPECT_EQ(PutElement(&request, "id", 13).rfind("<ns1:BuildPublishXml>", 0), 0u);
    _ns1__IsItemNameValidResponse response;
    EXPECT_EQ(PutElement(&response, "id", 174),
              "<ns1:IsItemNameValidResponse><ns1:IsItemNameValidResult>false</"
              "ns1:IsItemNameValidResult></ns1:IsItemNameValidResponse>");
    // Built-in values take the tag they are given and carry an xsi:type attribute, unlike the
    // message elements above.
    bool yes = true, no = false;
    EXPECT_EQ(PutElement(&yes, "b", 176), "<b xsi:type=\"xsd:boolean\">true</b>");
    EXPECT_EQ(PutElement(&no, "b", 176), "<b xsi:type=\"xsd:boolean\">false</b>");
    const std::wstring empty;
    EXPECT_EQ(PutElement(&empty, "s", 175), "<s xsi:type=\"xsd:string\"></s>");
    const char* text = "q:n";
    EXPECT_EQ(PutElement(text, "t", 5), "<t xsi:type=\"xsd:QName\">q:n</t>");
    // A null pointer under a pointer type (177, 498) writes nothing and still answers SOAP_OK.
    xsd__base64Binary* none = nullptr;
    int err = -1;
    EXPECT_EQ(PutElement(&none, "f", 177, &err), "");
    EXPECT_EQ(err, SOAP_OK);
    _ns1__IsItemNameValid* noRequest = nullptr;
    EXPECT_EQ(PutElement(&noRequest, "r", 498), "");
    // Numbers without a writer behave like a null pointer: empty output and SOAP_OK.
    for (int t : {-1, 0, 2, 6, 7, 12, 179, 180, 181, 499}) {
        EXPECT_EQ(PutElement(&request, "x", t, &err), "") << t;
        EXPECT_EQ(err, SOAP_OK) << t;
    }
}

// Reads one element that stands on its own, as the dispatcher does.
struct Fragment {
    SoapContext ctx;
    std::istringstream is;
    // soap_begin_recv prepares the context to read from the stream just attached.
    explicit Fragment(const std::string& xml) : is(xml) {
        ctx.get()->is = &is;
        soap_begin_recv(ctx.get());
    }
    // The body runs before the members are destroyed. Since is is declared after ctx and is
    // destroyed first, detaching it here keeps ctx from pointing at a destroyed stream.
    ~Fragment() { ctx.get()->is = nullptr; }
};

// Put on each fragment's root element. ns1 binds to the service namespace so prefixed names
// resolve to the generated readers; xsi, xsd and env bind the standard prefixes the tests use.
const std::string kDecl = std::string(" xmlns:ns1=\"") + kLayonetServiceNamespace +
                          "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
                          " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
                          " xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\"";

// When there is no xsi:type, the element name chooses the reader: the qualified LogInResponse
// gives type 58 and its int field is filled.
TEST(GetElement, ByNameAndByXsiType) {
    {
        Fragment f("<ns1:LogInResponse" + kDecl +
                   "><ns1:LogInResult>4</ns1:LogInResult></ns1:LogInResponse>");
        int type = 0;
        auto* r = static_cast<_ns1__LogInResponse*>(soap_getelement(f.ctx.get(), nullptr, &type));
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(type, 58);
        EXPECT_EQ(r->LogInResult, 4);
    }
    {
        // A default namespace in place of the ns1 prefix resolves to the same reader.
        Fragment f("<LogInResponse xmlns=\"" + std::string(kLayonetServiceNamespace) +
                   "\"><LogInResult>4</LogInResult></LogInResponse>");
        int type = 0;
        EXPECT_NE(soap_getelement(f.ctx.get(), nullptr, &type), nullptr);
        EXPECT_EQ(type, 58);
    }
    {
        // Here xsi:type wins over the element name: ns1:LogIn is read as an int, not as a LogIn
        // request.
        Fragment f("<ns1:LogIn" + kDecl + " xsi:type=\"xsd:int\">12</ns1:LogIn>");
        int type = 0;
        auto* v = static_cast<int*>(soap_getelement(f.ctx.get(), nullptr, &type));
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(type, SOAP_TYPE_int);
        EXPECT_EQ(*v, 12);
    }
    {
        // The element name "any" matches no reader, so xsi:type alone chooses std::wstring.
        Fragment f("<any" + kDecl + " xsi:type=\"xsd:string\">w</any>");
        int type = 0;
        auto* s = static_cast<std::wstring*>(soap_getelement(f.ctx.get(), nullptr, &type));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(type, SOAP_TYPE_std__wstring);
        EXPECT_EQ(*s, L"w");
    }
    {
        // The text "1" is accepted as true for xsd:boolean.
        Fragment f("<any" + kDecl + " xsi:type=\"xsd:boolean\">1</any>");
        int type = 0;
        auto* b = static_cast<bool*>(soap_getelement(f.ctx.get(), nullptr, &type));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(type, SOAP_TYPE_bool);
        EXPECT_TRUE(*b);
    }
}

// The built-in values, by xsi:type: their type numbers, values and limits.
// A second element with the same id is read by the same reader (its type
// comes from the id) and refused as a duplicate; the id is copied for the
// runtime, never handed over in the buffer it is read from.
TEST(GetElement, BuiltInValuesAndTheirIds) {
    const struct {
        const char* type;
        const char* text;
        int number;
        const char* value; // as printed; null when the text is refused
    } cases[] = {
        {"xsd:byte", "-128", SOAP_TYPE_byte, "-128"},
        {"xsd:byte", "128", SOAP_TYPE_byte, nullptr},
        {"xsd:unsignedInt", "4294967295", SOAP_TYPE_unsignedInt, "4294967295"},
        {"xsd:unsignedInt", "-1", SOAP_TYPE_unsignedInt, nullptr},
        {"xsd:unsignedByte", "255", SOAP_TYPE_unsignedByte, "255"},
        {"xsd:unsignedByte", "256", SOAP_TYPE_unsignedByte, nullptr},
        {"xsd:QName", " ns1:a ", SOAP_TYPE__QName, "ns1:a"},
    };
    auto print = [](const void* p, int type) -> std::string {
        switch (type) {
        case SOAP_TYPE_byte:
            return std::to_string(*static_cast<const char*>(p));
        case SOAP_TYPE_unsignedInt:
            return std::to_string(*static_cast<const unsigned int*>(p));
        case SOAP_TYPE_unsignedByte:
            return std::to_string(*static_cast<const unsigned char*>(p));
        default:
            return static_cast<const char*>(p);
        }
    };
    // Each case builds a fragment with two elements sharing the id "v": a typed a, then an untyped
    // b whose reader comes from that id.
    for (const auto& c : cases) {
        const std::string what = std::string(c.type) + " " + c.text;
        Fragment f("<a" + kDecl + " id=\"v\" xsi:type=\"" + c.type + "\">" + c.text +
                   "</a><b id=\"v\">" + c.text + "</b>");
        struct soap* soap = f.ctx.get();
        soap->version = 2; // the runtime reads ids once it knows the SOAP version
        int type = 0;
        const void* p = soap_getelement(soap, nullptr, &type);
        EXPECT_EQ(type, c.number) << what;
        // Out-of-range text is refused: 128 for byte, -1 for unsignedInt and 256 for unsignedByte.
        // Each read returns null with SOAP_TYPE, and the second element is never read.
        if (!c.value) {
            EXPECT_EQ(p, nullptr) << what;
            EXPECT_EQ(soap->error, SOAP_TYPE) << what;
            continue;
        }
        ASSERT_NE(p, nullptr) << what;
        // The QName text " ns1:a " is read with its surrounding spaces trimmed.
        EXPECT_EQ(print(p, type), c.value) << what;
        type = 0;
        // The second element gets the first one's type number from the id, then fails with
        // SOAP_DUPLICATE_ID.
        EXPECT_EQ(soap_getelement(soap, nullptr, &type), nullptr) << what;
        EXPECT_EQ(type, c.number) << what;
        EXPECT_EQ(soap->error, SOAP_DUPLICATE_ID) << what;
    }
}

// A request's fields may come in any order. A repeated itemID keeps the first value, and names
// match with case, so "username" fills nothing.
TEST(GetElement, RequestsAreReadInAnyOrderFirstOccurrenceWins) {
    Fragment f("<ns1:GetDataFieldsValues" + kDecl +
               "><ns1:fieldSeperator>|</ns1:fieldSeperator><ns1:languageIndex>2</"
               "ns1:languageIndex><ns1:itemID>first</ns1:itemID><ns1:itemID>second</ns1:itemID>"
               "<ns1:username>lower</ns1:username><ns1:fieldnames>a|b</ns1:fieldnames>"
               "</ns1:GetDataFieldsValues>");
    int type = 0;
    auto* r = static_cast<_ns1__GetDataFieldsValues*>(soap_getelement(f.ctx.get(), nullptr, &type));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(type, SOAP_TYPE__ns1__GetDataFieldsValues);
    EXPECT_EQ(r->fieldSeperator, L"|");
    EXPECT_EQ(r->languageIndex, 2);
    EXPECT_EQ(r->itemID, L"first");
    EXPECT_EQ(r->fieldnames, L"a|b");
    EXPECT_TRUE(r->userName.empty()); // "username" is not "userName"
}

// The base64 text decodes to four bytes, and the first and last are checked.
TEST(GetElement, Base64FieldsOfARequest) {
    {
        Fragment f("<ns1:UploadZip" + kDecl +
                   "><ns1:zipFileData>AAEC/w==</ns1:zipFileData><ns1:zipName>z</ns1:zipName>"
                   "</ns1:UploadZip>");
        int type = 0;
        auto* r = static_cast<_ns1__UploadZip*>(soap_getelement(f.ctx.get(), nullptr, &type));
        ASSERT_NE(r, nullptr);
        ASSERT_NE(r->zipFileData, nullptr);
        ASSERT_EQ(r->zipFileData->__size, 4);
        EXPECT_EQ(r->zipFileData->__ptr[0], 0);
        EXPECT_EQ(r->zipFileData->__ptr[3], 255);
        EXPECT_EQ(r->zipName, L"z");
    }
    {
        // xsi:nil leaves the pointer null and creates no empty blob.
        Fragment f("<ns1:UploadZip" + kDecl +
                   "><ns1:zipFileData xsi:nil=\"true\"/></ns1:UploadZip>");
        int type = 0;
        auto* r = static_cast<_ns1__UploadZip*>(soap_getelement(f.ctx.get(), nullptr, &type));
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->zipFileData, nullptr);
    }
    {
        // A foreign xsi:type is refused when the caller names the type.
        Fragment f("<ns1:zipFileData" + kDecl + " xsi:type=\"xsd:hexBinary\">00</ns1:zipFileData>");
        // The caller expects xsd:base64Binary but the element says hexBinary, so the read fails
        // with SOAP_TYPE.
        EXPECT_EQ(soap_in_xsd__base64Binary(f.ctx.get(), nullptr, nullptr, "xsd:base64Binary"),
                  nullptr);
        EXPECT_EQ(f.ctx.get()->error, SOAP_TYPE);
    }
}

// In literal mode the marking pass marks nothing and never turns on
// attachments.
TEST(Serialize, LiteralModeMarksNothing) {
    SoapContext ctx;
    struct soap* soap = ctx.get();
    unsigned char bytes[] = {1};
    xsd__base64Binary blob;
    blob.__ptr = bytes;
    blob.__size = 1;
    char id[] = "cid";
    blob.id = id;
    _ns1__AddMediaDocumentByteArray r;
    r.file = &blob;
    __ns1__AddMediaDocumentByteArray w{&r};
    soap_begin(soap);
    // A null encodingStyle selects literal mode for the marking pass that follows.
    soap->encodingStyle = nullptr; // as the proxy sets it before every call
    soap_serialize___ns1__AddMediaDocumentByteArray(soap, &w);
    r.soap_serialize(soap);
    // Neither the wrapper's pass nor the request's own pass sets the DIME attachment bit, even
    // though the blob has an id.
    EXPECT_EQ(soap->mode & SOAP_ENC_DIME, 0);
    // A blob with an id but no data does not turn attachments on either.
    xsd__base64Binary none;
    none.id = id;
    none.soap_serialize(soap);
    EXPECT_EQ(soap->mode & SOAP_ENC_DIME, 0);
}

// An unknown element returns null with SOAP_TAG_MISMATCH and is not consumed, so
// soap_ignore_element can still skip it whole.
TEST(GetElement, UnknownElementIsLeftForTheSkipper) {
    Fragment f("<ns1:Nothing" + kDecl + "><ns1:a><ns1:b/>t</ns1:a></ns1:Nothing><ns1:next/>");
    struct soap* soap = f.ctx.get();
    int type = 0;
    EXPECT_EQ(soap_getelement(soap, nullptr, &type), nullptr);
    EXPECT_EQ(soap->error, SOAP_TAG_MISMATCH);
    const unsigned short level = soap->level;
    // Skipping consumes the element and everything nested in it, and returns to the starting
    // level, so the next peek sees ns1:next.
    EXPECT_EQ(soap_ignore_element(soap), SOAP_OK);
    EXPECT_EQ(soap->level, level);
    ASSERT_EQ(soap_peek_element(soap), SOAP_OK);
    EXPECT_STREQ(soap->tag, "ns1:next");
}

// The skipper refuses what must not be skipped: mustUnderstand gives SOAP_MUSTUNDERSTAND, and an
// env:Body gives SOAP_TAG_MISMATCH, both at the top and nested.
TEST(IgnoreElement, RefusesWhatMayNotBeSkipped) {
    {
        // The runtime honours mustUnderstand once it knows the SOAP version.
        Fragment f("<ns1:x" + kDecl + " env:mustUnderstand=\"1\"/>");
        f.ctx.get()->version = 2;
        EXPECT_EQ(soap_ignore_element(f.ctx.get()), SOAP_MUSTUNDERSTAND);
    }
    {
        Fragment f("<env:Body" + kDecl + "/>");
        EXPECT_EQ(soap_ignore_element(f.ctx.get()), SOAP_TAG_MISMATCH);
    }
    {
        // Nested elements get the same checks.
        Fragment f("<ns1:x" + kDecl + "><ns1:y><env:Body/></ns1:y></ns1:x>");
        EXPECT_EQ(soap_ignore_element(f.ctx.get()), SOAP_TAG_MISMATCH);
    }
}

// Under SOAP 1.2 the fault accessors create what they address on first use. Calling them again
// returns the same address.
TEST(FaultAccessors, CreateWhatTheyAddress) {
    SoapContext ctx;
    struct soap* soap = ctx.get();
    soap->version = 2;
    const char** sub = soap_faultsubcode(soap);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(*sub, nullptr);
    EXPECT_EQ(soap_faultsubcode(soap), sub);
    ASSERT_NE(soap->fault, nullptr);
    EXPECT_NE(soap->fault->SOAP_ENV__Code, nullptr);
    EXPECT_NE(soap->fault->SOAP_ENV__Reason, nullptr);
    // soap_fault_detail only reads and answers null here, while soap_faultdetail creates the 1.2
    // Detail and leaves the 1.1 detail null.
    EXPECT_EQ(soap_fault_detail(soap), nullptr);
    const char** detail = soap_faultdetail(soap);
    ASSERT_NE(detail, nullptr);
    EXPECT_NE(soap->fault->SOAP_ENV__Detail, nullptr);
    EXPECT_EQ(soap->fault->detail, nullptr);
    *soap_faultstring(soap) = "why";
    EXPECT_STREQ(soap_fault_string(soap), "why");
    EXPECT_STREQ(soap->fault->SOAP_ENV__Reason->SOAP_ENV__Text, "why");
}

// Under SOAP 1.1, faultcode and faultsubcode address the same field and the 1.2 Code stays null.
// Detail goes to the 1.1 detail field instead.
TEST(FaultAccessors, Soap11UsesTheOldFields) {
    SoapContext ctx;
    struct soap* soap = ctx.get();
    soap->version = 1;
    EXPECT_EQ(soap_faultcode(soap), soap_faultsubcode(soap));
    *soap_faultcode(soap) = "SOAP-ENV:Client";
    EXPECT_STREQ(soap_fault_subcode(soap), "SOAP-ENV:Client");
    EXPECT_EQ(soap->fault->SOAP_ENV__Code, nullptr);
    soap_faultdetail(soap);
    EXPECT_NE(soap->fault->detail, nullptr);
}

} // namespace
