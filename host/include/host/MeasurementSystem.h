// The session's units of measure. The host works in points; each unit
// converts between points and its own values (1 in = 72 pt).
#pragma once
#include "host/PMReal.h"
#include "host/PMString.h"
#include "host/Types.h"

#include <vector>

// Class IDs of the host's units of measure.
enum HostUnitClassID : ClassID {
    kPointsBoss = 0x310,
    kInchesBoss = 0x311,
    kMillimetersBoss = 0x312,
    kCentimetersBoss = 0x313,
    kPicasBoss = 0x314,
};

class UnitOfMeasure {
public:
    UnitOfMeasure(ClassID unitClass, PMString name, double unitsPerInch)
        : fClass(unitClass), fName(std::move(name)), fUnitsPerInch(unitsPerInch) {}
    ClassID GetClass() const { return fClass; }
    const PMString& GetName() const { return fName; }
    // Multiplying before dividing keeps whole relations exact: 72 pt is 25.4 mm.
    PMReal PointsToUnits(PMReal points) const { return points.Value() * fUnitsPerInch / 72.0; }
    PMReal UnitsToPoints(PMReal units) const { return units.Value() * 72.0 / fUnitsPerInch; }

private:
    ClassID fClass;
    PMString fName;
    double fUnitsPerInch;
};

class MeasurementSystem {
public:
    MeasurementSystem();
    int32 GetNumberOfUnits() const { return static_cast<int32>(fUnits.size()); }
    // Index of the unit of that class, -1 when the system has none.
    int32 Location(ClassID unitClass) const;
    // Null for an index out of range.
    const UnitOfMeasure* GetUnitOfMeasure(int32 index) const;
    // Adds a unit, replacing one of the same class.
    void AddUnit(const UnitOfMeasure& unit);
    bool16 RemoveUnit(ClassID unitClass);
    // Points, inches, millimetres, centimetres and picas.
    void ResetToDefaults();

private:
    std::vector<UnitOfMeasure> fUnits;
};

namespace host {
// The running session's measurement system; null while no session runs.
MeasurementSystem* GetSessionMeasurementSystem();
} // namespace host
