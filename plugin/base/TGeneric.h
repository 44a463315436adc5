// The plug-in's shared helper object. It holds no state; every operation may
// be called on any instance, or on the class itself. Its three halves live
// in files of their own, so that code needing only the text helpers includes
// TGenericText.h and nothing of widgets or documents.
#pragma once
#include "TGenericText.h"
#include "TGenericTransform.h"
#include "TGenericWidgets.h"

class TGeneric : public TGenericText, public TGenericWidgets, public TGenericTransform {
public:
    TGeneric() {}
    ~TGeneric() {}
};
