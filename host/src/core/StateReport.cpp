/*
 * Keeps one process-wide report pointer, null until set; the last set value is returned.
 */
#include "host/StateReport.h"

namespace {
const IStateReport* gSessionReport = nullptr;
} // namespace

namespace host {

void SetSessionReport(const IStateReport* report) {
    gSessionReport = report;
}

const IStateReport* GetSessionReport() {
    return gSessionReport;
}

} // namespace host
