// How the writers reach the host's document model, and the number texts they
// share: small helpers so that each getter reads as its rule does.
#pragma once
#include "host/PMMatrix.h"
#include "host/PMString.h"
#include "host/StringNumeric.h"
#include "host/UID.h"
#include "host/XMLOutStream.h"
#include "host/model/Database.h"

#include <cmath>
#include <vector>

class WPModel {
public:
    using Database = host::model::Database;
    using Object = host::model::Object;

    static Database* DB(const UIDRef& ref) { return host::model::ModelDB(ref); }
    static const Object* Obj(const UIDRef& ref) { return host::model::FindObject(ref); }
    // A page item or a frame's placed image: what carries geometry, a
    // transform and graphic attributes.
    static const Object* PageItem(const UIDRef& ref) {
        const Object* o = Obj(ref);
        return o && o->geometry &&
                       (host::model::IsPageItemKind(o->kind) ||
                        o->kind == host::model::Kind::kImage)
                   ? o
                   : nullptr;
    }

    // Entry i of a real list attribute; 0 when the list or the entry is missing.
    static double RealAt(const Object* o, ClassID cls, size_t i) {
        const host::model::RealList* l = o ? o->attrs.Get<host::model::RealList>(cls) : nullptr;
        return l && i < l->size() ? (*l)[i] : 0.0;
    }
    // A real list entry as a whole code (NaN and the out-of-range as -1).
    static int32 CodeAt(const Object* o, ClassID cls, size_t i) { return Code(RealAt(o, cls, i)); }
    static int32 Code(double v) {
        return std::isfinite(v) && v > -2147483648.0 && v < 2147483648.0 ? static_cast<int32>(v)
                                                                         : -1;
    }

    // The host string's number text (precision -1, no padding, no sign); a
    // value that is not finite is written as 0, which every reader takes.
    static PMString Num(PMReal v) {
        PMString s;
        s.AppendNumber(std::isfinite(double(v)) ? v : PMReal(0.0), -1, kFalse, kFalse);
        return s;
    }
    static PMString Num(PMReal v, int32 precision) {
        PMString s;
        s.AppendNumber(std::isfinite(double(v)) ? v : PMReal(0.0), precision, kFalse, kFalse);
        return s;
    }
    // Num's text appended, without a string of its own.
    static void AppendNum(PMString& s, PMReal v, int32 precision = -1) {
        s.AppendNumber(std::isfinite(double(v)) ? v : PMReal(0.0), precision, kFalse, kFalse);
    }
    static void AppendNum(std::u16string& s, PMReal v, int32 precision = -1) {
        stringnumeric::AppendNumberText(s, std::isfinite(double(v)) ? double(v) : 0.0, precision);
    }
    static PMString Int(int32 v) {
        PMString s;
        s.AppendNumber(v);
        return s;
    }
    // The name of the document's stroke style the pair names; empty when none.
    static PMString StrokeStyleName(const Database& db, const host::model::IntPair& type);
    // The text-wrap utility's ignore flag of a page item (0 or 1).
    static int32 WrapIgnore(const Object& item);
    // The motion presets of the database's application, by index.
    static const std::vector<PMString>& MotionPresets(const Database& db);
    // The item's motion path in its inner coordinates, as the animation
    // utility gives it.
    static std::vector<PMPathPoint> MotionPath(const Database& db, const Object& item);
    // The story holding the text of the cell at (row, column).
    static UID CellStory(const Database& db, UID table, int32 row, int32 column);
    // A new entry at the end of an attribute list, named by a constant (a
    // literal, borrowed, never copied); the caller writes the value straight
    // into the text answered (before it adds another entry), so that no
    // value is made apart and moved in.
    static std::u16string& NewEntry(K2Vector<IXMLOutStream::Attribute>& list,
                                    std::u16string_view constantName) {
        IXMLOutStream::Attribute& a = list.emplace_back();
        a.fName.SetConstant(constantName);
        return a.fValue.Raw();
    }
    // An ASCII literal appended as it is.
    static void AppendAscii(PMString& s, const char* a) { AppendAscii(s.Raw(), a); }
    static void AppendAscii(std::u16string& s, std::string_view a) {
        size_t at = s.size();
        s.resize(at + a.size());
        std::copy(a.begin(), a.end(), s.begin() + static_cast<ptrdiff_t>(at));
    }
    // Points to millimetres through the session's unit.
    static PMReal MM(PMReal points);
    static PMString NumMM(PMReal points) { return Num(MM(points)); }
};
