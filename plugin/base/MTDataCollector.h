// One record of the server's record text, parsed into named values.
//
// A record is a sequence of fields, each closed by ";" (fields cannot hold
// ";"); a reply of several records separates them by "#". Field by field:
//  1 CorvantisID   2 Name   3 DisplayName (empty: the name)   4 Master
//  5 (not stored)  6 CvPath 7 SpareText  8 ChildIds ("|"-separated IDs)
//  9 Privelege (decimal bit mask)  10 Icon  11 AddInfo  12 ItemField
// 13 ItemReference 14 ItemReferenceDisplayName 15 MediaLibraryReferenceDisplayName
// Fields after the fifteenth and text after the last ";" are ignored.
#pragma once
#include "host/PMString.h"
#include "host/Types.h"

class MTDataCollector {
public:
    MTDataCollector() : MTDataCollector(PMString()) {}
    explicit MTDataCollector(const PMString& recordText);
    MTDataCollector(const MTDataCollector&) = default;
    MTDataCollector& operator=(const MTDataCollector&) = default;
    ~MTDataCollector() = default;

    // Parses RecordText into the members. A record that starts with ";" or
    // holds no ";" gives no fields at all.
    void StripData();

    // The trees and the linked-item record read and write these directly.
    PMString RecordText;
    PMString CorvantisID;
    PMString Name;
    PMString DisplayName;
    PMString Master;
    PMString ToolTip; // no field of the record fills it
    PMString CvPath;
    PMString SpareText;
    PMString ChildIds;
    int32 Privelege = 0;
    PMString Icon;
    PMString AddInfo;
    PMString ItemField;
    PMString ItemReference;
    PMString ItemReferenceDisplayName;
    PMString MediaLibraryReferenceDisplayName;
};
