/*
 * Maps text-attribute class IDs and data-interface IIDs to value types through compile-time slot
 * tables, and builds reference-counted attribute objects that each hold one AttrValue. SlotIn
 * turns a ClassID or PMIID into a slot over fixed ranges, and kListedTypes or kInterfaceAt turns
 * that slot into a listed type or a kInterfaces row with one array read. CreateTextAttribute
 * checks the pair with Maker and then calls the row's Make, which builds an AttributeObject whose
 * Get and Set convert through the StoredAs traits. ApplyAttributeObject and AttributeBossList read
 * such an object back through IAttrReport and copy its class and value into a list.
 */
#include "host/model/TextAttribute.h"

#include "host/Session.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <utility>
#include <vector>

namespace host::model {

namespace {

// One row of TextAttributes.def: an attribute class and the value type its attributes hold.
struct KnownAttr {
    ClassID cls;
    AttrType type;
};

// Built by expanding each TEXT_ATTR row of TextAttributes.def; both the static_assert and
// kListedTypes below read it at compile time.
constexpr KnownAttr kKnown[] = {
#define TEXT_ATTR(cls, type) KnownAttr{cls, AttrType::k##type},
#include "TextAttributes.def"
};

// Text attribute classes live in these ranges of the host's numbers.
constexpr ClassID kTextRanges[] = {0x1B00, 0x1A400, 0xB600, 0x10400};
// Four ranges of 0x100 numbers give 1024 slots, which is the size of kListedTypes.
constexpr size_t kRangeSize = 0x100;

// A number's place among the numbers of ranges that each start at one of
// starts and hold size numbers, or -1 outside them.
template <size_t N> constexpr int32 SlotIn(const uint32 (&starts)[N], size_t size, uint32 number) {
    // Ranges are tried in order, and a slot counts every number of the earlier ranges first.
    // Example with kTextRanges: 0x1A405 lies 0x18905 past 0x1B00, which is not below 0x100, so it
    // then matches 0x1A400 and gets 1 * 256 + 5 = 261. The unsigned subtraction runs only once
    // number >= start holds, so it cannot wrap.
    for (size_t r = 0; r < N; ++r)
        if (number >= starts[r] && number - starts[r] < size)
            return static_cast<int32>(r * size + (number - starts[r]));
    return -1;
}

// The class's place among the ranges' classes, or -1 outside them.
constexpr int32 RangeSlot(ClassID cls) {
    return SlotIn(kTextRanges, kRangeSize, cls);
}

// A listed class outside the ranges would get no slot, and kListedTypes would drop it; this check
// stops the build instead.
static_assert(std::all_of(std::begin(kKnown), std::end(kKnown),
                          [](const KnownAttr& k) { return RangeSlot(k.cls) >= 0; }),
              "every listed class lies in an attribute range");

// The listed type of every class of the ranges (-1 where none is listed):
// attributes are made by the thousand, so a class is one step away.
constexpr auto kListedTypes = [] {
    // One int8 per slot, with -1 for slots that have no listed class; a class listed twice keeps
    // the type of its later row.
    std::array<int8, std::size(kTextRanges) * kRangeSize> t{};
    t.fill(-1);
    for (const KnownAttr& k : kKnown)
        if (int32 slot = RangeSlot(k.cls); slot >= 0)
            t[static_cast<size_t>(slot)] = static_cast<int8>(k.type);
    return t;
}();

// How a data interface's value type is kept in an AttrValue.
template <class T> struct Stored;
// bool16 is stored as a real bool, so any nonzero value given to Put reads back from Take as
// kTrue.
struct StoredBool {
    static constexpr AttrType kType = AttrType::kBool;
    static AttrValue Put(bool16 v) { return v != 0; }
    static bool16 Take(const AttrValue& v) { return std::get<bool>(v) ? kTrue : kFalse; }
};
// int16 widens to int32 in storage and shares AttrType::kInt with Stored<int32>; Take narrows it
// back with a static_cast.
template <> struct Stored<int16> {
    static constexpr AttrType kType = AttrType::kInt;
    static AttrValue Put(int16 v) { return int32(v); }
    static int16 Take(const AttrValue& v) { return static_cast<int16>(std::get<int32>(v)); }
};
template <> struct Stored<int32> {
    static constexpr AttrType kType = AttrType::kInt;
    static AttrValue Put(int32 v) { return v; }
    static int32 Take(const AttrValue& v) { return std::get<int32>(v); }
};
template <> struct Stored<PMReal> {
    static constexpr AttrType kType = AttrType::kReal;
    static AttrValue Put(PMReal v) { return v.Value(); }
    static PMReal Take(const AttrValue& v) { return std::get<double>(v); }
};
// Wrapped in ClassValue, so that a class ID is a separate AttrValue alternative from int32.
template <> struct Stored<ClassID> {
    static constexpr AttrType kType = AttrType::kClass;
    static AttrValue Put(ClassID v) { return ClassValue{v}; }
    static ClassID Take(const AttrValue& v) { return std::get<ClassValue>(v).id; }
};
// bool16 is a 16-bit integer: the boolean interfaces say which it is.
template <class T, PMIID ID> struct StoredAs : Stored<T> {};
template <> struct StoredAs<bool16, IID_ITEXTATTRBOOLEAN> : StoredBool {};
template <> struct StoredAs<bool16, IID_ITABLEATTRBOOLEAN> : StoredBool {};
// UID, PMString, IntPair and TabTable are kept as they are.
template <class T> struct Plain {
    static AttrValue Put(const T& v) { return v; }
    static T Take(const AttrValue& v) { return std::get<T>(v); }
};
template <> struct Stored<UID> : Plain<UID> { static constexpr AttrType kType = AttrType::kUID; };
template <> struct Stored<PMString> : Plain<PMString> {
    static constexpr AttrType kType = AttrType::kString;
};
template <> struct Stored<IntPair> : Plain<IntPair> {
    static constexpr AttrType kType = AttrType::kIntPair;
};
template <> struct Stored<TabTable> : Plain<TabTable> {
    static constexpr AttrType kType = AttrType::kTabs;
};

// The value a new attribute of the type starts with.
AttrValue Initial(AttrType t) {
    switch (t) {
    case AttrType::kBool:
        return false;
    case AttrType::kInt:
        return int32(0);
    case AttrType::kReal:
        return 0.0;
    case AttrType::kUID:
        return kInvalidUID;
    case AttrType::kString:
        return PMString();
    case AttrType::kClass:
        return ClassValue{};
    case AttrType::kIntPair:
        return IntPair{};
    case AttrType::kTabs:
        return TabTable{};
    default:
        // Enumerators not handled above start as false.
        return false;
    }
}

// The object behind one attribute: the report plus the data interface it was
// made through. Both bases are reached through the one set of IPMUnknown
// members below.
template <class Face> class AttributeObject;

// QueryInterface hands out the IAttrReport base for IID_IATTRREPORT or IID_IUNKNOWN, the Face base
// for Face's kDefaultIID, and null for anything else.
template <class Face> class AttributeObjectBase : public IAttrReport, public Face {
public:
    AttributeObjectBase(ClassID cls, AttrValue v) : fClass(cls), fValue(std::move(v)) {}
    IPMUnknown* QueryInterface(PMIID iid) const override {
        auto* self = const_cast<AttributeObjectBase*>(this);
        IPMUnknown* face = nullptr;
        if (iid == IID_IATTRREPORT || iid == IID_IUNKNOWN)
            face = static_cast<IAttrReport*>(self);
        else if (iid == static_cast<PMIID>(Face::kDefaultIID))
            face = static_cast<Face*>(self);
        // Only a found interface adds a reference; a null answer leaves the count unchanged.
        if (face)
            ++fRefs;
        return face;
    }
    void AddRef() const override { ++fRefs; }
    void Release() const override {
        if (--fRefs == 0)
            delete this;
    }
    ClassID GetAttributeClass() const override { return fClass; }
    AttrValue GetValue() const override { return fValue; }

protected:
    ClassID fClass;
    AttrValue fValue;
    // Starts at 0, and the QueryInterface call in Make raises it to 1 for the caller; it is
    // mutable because AddRef and Release are const.
    mutable int fRefs = 0;
};

// For every IAttrData face, Get and Set convert between T and the stored AttrValue through
// StoredAs<T, ID>.
template <class T, PMIID ID>
class AttributeObject<IAttrData<T, ID>> final : public AttributeObjectBase<IAttrData<T, ID>> {
public:
    using AttributeObjectBase<IAttrData<T, ID>>::AttributeObjectBase;
    T Get() const override { return StoredAs<T, ID>::Take(this->fValue); }
    void Set(const T& v) override { this->fValue = StoredAs<T, ID>::Put(v); }
};

template <>
class AttributeObject<ITextAttrFontStyle> final : public AttributeObjectBase<ITextAttrFontStyle> {
public:
    using AttributeObjectBase::AttributeObjectBase;
    PMString GetFontStyleName() const override { return std::get<PMString>(fValue); }
    // The name is stored as a PMString; the bool16 argument is not used.
    void SetFontStyleName(const PMString& name, bool16) override { fValue = name; }
};

// The AttrType a face's objects hold, used both for their initial value and for their kInterfaces
// row.
template <class Face> struct TypeOfFace;
template <class T, PMIID ID> struct TypeOfFace<IAttrData<T, ID>> {
    static constexpr AttrType kType = StoredAs<T, ID>::kType;
};
template <> struct TypeOfFace<ITextAttrFontStyle> {
    static constexpr AttrType kType = AttrType::kString;
};

// Returns the Face pointer carrying the object's only reference, so the object is deleted when the
// caller releases it.
template <class Face> IPMUnknown* Make(ClassID cls) {
    auto* o = new AttributeObject<Face>(cls, Initial(TypeOfFace<Face>::kType));
    return o->QueryInterface(Face::kDefaultIID);
}

struct DataInterface {
    PMIID iid;
    AttrType type;
    IPMUnknown* (*make)(ClassID);
};
template <class Face> constexpr DataInterface Entry() {
    return {static_cast<PMIID>(Face::kDefaultIID), TypeOfFace<Face>::kType, &Make<Face>};
}

// A row's position here is the index that kInterfaceAt stores for its IID.
constexpr DataInterface kInterfaces[] = {
    Entry<ITextAttrUID>(),
    Entry<ITextAttrBoolean>(),
    Entry<ITextAttrInt32>(),
    Entry<ITextAttrTabs>(),
    Entry<ITextAttrRealNumber>(),
    Entry<ITextAttrInt16>(),
    Entry<ITextAttrString>(),
    Entry<ITextAttrAlign>(),
    Entry<ITextAttrHyphenMode>(),
    Entry<ITextAttrCapitalMode>(),
    Entry<ITextAttrFontStyle>(),
    Entry<ITextAttrParaStart>(),
    Entry<ITextAttrPositionMode>(),
    Entry<ITextAttrUnderlineMode>(),
    Entry<ITextAttrRuleWidth>(),
    Entry<ITextAttrStrokeType>(),
    Entry<ITextAttrNumberingFormat>(),
    Entry<ITextAttrListType>(),
    Entry<ITextAttrBulletChar>(),
    Entry<ITableAttrInt32>(),
    Entry<ITableAttrRealNumber>(),
    Entry<ITableAttrUID>(),
    Entry<ITableAttrStrokeType>(),
    Entry<ITableAttrBoolean>(),
};

// The data interfaces' IIDs lie in these ranges: each IID of a range is
// one step from its interface.
constexpr PMIID kInterfaceRanges[] = {0x1B00, 0x1A400, 0xB600};
// Three ranges of 0x80 IIDs give 384 slots.
constexpr size_t kInterfaceRangeSize = 0x80;

constexpr int32 InterfaceSlot(PMIID iid) {
    return SlotIn(kInterfaceRanges, kInterfaceRangeSize, iid);
}

static_assert(std::all_of(std::begin(kInterfaces), std::end(kInterfaces),
                          [](const DataInterface& d) { return InterfaceSlot(d.iid) >= 0; }),
              "every data interface lies in an interface range");

// The index in kInterfaces of the interface at each slot, -1 for none.
constexpr auto kInterfaceAt = [] {
    std::array<int8, std::size(kInterfaceRanges) * kInterfaceRangeSize> t{};
    t.fill(-1);
    for (size_t i = 0; i < std::size(kInterfaces); ++i)
        t[static_cast<size_t>(InterfaceSlot(kInterfaces[i].iid))] = static_cast<int8>(i);
    return t;
}();

// Two array reads; null for an IID outside the ranges or a slot without a row.
const DataInterface* FindInterface(PMIID iid) {
    int32 slot = InterfaceSlot(iid);
    int8 at = slot < 0 ? -1 : kInterfaceAt[static_cast<size_t>(slot)];
    return at < 0 ? nullptr : &kInterfaces[static_cast<size_t>(at)];
}

} // namespace

// A class inside a range that has no listed type also gives nullopt.
std::optional<AttrType> TextAttributeType(ClassID cls) {
    int32 slot = RangeSlot(cls);
    if (slot < 0)
        return std::nullopt; // every listed class is in a range
    int8 type = kListedTypes[static_cast<size_t>(slot)];
    return type < 0 ? std::nullopt : std::optional<AttrType>(static_cast<AttrType>(type));
}

// Rows are copied in TextAttributes.def order, duplicates included.
std::vector<std::pair<ClassID, AttrType>> TextAttributeTable() {
    std::vector<std::pair<ClassID, AttrType>> out;
    for (const KnownAttr& k : kKnown)
        out.emplace_back(k.cls, k.type);
    return out;
}

std::optional<AttrType> TextAttributeInterfaceType(PMIID iid) {
    const DataInterface* d = FindInterface(iid);
    return d ? std::optional<AttrType>(d->type) : std::nullopt;
}

namespace {
// The interface CreateTextAttribute makes the class through, or null.
const DataInterface* Maker(ClassID cls, PMIID iid) {
    // The class must lie in a range and the IID must have a row. A listed class also needs the
    // row's type to match: a class listed as kInt asked for through ITextAttrBoolean (kBool) gets
    // null. A class in a range with no listed type may be made through any row's interface.
    int32 slot = RangeSlot(cls);
    if (slot < 0)
        return nullptr;
    const DataInterface* d = FindInterface(iid);
    if (!d)
        return nullptr;
    int8 type = kListedTypes[static_cast<size_t>(slot)];
    if (type >= 0 && static_cast<AttrType>(type) != d->type)
        return nullptr;
    return d;
}
} // namespace

IPMUnknown* CreateTextAttribute(ClassID cls, PMIID iid) {
    const DataInterface* d = Maker(cls, iid);
    return d ? d->make(cls) : nullptr;
}

// Runs the same checks as CreateTextAttribute without building an object.
bool CanMakeTextAttribute(ClassID cls, PMIID iid) {
    return Maker(cls, iid) != nullptr;
}

// Explicit instantiations below provide this for each listed face, taking T and ID from that face.
template <class T, PMIID ID> AttrValue TextAttributeValue(const T& value) {
    return StoredAs<T, ID>::Put(value);
}
// The value type is taken from the return type of the face's Get and the IID from its kDefaultIID.
#define TEXT_ATTRIBUTE_VALUE(Face)                                                                 \
    template AttrValue TextAttributeValue<decltype(std::declval<Face>().Get()),                    \
                                          static_cast<PMIID>(Face::kDefaultIID)>(                  \
        const decltype(std::declval<Face>().Get())&);
TEXT_ATTRIBUTE_VALUE(ITextAttrUID)
TEXT_ATTRIBUTE_VALUE(ITextAttrBoolean)
TEXT_ATTRIBUTE_VALUE(ITextAttrInt32)
TEXT_ATTRIBUTE_VALUE(ITextAttrTabs)
TEXT_ATTRIBUTE_VALUE(ITextAttrRealNumber)
TEXT_ATTRIBUTE_VALUE(ITextAttrInt16)
TEXT_ATTRIBUTE_VALUE(ITextAttrString)
TEXT_ATTRIBUTE_VALUE(ITextAttrAlign)
TEXT_ATTRIBUTE_VALUE(ITextAttrHyphenMode)
TEXT_ATTRIBUTE_VALUE(ITextAttrCapitalMode)
TEXT_ATTRIBUTE_VALUE(ITextAttrParaStart)
TEXT_ATTRIBUTE_VALUE(ITextAttrPositionMode)
TEXT_ATTRIBUTE_VALUE(ITextAttrUnderlineMode)
TEXT_ATTRIBUTE_VALUE(ITextAttrRuleWidth)
TEXT_ATTRIBUTE_VALUE(ITextAttrStrokeType)
TEXT_ATTRIBUTE_VALUE(ITextAttrNumberingFormat)
TEXT_ATTRIBUTE_VALUE(ITextAttrListType)
TEXT_ATTRIBUTE_VALUE(ITextAttrBulletChar)
TEXT_ATTRIBUTE_VALUE(ITableAttrInt32)
TEXT_ATTRIBUTE_VALUE(ITableAttrRealNumber)
TEXT_ATTRIBUTE_VALUE(ITableAttrUID)
TEXT_ATTRIBUTE_VALUE(ITableAttrStrokeType)
TEXT_ATTRIBUTE_VALUE(ITableAttrBoolean)
#undef TEXT_ATTRIBUTE_VALUE

namespace {
// Compares the whole name with PMString's == against each entry in turn.
bool NameIn(const PMString& face, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (face == PMString(n))
            return true;
    return false;
}
} // namespace

bool IsBoldFontStyle(const PMString& face) {
    // Only these exact names count, so "Bold Italic" is false here and true only in
    // IsBoldItalicFontStyle.
    return NameIn(face, {"Bold", "Black", "Heavy"});
}

bool IsItalicFontStyle(const PMString& face) {
    return NameIn(face, {"Italic", "Oblique"});
}

bool IsBoldItalicFontStyle(const PMString& face) {
    return NameIn(face, {"Bold Italic"});
}

bool ApplyAttributeObject(const IPMUnknown* attribute, AttributeList& list) {
    if (!attribute)
        return false;
    // An object with no IAttrReport interface returns false and leaves list unchanged.
    InterfacePtr<IAttrReport> report(
        static_cast<IAttrReport*>(attribute->QueryInterface(IID_IATTRREPORT)));
    if (!report)
        return false;
    list.Set(report->GetAttributeClass(), report->GetValue());
    return true;
}

} // namespace host::model

// Same steps as ApplyAttributeObject, but through ApplyValue, so the pair is recorded in fApplied
// as well as set in fList.
bool AttributeBossList::ApplyAttribute(const IPMUnknown* attribute) {
    if (!attribute)
        return false;
    InterfacePtr<IAttrReport> report(
        static_cast<IAttrReport*>(attribute->QueryInterface(IID_IATTRREPORT)));
    if (!report)
        return false;
    ApplyValue(report->GetAttributeClass(), report->GetValue());
    return true;
}

void AttributeBossList::ApplyValue(ClassID cls, host::model::AttrValue value) {
    // A few dozen attributes make a style: a small first block, so that a
    // new list asks the allocator for no large one at once.
    if (fApplied.empty())
        fApplied.reserve(16);
    // The push_back copies value before the move below takes it, so swapping these lines would
    // record a moved-from value.
    fApplied.push_back(Applied{cls, value});
    fList.Set(cls, std::move(value));
}
