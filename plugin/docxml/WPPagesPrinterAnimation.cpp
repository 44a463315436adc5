// The interactive side of a page item: its animation (preset, timing, key
// frames, events, motion path) and its hyperlink.
#include "WPPagesPrinter.h"

#include "TGeneric.h"
#include "WPModel.h"
#include "WPWords.h"

#include "host/model/Application.h"
#include "host/model/Document.h"

#include <algorithm>

using namespace host::model;

namespace {

// Moves the value's text into a new entry at the end of the list, so entries keep the order of the
// calls.
void Push(WPPagesPrinter::AttributeList& list, std::u16string_view name, PMString value) {
    WPModel::NewEntry(list, name) = std::move(value.Raw());
}

// The texts here are built with a "|" after every entry; this hands "|" to TGeneric as the
// character to take off the end.
PMString WithoutLastBar(const PMString& text) {
    return TGeneric::RemoveLastCharacter(text, PMString("|"));
}

const char* TrueFalse(bool b) {
    return b ? "True" : "False";
}

// kind selects one key-frame list: per the getters below, 0 is opacity, 1 rotation, 2 scale X and
// 3 scale Y. Each value is written with precision 2 and followed by "|". With no page item or no
// list, the result is empty.
PMString KeyFrames(const UIDRef& item, int32 kind) {
    const Object* o = WPModel::PageItem(item);
    const RealList* values = o ? o->attrs.Get<RealList>(prop::AnimationKeyFrames(kind)) : nullptr;
    if (!values)
        return {};
    PMString text;
    for (double v : *values)
        text += WPModel::Num(v, 2) + PMString("|");
    return WithoutLastBar(text);
}

} // namespace

WPPagesPrinter::AttributeList WPPagesPrinter::GetAnimationAtts(const UIDRef& item) {
    AttributeList list;
    AppendAnimationAtts(list, item);
    return list;
}

void WPPagesPrinter::AppendAnimationAtts(AttributeList& list, const UIDRef& item) {
    const Object* o = WPModel::PageItem(item);
    // Without an animation record nothing is appended. Together with the empty-presets check
    // below, this means the list gets all of these attributes or none.
    if (!o || !o->attrs.Get<RealList>(prop::kAnimation))
        return;
    const std::vector<PMString>& presets = WPModel::MotionPresets(*WPModel::DB(item));
    if (presets.empty())
        return;
    auto at = [&](size_t i) { return WPModel::RealAt(o, prop::kAnimation, i); };
    // Entry 0 is the preset index. A NaN, an out-of-range value or an index past the presets gives
    // an empty Animation name rather than a read outside the list.
    int32 preset = WPModel::Code(at(0));
    PMString presetName =
        preset >= 0 && preset < static_cast<int32>(presets.size()) ? presets[preset] : PMString();

    // The item's own trigger words come first. "OnPageLoad|" and "OnPageClick|" follow when the
    // item's spread times it, and the last bar is dropped at the Push.
    PMString events = CheckDynamicEvents(item);
    if (CheckPageEvent(item, 1))
        events += "OnPageLoad|";
    if (CheckPageEvent(item, 2))
        events += "OnPageClick|";

    // The order of these calls is the order of the attributes. Entries 1 to 7 of the animation
    // record feed Duration (precision 3), HideA, HideI, NPlays, Loop, Speed and Animate, and any
    // flag entry other than 0 reads True.
    Push(list, u"Animation", presetName);
    Push(list, u"Duration", WPModel::Num(at(1), 3));
    Push(list, u"HideA", TrueFalse(at(2) != 0));
    Push(list, u"HideI", TrueFalse(at(3) != 0));
    Push(list, u"NPlays", WPModel::Int(WPModel::Code(at(4))));
    Push(list, u"OpKeyFr", GetAnimationOpacityValues(item));
    Push(list, u"Loop", TrueFalse(at(5) != 0));
    Push(list, u"RotKeyFr", GetAnimationRotationValues(item));
    Push(list, u"XKeyFr", GetAnimationScaleXValues(item));
    Push(list, u"YKeyFr", GetAnimationScaleYValues(item));
    // Speed and Animate look up the entry as a whole code; a non-finite or out-of-range entry is
    // looked up as -1.
    Push(list, u"Speed", wpwords::kEasing.Find(WPModel::Code(at(6))));
    Push(list, u"Animate", wpwords::kAnimateMode.Find(WPModel::Code(at(7))));
    Push(list, u"Events", WithoutLastBar(events));
    // MotionPath returns the path in the item's inner coordinates; GetAnimationPathPointsData maps
    // it back through the item's inner-to-pasteboard matrix.
    std::vector<PMPathPoint> path = WPModel::MotionPath(*WPModel::DB(item), *o);
    Push(list, u"AniPath",
         GetAnimationPathPointsData(item, K2Vector<PMPathPoint>(path.begin(), path.end())));
}

PMString WPPagesPrinter::GetAnimationOpacityValues(const UIDRef& item) {
    return KeyFrames(item, 0);
}
PMString WPPagesPrinter::GetAnimationRotationValues(const UIDRef& item) {
    return KeyFrames(item, 1);
}
PMString WPPagesPrinter::GetAnimationScaleXValues(const UIDRef& item) {
    return KeyFrames(item, 2);
}
PMString WPPagesPrinter::GetAnimationScaleYValues(const UIDRef& item) {
    return KeyFrames(item, 3);
}

// Concatenates one vocabulary word per entry of the item's trigger list, in list order. With no
// page item or no list, the result is empty.
PMString WPPagesPrinter::CheckDynamicEvents(const UIDRef& item) {
    const Object* o = WPModel::PageItem(item);
    const RealList* triggers = o ? o->attrs.Get<RealList>(prop::kTriggerEvents) : nullptr;
    if (!triggers)
        return {};
    PMString text;
    for (double t : *triggers)
        text += wpwords::kTriggerEvent.Find(WPModel::Code(t));
    return text;
}

bool WPPagesPrinter::CheckPageEvent(const UIDRef& item, int32 trigger) {
    // The spread that holds the item times it, whichever spread the front
    // view shows.
    Database* db = WPModel::DB(item);
    // Triggers other than 1 and 2, a missing database or an unknown item all give false.
    if (!db || !db->Find(item.GetUID()) || (trigger != 1 && trigger != 2))
        return false;
    const Object* spread = db->Find(SpreadOf(*db, item.GetUID()));
    const UIDVector* timed =
        spread ? spread->attrs.Get<UIDVector>(trigger == 1 ? prop::kPageLoadItems
                                                           : prop::kPageClickItems)
               : nullptr;
    // The item counts as timed only when its UID is in the load or click list of the spread that
    // SpreadOf names for it.
    return timed && std::find(timed->begin(), timed->end(), item.GetUID()) != timed->end();
}

PMString WPPagesPrinter::GetAnimationPathPointsData(const UIDRef& item,
                                                    K2Vector<PMPathPoint> points) {
    Database* db = WPModel::DB(item);
    // The result is empty unless the item is a page item and its page has geometry.
    if (!db || !WPModel::PageItem(item))
        return {};
    UID page = PageOf(*db, item.GetUID());
    const Object* p = db->Find(page);
    if (!p || !p->geometry)
        return {};
    // The page's pasteboard bounds give the origin, and one matrix serves every point.
    PMRect pageRect = BoundsInPasteboard(*db, page);
    PMMatrix toPasteboard = InnerToPasteboard(*db, item.GetUID());
    PMString text;
    for (const PMPathPoint& point : points)
        text += GetAnimationPointData(point, toPasteboard, pageRect);
    return WithoutLastBar(text);
}

PMString WPPagesPrinter::GetAnimationPointData(const PMPathPoint& point,
                                               const PMMatrix& innerToPasteboard,
                                               const PMRect& pageRect) {
    // Each coordinate is its pasteboard position minus the page's left or top, converted to
    // millimetres and written as "x;y". For example, a point at pasteboard x 172 on a page whose
    // left is 100 yields 72 points before conversion.
    auto coordinates = [&](const PMPoint& q) {
        PMPoint p = innerToPasteboard.Transform(q);
        return WPModel::NumMM(p.X() - pageRect.Left()) + PMString(";") +
               WPModel::NumMM(p.Y() - pageRect.Top());
    };
    // Types 0 ("kCS") and 1 ("kCK") write the left handle, the anchor and the right handle. Type 2
    // ("kL") writes only the left point. Any other type writes nothing and so drops out of the
    // path text.
    switch (point.type) {
    case 0:
    case 1:
        return PMString(point.type == 0 ? "kCS;" : "kCK;") + coordinates(point.left) +
               PMString(";") + coordinates(point.anchor) + PMString(";") +
               coordinates(point.right) + PMString("|");
    case 2:
        return PMString("kL;") + coordinates(point.left) + PMString("|");
    default:
        return {};
    }
}

WPPagesPrinter::AttributeList WPPagesPrinter::GetHyperlinkAtts(const UIDRef& item) {
    AttributeList list;
    AppendHyperlinkAtts(list, item);
    return list;
}

void WPPagesPrinter::AppendHyperlinkAtts(AttributeList& list, const UIDRef& item) {
    Database* db = WPModel::DB(item);
    if (!db || !db->Find(item.GetUID()))
        return;
    const Object* link = nullptr;
    // The first root hyperlink whose source is this item is used. An item that is no link's source
    // gets no attributes.
    for (UID h : db->RootChildren(Kind::kHyperlink)) {
        const Object* o = db->Find(h);
        if (o && o->attrs.GetOr<UID>(prop::kHyperlinkSource, kInvalidUID) == item.GetUID()) {
            link = o;
            break;
        }
    }
    if (!link)
        return;
    PMString linkTo, info;
    UID destination = link->attrs.GetOr<UID>(prop::kHyperlinkDestination, kInvalidUID);
    // The destination UID is looked up in this document. When a destination document name is set,
    // it is looked up instead in the last open document with that name. No matching document, or a
    // destination without a link-to value, leaves the list untouched.
    if (destination != kInvalidUID) {
        // The destination may live in another open document.
        const Database* destDB = db;
        if (const PMString* docName =
                link->attrs.Get<PMString>(prop::kHyperlinkDestinationDocument)) {
            destDB = nullptr;
            for (IDocument* doc : Application::Get().Documents())
                if (doc && doc->GetName() == *docName)
                    destDB = doc->GetDataBase();
        }
        const Object* d = destDB ? destDB->Find(destination) : nullptr;
        if (!d || !d->attrs.Has(prop::kDestinationLinkTo))
            return;
        linkTo = d->attrs.GetOr<PMString>(prop::kDestinationLinkTo, {});
        info = d->attrs.GetOr<PMString>(prop::kDestinationInfo, {});
    } else if (const PMString* url = link->attrs.Get<PMString>(prop::kHyperlinkURL)) {
        // A URL hyperlink is its own destination.
        linkTo = *url;
    } else {
        // A link with neither a destination nor a URL adds nothing; for a URL link, HLInfo stays
        // empty.
        return;
    }
    // The three entries are added together, so the list holds all of them or none.
    Push(list, u"HLink", "True");
    Push(list, u"HLLinkTo", linkTo);
    Push(list, u"HLInfo", info);
}
