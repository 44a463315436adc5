/*
 * Looks for a cached picture by trying each picture extension in order and returning the first
 * regular file found. The error_code overload makes a file-system error count as not found rather
 * than throwing.
 */
#include "IVWidgetHelper.h"

#include <filesystem>

PMString IVWidgetHelper::CheckIfFileExtists(const PMString& pathWithoutExtension) {
    // Without this check the candidates would be bare extensions such as ".jpg", looked up
    // relative to the working directory.
    if (pathWithoutExtension.IsEmpty())
        return PMString();
    for (const char* extension : kPictureExtensions) {
        PMString candidate = pathWithoutExtension;
        candidate.Append(extension);
        std::error_code ec;
        if (std::filesystem::is_regular_file(candidate.GetUTF8String(), ec)) {
            candidate.SetTranslatable(kFalse);
            return candidate;
        }
    }
    return PMString();
}
