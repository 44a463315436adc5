/*
 * Keeps the verb table that VerbRegistrar objects fill during static initialisation, splits script
 * lines into words and runs a script one line at a time. Each line's first word is looked up, the
 * remaining word count is checked against the verb's bounds, and the handler runs; the first
 * error, tagged with script name and line number, stops the run. After each good line retired
 * widgets are released. FinalChecks runs once the script ends and turns unanswered modal alerts,
 * leftover answers and recorded UI failures into errors.
 */
#include "Script.h"
#include "host/ui/UIHost.h"

#include "host/Host.h"

#include <istream>
#include <ostream>

namespace hostsim {

VerbTable& VerbTable::Get() {
    // A function-local static is built on first use, so registrars in other files' static
    // initialisers can add to it whatever order those files initialise in.
    static VerbTable t;
    return t;
}

void VerbTable::Add(Verb v) {
    // A verb whose name is already present replaces the earlier one.
    fVerbs[v.name] = std::move(v);
}

const Verb* VerbTable::Find(const std::string& name) const {
    auto it = fVerbs.find(name);
    return it == fVerbs.end() ? nullptr : &it->second;
}

// Blanks are spaces, tabs and carriage returns; e.g. type 5 "a \"b\" c" # x yields the words type,
// 5 and a "b" c.
bool SplitLine(const std::string& line, std::vector<std::string>& words, std::string& error) {
    words.clear();
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        // A '#' starts a comment only where a word would start; inside an unquoted word it is
        // kept.
        if (i >= line.size() || line[i] == '#')
            break;
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                // A backslash inside quotes takes the next character literally; a backslash that
                // ends the line is kept as itself.
                if (c == '\\' && i < line.size()) {
                    word += line[i++];
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    word += c;
                }
            }
            if (!closed) {
                error = "unclosed quote";
                return false;
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                word += line[i++];
        }
        words.push_back(std::move(word));
    }
    return true;
}

bool RunScript(std::istream& in, const std::string& name, Context& ctx) {
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::vector<std::string> words;
        std::string error;
        if (!SplitLine(line, words, error)) {
            ctx.errors.push_back(name + ":" + std::to_string(number) + ": " + error);
            return false;
        }
        if (words.empty())
            continue;
        const Verb* verb = VerbTable::Get().Find(words[0]);
        std::vector<std::string> args(words.begin() + 1, words.end());
        if (!verb) {
            error = "unknown command \"" + words[0] + "\"";
        } else if (args.size() < verb->minArgs || args.size() > verb->maxArgs) {
            error = "usage: " + verb->name + (verb->usage.empty() ? "" : " " + verb->usage);
        } else {
            error = verb->run(ctx, args);
        }
        if (!error.empty()) {
            ctx.errors.push_back(name + ":" + std::to_string(number) + ": " + error);
            return false;
        }
        // Between two lines no plug-in code runs: widgets removed by this one
        // can go.
        host::ui::ReleaseRetired();
    }
    return true;
}

void FinalChecks(Context& ctx) {
    auto& h = host::Host::Get();
    // Counted as they were shown: the alert log keeps only the newest.
    for (auto& key : h.UnansweredModalKeys())
        ctx.errors.push_back("modal alert \"" + key.GetUTF8String() + "\" had no answer");
    // UnansweredModals counts every modal shown while the key list may be shorter, so the
    // difference counts those whose keys were not kept.
    if (size_t more = h.UnansweredModals() - h.UnansweredModalKeys().size(); more > 0)
        ctx.errors.push_back(std::to_string(more) + " more modal alert(s) had no answer");
    if (h.PendingModalAnswers() > 0)
        ctx.errors.push_back(std::to_string(h.PendingModalAnswers()) + " answer(s) left unused");
    // Unanswered dialogs, unused dialog answers and folder choices.
    host::ui::CheckAnswersUsed();
    for (auto& f : host::ui::Failures())
        ctx.errors.push_back(f);
}

} // namespace hostsim
