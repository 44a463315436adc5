// The verbs over the application's documents: what is open (pages, page
// items, their labels, locks and opacity, text variables), opening and
// closing documents, selecting page items on the layout or a place in a text
// frame's story, typing into the selected frame, and listing files below the
// data folder.
#include "Script.h"
#include "host/Host.h"
#include "host/model/Application.h"
#include "host/model/Commands.h"
#include "host/model/Document.h"

#include <algorithm>
#include <filesystem>
#include <fnmatch.h>
#include <iomanip>
#include <ostream>
#include <sstream>

namespace hostsim {

namespace {

using namespace host::model;
namespace fs = std::filesystem;

std::string Utf8(const std::u32string& s) {
    PMString p;
    p.SetWString(std::wstring(s.begin(), s.end()));
    return p.GetUTF8String();
}

std::string KindOf(const Database& db, const Object& o) {
    if (o.kind == Kind::kSpline)
        switch (GetFrameType(db, o.uid)) {
        case FrameType::kText:
            return "text frame";
        case FrameType::kGraphicWithContent:
            return "image frame";
        case FrameType::kEmptyGraphic:
            return "empty frame";
        default:
            return "shape";
        }
    return KindName(o.kind);
}

void PrintLabels(std::ostream& out, const Object& o) {
    for (const auto& [key, value] : o.labels)
        if (!value.IsEmpty())
            out << " " << key.GetUTF8String() << "=" << value.GetUTF8String();
}

// A story's text as shown: paragraph ends as "/", the closing one left out,
// and each variable instance as "[var NAME]".
std::string StoryText(const Database& db, const StoryData& story) {
    std::u32string text;
    const std::u32string& raw = story.text;
    size_t n = raw.size();
    if (n > 0 && raw.back() == U'\r')
        --n;
    for (size_t i = 0; i < n; ++i) {
        auto owned = story.ownedItems.find(static_cast<int32>(i));
        const Object* inst = owned != story.ownedItems.end() ? db.Find(owned->second) : nullptr;
        if (raw[i] == host::model::textchar::kVariableAnchor && inst &&
            inst->kind == Kind::kVariableInstance) {
            std::string name = "[var " + inst->name.GetUTF8String() + "]";
            text.append(name.begin(), name.end());
        } else {
            text += raw[i] == U'\r' ? U'/' : raw[i];
        }
    }
    return Utf8(text);
}

// The document's text variables, by name, with their text.
void PrintVariables(std::ostream& out, const Database& db) {
    for (UID c : db.Root().children)
        if (const Object* v = db.Find(c); v && v->kind == Kind::kTextVariable) {
            const PMString* text = v->attrs.Get<PMString>(prop::kVariableText);
            out << "    variable \"" << v->name.GetUTF8String() << "\" text \""
                << (text ? text->GetUTF8String() : std::string()) << "\"\n";
        }
}

// origin: the page's top left on the pasteboard, when bounds are asked for.
void PrintItem(std::ostream& out, const Database& db, UID uid, int depth,
               const PMPoint* origin = nullptr) {
    const Object* o = db.Find(uid);
    if (!o || depth > 32)
        return;
    out << std::string(static_cast<size_t>(depth) * 2, ' ') << KindOf(db, *o);
    if (!o->name.IsEmpty())
        out << " \"" << o->name.GetUTF8String() << "\"";
    if (origin) {
        PMRect r = BoundsInPasteboard(db, uid);
        std::ostringstream place;
        place << " at " << r.Left() - origin->X() << "," << r.Top() - origin->Y() << " size "
              << r.Width() << "x" << r.Height();
        out << place.str();
    }
    PrintLabels(out, *o);
    if (o->attrs.GetOr<bool>(prop::kInsertLock, false))
        out << " [insert-locked]";
    if (o->attrs.GetOr<bool>(prop::kLocked, false))
        out << " [locked]";
    if (const double* opacity = o->attrs.Get<double>(prop::kOpacity))
        if (*opacity != 100.0) {
            // Formatted apart: other verbs leave their precision on the stream.
            std::ostringstream number;
            number << *opacity;
            out << " opacity " << number.str() << "%";
        }
    UID story = o->kind == Kind::kSpline ? StoryOf(db, uid) : kInvalidUID;
    if (const Object* s = story != kInvalidUID ? db.Find(story) : nullptr)
        if (s->story)
            out << " text \"" << StoryText(db, *s->story) << "\"";
    out << "\n";
    if (o->kind == Kind::kGroup)
        for (UID c : o->children)
            PrintItem(out, db, c, depth + 1, origin);
}

// documents [bounds]: with bounds, each item's place on its page and size.
std::string PrintDocuments(Context& ctx, const std::vector<std::string>& args) {
    if (!args.empty() && args[0] != "bounds")
        return "documents wants nothing or \"bounds\"";
    const bool bounds = !args.empty();
    auto& app = Application::Get();
    auto docs = app.Documents();
    ctx.out << "documents:" << (docs.empty() ? " none" : "") << "\n";
    for (IDocument* doc : docs) {
        const Database& db = *doc->GetDataBase();
        ctx.out << "  document \"" << doc->GetName().GetUTF8String() << "\"";
        PrintLabels(ctx.out, db.Root());
        if (doc == app.FrontDocument())
            ctx.out << " [front]";
        ctx.out << "\n";
        PrintVariables(ctx.out, db);
        for (UID page : Pages(db)) {
            ctx.out << "    page " << PageNumber(db, page);
            PrintLabels(ctx.out, *db.Find(page));
            if (app.CurrentPage(doc) == page)
                ctx.out << " [current]";
            ctx.out << "\n";
            PMPoint origin = BoundsInPasteboard(db, page).LeftTop();
            for (UID item : ItemsOnPage(db, page))
                PrintItem(ctx.out, db, item, 3, bounds ? &origin : nullptr);
        }
    }
    for (Book* book : app.Books())
        ctx.out << "  book \"" << book->file.Path().filename().string() << "\"\n";
    return {};
}

fs::path UnderData(const std::string& path) {
    fs::path p(path);
    return p.is_absolute() ? p : host::Host::Get().GetSettings().dataDir / p;
}

// The first file below the data folder whose relative path matches the
// pattern ("*" and "?" as the shell has them); the path itself when none does.
fs::path FirstMatch(const std::string& pattern) {
    fs::path root = host::Host::Get().GetSettings().dataDir;
    if (pattern.find_first_of("*?") == std::string::npos || fs::path(pattern).is_absolute())
        return UnderData(pattern);
    std::vector<std::string> matches;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        std::string relative = fs::relative(it->path(), root).string();
        if (fnmatch(pattern.c_str(), relative.c_str(), FNM_PATHNAME) == 0)
            matches.push_back(relative);
    }
    std::sort(matches.begin(), matches.end());
    return matches.empty() ? UnderData(pattern) : root / matches.front();
}

std::string OpenDocumentVerb(Context& ctx, const std::vector<std::string>& args) {
    fs::path file = FirstMatch(args[0]);
    IDocument* doc = Application::Get().OpenDocument(IDFile(file));
    if (!doc)
        return "cannot open " + file.string();
    ctx.out << "opened \"" << doc->GetName().GetUTF8String() << "\"\n";
    return {};
}

// A new untitled document of one page, as File > New makes it.
std::string NewDocumentVerb(Context& ctx, const std::vector<std::string>&) {
    IDocument* doc = Application::Get().NewDocument();
    if (!doc)
        return "cannot make a document";
    ctx.out << "new document \"" << doc->GetName().GetUTF8String() << "\"\n";
    return {};
}

std::string CloseDocumentVerb(Context&, const std::vector<std::string>& args) {
    auto& app = Application::Get();
    for (IDocument* doc : app.Documents())
        if (doc->GetName().GetUTF8String() == args[0])
            return app.CloseDocument(doc) == kSuccess ? std::string() : "cannot close " + args[0];
    return "no open document \"" + args[0] + "\"";
}

void Collect(const Database& db, UID uid, std::vector<UID>& out) {
    const Object* o = db.Find(uid);
    if (!o)
        return;
    out.push_back(uid);
    if (o->kind == Kind::kGroup)
        for (UID c : o->children)
            Collect(db, c, out);
}

// The page items of the document (groups' members too), in page order, whose
// label KEY is VALUE, or whose name is VALUE for "name=VALUE"; none for an
// argument without "=".
std::vector<UID> ItemsLabelled(const Database& db, const std::string& keyValue) {
    std::vector<UID> out;
    auto eq = keyValue.find('=');
    if (eq == std::string::npos)
        return out;
    const std::string key = keyValue.substr(0, eq), value = keyValue.substr(eq + 1);
    std::vector<UID> all;
    for (UID spread : Spreads(db))
        for (UID item : ItemsOnSpread(db, spread))
            Collect(db, item, all);
    for (UID uid : all) {
        const Object* o = db.Find(uid);
        PMString got = key == "name" ? o->name : o->GetLabel(PMString(key));
        if (got.GetUTF8String() == value)
            out.push_back(uid);
    }
    return out;
}

// KEY=VALUE: the page items of the front document whose label KEY is VALUE
// ("name=VALUE": whose name is VALUE), selected on the layout in page order.
std::string SelectItemsVerb(Context& ctx, const std::vector<std::string>& args) {
    if (args[0].find('=') == std::string::npos)
        return "select-items wants KEY=VALUE";
    auto& app = Application::Get();
    IDocument* doc = app.FrontDocument();
    if (!doc)
        return "no front document";
    UIDList selection(doc->GetDataBase());
    for (UID uid : ItemsLabelled(*doc->GetDataBase(), args[0]))
        selection.Append(uid);
    if (selection.IsEmpty())
        return "no page item with " + args[0];
    app.SelectItems(selection);
    ctx.out << "selected " << selection.Length() << " page item"
            << (selection.Length() == 1 ? "" : "s") << "\n";
    return {};
}

// Replaces the text of the selected text frame's story, as typed.
std::string EditTextVerb(Context&, const std::vector<std::string>& args) {
    auto& app = Application::Get();
    IDocument* doc = app.FrontDocument();
    if (!doc)
        return "no front document";
    Database& db = *doc->GetDataBase();
    for (UID uid : app.LayoutSelection()) {
        UID story = StoryOf(db, uid);
        const Object* s = story != kInvalidUID ? db.Find(story) : nullptr;
        if (!s || !s->story)
            continue;
        int32 length = static_cast<int32>(s->story->text.size()) - 1;
        if (length > 0 && cmd::DeleteText(db, story, 0, length) != kSuccess)
            return "the story refused the edit";
        PMString text(args[0]);
        text.SetTranslatable(kFalse);
        return cmd::InsertText(db, story, 0, text) == kSuccess ? std::string()
                                                               : "the story refused the text";
    }
    return "no text frame selected";
}

// KEY=VALUE [POSITION [LENGTH]]: an insertion point (or a range) in the
// story of the front document's text frame whose label KEY is VALUE
// ("name=VALUE": whose name is VALUE); without a position, at the text's end.
std::string SelectTextVerb(Context& ctx, const std::vector<std::string>& args) {
    if (args[0].find('=') == std::string::npos)
        return "select-text wants KEY=VALUE";
    auto& app = Application::Get();
    IDocument* doc = app.FrontDocument();
    if (!doc)
        return "no front document";
    const Database& db = *doc->GetDataBase();
    for (UID uid : ItemsLabelled(db, args[0])) {
        UID story = StoryOf(db, uid);
        const Object* s = story != kInvalidUID ? db.Find(story) : nullptr;
        if (!s || !s->story)
            continue;
        int32 end = static_cast<int32>(s->story->text.size()) - 1;
        int32 position = end, length = 0;
        try {
            if (args.size() > 1)
                position = std::stoi(args[1]);
            if (args.size() > 2)
                length = std::stoi(args[2]);
        } catch (const std::exception&) {
            return "select-text wants numbers for POSITION and LENGTH";
        }
        if (!app.SetTextSelection(story, position, length))
            return "no such place in the story (0 to " + std::to_string(end) + ")";
        ctx.out << "text selected at " << position;
        if (length > 0)
            ctx.out << ", " << length << " characters";
        ctx.out << "\n";
        return {};
    }
    return "no text frame with " + args[0];
}

// The files below a folder of the data folder, with their sizes.
std::string FilesVerb(Context& ctx, const std::vector<std::string>& args) {
    fs::path root = host::Host::Get().GetSettings().dataDir;
    fs::path dir = root / (args.empty() ? "" : args[0]);
    std::error_code ec;
    if (!fs::is_directory(dir, ec))
        return "no folder " + dir.string();
    std::vector<std::pair<std::string, uintmax_t>> files;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::end(it);
         it.increment(ec))
        if (it->is_regular_file(ec))
            files.push_back({fs::relative(it->path(), dir).string(), it->file_size(ec)});
    std::sort(files.begin(), files.end());
    ctx.out << "files in " << (args.empty() ? "." : args[0]) << ":"
            << (files.empty() ? " none" : "") << "\n";
    for (auto& [name, size] : files)
        ctx.out << "  " << name << " (" << size << " bytes)\n";
    return {};
}

VerbRegistrar documents({"documents", "[bounds]", 0, 1, PrintDocuments});
VerbRegistrar openDocument({"open-document", "PATH-OR-PATTERN", 1, 1, OpenDocumentVerb});
VerbRegistrar newDocument({"new-document", "", 0, 0, NewDocumentVerb});
VerbRegistrar closeDocument({"close-document", "NAME", 1, 1, CloseDocumentVerb});
VerbRegistrar selectItems({"select-items", "KEY=VALUE", 1, 1, SelectItemsVerb});
VerbRegistrar selectText({"select-text", "KEY=VALUE [POSITION [LENGTH]]", 1, 3, SelectTextVerb});
VerbRegistrar editText({"edit-text", "TEXT", 1, 1, EditTextVerb});
VerbRegistrar files({"files", "[DIR]", 0, 1, FilesVerb});

} // namespace

} // namespace hostsim
