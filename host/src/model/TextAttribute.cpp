#include "host/model/TextAttribute.h"

#include "host/Session.h"

#include <array>

namespace host::model {

namespace {

struct KnownAttr {
    ClassID cls;
    TextAttrKind kind;
};

// The text attribute classes with a known value kind.
constexpr std::array kKnown{
    KnownAttr{attr::kTextAttrFont, TextAttrKind::kUID},
    KnownAttr{attr::kTextAttrPointSize, TextAttrKind::kReal},
    KnownAttr{attr::kTextAttrFontStyle, TextAttrKind::kString},
    KnownAttr{attr::kTextAttrUnderline, TextAttrKind::kInt},
    KnownAttr{attr::kTextAttrPosition, TextAttrKind::kInt},
    KnownAttr{attr::kTextAttrTracking, TextAttrKind::kReal},
    KnownAttr{attr::kTextAttrSkew, TextAttrKind::kReal},
    KnownAttr{attr::kTextAttrBaselineShift, TextAttrKind::kReal},
    KnownAttr{attr::kTextAttrLeading, TextAttrKind::kReal},
    KnownAttr{attr::kTextAttrXScale, TextAttrKind::kReal},
    KnownAttr{attr::kTextAttrYScale, TextAttrKind::kReal},
    KnownAttr{attr::kTextAttrStrikethru, TextAttrKind::kBool},
    KnownAttr{attr::kTextAttrCapitalization, TextAttrKind::kInt},
    KnownAttr{attr::kTextAttrFillColor, TextAttrKind::kUID},
    KnownAttr{attr::kTextAttrFillTint, TextAttrKind::kReal},
    KnownAttr{attr::kTextAttrStrokeColor, TextAttrKind::kUID},
    KnownAttr{attr::kTextAttrStrokeWeight, TextAttrKind::kReal},
    KnownAttr{attr::kTextAttrLanguage, TextAttrKind::kUID},
    KnownAttr{attr::kTextAttrIndentLeft, TextAttrKind::kReal},
    KnownAttr{attr::kTextAttrIndentRight, TextAttrKind::kReal},
    KnownAttr{attr::kTextAttrIndentFirst, TextAttrKind::kReal},
    KnownAttr{attr::kTextAttrAlignment, TextAttrKind::kInt},
    KnownAttr{0x1B08, TextAttrKind::kBool}, // ligatures
    KnownAttr{0x1B24, TextAttrKind::kBool}, // no break
    KnownAttr{0x1B22, TextAttrKind::kBool}, // hyphenation
    KnownAttr{0x1B44, TextAttrKind::kBool}, // fill overprint
    KnownAttr{0x1B43, TextAttrKind::kBool}, // stroke overprint
    KnownAttr{0x1B40, TextAttrKind::kBool}, // keep lines together
    KnownAttr{0x1B38, TextAttrKind::kBool}, // keep all lines
    KnownAttr{0x1B5C, TextAttrKind::kBool}, // rule above on
    KnownAttr{0x1B5D, TextAttrKind::kBool}, // rule below on
};

// Text attribute classes live in these ranges of the host's numbers.
bool InTextRange(ClassID cls) {
    return (cls >= 0x1B00 && cls <= 0x1BFF) || (cls >= 0x1A400 && cls <= 0x1A4FF) ||
           (cls >= 0xB600 && cls <= 0xB6FF) || (cls >= 0x10400 && cls <= 0x104FF);
}

class TextAttributeObject final : public IAttrReport,
                                  public ITextAttrBoolean,
                                  public ITextAttrFontStyle {
public:
    TextAttributeObject(ClassID cls, AttrValue v) : fClass(cls), fValue(std::move(v)) {}
    IPMUnknown* QueryInterface(PMIID iid) const override {
        auto* self = const_cast<TextAttributeObject*>(this);
        IPMUnknown* face = nullptr;
        switch (iid) {
        case IID_IATTRREPORT:
        case IID_IUNKNOWN:
            face = static_cast<IAttrReport*>(self);
            break;
        case IID_ITEXTATTRBOOLEAN:
            if (std::holds_alternative<bool>(fValue))
                face = static_cast<ITextAttrBoolean*>(self);
            break;
        case IID_ITEXTATTRFONTSTYLE:
            if (std::holds_alternative<PMString>(fValue))
                face = static_cast<ITextAttrFontStyle*>(self);
            break;
        default:
            break;
        }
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
    bool16 Get() const override { return std::get<bool>(fValue) ? kTrue : kFalse; }
    void Set(bool16 v) override { fValue = v != 0; }
    PMString GetFontStyleName() const override { return std::get<PMString>(fValue); }
    void SetFontStyleName(const PMString& name, bool16) override { fValue = name; }

private:
    ClassID fClass;
    AttrValue fValue;
    mutable int fRefs = 0;
};

} // namespace

TextAttrKind KindOfTextAttribute(ClassID cls) {
    for (const KnownAttr& k : kKnown)
        if (k.cls == cls)
            return k.kind;
    return TextAttrKind::kUnknown;
}

IPMUnknown* CreateTextAttribute(ClassID cls, PMIID iid) {
    if (!InTextRange(cls))
        return nullptr;
    TextAttrKind kind = KindOfTextAttribute(cls);
    AttrValue initial;
    switch (iid) {
    case IID_ITEXTATTRBOOLEAN:
        if (kind != TextAttrKind::kBool && kind != TextAttrKind::kUnknown)
            return nullptr;
        initial = false;
        break;
    case IID_ITEXTATTRFONTSTYLE:
        if (kind != TextAttrKind::kString && kind != TextAttrKind::kUnknown)
            return nullptr;
        initial = PMString();
        break;
    default:
        return nullptr;
    }
    auto* obj = new TextAttributeObject(cls, std::move(initial));
    IPMUnknown* face = obj->QueryInterface(iid);
    return face;
}

bool ApplyAttributeObject(const IPMUnknown* attribute, AttributeList& list) {
    if (!attribute)
        return false;
    auto* report = static_cast<IAttrReport*>(attribute->QueryInterface(IID_IATTRREPORT));
    if (!report)
        return false;
    list.Set(report->GetAttributeClass(), report->GetValue());
    report->Release();
    return true;
}

} // namespace host::model
