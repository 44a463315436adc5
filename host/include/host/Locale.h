// The running host's locale. The first field of the locale id is the product
// feature set, which tells the host edition apart.
#pragma once
#include "host/Types.h"

enum ProductFeatureSet : int32 {
    kInDesignProductFS = 0x100,
    kInCopyProductFS = 0x200,
    kInDesignServerProductFS = 0x400,
    kAllProductsFS = 0xFF00,
};

class PMLocaleId {
public:
    explicit PMLocaleId(int32 productFS = kInDesignProductFS) : fProductFS(productFS) {}
    int32 GetProductFS() const { return fProductFS; }

private:
    int32 fProductFS;
};

class LocaleSetting {
public:
    static PMLocaleId GetLocale();
};
