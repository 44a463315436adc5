/*
 * Keeps an ordered list of units of measure with at most one unit per class, starting from five
 * defaults. Units are found by class or by index, and the session reaches one shared system
 * through GetSessionMeasurementSystem.
 */
#include "host/MeasurementSystem.h"

#include "host/Session.h"

MeasurementSystem::MeasurementSystem() {
    ResetToDefaults();
}

int32 MeasurementSystem::Location(ClassID unitClass) const {
    for (size_t i = 0; i < fUnits.size(); ++i)
        if (fUnits[i].GetClass() == unitClass)
            return static_cast<int32>(i);
    return -1;
}

const UnitOfMeasure* MeasurementSystem::GetUnitOfMeasure(int32 index) const {
    if (index < 0 || index >= GetNumberOfUnits())
        return nullptr;
    return &fUnits[static_cast<size_t>(index)];
}

// A class already present is replaced in place and keeps its index.
void MeasurementSystem::AddUnit(const UnitOfMeasure& unit) {
    int32 at = Location(unit.GetClass());
    if (at >= 0)
        fUnits[static_cast<size_t>(at)] = unit;
    else
        fUnits.push_back(unit);
}

// Units after the removed one move down one index.
bool16 MeasurementSystem::RemoveUnit(ClassID unitClass) {
    int32 at = Location(unitClass);
    if (at < 0)
        return kFalse;
    fUnits.erase(fUnits.begin() + at);
    return kTrue;
}

void MeasurementSystem::ResetToDefaults() {
    fUnits = {
        UnitOfMeasure(kPointsBoss, PMString("Points"), 72.0),
        UnitOfMeasure(kInchesBoss, PMString("Inches"), 1.0),
        UnitOfMeasure(kMillimetersBoss, PMString("Millimeters"), 25.4),
        UnitOfMeasure(kCentimetersBoss, PMString("Centimeters"), 2.54),
        UnitOfMeasure(kPicasBoss, PMString("Picas"), 6.0),
    };
}

namespace host {
MeasurementSystem* GetSessionMeasurementSystem() {
    // One host per process, so one measurement system; it is reached only
    // while a session runs.
    static MeasurementSystem system;
    // The static outlives sessions, and nothing here resets it when a session ends.
    return GetExecutionContextSession() ? &system : nullptr;
}
} // namespace host
