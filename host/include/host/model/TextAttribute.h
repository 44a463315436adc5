// Text attribute objects: one attribute class and its value, made by class ID
// for a plug-in that builds formatting piece by piece, then applied to text,
// styles, tables or cells as an AttributeList entry. The value is set through
// the data interface of its kind; a class takes only the interfaces whose
// values it can hold.
#pragma once
#include "host/CPMUnknown.h"
#include "host/PMString.h"
#include "host/model/AttributeList.h"

#include <optional>

enum TextAttributeInterfaceID : PMIID {
    IID_IATTRREPORT = 0x232, // every attribute object
    // Data interfaces of text attributes
    IID_ITEXTATTRUID = 0x1B01,
    IID_ITEXTATTRBOOLEAN = 0x1B02,
    IID_ITEXTATTRINT32 = 0x1B04,
    IID_ITEXTATTRTABS = 0x1B05,
    IID_ITEXTATTRREALNUMBER = 0x1B06,
    IID_ITEXTATTRINT16 = 0x1B07,
    IID_ITEXTATTRSTRING = 0x1B08,
    IID_ITEXTATTRALIGN = 0x1B09,
    IID_ITEXTATTRHYPHENMODE = 0x1B0B,
    IID_ITEXTATTRCAPITALMODE = 0x1B0C,
    IID_ITEXTATTRFONTSTYLE = 0x1B0D,
    IID_ITEXTATTRPARASTART = 0x1B0E,
    IID_ITEXTATTRPOSITIONMODE = 0x1B0F,
    IID_ITEXTATTRUNDERLINEMODE = 0x1B10,
    IID_ITEXTATTRRULEWIDTH = 0x1B13,
    IID_ITEXTATTRSTROKETYPE = 0x1B6E,
    IID_ITEXTATTRNUMBERINGFORMAT = 0x1A400,
    IID_ITEXTATTRLISTTYPE = 0x1A401,
    IID_ITEXTATTRBULLETCHAR = 0x1A403,
    // Data interfaces of table, row and cell attributes
    IID_ITABLEATTRINT32 = 0xB602,
    IID_ITABLEATTRREALNUMBER = 0xB614,
    IID_ITABLEATTRUID = 0xB61C,
    IID_ITABLEATTRSTROKETYPE = 0xB626,
    IID_ITABLEATTRBOOLEAN = 0xB648,
};

// What every attribute object answers.
class IAttrReport : public IPMUnknown {
public:
    enum { kDefaultIID = IID_IATTRREPORT };
    virtual ClassID GetAttributeClass() const = 0;
    virtual host::model::AttrValue GetValue() const = 0;
};

// The data interface of one value kind: the value as the plug-in sees it.
template <class T, PMIID ID> class IAttrData : public IPMUnknown {
public:
    enum : PMIID { kDefaultIID = ID };
    virtual T Get() const = 0;
    virtual void Set(const T& value) = 0;
};

using ITextAttrUID = IAttrData<UID, IID_ITEXTATTRUID>;
using ITextAttrBoolean = IAttrData<bool16, IID_ITEXTATTRBOOLEAN>;
using ITextAttrInt32 = IAttrData<int32, IID_ITEXTATTRINT32>;
using ITextAttrTabs = IAttrData<host::model::TabTable, IID_ITEXTATTRTABS>;
using ITextAttrRealNumber = IAttrData<PMReal, IID_ITEXTATTRREALNUMBER>;
using ITextAttrInt16 = IAttrData<int16, IID_ITEXTATTRINT16>;
using ITextAttrString = IAttrData<PMString, IID_ITEXTATTRSTRING>;
using ITextAttrAlign = IAttrData<int32, IID_ITEXTATTRALIGN>;
using ITextAttrHyphenMode = IAttrData<int32, IID_ITEXTATTRHYPHENMODE>;
using ITextAttrCapitalMode = IAttrData<int32, IID_ITEXTATTRCAPITALMODE>;
using ITextAttrParaStart = IAttrData<int32, IID_ITEXTATTRPARASTART>;
using ITextAttrPositionMode = IAttrData<int32, IID_ITEXTATTRPOSITIONMODE>;
using ITextAttrUnderlineMode = IAttrData<int32, IID_ITEXTATTRUNDERLINEMODE>;
using ITextAttrRuleWidth = IAttrData<int32, IID_ITEXTATTRRULEWIDTH>;
using ITextAttrStrokeType = IAttrData<host::model::IntPair, IID_ITEXTATTRSTROKETYPE>;
using ITextAttrNumberingFormat = IAttrData<ClassID, IID_ITEXTATTRNUMBERINGFORMAT>;
using ITextAttrListType = IAttrData<int32, IID_ITEXTATTRLISTTYPE>;
using ITextAttrBulletChar = IAttrData<int32, IID_ITEXTATTRBULLETCHAR>;
using ITableAttrInt32 = IAttrData<int32, IID_ITABLEATTRINT32>;
using ITableAttrRealNumber = IAttrData<PMReal, IID_ITABLEATTRREALNUMBER>;
using ITableAttrUID = IAttrData<UID, IID_ITABLEATTRUID>;
using ITableAttrStrokeType = IAttrData<host::model::IntPair, IID_ITABLEATTRSTROKETYPE>;
using ITableAttrBoolean = IAttrData<bool16, IID_ITABLEATTRBOOLEAN>;

class ITextAttrFontStyle : public IPMUnknown {
public:
    enum { kDefaultIID = IID_ITEXTATTRFONTSTYLE };
    virtual PMString GetFontStyleName() const = 0;
    // invalidate: whether the host refreshes dependent data (always does here).
    virtual void SetFontStyleName(const PMString& name, bool16 invalidate = kTrue) = 0;
};

// The modes of underline, position and capitalisation attributes, as the
// host numbers them.
struct IDrawingStyle {
    enum UnderlineMode : int32 { kUnderlineNone = 0, kUnderlineSingle = 1 };
    enum PositionMode : int32 {
        kPositionNormal = 0,
        kPositionSuperscript = 1,
        kPositionSubscript = 2
    };
    enum CapitalizeMode : int32 { kCapNormal = 0, kCapSmallLowercase = 1, kCapAll = 2 };
};

namespace host::model {

// The text utilities' tests on a font style name. The stand-in answers from
// the name alone, whatever the font: bold for "Bold", "Black" and "Heavy";
// italic for "Italic" and "Oblique"; bold italic for "Bold Italic".
bool IsBoldFontStyle(const PMString& face);
bool IsItalicFontStyle(const PMString& face);
bool IsBoldItalicFontStyle(const PMString& face);

// The type of a known attribute class's values; empty for a class the host
// does not list.
std::optional<AttrType> TextAttributeType(ClassID cls);
// Every listed class, in the table's order (for tests and tools).
std::vector<std::pair<ClassID, AttrType>> TextAttributeTable();
// The type of value a data interface sets; empty for any other interface.
std::optional<AttrType> TextAttributeInterfaceType(PMIID iid);

// A new attribute object of the class through interface iid, with one
// reference for the caller; null when the class is not a text attribute or
// its values are not of the interface's kind. A class in the attribute ranges
// that the table does not list takes any interface.
IPMUnknown* CreateTextAttribute(ClassID cls, PMIID iid);
// Whether CreateTextAttribute makes an object of the class through iid.
bool CanMakeTextAttribute(ClassID cls, PMIID iid);
// The value an object made through IAttrData<T, ID> reports once set to
// value: what applying that object adds to a list, without the object (for
// readers that add many).
template <class T, PMIID ID> AttrValue TextAttributeValue(const T& value);
// Adds the object's attribute to the list; false when it is not one.
bool ApplyAttributeObject(const IPMUnknown* attribute, AttributeList& list);

} // namespace host::model

// A list of attribute objects applied under their classes, as the style,
// formatting and table commands take it. A later attribute of a class
// replaces the earlier one in the list; the order of application is kept too,
// since callers apply the same class twice on purpose.
class AttributeBossList {
public:
    struct Applied {
        ClassID cls;
        host::model::AttrValue value;
    };
    // False when the object is no attribute.
    bool ApplyAttribute(const IPMUnknown* attribute);
    // Applies a value directly under its class.
    void ApplyValue(ClassID cls, host::model::AttrValue value);
    int32 CountBosses() const { return fList.Count(); }
    bool ContainsAttribute(ClassID cls) const { return fList.Has(cls); }
    const host::model::AttributeList& GetList() const { return fList; }
    const std::vector<Applied>& AppliedInOrder() const { return fApplied; }
    void Clear() {
        fList.Clear();
        fApplied.clear();
    }

private:
    host::model::AttributeList fList;
    std::vector<Applied> fApplied;
};
