// The host's vector: a standard vector with the host's length accessor.
#pragma once
#include "host/Types.h"

#include <vector>

template <class T> class K2Vector : public std::vector<T> {
public:
    using std::vector<T>::vector;
    int32 Length() const { return static_cast<int32>(this->size()); }
};
