// The persistent content-item name on the document's boss: dirty only when
// it changes, saved and read back with the document, and a stream that ends
// early leaves the name as it was.
#include "DocsFixture.h"

#include "IMTObjectData.h"
#include "host/IPMStream.h"
#include "host/model/Commands.h"

#include <cstring>

using namespace host::model;

namespace {

// The implementation ID under which the root object's persistent bytes are kept. The tests read
// and write those bytes directly.
constexpr ImplementationID kPersistImpl = 0x14973A;

// Instantiates IMTObjectData on the database's root object. The InterfacePtr holds the returned
// reference.
InterfacePtr<IMTObjectData> DataOf(Database& db) {
    return InterfacePtr<IMTObjectData>(
        static_cast<IMTObjectData*>(db.Instantiate(db.RootUID(), IID_IMTOBJECTDATA)));
}

// Layout: int16 version, int32 count, then the name's UTF-16 units at two bytes each, in host byte
// order with no padding. Stream(1, u"Chair", 5) is 2 + 4 + 10 = 16 bytes. The count is written
// independently of the name, so a case can claim more or fewer units than follow.
std::vector<uint8> Stream(int16 version, const std::u16string& name, int32 count) {
    std::vector<uint8> out(sizeof version + sizeof count + name.size() * 2);
    std::memcpy(out.data(), &version, sizeof version);
    std::memcpy(out.data() + sizeof version, &count, sizeof count);
    std::memcpy(out.data() + sizeof version + sizeof count, name.data(), name.size() * 2);
    return out;
}

} // namespace

TEST_F(DocsTest, TheContentItemNameIsSavedWithTheDocumentAndOnlyAChangeDirtiesIt) {
    TempDir dir;
    const IDFile file(dir.Path() / "named.indd");
    {
        DocumentBuilder b;
        // Saving first leaves the document unmodified, which is what makes the IsModified checks
        // below meaningful.
        ASSERT_EQ(Application::Get().SaveDocumentAs(b.Doc(), file), kSuccess);
        InterfacePtr<IMTObjectData> data = DataOf(b.DB());
        ASSERT_TRUE(data);
        EXPECT_EQ(data->GetContentItemName(), WideString());
        // Setting the empty default over an empty name must not mark the document changed.
        data->SetContentItemName(WideString());
        EXPECT_FALSE(b.Doc()->IsModified());
        data->SetContentItemName(WideString("Summer \"Catalogue\""));
        EXPECT_TRUE(b.Doc()->IsModified());
        // The persistent bytes are checked after a save, so they are what was written with the
        // document.
        ASSERT_EQ(Application::Get().SaveDocument(b.Doc()), kSuccess);
        // The stream: a 16-bit 1, then the name.
        const auto& bytes = b.DB().Root().persistent.at(kPersistImpl);
        ASSERT_GE(bytes.size(), 2u);
        int16 version = 0;
        std::memcpy(&version, bytes.data(), 2);
        EXPECT_EQ(version, 1);
        data.reset(); // the interface lives with the document
        Application::Get().CloseDocument(b.Doc());
    }
    IDocument* doc = Application::Get().OpenDocument(file);
    ASSERT_NE(doc, nullptr);
    InterfacePtr<IMTObjectData> data = DataOf(*doc->GetDataBase());
    ASSERT_TRUE(data);
    EXPECT_EQ(data->GetContentItemName(), WideString("Summer \"Catalogue\""));
    // After the reopen, the same rule holds: an equal name leaves the document clean, a different
    // one dirties it.
    data->SetContentItemName(WideString("Summer \"Catalogue\""));
    EXPECT_FALSE(doc->IsModified());
    data->SetContentItemName(WideString());
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(data->GetContentItemName(), WideString());
}

TEST_F(DocsTest, TheNameIsReadWhateverTheFirstFieldHoldsAndNeverPastTheStream) {
    struct Case {
        const char* name;
        std::vector<uint8> bytes;
        const char16_t* expected;
    };
    // A different version number is still read. A count past the end, a negative count, and a
    // stream with only two bytes all leave the name empty.
    const Case cases[] = {
        {"version 1", Stream(1, u"Chair", 5), u"Chair"},
        {"another version", Stream(7, u"Table", 5), u"Table"},
        {"count past the end", Stream(1, u"Lamp", 100000), u""},
        {"negative count", Stream(1, u"Lamp", -4), u""},
        {"only the version", {1, 0}, u""},
    };
    TempDir dir;
    for (const Case& c : cases) {
        // The data is read when the document's boss is made: at the open.
        const IDFile file(dir.Path() / "stream.indd");
        {
            DocumentBuilder b;
            ASSERT_EQ(cmd::SetPersistentData(b.DB(), b.DB().RootUID(), kPersistImpl, c.bytes),
                      kSuccess)
                << c.name;
            ASSERT_EQ(Application::Get().SaveDocumentAs(b.Doc(), file), kSuccess) << c.name;
            Application::Get().CloseDocument(b.Doc());
        }
        IDocument* doc = Application::Get().OpenDocument(file);
        ASSERT_NE(doc, nullptr) << c.name;
        InterfacePtr<IMTObjectData> data = DataOf(*doc->GetDataBase());
        ASSERT_TRUE(data) << c.name;
        EXPECT_EQ(data->GetContentItemName(), WideString(std::u16string(c.expected))) << c.name;
        data.reset();
        // Closing here also releases the reopened document before the next case writes the same
        // file.
        Application::Get().CloseDocument(doc);
    }
}
