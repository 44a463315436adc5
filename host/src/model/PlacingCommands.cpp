// Commands of placed files and their links: importing a file as content,
// putting content into a frame, removing links. Image sizes come from the
// file's own header.
#include "CommandSupport.h"

#include <array>
#include <filesystem>
#include <fstream>

namespace host::model {

namespace {

// Folds the first n bytes at p into one value, most significant byte first. For example, the bytes
// 0x01 0x02 give 0x0102, which is 258. Callers pass an n of 2 or 4.
uint32 BigEndian(const unsigned char* p, int n) {
    uint32 v = 0;
    for (int i = 0; i < n; ++i)
        v = (v << 8) | p[i];
    return v;
}

// Reads the first 24 bytes: the 8-byte signature, the first chunk's type at offset 12, then width
// at 16 and height at 20. It fails on a short read, a different signature, a first chunk other
// than IHDR, or a zero dimension. The stream is left past those bytes, so a caller must rewind
// before trying another format.
bool PngSize(std::istream& in, double& w, double& h) {
    std::array<unsigned char, 24> b{};
    if (!in.read(reinterpret_cast<char*>(b.data()), b.size()))
        return false;
    static const unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!std::equal(std::begin(kSignature), std::end(kSignature), b.begin()) ||
        std::string(reinterpret_cast<char*>(&b[12]), 4) != "IHDR")
        return false;
    w = BigEndian(&b[16], 4);
    h = BigEndian(&b[20], 4);
    return w > 0 && h > 0;
}

// Requires the stream to start with 0xFF 0xD8, then steps from segment to segment until it reaches
// a start-of-frame header.
bool JpegSize(std::istream& in, double& w, double& h) {
    unsigned char b[4];
    if (!in.read(reinterpret_cast<char*>(b), 2) || b[0] != 0xFF || b[1] != 0xD8)
        return false;
    // Walk the marker segments to the first start-of-frame; bounded by the file.
    for (int guard = 0; guard < 10000; ++guard) {
        // Every marker is 0xFF followed by a code byte, so any other byte at a segment boundary
        // ends the walk with failure.
        if (!in.read(reinterpret_cast<char*>(b), 2) || b[0] != 0xFF)
            return false;
        unsigned char marker = b[1];
        // A repeated 0xFF is fill. Stepping back one byte makes that 0xFF the start of the next
        // marker read.
        if (marker == 0xFF) {
            in.seekg(-1, std::ios::cur);
            continue;
        }
        // Start of image, the restart markers 0xD0 to 0xD7, and 0x01 carry no length field, so the
        // walk goes straight on to the next marker.
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01)
            continue;
        if (!in.read(reinterpret_cast<char*>(b), 2))
            return false;
        // The length counts its own two bytes, which makes 2 the smallest legal value. For
        // example, a length of 16 means 14 payload bytes, which the seek below skips.
        uint32 length = BigEndian(b, 2);
        if (length < 2)
            return false;
        // 0xC4, 0xC8 and 0xCC fall inside the 0xC0 to 0xCF range but are not frame headers.
        bool sof =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (sof) {
            unsigned char f[5];
            // The payload starts with precision (1 byte), height (2) and width (2), so the length
            // must be at least 2 + 5 = 7.
            if (length < 7 || !in.read(reinterpret_cast<char*>(f), 5))
                return false;
            h = BigEndian(&f[1], 2);
            w = BigEndian(&f[3], 2);
            return w > 0 && h > 0;
        }
        // The two length bytes are already consumed, so only length minus 2 remains to skip.
        in.seekg(length - 2, std::ios::cur);
    }
    // Reached only after 10000 segments without a frame header.
    return false;
}

} // namespace

// Tries PNG first, then JPEG from the start of the same file. Returns false if the file cannot be
// opened or neither header yields positive dimensions.
bool ImageSizeOf(const IDFile& file, double& width, double& height) {
    std::ifstream in(file.Path(), std::ios::binary);
    if (!in)
        return false;
    // 72 pixels per inch: a pixel is a point.
    if (PngSize(in, width, height))
        return true;
    // A failed PNG read leaves error bits set on the stream. Clearing them lets the seek and the
    // JPEG reads work.
    in.clear();
    in.seekg(0);
    return JpegSize(in, width, height);
}

namespace cmd {

// Prefixes the path as given, so LinkedObjects only matches objects whose stored URI has exactly
// the same spelling.
PMString LinkURI(const IDFile& file) {
    return PMString("file://" + file.Path().string());
}

// LinkCandidates is only a prefilter. Each candidate is looked up and its kLinkURI compared with
// this file's URI, so candidates that are gone or that link elsewhere are skipped. Results keep
// the candidates' order.
UIDList LinkedObjects(Database& db, const IDFile& file) {
    UIDList out(&db);
    PMString uri = LinkURI(file);
    // Only the objects that may carry a link, not the whole document: placing
    // many files then stays linear.
    for (UID u : db.LinkCandidates(uri)) {
        const Object* o = db.Find(u);
        if (const PMString* link = o ? o->attrs.Get<PMString>(prop::kLinkURI) : nullptr;
            link && *link == uri)
            out.Append(u);
    }
    return out;
}

// Fails on an empty list or one without a database. Otherwise, in one command, it strips both the
// URI and the state attribute from each object that still resolves.
ErrorCode RemoveLinks(const UIDList& objects) {
    Database* db = DBOf(objects);
    if (!db || objects.IsEmpty())
        return kFailure;
    return RunCommand(kRemoveLinksCmdBoss, objects, [&] {
        for (UID u : objects)
            if (Object* o = db->Find(u)) {
                o->attrs.Remove(prop::kLinkURI);
                o->attrs.Remove(prop::kLinkState);
            }
        return kSuccess;
    });
}

// Fails unless the path is a regular file; a filesystem error also counts as failure. It then
// creates an unparented image, sizes it from the header when readable, tags it with the URI and a
// normal link state, registers the link through NoteLink, and reports the new UID through out.
UID ImportResource(Database& db, const IDFile& file) {
    return RunCreating(kImportResourceCmdBoss, db, [&](UID& out) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file.Path(), ec))
            return kFailure;
        Object& image = db.Create(Kind::kImage, kInvalidUID);
        double w = 0, h = 0;
        // If the header can't be read, the bounds stay as Create made them. PlaceContentIntoFrame
        // later gives content that has no positive size the frame's size.
        if (ImageSizeOf(file, w, h))
            image.geometry->bounds = PMRect(0, 0, w, h);
        image.attrs.Set(prop::kLinkURI, LinkURI(file));
        image.attrs.Set(prop::kLinkState, static_cast<int32>(LinkState::kNormal));
        db.NoteLink(image.uid, LinkURI(file));
        out = image.uid;
        return kSuccess;
    });
}

// Accepts only a spline frame without text columns and an image that has no parent, such as one
// just made by ImportResource. Any content the frame already holds is deleted before the image is
// attached at child index 0.
ErrorCode PlaceContentIntoFrame(Database& db, UID frame, UID content) {
    Object* f = db.Find(frame);
    Object* c = db.Find(content);
    if (!f || f->kind != Kind::kSpline || TextColumnsOf(db, frame) != kInvalidUID || !c ||
        c->kind != Kind::kImage || c->parent != kInvalidUID)
        return kFailure;
    return RunCommand(kPlaceFileCmdBoss, One(db, frame), [&] {
        if (UID old = ContentOf(db, frame); old != kInvalidUID)
            db.Delete(old);
        db.Attach(content, frame, 0);
        PMRect fb = Bounds(db, frame);
        // Content without a usable size takes the frame's size: a 200 by 150 frame gives it bounds
        // of 0,0,200,150.
        if (c->geometry->bounds.Width() <= 0 || c->geometry->bounds.Height() <= 0)
            c->geometry->bounds = PMRect(0, 0, fb.Width(), fb.Height());
        // Places the content at the frame's top-left. For example, frame bounds with a top-left of
        // 100,50 give a translation of 100,50, and the image keeps its own size.
        c->geometry->toParent = PMMatrix(1, 0, 0, 1, fb.Left(), fb.Top());
        f->attrs.Set(prop::kFrameType, static_cast<int32>(FrameType::kGraphicWithContent));
        return kSuccess;
    });
}

} // namespace cmd

} // namespace host::model
