/*
 * Checks the document XML structure. Text is imported into elements under a root element, elements
 * are read as IIDXMLElement objects reached through XMLReference, and elements are made, deleted
 * and copied. Each test builds a database with DocumentBuilder or a new document, imports XML from
 * text or a file, then walks down from XMLRootElement through GetNthChild. El is the one way these
 * tests turn a reference into an interface, and its null result for an invalid or deleted
 * reference is what several checks rely on. Element objects are also held across deletion and
 * across closing their document, to check their lifetime.
 */
#include "ModelFixture.h"

#include "host/XMLElement.h"
#include "host/model/Application.h"
#include "host/model/XMLStructure.h"

#include <fstream>

using namespace host::model;

namespace {
// Wraps what Instantiate returns in an InterfacePtr, so elements are held by a smart pointer. A
// reference that names no element gives a null pointer, as the checks on kInvalidXMLReference and
// on a deleted element show.
InterfacePtr<IIDXMLElement> El(const XMLReference& r) {
    return InterfacePtr<IIDXMLElement>(r.Instantiate());
}
} // namespace

TEST_F(ModelTest, ImportBuildsElementsInDocumentOrder) {
    DocumentBuilder b;
    Database& db = b.DB();
    std::ofstream(Dir() / "in.xml") << "<?xml version=\"1.0\"?>\n<Doc v=\"1\" w=\"&lt;2&gt;\">\n"
                                       "  <Page n=\"1\"><Frame id=\"a\">A&amp;B</Frame></Page>\n"
                                       "  <Page n=\"2\">x<Frame id=\"b\"/>y</Page>\n</Doc>";
    ASSERT_EQ(ImportXMLFile(db, IDFile(Dir() / "in.xml")), kSuccess);
    auto root = El({&db, XMLRootElement(db)});
    ASSERT_TRUE(root);
    // The imported Doc is not the root itself: XMLRootElement names an element tagged Root, and
    // the file's top element becomes its first child.
    EXPECT_EQ(root->GetTagString().GetUTF8String(), "Root");
    auto doc = El(root->GetNthChild(0));
    EXPECT_EQ(doc->GetTagString().GetUTF8String(), "Doc");
    // Entity references in attribute values are decoded, so &lt;2&gt; reads back as <2>.
    EXPECT_EQ(doc->GetAttributeValue(WideString(std::string_view("w"))).GetUTF8String(), "<2>");
    EXPECT_FALSE(doc->HasAttribute(WideString(std::string_view("missing"))));
    ASSERT_EQ(doc->GetChildCount(), 2);
    auto p1 = El(doc->GetNthChild(0)), p2 = El(doc->GetNthChild(1));
    EXPECT_EQ(El(p1->GetNthChild(0))->GetTextContent().GetUTF8String(), "A&B");
    // Text pieces stand between the children.
    ASSERT_EQ(p2->GetTextPieceCount(), 2);
    EXPECT_EQ(p2->GetTextPiece(0).GetUTF8String(), "x");
    EXPECT_EQ(p2->GetTextPiece(1).GetUTF8String(), "y");
    // GetChildIndex undoes GetNthChild: the first child of the second page answers 0.
    EXPECT_EQ(p2->GetChildIndex(p2->GetNthChild(0)), 0);
    EXPECT_EQ(p2->GetParent(), doc->GetXMLReference());
    // Document order.
    XMLReference fa = p1->GetNthChild(0), fb = p2->GetNthChild(0);
    // References sort by place in the document. An element comes before its descendants, and Doc's
    // earlier subtree (page 1 and its frame a) comes before page 2 and its frame b.
    EXPECT_TRUE(doc->GetXMLReference() < fa);
    EXPECT_TRUE(fa < p2->GetXMLReference());
    EXPECT_TRUE(p2->GetXMLReference() < fb);
    EXPECT_FALSE(kInvalidXMLReference.IsValid());
    EXPECT_EQ(kInvalidXMLReference.Instantiate(), nullptr);
}

TEST_F(ModelTest, ImportNeverReadsDTDsOrExternalEntities) {
    DocumentBuilder b;
    Database& db = b.DB();
    std::ofstream(Dir() / "secret.txt") << "SECRET";
    std::string path = (Dir() / "secret.txt").string();
    std::string text = "<?xml version=\"1.0\"?>\n"
                       "<!DOCTYPE Doc [\n"
                       "  <!ENTITY ext SYSTEM \"file://" +
                       path +
                       "\">\n"
                       "  <!ENTITY int \"INTERNAL\">\n"
                       "]>\n<Doc>&ext;|&int;|&#65;</Doc>";
    // The DOCTYPE declares an external entity naming the file just written and an internal one,
    // and the import still succeeds.
    ASSERT_EQ(ImportXMLText(db, text), kSuccess);
    auto doc = El(El({&db, XMLRootElement(db)})->GetNthChild(0));
    std::string content = doc->GetTextContent().GetUTF8String();
    // Neither declared entity is expanded into the text, while the numeric character reference is,
    // since its A is found.
    EXPECT_EQ(content.find("SECRET"), std::string::npos);
    EXPECT_EQ(content.find("INTERNAL"), std::string::npos);
    EXPECT_NE(content.find("A"), std::string::npos);
}

TEST_F(ModelTest, BadXMLChangesNothing) {
    DocumentBuilder b;
    Database& db = b.DB();
    // Counted before the three failing imports: malformed text, empty text and a file that does
    // not exist. The final check then shows that none of them leaves objects behind.
    int32 before = db.ObjectCount();
    EXPECT_EQ(ImportXMLText(db, "<Doc><open></Doc>"), kFailure);
    EXPECT_EQ(ImportXMLText(db, ""), kFailure);
    EXPECT_EQ(ImportXMLFile(db, IDFile(Dir() / "none.xml")), kFailure);
    EXPECT_EQ(db.ObjectCount(), before);
}

TEST_F(ModelTest, ElementsAreMadeAndDeletedWithTheirText) {
    DocumentBuilder b;
    Database& db = b.DB();
    ASSERT_EQ(ImportXMLText(db, "<Doc>a<X>in</X>b</Doc>"), kSuccess);
    auto root = El({&db, XMLRootElement(db)});
    auto doc = El(root->GetNthChild(0));
    // Inserted at child index 0, so the new element comes before X and X moves to index 1, which
    // is the one deleted next.
    UID made = NewXMLElement(db, "New", doc->GetXMLReference().GetUID(), 0);
    ASSERT_NE(made, kInvalidUID);
    EXPECT_EQ(doc->GetChildCount(), 2);
    EXPECT_EQ(doc->GetTextPieceCount(), 3);
    ASSERT_EQ(DeleteXMLElement(db, doc->GetNthChild(1).GetUID()), kSuccess);
    EXPECT_EQ(doc->GetChildCount(), 1);
    // X's own text goes with it: of a, in and b only ab remain.
    EXPECT_EQ(doc->GetTextContent().GetUTF8String(), "ab");
    // The root element cannot be deleted.
    EXPECT_EQ(DeleteXMLElement(db, XMLRootElement(db)), kFailure);
}

TEST_F(ModelTest, AnElementHeldIsHandedOutAgainAndOutlivesItsElement) {
    IDocument* document = Application::Get().NewDocument();
    Database* db = document->GetDataBase();
    ASSERT_EQ(ImportXMLText(*db, "<Doc><X a=\"1\"/><Y/></Doc>"), kSuccess);
    XMLReference doc = El({db, XMLRootElement(*db)})->GetNthChild(0);
    XMLReference x = El(doc)->GetNthChild(0), y = El(doc)->GetNthChild(1);
    {
        // While one is held, instantiating the same element again hands out the very same object,
        // and a different element gets its own.
        auto first = El(x), again = El(x), other = El(y);
        EXPECT_EQ(first.get(), again.get());
        EXPECT_NE(first.get(), other.get());
        EXPECT_EQ(first->GetXMLReference(), x);
    }
    // Released by everybody, an element is made afresh and reads the same.
    auto held = El(x);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->GetTagString().GetUTF8String(), "X");
    auto yHeld = El(y);
    // Deleted while held: the object reads as an element that is gone.
    ASSERT_EQ(DeleteXMLElement(*db, x.GetUID()), kSuccess);
    // After the delete the reference no longer counts as valid, and El gives null for it.
    EXPECT_FALSE(x.IsValid());
    EXPECT_EQ(El(x), nullptr);
    // The object still held stays usable but reads as empty: no tag, no attributes, no children.
    EXPECT_TRUE(held->GetTagView().empty());
    EXPECT_EQ(held->GetAttributeCount(), 0);
    EXPECT_EQ(held->FindAttribute(std::string_view("a")), nullptr);
    EXPECT_EQ(held->GetChildCount(), 0);
    // The document goes while an element of it is still held; letting go
    // afterwards touches nothing of it.
    EXPECT_EQ(Application::Get().CloseDocument(document), kSuccess);
    // Released only after CloseDocument, so letting go must not reach into the closed document's
    // database.
    yHeld.reset();
}

TEST_F(ModelTest, TagsAndAttributesAreReadWhereTheyAre) {
    DocumentBuilder b;
    Database& db = b.DB();
    ASSERT_EQ(ImportXMLText(db, "<Pr\u00FCfung X=\"1\" Width=\"\" Gr\u00F6\u00DFe=\"big\" "
                                "Wx=\"2\" Z-Index=\"3\" \u00E9t\u00E9=\"summer\"/>"),
              kSuccess);
    auto e = El(El({&db, XMLRootElement(db)})->GetNthChild(0));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->GetTagView(), std::u16string_view(u"Pr\u00FCfung"));
    struct Case {
        const char* name;
        const char* value; // null: absent
    };
    // Names that are a prefix, an extension, another case or another spelling of a present name
    // are all absent. Width has an empty value and is still present, so presence does not depend
    // on the value.
    for (const Case& c :
         {Case{"X", "1"}, Case{"Width", ""}, Case{"Gr\u00F6\u00DFe", "big"}, Case{"Wx", "2"},
          Case{"Z-Index", "3"}, Case{"\u00E9t\u00E9", "summer"}, Case{"x", nullptr},
          Case{"Widt", nullptr}, Case{"Wh", nullptr}, Case{"Gr\u00F6sse", nullptr},
          Case{"Z-Indexes", nullptr}, Case{"", nullptr}, Case{"Y", nullptr},
          Case{"Height", nullptr}, Case{"\u00E9t\u00E8", nullptr}}) {
        SCOPED_TRACE(c.name);
        const WideString wide{std::string_view(c.name)};
        // Found by a UTF-8 name, by a UTF-16 one and by the copying readers alike.
        const PMString* byUtf8 = e->FindAttribute(std::string_view(c.name));
        // Raw gives the UTF-16 units of the same name, and both overloads must return the same
        // stored string, not equal copies.
        const PMString* byUtf16 = e->FindAttribute(std::u16string_view(wide.Raw()));
        EXPECT_EQ(byUtf8, byUtf16);
        EXPECT_EQ(e->HasAttribute(wide), c.value != nullptr);
        if (!c.value) {
            EXPECT_EQ(byUtf8, nullptr);
            continue;
        }
        ASSERT_NE(byUtf8, nullptr);
        EXPECT_EQ(byUtf8->GetUTF8String(), c.value);
        EXPECT_EQ(e->GetAttributeValue(wide).GetUTF8String(), c.value);
    }
}

TEST_F(ModelTest, ElementsCopyToFreeStandingTrees) {
    DocumentBuilder b;
    Database& db = b.DB();
    ASSERT_EQ(ImportXMLText(db, "<Doc k=\"v\">a<X n=\"1\">in</X>b<Y/></Doc>"), kSuccess);
    auto root = El({&db, XMLRootElement(db)});
    UID doc = root->GetNthChild(0).GetUID();
    auto copy = CopyToXMLElement(db, doc);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetTagString().GetUTF8String(), "Doc");
    EXPECT_EQ(copy->GetAttributeValue(WideString(std::string_view("k"))).GetUTF8String(), "v");
    ASSERT_EQ(copy->GetChildCount(), 2);
    // GetText gathers the text of the element and of its descendants (a, in, b), while GetOwnText
    // takes only the pieces directly inside Doc.
    EXPECT_EQ(copy->GetText().GetUTF8String(), "ainb");
    EXPECT_EQ(copy->GetOwnText().GetUTF8String(), "ab");
    EXPECT_EQ(
        copy->GetNthChild(0)->GetAttributeValue(WideString(std::string_view("n"))).GetUTF8String(),
        "1");
    // A page is not an XML element, so there is nothing to copy.
    EXPECT_EQ(CopyToXMLElement(db, b.Page(0)), nullptr);
}

TEST_F(ModelTest, TextContentOfLeavesAndOfNestedElements) {
    DocumentBuilder b;
    Database& db = b.DB();
    ASSERT_EQ(ImportXMLText(db, "<r>a<e/><f>x&#x1D11E;</f><g><h>1</h>2<i/></g>b</r>"), kSuccess);
    auto root = El({&db, XMLRootElement(db)});
    ASSERT_TRUE(root);
    auto r = El(root->GetNthChild(0));
    ASSERT_TRUE(r);
    ASSERT_EQ(r->GetChildCount(), 3);
    struct Case {
        XMLReference element;
        std::u16string text;
    };
    // An empty element gives empty text. The character outside the basic plane stays one code
    // point, as a UTF-16 surrogate pair. g joins h's 1 with its own 2, and the empty i adds
    // nothing. r joins everything in document order.
    for (const Case& c :
         {Case{r->GetNthChild(0), u""}, Case{r->GetNthChild(1), u"x\U0001D11E"},
          Case{r->GetNthChild(2), u"12"}, Case{r->GetXMLReference(), u"ax\U0001D11E12b"}}) {
        auto e = El(c.element);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->GetTextContent().Raw(), c.text) << e->GetTagString().GetUTF8String();
    }
}

TEST_F(ModelTest, OnlyAModelDatabaseIsOne) {
    // Any other database (the session's workspace is one) holds no model.
    struct OtherDataBase final : IDataBase {
        UID NewUID(ClassID) override { return kInvalidUID; }
        bool16 IsValidUID(UID) const override { return kFalse; }
        ClassID GetClass(UID) const override { return kInvalidClass; }
        IPMUnknown* Instantiate(UID, PMIID) override { return nullptr; }
        PMString GetName() const override { return {}; }
    } other;
    DocumentBuilder b;
    Database& db = b.DB();
    EXPECT_EQ(ModelDB(&db), &db);
    EXPECT_EQ(ModelDB(static_cast<IDataBase*>(&db)), &db);
    EXPECT_EQ(ModelDB(static_cast<IDataBase*>(nullptr)), nullptr);
    // ModelDB gives a Database only when the IDataBase really is a model one, whether passed as a
    // pointer or inside a UIDRef; null stays null.
    EXPECT_EQ(ModelDB(&other), nullptr);
    EXPECT_EQ(ModelDB(UIDRef(&other, UID(1))), nullptr);
}
