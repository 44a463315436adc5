// The writer of pages: story markup, page-item attribute lists and single
// values of page items.
#pragma once
#include "host/PMString.h"

class WPPagesPrinter {
public:
    // One attribute of a start tag: a blank, the name, "=" and the value
    // between double quotes, escaped as an attribute value.
    static WideString WriteAttribute(PMString name, PMString value);
};
