// hostsim's session scripts: one command per line, words separated by blanks,
// "double quotes" around a word with blanks, "#" starting a comment.
#pragma once
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace hostsim {

struct Context {
    std::ostream& out;
    std::vector<std::string> errors; // anything here fails the run
};

struct Verb {
    std::string name;
    std::string usage;
    size_t minArgs;
    size_t maxArgs;
    // Answers an error message, or empty text on success.
    std::function<std::string(Context&, const std::vector<std::string>&)> run;
};

// Verbs register themselves from any source file of hostsim.
class VerbTable {
public:
    static VerbTable& Get();
    void Add(Verb v);
    const Verb* Find(const std::string& name) const;
    const std::map<std::string, Verb>& All() const { return fVerbs; }

private:
    std::map<std::string, Verb> fVerbs;
};

struct VerbRegistrar {
    explicit VerbRegistrar(Verb v) { VerbTable::Get().Add(std::move(v)); }
};

// Splits one line into words; answers false with a message for an unclosed quote.
bool SplitLine(const std::string& line, std::vector<std::string>& words, std::string& error);

// Runs a whole script; a bad line stops it. Answers false on any error.
bool RunScript(std::istream& in, const std::string& name, Context& ctx);

// Checks left at the end of a session: unanswered modal alerts, unused answers.
void FinalChecks(Context& ctx);

} // namespace hostsim
