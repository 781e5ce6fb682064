/*
 * Flattens a command line by putting the words of response files in place of the arguments that
 * name them. Expand hands each argument to ExpandInto, which reads the file, cuts its text with
 * Split and calls itself on the pieces. Results are appended to one vector, so order is kept.
 */
#include "ResponseFiles.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace KscLaunch {

namespace {

// Response files may name further response files; a cycle stops here.
const int maxDepth = 16;

bool ReadWhole(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

}  // namespace

std::vector<std::string> ResponseFiles::Expand(const std::vector<std::string>& args)
{
    std::vector<std::string> out;
    for (const std::string& arg : args)
        ExpandInto(arg, 0, out);
    return out;
}

void ResponseFiles::ExpandInto(const std::string& arg, int depth, std::vector<std::string>& out)
{
    std::string text;
    // At depth 16 the argument is kept literally: a file holding only its own @name is read 16
    // times, then leaves that one word.
    if (arg.size() < 2 || arg[0] != '@' || depth >= maxDepth || !ReadWhole(arg.substr(1), text)) {
        out.push_back(arg);
        return;
    }
    for (const std::string& inner : Split(text))
        ExpandInto(inner, depth + 1, out);
}

std::vector<std::string> ResponseFiles::Split(const std::string& text)
{
    std::vector<std::string> args;
    std::string current;
    bool inArg = false;
    char quote = 0;
    for (std::string::size_type i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Escapes work inside either kind of quotes too; a backslash that ends the text is an
        // ordinary character.
        if (c == '\\' && i + 1 < text.size()) {
            current += text[++i];
            inArg = true;
        } else if (quote != 0) {
            if (c == quote)
                quote = 0;
            else
                current += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
            // Set at the opening quote, so that "" still yields an empty argument.
            inArg = true;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            if (inArg)
                args.push_back(current);
            current.clear();
            inArg = false;
        } else {
            current += c;
            inArg = true;
        }
    }
    if (inArg)
        args.push_back(current);
    return args;
}

}  // namespace KscLaunch
