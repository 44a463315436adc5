// The host's XML output stream, as far as plug-ins use it: its attribute
// type, a name and a value, which writers gather into K2Vector lists.
#pragma once
#include "host/K2Vector.h"
#include "host/PMString.h"

#include <utility>

class IXMLOutStream {
public:
    struct Attribute {
        Attribute() = default;
        Attribute(WideString name, WideString value)
            : fName(std::move(name)), fValue(std::move(value)) {}
        // An independent copy (the host's lists may hold attributes that
        // borrow their text; ours always own it).
        Attribute Copy() const { return *this; }
        friend bool operator==(const Attribute&, const Attribute&) = default;

        WideString fName;
        WideString fValue;
    };
    using AttributeList = K2Vector<Attribute>;
};
