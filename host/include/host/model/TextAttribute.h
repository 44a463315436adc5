// Text attribute objects: one attribute class and its value, made by class ID
// for a plug-in that builds formatting piece by piece, then applied to text as
// an AttributeList entry.
#pragma once
#include "host/CPMUnknown.h"
#include "host/PMString.h"
#include "host/model/AttributeList.h"

enum TextAttributeInterfaceID : PMIID {
    IID_IATTRREPORT = 0x232,         // every attribute object
    IID_ITEXTATTRBOOLEAN = 0x1B02,   // boolean value
    IID_ITEXTATTRFONTSTYLE = 0x1B0D, // font style name
};

// What every attribute object answers.
class IAttrReport : public IPMUnknown {
public:
    enum { kDefaultIID = IID_IATTRREPORT };
    virtual ClassID GetAttributeClass() const = 0;
    virtual host::model::AttrValue GetValue() const = 0;
};

class ITextAttrBoolean : public IPMUnknown {
public:
    enum { kDefaultIID = IID_ITEXTATTRBOOLEAN };
    virtual bool16 Get() const = 0;
    virtual void Set(bool16 v) = 0;
};

class ITextAttrFontStyle : public IPMUnknown {
public:
    enum { kDefaultIID = IID_ITEXTATTRFONTSTYLE };
    virtual PMString GetFontStyleName() const = 0;
    // invalidate: whether the host refreshes dependent data (always does here).
    virtual void SetFontStyleName(const PMString& name, bool16 invalidate = kTrue) = 0;
};

namespace host::model {

// The value kind of a text attribute class, as far as the host knows it.
enum class TextAttrKind { kUnknown, kBool, kString, kReal, kInt, kUID };
TextAttrKind KindOfTextAttribute(ClassID cls);

// A new attribute object of the class through interface iid, with one
// reference for the caller; null when the class is not a text attribute or
// its values are not of the interface's kind.
IPMUnknown* CreateTextAttribute(ClassID cls, PMIID iid);
// Adds the object's attribute to the list; false when it is not one.
bool ApplyAttributeObject(const IPMUnknown* attribute, AttributeList& list);

} // namespace host::model
