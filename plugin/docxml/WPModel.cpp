#include "WPModel.h"

#include "TGeneric.h"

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

UID WPModel::CellStory(const Database& db, UID table, int32 row, int32 column) {
    return host::model::cmd::CellStory(db, table, row, column);
}
