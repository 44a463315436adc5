// The host's vector: a std::vector with the few extra operations plug-ins use.
#pragma once
#include "host/Types.h"

#include <algorithm>
#include <vector>

template <class T> class K2Vector : public std::vector<T> {
public:
    using std::vector<T>::vector;
    int32 Length() const { return static_cast<int32>(this->size()); }
    // Position of the first equal element, -1 when none.
    int32 Location(const T& v) const {
        auto it = std::find(this->begin(), this->end(), v);
        return it == this->end() ? -1 : static_cast<int32>(it - this->begin());
    }
};

template <class A, class B> using K2Pair = std::pair<A, B>;
