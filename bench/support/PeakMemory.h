// The process's peak resident memory, started afresh before each run that
// is measured, so that a benchmark can report the run's own peak.
#pragma once

#include <malloc.h>

#include <fstream>
#include <string>

// The peak resident memory in MB since the last ResetPeakMemory.
inline double PeakMemoryMB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024; // kB
    return 0;
}

// Hands freed memory back to the system and starts the peak afresh, so that
// the next peak is the next run's own.
inline void ResetPeakMemory() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}
