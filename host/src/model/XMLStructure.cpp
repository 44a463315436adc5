/*
 * Keeps an XML structure inside the model database and gives reference-counted read access to it.
 * XMLReference names an element by database and UID; Instantiate hands out an IIDXMLElement,
 * shared while held, and LookUp finds the element afresh in the database. Each element stores its
 * attributes, an ordering sequence number and text pieces interleaved with its children: CopyTree
 * writes piece k before child k and one further piece after the last child. Import, creation and
 * deletion run inside RunCommand and keep that interleaving; GetTextContent and CopyToXMLElement
 * read it back in document order.
 */
#include "host/model/XMLStructure.h"

#include "host/Unicode.h"
#include "host/XMLElement.h"
#include "host/model/Commands.h"

#include <pugixml.hpp>

#include <fstream>
#include <sstream>

using host::model::Database;
using host::model::Kind;
using host::model::Object;

// Gives -1 when the database, object or XML data is missing, which sorts such references before
// every element, since assigned sequences start at 0.
int32 XMLReference::GetSequence() const {
    auto* db = host::model::ModelDB(fDB);
    const Object* o = db ? db->Find(fUID) : nullptr;
    return o && o->xml ? o->xml->sequence : -1;
}

// Valid only means the UID still names an XML element; unlike GetSequence, XML data is not
// required.
bool XMLReference::IsValid() const {
    auto* db = host::model::ModelDB(fDB);
    const Object* o = db ? db->Find(fUID) : nullptr;
    return o && o->kind == Kind::kXMLElement;
}

// Without XML data the caller gets a fresh object with no holder, never shared; with data, the
// first call records the new object in the data's held pointer and later calls reuse it until
// Release or the data's destructor drops that link.
IIDXMLElement* XMLReference::Instantiate() const {
    Database* db = host::model::ModelDB(fDB);
    Object* o = db ? db->Find(fUID) : nullptr;
    if (!o || o->kind != Kind::kXMLElement)
        return nullptr;
    if (!o->xml)
        return new IIDXMLElement(db, fUID, nullptr);
    // While somebody holds the element's object, the same one is handed out.
    if (IIDXMLElement* held = o->xml->held) {
        held->AddRef();
        return held;
    }
    return o->xml->held = new IIDXMLElement(db, fUID, o);
}

// Breaks the back link so an element that outlives its data does not write into freed memory on
// its last Release.
host::model::XMLData::~XMLData() {
    if (held)
        held->fHolder = nullptr;
}

// Orders by database address first (std::less gives a total order on pointers), then by sequence,
// so references in one database follow creation order, with UID breaking ties such as two
// references both reporting -1.
bool operator<(const XMLReference& a, const XMLReference& b) {
    if (a.fDB != b.fDB)
        return std::less<IDataBase*>()(a.fDB, b.fDB);
    int32 sa = a.GetSequence(), sb = b.GetSequence();
    return sa != sb ? sa < sb : a.fUID < b.fUID;
}

// Answers only the default and IUnknown IIDs, adding a reference for the caller; any other IID
// gives null and takes no reference.
IPMUnknown* IIDXMLElement::QueryInterface(PMIID iid) const {
    if (iid != kDefaultIID && iid != IID_IUNKNOWN)
        return nullptr;
    AddRef();
    return const_cast<IIDXMLElement*>(this);
}

// On the last reference the holder's pointer is cleared before deletion, so Instantiate makes a
// new object next time instead of returning this one.
void IIDXMLElement::Release() const {
    if (--fRefs != 0)
        return;
    if (fHolder)
        fHolder->held = nullptr;
    delete this;
}

// Null once the UID is gone or the object has no XML data.
const Object* IIDXMLElement::LookUp() const {
    const Object* o = fDB->Find(fUID);
    return o && o->xml ? o : nullptr;
}

WideString IIDXMLElement::GetTagString() const {
    const Object* o = Obj();
    return o ? WideString(o->name) : WideString();
}

int32 IIDXMLElement::GetChildCount() const {
    const Object* o = Obj();
    return o ? static_cast<int32>(o->children.size()) : 0;
}

// Out-of-range indexes, negative ones included, give kInvalidXMLReference.
XMLReference IIDXMLElement::GetNthChild(int32 i) const {
    const Object* o = Obj();
    if (!o || i < 0 || i >= static_cast<int32>(o->children.size()))
        return kInvalidXMLReference;
    return {fDB, o->children[i]};
}

// A reference from another database never matches; otherwise a linear scan finds the position, or
// -1.
int32 IIDXMLElement::GetChildIndex(const XMLReference& child) const {
    const Object* o = Obj();
    if (!o || child.GetDataBase() != fDB)
        return -1;
    for (size_t i = 0; i < o->children.size(); ++i)
        if (o->children[i] == child.GetUID())
            return static_cast<int32>(i);
    return -1;
}

// A parent that is not an XML element gives kInvalidXMLReference.
XMLReference IIDXMLElement::GetParent() const {
    const Object* o = Obj();
    if (!o)
        return kInvalidXMLReference;
    const Object* p = fDB->Find(o->parent);
    return p && p->kind == Kind::kXMLElement ? XMLReference(fDB, p->uid) : kInvalidXMLReference;
}

int32 IIDXMLElement::GetAttributeCount() const {
    const Object* o = Obj();
    return o ? static_cast<int32>(o->xml->attributes.size()) : 0;
}

WideString IIDXMLElement::GetAttributeNameAt(int32 i) const {
    const Object* o = Obj();
    if (!o || i < 0 || i >= static_cast<int32>(o->xml->attributes.size()))
        return {};
    return WideString(o->xml->attributes[i].first);
}

bool IIDXMLElement::HasAttribute(const WideString& name) const {
    return FindAttribute(std::u16string_view(name.Raw())) != nullptr;
}

// A missing attribute and an empty value both give an empty string; HasAttribute tells them apart.
WideString IIDXMLElement::GetAttributeValue(const WideString& name) const {
    const PMString* v = FindAttribute(std::u16string_view(name.Raw()));
    return v ? WideString(*v) : WideString();
}

namespace {

// One of 64 bits picked from a name's first and last UTF-16 units: for "id", 'i' = 105 and 'd' =
// 100, 105 * 31 + 100 = 3355, and 3355 & 63 = 27, so bit 27.
uint64 NameBit(char16_t first, char16_t last) {
    return uint64(1) << ((first * 31u + last) & 63u);
}

// The element's name mask (XMLData::nameMask), brought up to date.
uint64 NameMask(const host::model::XMLData& x) {
    // maskedAttributes counts attributes already folded into nameMask, so only attributes appended
    // since the last lookup are hashed; both fields are updated through a const reference.
    for (; x.maskedAttributes < x.attributes.size(); ++x.maskedAttributes) {
        const std::u16string& name = x.attributes[x.maskedAttributes].first.Raw();
        // An empty name sets bit 0; lookups for an empty name skip the mask test and scan instead.
        x.nameMask |= name.empty() ? 1 : NameBit(name.front(), name.back());
    }
    return x.nameMask;
}

} // namespace

// The view points into the model's name string and holds only while that name is unchanged.
std::u16string_view IIDXMLElement::GetTagView() const {
    const Object* o = Obj();
    return o ? std::u16string_view(o->name.Raw()) : std::u16string_view();
}

const PMString* IIDXMLElement::FindAttribute(std::u16string_view name) const {
    const Object* o = Obj();
    // A clear bit proves no attribute has that first and last pair; a set bit may come from
    // another name, so the scan still compares whole names.
    if (!o || (!name.empty() && !(NameMask(*o->xml) & NameBit(name.front(), name.back()))))
        return nullptr;
    for (const auto& [k, v] : o->xml->attributes)
        if (k.Raw() == name)
            return &v;
    return nullptr;
}

const PMString* IIDXMLElement::FindAttribute(std::string_view utf8Name) const {
    const Object* o = Obj();
    if (!o)
        return nullptr;
    // A name whose first and last characters are ASCII has those same two
    // units in UTF-16: the mask tells at once when no attribute could match.
    if (!utf8Name.empty()) {
        auto first = static_cast<unsigned char>(utf8Name.front());
        auto last = static_cast<unsigned char>(utf8Name.back());
        if (first < 0x80 && last < 0x80 && !(NameMask(*o->xml) & NameBit(first, last)))
            return nullptr;
    }
    // Any byte of 0x80 or more starts a multi-byte sequence, so the name is converted and the
    // UTF-16 overload does the lookup, testing the mask with the true end units.
    for (char c : utf8Name)
        if (static_cast<unsigned char>(c) >= 0x80) {
            std::u16string wide = unicode::Utf8ToUtf16(utf8Name);
            return FindAttribute(std::u16string_view(wide));
        }
    // ASCII: each unit of a matching name is the byte itself.
    for (const auto& [k, v] : o->xml->attributes) {
        const std::u16string& raw = k.Raw();
        // Lengths must match first: an ASCII name has one UTF-16 unit per byte.
        if (raw.size() == utf8Name.size() &&
            std::equal(raw.begin(), raw.end(), utf8Name.begin(),
                       [](char16_t a, char b) { return a == static_cast<unsigned char>(b); }))
            return &v;
    }
    return nullptr;
}

int32 IIDXMLElement::GetTextPieceCount() const {
    const Object* o = Obj();
    return o ? static_cast<int32>(o->xml->texts.size()) : 0;
}

WideString IIDXMLElement::GetTextPiece(int32 k) const {
    const Object* o = Obj();
    if (!o || k < 0 || k >= static_cast<int32>(o->xml->texts.size()))
        return {};
    // Pieces are stored as UTF-32 and converted on each call; piece k is the text just before
    // child k.
    return WideString(unicode::Utf32ToUtf16(o->xml->texts[k]));
}

// The pointer is into the element's piece list, so inserting or removing pieces can invalidate it.
const std::u32string* IIDXMLElement::FindTextPiece(int32 k) const {
    const Object* o = Obj();
    if (!o || k < 0 || k >= static_cast<int32>(o->xml->texts.size()))
        return nullptr;
    return &o->xml->texts[static_cast<size_t>(k)];
}

WideString IIDXMLElement::GetTextContent() const {
    // A leaf, the usual holder of a value, has at most its one piece.
    if (const Object* o = Obj(); o && o->children.empty())
        return o->xml->texts.empty() ? WideString()
                                     : WideString(unicode::Utf32ToUtf16(o->xml->texts.front()));
    std::u32string out;
    // Iterative walk: (element, next piece index).
    std::vector<std::pair<const Object*, size_t>> stack;
    if (const Object* o = Obj())
        stack.emplace_back(o, 0);
    // Each pass emits piece k of the top element, then enters child k; once k passes the children
    // the element is done. For <a>x<b/>y</a>: "x", then b's empty piece, then "y", giving "xy".
    while (!stack.empty()) {
        auto& [o, k] = stack.back();
        if (k < o->xml->texts.size())
            out += o->xml->texts[k];
        if (k < o->children.size()) {
            const Object* c = fDB->Find(o->children[k]);
            // k advances before the push, since emplace_back may reallocate the stack and leave
            // the o and k bindings dangling.
            ++k;
            // A child missing from the database or without XML data is skipped, but it still uses
            // up its piece index.
            if (c && c->xml)
                stack.emplace_back(c, 0);
            continue;
        }
        stack.pop_back();
    }
    return WideString(unicode::Utf32ToUtf16(out));
}

UID IIDXMLElement::GetContentItem() const {
    const Object* o = Obj();
    return o ? o->xml->contentItem : kInvalidUID;
}

namespace host::model {

namespace {

// Caps how many elements one import may create; CopyTree fails beyond it.
constexpr size_t kMaxElements = 1u << 20;
// Deeper nesting is refused: no recursive walk of the structure runs out of stack.
constexpr int32 kMaxXMLDepth = 256;

// One more than the largest sequence in use, or 0 when there is none; scans the whole database on
// each call.
int32 NextSequence(const Database& db) {
    int32 next = 0;
    db.ForEach([&](const Object& o) {
        if (o.xml)
            next = std::max(next, o.xml->sequence + 1);
    });
    return next;
}

// Creates the structure root on first use, named Root, with one empty text piece and the next
// sequence; later calls return the existing root.
UID EnsureRoot(Database& db) {
    UID root = XMLRootElement(db);
    if (root != kInvalidUID)
        return root;
    Object& r = db.Create(Kind::kXMLElement, db.RootUID());
    r.name = "Root";
    r.xml->texts.emplace_back();
    r.xml->sequence = NextSequence(db);
    return r.uid;
}

PMString FromUtf8(const char* s) {
    return PMString(std::string_view(s));
}

// The number of elements from the structure's root down to uid.
int32 ElementDepth(const Database& db, UID uid) {
    int32 depth = 0;
    // Counts uid itself and each XML-element ancestor, stopping at the first non-element: a
    // top-level element has depth 1, its child 2.
    for (const Object* o = db.Find(uid); o && o->kind == Kind::kXMLElement; o = db.Find(o->parent))
        ++depth;
    return depth;
}

// Copies the parsed tree under parent, iteratively and in document order.
// Readers of the structure walk it recursively, so its depth is bounded.
bool CopyTree(Database& db, const pugi::xml_node& top, UID parent) {
    int32 seq = NextSequence(db);
    size_t count = 0;
    struct Item {
        pugi::xml_node node;
        UID parent;
        int32 depth;
    };
    // Depth starts below the parent's own depth, so the limit covers the whole nesting, not only
    // the imported part.
    std::vector<Item> stack{{top, parent, ElementDepth(db, parent) + 1}};
    while (!stack.empty()) {
        Item it = stack.back();
        stack.pop_back();
        // Elements made before this point stay in place; the caller removes them.
        if (++count > kMaxElements || it.depth > kMaxXMLDepth)
            return false;
        Object& e = db.Create(Kind::kXMLElement, it.parent);
        e.name = FromUtf8(it.node.name());
        // Elements pop in document order, so consecutive sequences from seq follow document order.
        e.xml->sequence = seq++;
        for (pugi::xml_attribute a : it.node.attributes())
            e.xml->attributes.emplace_back(FromUtf8(a.name()), FromUtf8(a.value()));
        // The first piece holds text before the first child element; each child element opens a
        // new piece and character data joins the newest one, so <p>a<b/>c</p> yields pieces "a"
        // and "c".
        e.xml->texts.emplace_back();
        std::vector<pugi::xml_node> elements;
        // Nodes other than elements, plain text and CDATA, such as comments, add nothing.
        for (pugi::xml_node c : it.node.children()) {
            if (c.type() == pugi::node_element) {
                elements.push_back(c);
                e.xml->texts.emplace_back();
            } else if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
                e.xml->texts.back() += unicode::Utf8ToUtf32(c.value());
            }
        }
        // Children are made in order as they come off the stack.
        for (auto c = elements.rbegin(); c != elements.rend(); ++c)
            stack.push_back({*c, e.uid, it.depth + 1});
    }
    return true;
}

} // namespace

// The first root-level XML element, or kInvalidUID while there is none.
UID XMLRootElement(const Database& db) {
    const auto& roots = db.RootChildren(Kind::kXMLElement);
    return roots.empty() ? kInvalidUID : roots.front();
}

// The last XML-element child of the structure root; the root itself when it has none, and
// kInvalidUID without a root.
UID DocumentRootElement(const Database& db) {
    UID root = XMLRootElement(db);
    const Object* r = db.Find(root);
    if (!r)
        return kInvalidUID;
    for (auto it = r->children.rbegin(); it != r->children.rend(); ++it)
        if (const Object* c = db.Find(*it); c && c->kind == Kind::kXMLElement)
            return *it;
    return root;
}

ErrorCode ImportXMLText(Database& db, const std::string& text, UID parent) {
    pugi::xml_document doc;
    // parse_doctype off: the DOCTYPE (and any DTD) is skipped, never read.
    // parse_ws_pcdata on: a blank between two elements is text too (a space
    // between two formatted runs of a story).
    unsigned flags =
        (pugi::parse_default | pugi::parse_cdata | pugi::parse_ws_pcdata) & ~pugi::parse_doctype;
    // A parse error or a document with no element fails before any command runs, leaving the model
    // untouched.
    if (!doc.load_buffer(text.data(), text.size(), flags) || !doc.document_element())
        return kFailure;
    // An explicit parent must exist and be an XML element; kInvalidUID means the structure root,
    // created on demand inside the command.
    if (parent != kInvalidUID) {
        const Object* p = db.Find(parent);
        if (!p || p->kind != Kind::kXMLElement)
            return kFailure;
    }
    return RunCommand(kImportXMLCmdBoss, UIDList(&db), [&]() -> ErrorCode {
        UID target = parent != kInvalidUID ? parent : EnsureRoot(db);
        // Each element sits after the text piece before it; the parent gains a piece.
        Object& t = *db.Find(target);
        // A target without pieces first gets its leading one, so the piece added next follows the
        // new child: 2 children and 3 pieces become 3 children and 4 pieces.
        if (t.xml->texts.empty())
            t.xml->texts.emplace_back();
        t.xml->texts.emplace_back();
        // Kept so a failed copy can remove exactly the children added past this count.
        size_t before = t.children.size();
        if (!CopyTree(db, doc.document_element(), target)) {
            // Too large: take back what was made.
            while (db.Find(target)->children.size() > before)
                db.Delete(db.Find(target)->children.back());
            db.Find(target)->xml->texts.pop_back();
            return kFailure;
        }
        return kSuccess;
    });
}

// The whole file is read into memory in binary mode and parsed as ImportXMLText text; a file that
// cannot be opened fails.
ErrorCode ImportXMLFile(Database& db, const IDFile& file, UID parent) {
    std::ifstream in(file.Path(), std::ios::binary);
    if (!in)
        return kFailure;
    std::ostringstream buf;
    buf << in.rdbuf();
    return ImportXMLText(db, buf.str(), parent);
}

UID NewXMLElement(Database& db, const PMString& tag, UID parent, int32 index) {
    // Empty tags are refused before any command runs; when the command fails, made is never read
    // and kInvalidUID comes back.
    if (tag.IsEmpty())
        return kInvalidUID;
    UID made;
    ErrorCode e = RunCommand(kNewXMLElementCmdBoss, UIDList(&db), [&]() -> ErrorCode {
        UID p = parent != kInvalidUID ? parent : EnsureRoot(db);
        Object* po = db.Find(p);
        if (!po || po->kind != Kind::kXMLElement)
            return kFailure;
        int32 n = static_cast<int32>(po->children.size());
        // An out-of-range index appends: with 3 children, index -1 or 5 gives at = 3.
        int32 at = index < 0 || index > n ? n : index;
        Object& e = db.Create(Kind::kXMLElement, p, at);
        e.name = tag;
        e.xml->texts.emplace_back();
        e.xml->sequence = NextSequence(db);
        // The parent is looked up again after Create has added to the database, instead of keeping
        // the earlier pointer.
        po = db.Find(p);
        // Piece at stays before the new child and an empty piece at at + 1 follows it, keeping
        // pieces and children interleaved.
        po->xml->texts.insert(po->xml->texts.begin() + at + 1, std::u32string());
        made = e.uid;
        return kSuccess;
    });
    return e == kSuccess ? made : kInvalidUID;
}

ErrorCode DeleteXMLElement(Database& db, UID element) {
    const Object* o = db.Find(element);
    // The structure root cannot be deleted.
    if (!o || o->kind != Kind::kXMLElement || element == XMLRootElement(db))
        return kFailure;
    UIDList items(&db);
    items.Append(element);
    return RunCommand(kDeleteXMLElementCmdBoss, items, [&] {
        Object* p = db.Find(db.Find(element)->parent);
        if (p && p->xml) {
            auto it = std::find(p->children.begin(), p->children.end(), element);
            size_t k = static_cast<size_t>(it - p->children.begin());
            // The texts around the element join.
            if (k + 1 < p->xml->texts.size()) {
                // Pieces k and k + 1 lie on either side of the element: ["a", "b", "c"] with k = 0
                // becomes ["ab", "c"].
                p->xml->texts[k] += p->xml->texts[k + 1];
                p->xml->texts.erase(p->xml->texts.begin() + static_cast<long>(k) + 1);
            }
        }
        db.Delete(element);
        return kSuccess;
    });
}

// Builds a standalone XMLElement tree in document order: each step appends piece k as text,
// skipping empty pieces, then copies child k with its attributes and enters it.
std::unique_ptr<XMLElement> CopyToXMLElement(const Database& db, UID element) {
    const Object* top = db.Find(element);
    if (!top || !top->xml)
        return nullptr;
    auto root = std::make_unique<XMLElement>(WideString(top->name));
    // Iterative copy: (model element, copy, next piece index).
    struct Step {
        const Object* from;
        XMLElement* to;
        size_t k;
    };
    std::vector<Step> stack{{top, root.get(), 0}};
    for (const auto& [n, v] : top->xml->attributes)
        root->SetAttribute(WideString(n), WideString(v));
    while (!stack.empty()) {
        Step& st = stack.back();
        const XMLData& x = *st.from->xml;
        if (st.k < x.texts.size() && !x.texts[st.k].empty())
            st.to->AppendText(WideString(unicode::Utf32ToUtf16(x.texts[st.k])));
        if (st.k < st.from->children.size()) {
            const Object* c = db.Find(st.from->children[st.k]);
            // Advanced before push_back, which may reallocate the stack and invalidate st.
            ++st.k;
            if (c && c->xml) {
                XMLElement* copy = st.to->AppendChild(WideString(c->name));
                for (const auto& [n, v] : c->xml->attributes)
                    copy->SetAttribute(WideString(n), WideString(v));
                stack.push_back({c, copy, 0});
            }
            continue;
        }
        stack.pop_back();
    }
    return root;
}

} // namespace host::model
