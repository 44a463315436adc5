/*
 * Helpers the loads share: reading the session's resolution choice, finding the downloaded file
 * and its folder, checking a rendering against the job limits, and ending a load with at most one
 * alert. HoldsTag walks an XML element tree recursively, down to a bounded depth.
 */
#include "MTLoadSupport.h"

#include "ProjectTVServer.h"
#include "TJobLimits.h"
#include "host/Alert.h"
#include "host/FileUtils.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

int16 MTLoadSupport::UseHighRes() {
    return ProjectTVServer::SessionValue("UseHighRes").Compare(kFalse, PMString("true")) == 0
               ? kTrue
               : kFalse;
}

bool MTLoadSupport::WithinLimits(const IDFile& rendering) {
    std::error_code ec;
    std::uintmax_t size = std::filesystem::file_size(rendering.Path(), ec);
    // The size is checked first, so a file over the size limit is never read into memory.
    const char* refusal = ec ? nullptr : TJobLimits::SizeRefusal(size);
    if (!ec && !refusal) {
        std::ifstream in(rendering.Path(), std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Only a file that passes the size check is read whole, and its text goes to the content
        // check.
        refusal = TJobLimits::Refusal(text);
    }
    return refusal == nullptr;
}

bool16 MTLoadSupport::Finish(MTLoadOutcome outcome, MTLoadOutcome* ended) {
    switch (outcome) {
    case MTLoadOutcome::kLoaded:
    case MTLoadOutcome::kNoDocument:
        break;
    case MTLoadOutcome::kNotLoaded:
    // A load that built nothing and one that built only part of the item get the same message.
    case MTLoadOutcome::kPartlyLoaded:
        CAlert::WarningAlert(PMString("0x149700kMTLoadFailedStringKey"));
        break;
    case MTLoadOutcome::kTooLarge:
        CAlert::WarningAlert(PMString("0x149700kRenderingTooLargeStringKey"));
        break;
    case MTLoadOutcome::kNothingToLoad:
        CAlert::WarningAlert(PMString("0x149700kNothingToLoadStringKey"));
        break;
    }
    // The outcome pointer is optional; a null one only skips handing the outcome back.
    if (ended)
        *ended = outcome;
    return outcome == MTLoadOutcome::kLoaded ? kTrue : kFalse;
}

bool MTLoadSupport::DownloadedFile(const PMString& path, IDFile& file) {
    if (path.IsEmpty())
        return false;
    file = FileUtils::PMStringToSysFile(path);
    return FileUtils::DoesFileExist(file);
}

PMString MTLoadSupport::FolderOf(const IDFile& file) {
    PMString folder(file.Path().parent_path().string());
    folder.SetTranslatable(kFalse);
    return folder;
}

WideString MTLoadSupport::TagOf(const XMLReference& element) {
    InterfacePtr<IIDXMLElement> e(element.Instantiate());
    return e ? e->GetTagString() : WideString();
}

bool MTLoadSupport::HoldsTag(const XMLReference& element, const WideString& tag, int32 depth) {
    InterfacePtr<IIDXMLElement> e(element.Instantiate());
    if (!e)
        return false;
    if (e->GetTagString() == tag)
        return true;
    // The depth counts levels below the element: 0 checks the element alone, and 1 checks it and
    // its direct children.
    if (depth <= 0)
        return false;
    for (int32 i = 0, n = e->GetChildCount(); i < n; ++i)
        if (HoldsTag(e->GetNthChild(i), tag, depth - 1))
            return true;
    return false;
}
