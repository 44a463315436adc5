#include "WPModel.h"

#include "TGeneric.h"

#include "host/model/Document.h"

PMReal WPModel::MM(PMReal points) {
    return TGeneric::ConvertPointToMM(points);
}

PMString WPModel::StrokeStyleName(const Database&, const host::model::IntPair&) {
    return {};
}

int32 WPModel::WrapIgnore(const Object&) {
    return 0;
}

const std::vector<PMString>& WPModel::MotionPresets(const Database&) {
    static const std::vector<PMString> none;
    return none;
}

std::vector<PMPathPoint> WPModel::MotionPath(const Database&, const Object&) {
    return {};
}

UID WPModel::CellStory(const Database&, UID, int32, int32) {
    return kInvalidUID;
}
