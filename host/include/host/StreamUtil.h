// Streams over files, for the plug-in's readers.
#pragma once
#include "host/IDFile.h"
#include "host/IPMStream.h"

#include <memory>

// The Mac file type and creator a stream is opened with; '????' is any.
constexpr uint32 kAnyFileType = 0x3F3F3F3F;

class StreamUtil {
public:
    // A reading stream over the file (mode 1: read only), positioned at its
    // start and able to seek; null when the file cannot be opened.
    static std::unique_ptr<IPMStream> CreateFileStreamRead(const IDFile& file, int32 mode = 1,
                                                           uint32 fileType = kAnyFileType,
                                                           uint32 creator = kAnyFileType);
};
