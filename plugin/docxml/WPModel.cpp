#include "WPModel.h"

#include "TGeneric.h"

#include "host/model/Application.h"
#include "host/model/Commands.h"
#include "host/model/Document.h"

PMReal WPModel::MM(PMReal points) {
    return TGeneric::ConvertPointToMM(points);
}

PMString WPModel::StrokeStyleName(const Database& db, const host::model::IntPair& type) {
    for (const host::model::StrokeStyle& s : host::model::StrokeStyles(db))
        if (s.id == type)
            return PMString(s.name);
    return {};
}

int32 WPModel::WrapIgnore(const Object& item) {
    return item.attrs.GetOr<bool>(host::model::prop::kTextWrapIgnore, false) ? 1 : 0;
}

const std::vector<PMString>& WPModel::MotionPresets(const Database&) {
    // The application's list serves every document.
    return host::model::Application::MotionPresets();
}

std::vector<PMPathPoint> WPModel::MotionPath(const Database& db, const Object& item) {
    // The model keeps the path on the pasteboard; the writer wants it in the
    // item's own coordinates, as it does every other path.
    host::model::cmd::AnimationSettings a = host::model::cmd::GetAnimation(item);
    PMMatrix toInner = host::model::InnerToPasteboard(db, item.uid).Inverse();
    for (PMPathPoint& p : a.motionPath)
        p = PMPathPoint(toInner.Transform(p.left), toInner.Transform(p.anchor),
                        toInner.Transform(p.right), p.type);
    return a.motionPath;
}

UID WPModel::CellStory(const Database& db, UID table, int32 row, int32 column) {
    return host::model::cmd::CellStory(db, table, row, column);
}
