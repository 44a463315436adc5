// The host's XML output stream, as far as plug-ins use it: its attribute
// type, a name and a value, which writers gather into K2Vector lists.
#pragma once
#include "host/K2Vector.h"
#include "host/PMString.h"

#include <string>
#include <string_view>
#include <utility>

class IXMLOutStream {
public:
    // An attribute's name: wide text the attribute owns, or constant text it
    // borrows. Writers name most attributes with constants and write them
    // for every item they save; a borrowed name costs no copy of its own.
    class Name {
    public:
        Name() = default;
        Name(WideString owned) : fOwned(std::move(owned)) {} // NOLINT: any wide text names
        // Text with static storage (a literal), borrowed for good: a new name,
        // or in place of this name.
        static Name Constant(std::u16string_view text) {
            Name n;
            n.SetConstant(text);
            return n;
        }
        void SetConstant(std::u16string_view text) {
            fConstant = text.data() ? text.data() : u"";
            fConstantSize = text.size();
            fOwned.clear();
        }

        std::u16string_view View() const {
            return fConstant ? std::u16string_view(fConstant, fConstantSize)
                             : std::u16string_view(fOwned.Raw());
        }
        WideString Get() const { return WideString(std::u16string(View())); }
        operator WideString() const { return Get(); } // NOLINT: reads as the wide text it is
        std::string GetUTF8String() const { return Get().GetUTF8String(); }
        int32 CharCount() const { return static_cast<int32>(View().size()); }

        friend bool operator==(const Name& a, const Name& b) { return a.View() == b.View(); }
        friend bool operator==(const Name& a, const WideString& b) {
            return a.View() == std::u16string_view(b.Raw());
        }

    private:
        const char16_t* fConstant = nullptr; // none: the name is fOwned
        size_t fConstantSize = 0;
        WideString fOwned;
    };

    struct Attribute {
        Attribute() = default;
        Attribute(Name name, WideString value) : fName(std::move(name)), fValue(std::move(value)) {}
        // An independent copy: the value copied, a constant name shared (it
        // never changes and never goes).
        Attribute Copy() const { return *this; }
        friend bool operator==(const Attribute&, const Attribute&) = default;

        Name fName;
        WideString fValue;
    };
    using AttributeList = K2Vector<Attribute>;
};
