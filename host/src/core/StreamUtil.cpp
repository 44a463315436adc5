#include "host/StreamUtil.h"

#include <cstdio>

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

class FileStreamRead : public IPMStream {
public:
    // The stream's own buffer spares the C library's allocation and its size
    // query on the first read: most files are opened for a few bytes.
    explicit FileStreamRead(std::FILE* f) : fFile(f) {
        std::setvbuf(fFile.get(), fBuffer, _IOFBF, sizeof fBuffer);
    }
    bool16 IsReading() const override { return kTrue; }
    size_t XferByte(uint8* buffer, size_t n) override {
        size_t got = std::fread(buffer, 1, n, fFile.get());
        if (got < n)
            fGood = false;
        return got;
    }
    bool16 GetStreamState() const override { return fGood; }
    bool16 Seek(int64 offset, int32 from) override {
        int whence = from == kSeekFromStart     ? SEEK_SET
                     : from == kSeekFromCurrent ? SEEK_CUR
                     : from == kSeekFromEnd     ? SEEK_END
                                                : -1;
        if (whence < 0 || std::fseek(fFile.get(), static_cast<long>(offset), whence) != 0)
            return kFalse;
        fGood = true;
        return kTrue;
    }

private:
    char fBuffer[4096]; // declared first: it outlives the FILE that uses it
    std::unique_ptr<std::FILE, FileCloser> fFile;
    bool16 fGood = kTrue;
};

} // namespace

std::unique_ptr<IPMStream> StreamUtil::CreateFileStreamRead(const IDFile& file, int32 mode, uint32,
                                                            uint32) {
    if (mode != 1 || file.IsEmpty())
        return nullptr;
    std::FILE* f = std::fopen(file.Path().c_str(), "rb");
    if (!f)
        return nullptr;
    return std::make_unique<FileStreamRead>(f);
}
