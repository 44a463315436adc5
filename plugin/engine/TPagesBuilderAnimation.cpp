// Animation of page items: a motion preset of the application with its
// settings, and the motion path from "AniPath".
#include "TGeneric.h"
#include "TPagesBuilder.h"
#include "TPagesBuilderSupport.h"
#include "host/model/Application.h"
#include "host/model/Commands.h"

using namespace host::model;
using namespace pagesbuilder;

namespace {

// One row of a name-to-code table that Lookup searches.
struct NamedCode {
    const char* name;
    int32 code;
};
const NamedCode kEasings[] = {{"None", 0}, {"EaseIn", 1}, {"EaseOut", 2}, {"EaseInOut", 3}};
const NamedCode kAnimateModes[] = {{"AnimateFrom", 0}, {"AnimateTo", 1}, {"kAnimateOffset", 2}};

// Answers the code of the first row whose name CompareWStr matches. An absent or unknown name
// answers 0, which is the "None" easing or the "AnimateFrom" mode.
template <size_t N> int32 Lookup(const NamedCode (&table)[N], const WideString& name) {
    for (const NamedCode& row : table)
        if (TGeneric::CompareWStr(name, WideString(row.name), kFalse))
            return row.code;
    return 0;
}

// Only an attribute that CompareWStr matches to "True" counts; any other value gives false.
bool IsTrue(const Element& e, const char* name) {
    return TGeneric::CompareWStr(AttrOr(e, name), W("True"), kFalse) != 0;
}

} // namespace

// Nothing is set when "Animation" is empty or PageItem refuses the item.
void TPagesBuilder::SetAnimation(const UIDRef& document, const UIDRef& item,
                                 const XMLReference& element, UID page) {
    Element e = Instantiate(element);
    WideString name = AttrOr(e, "Animation");
    if (name.empty() || !PageItem(item))
        return;
    // Index 0 of the application's list is its "None" placeholder, which
    // applies nothing.
    int32 preset = Application::FindMotionPreset(PMString(name));
    if (preset <= 0)
        return;
    // An empty "Duration" gives 1.0 and an empty "NPlays" gives one play, so "Duration" "2.5"
    // gives 2.5 seconds and no "NPlays" gives 1.
    cmd::AnimationSettings a;
    a.preset = preset;
    WideString duration = AttrOr(e, "Duration");
    a.duration = duration.empty() ? 1.0 : double(TGeneric::ToPMReal(duration));
    a.hideAfter = IsTrue(e, "HideA");
    a.hideInitially = IsTrue(e, "HideI");
    WideString plays = AttrOr(e, "NPlays");
    a.plays = plays.empty() ? 1 : TGeneric::ToInt32(plays);
    a.loop = IsTrue(e, "Loop");
    a.easing = Lookup(kEasings, AttrOr(e, "Speed"));
    a.animate = Lookup(kAnimateModes, AttrOr(e, "Animate"));
    // The motion path is in page-relative points and stays empty when "AniPath" gives none.
    K2Vector<PMPathPoint> points;
    GetAnimationPathPointList(document, page, e, &points);
    a.motionPath.assign(points.begin(), points.end());
    cmd::SetAnimation(One(item), a);
}

// Reads "AniPath" as points separated by "|", each with its fields separated by ";", and adds the
// page origin to every coordinate. Nothing is appended without a path, a point list, a database or
// a page origin.
void TPagesBuilder::GetAnimationPathPointList(UIDRef document, UID page,
                                              const InterfacePtr<IIDXMLElement>& element,
                                              K2Vector<PMPathPoint>* points) {
    WideString path = AttrOr(element, "AniPath");
    std::optional<PMPoint> origin = PageOrigin(document, page);
    if (path.empty() || !points || !ModelDB(document) || !origin)
        return;
    PMString text(path);
    K2Vector<PMString> pointTexts;
    // Without "|" the whole text is a single point.
    if (text.Contains(PMString("|")))
        pointTexts = TGeneric::SplitStringToVector(text, PMString("|"));
    else
        pointTexts.push_back(text);
    for (const PMString& pointText : pointTexts) {
        // A point without fields ends the path.
        if (!pointText.Contains(PMString(";")))
            break;
        K2Vector<PMString> fields = TGeneric::SplitStringToVector(pointText, PMString(";"));
        const PMString& kind = fields[0];
        // "kL" needs the kind and one x;y pair, which is 3 fields. "kCS" and "kCK" need the kind
        // and three pairs, which is 7 fields.
        size_t needed = kind == PMString("kL")                                 ? 3
                        : (kind == PMString("kCS") || kind == PMString("kCK")) ? 7
                                                                               : 0;
        // An unknown kind, or too few coordinates for its kind: no point.
        if (needed == 0 || fields.size() < needed)
            continue;
        // Fields i and i+1 become x and y, converted by mmFlag and made finite. For example,
        // "kL;10;20" with mmFlag clear and origin (100, 50) gives (110, 70).
        auto at = [&](size_t i) {
            return PMPoint(Finite(TGeneric::ConvertMMToPoint(mmFlag, WideString(fields[i]))) +
                               origin->X(),
                           Finite(TGeneric::ConvertMMToPoint(mmFlag, WideString(fields[i + 1]))) +
                               origin->Y());
        };
        // A curve point takes the pairs at fields 1, 3 and 5, with a last argument of 0 for "kCS"
        // and 1 for "kCK".
        if (needed == 3)
            points->push_back(PMPathPoint(at(1), PMPathPoint::kLine));
        else
            points->push_back(PMPathPoint(at(1), at(3), at(5), kind == PMString("kCS") ? 0 : 1));
    }
}
