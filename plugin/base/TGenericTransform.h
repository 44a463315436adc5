// The page-item, layer and script operations of the shared helper: rotating,
// scaling, skewing and resizing page items about a reference point, the new
// document's default layers, and running a script file. Kept apart from the
// text and number helpers of TGeneric, which forwards to these.
//
// Reference points are pasteboard coordinates. Rotation and skew turn by the
// negated angle, as the host's transform utility is asked to.
#pragma once
#include "host/IDFile.h"
#include "host/PMMatrix.h"
#include "host/PMString.h"
#include "host/UID.h"

class TGenericTransform {
public:
    static void Rotate(const UIDRef& item, const PMPoint& reference, PMReal angle);
    static void Rotate(const UIDRef& item, const PMPoint& reference, PMReal angle,
                       const Transform::CoordinateSpace& space);
    static void Scale(const UIDRef& item, const PMPoint& reference, PMReal horizontal,
                      PMReal vertical);
    static void Skew(const UIDRef& item, const PMPoint& reference, PMReal angle);
    static void Resize(const UIDRef& item, const PMPoint& reference, PMReal width, PMReal height);

    // "Default" and then "Notes", visible and unlocked; existing ones stay.
    static void CreateDefaultLayers(const UIDRef& document);

    // Runs a script file through the host's script runner. Only a file that
    // resolves, after symbolic links, inside the local cache folder (the
    // session value "ProjectFolder") or the folder of the running job is run;
    // any other gets "Script failed to run." without running. A missing file
    // gives "No script to execute".
    static bool16 RunScript(const IDFile& script, PMString* message);
    // The folder of the publishing job being run (empty: none).
    static void SetJobFolder(const IDFile& folder);
};
