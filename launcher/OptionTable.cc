/*
 * Classifies one g++ option by searching three constant tables: whole names, names that take a
 * value, and prefixes. Lookup tries them in that order and returns the kind of the first match,
 * with the name's length where the caller must split off a value. An option found in no table
 * keeps the defaults of OptionInfo and so counts as Compile. The order of the tables, and of the
 * entries in the value table, is therefore part of the logic.
 */
#include "OptionTable.h"

namespace KscLaunch {

namespace {

// A row does not say how its name is matched; that depends on the table it stands in. A new option
// must go into the table that fits its form.
struct Entry {
    const char* name;
    OptionKind kind;
};

// Options that take a value, joined or as the next argument. Longer names
// come before the shorter names they begin with.
const Entry valued[] = {
    {"-include", OptionKind::Preprocess},
    {"-imacros", OptionKind::Preprocess},
    {"-isystem", OptionKind::Preprocess},
    {"-iquote", OptionKind::Preprocess},
    {"-idirafter", OptionKind::Preprocess},
    {"-iprefix", OptionKind::Preprocess},
    {"-iwithprefixbefore", OptionKind::Preprocess},
    {"-iwithprefix", OptionKind::Preprocess},
    {"-isysroot", OptionKind::Shared},
    {"-imultilib", OptionKind::Shared},
    {"-Xpreprocessor", OptionKind::Preprocess},
    {"-Xassembler", OptionKind::Compile},
    {"-Xlinker", OptionKind::Link},
    {"--sysroot", OptionKind::Shared},
    {"--param", OptionKind::Compile},
    {"-aux-info", OptionKind::Compile},
    {"-MF", OptionKind::Dependency},
    {"-MT", OptionKind::Dependency},
    {"-MQ", OptionKind::Dependency},
    {"-I", OptionKind::Preprocess},
    {"-D", OptionKind::Preprocess},
    {"-U", OptionKind::Preprocess},
    {"-B", OptionKind::Shared},
    {"-L", OptionKind::Link},
    {"-l", OptionKind::Link},
    {"-T", OptionKind::Link},
    {"-u", OptionKind::Link},
    {"-z", OptionKind::Link},
    {"-o", OptionKind::Output},
    {"-x", OptionKind::Language},
};

// Options without a value, compared whole.
const Entry exact[] = {
    {"-c", OptionKind::CompileOnly},
    {"-S", OptionKind::CompileOnly},
    {"-E", OptionKind::Preprocessed},
    {"-M", OptionKind::Preprocessed},
    {"-MM", OptionKind::Preprocessed},
    {"-MD", OptionKind::Dependency},
    {"-MMD", OptionKind::Dependency},
    {"-MP", OptionKind::Dependency},
    {"-MG", OptionKind::Dependency},
    {"-C", OptionKind::Preprocess},
    {"-CC", OptionKind::Preprocess},
    {"-P", OptionKind::Preprocess},
    {"-H", OptionKind::Preprocess},
    {"-nostdinc", OptionKind::Preprocess},
    {"-nostdinc++", OptionKind::Preprocess},
    {"-undef", OptionKind::Preprocess},
    {"-trigraphs", OptionKind::Preprocess},
    {"-ansi", OptionKind::Shared},
    {"-pthread", OptionKind::Shared},
    {"-w", OptionKind::Shared},
    {"-shared", OptionKind::Link},
    {"-static", OptionKind::Link},
    {"-static-libgcc", OptionKind::Link},
    {"-static-libstdc++", OptionKind::Link},
    {"-rdynamic", OptionKind::Link},
    {"-nostdlib", OptionKind::Link},
    {"-nodefaultlibs", OptionKind::Link},
    {"-nostartfiles", OptionKind::Link},
    {"-pie", OptionKind::Link},
    {"-no-pie", OptionKind::Link},
    {"-s", OptionKind::Link},
    {"-r", OptionKind::Link},
};

// Options recognised by the beginning of their text, with their value joined.
const Entry prefixed[] = {
    {"-Wp,", OptionKind::Preprocess},
    {"-Wl,", OptionKind::Link},
    {"-Wa,", OptionKind::Compile},
    {"-std=", OptionKind::Shared},
    {"-specs=", OptionKind::Shared},
    {"-O", OptionKind::Shared},
    {"-f", OptionKind::Shared},
    {"-m", OptionKind::Shared},
    {"-d", OptionKind::Preprocess},
};

bool Begins(const std::string& text, const char* prefix)
{
    // compare stops at the end of a text shorter than the prefix and reports a difference, so "-i"
    // does not match "-include" and no length check is needed.
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// Has the same signature as Begins, so that Find can take either as its matching rule.
bool Equals(const std::string& text, const char* name) { return text == name; }

// The first entry of the table that matches the argument, or null.
template <std::size_t N>
const Entry* Find(const Entry (&table)[N], const std::string& arg, bool (*matches)(const std::string&, const char*))
{
    // The first match wins, which is why "-iwithprefixbefore" must stand before "-iwithprefix".
    // The pointer returned refers to a table with static lifetime and stays valid.
    for (const Entry& entry : table)
        if (matches(arg, entry.name))
            return &entry;
    return nullptr;
}

}  // namespace

OptionInfo OptionTable::Lookup(const std::string& arg)
{
    OptionInfo info;
    // Whole names must be tried before names with values: otherwise "-undef" would match "-u" and
    // be read as that option with the value "ndef".
    if (const Entry* entry = Find(exact, arg, Equals)) {
        info.kind = entry->kind;
        info.nameLength = arg.size();
    } else if (const Entry* entry = Find(valued, arg, Begins)) {
        info.kind = entry->kind;
        info.takesValue = true;
        // The caller compares this length with the argument's: "-Idir" is longer than 2, so the
        // value is joined, while "-I" is not, so the value is the next argument. For
        // "--sysroot=dir" the length goes from 9 to 10, which leaves "dir". A single-dash option
        // keeps the sign, so "-I=dir" has the value "=dir".
        info.nameLength = std::char_traits<char>::length(entry->name);
        // "--sysroot=dir" and "--param=x" join their value with "=".
        if (arg.size() > info.nameLength && arg[1] == '-' && arg[info.nameLength] == '=')
            ++info.nameLength;
    } else if (const Entry* entry = Find(prefixed, arg, Begins)) {
        // takesValue stays false because the value is already inside the argument; "-std=c++17"
        // travels as one word and the next argument is left alone.
        info.kind = entry->kind;
    }
    return info;  // everything else only concerns the compiler
}

}  // namespace KscLaunch
