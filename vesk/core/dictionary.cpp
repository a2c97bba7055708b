#include "dictionary.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <limits>

namespace Vesk
{

namespace
{

const char* const dictionaryFunction = "Vesk::dictionary";

// Include files that include each other would otherwise recurse without end, and dictionaries
// nested thousands deep run the reader out of stack.
const int maxIncludeDepth = 32;
const int maxNestingDepth = 100;

//- The byte size of one element of a binary "List<T>", 0 when such a list stays ascii.
std::size_t binaryElementSize(const std::string& listType, const streamFormat& f)
{
    if (listType.size() < 7 || listType.compare(0, 5, "List<") != 0 || listType.back() != '>')
    {
        return 0;
    }
    const binaryElementLayout* layout =
        findBinaryElementLayout(std::string_view(listType).substr(5, listType.size() - 6));
    return layout ? layout->size(f) : 0;
}

char openingOf(char closing)
{
    return closing == ')' ? '(' : closing == ']' ? '[' : '{';
}

bool isVariableChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

//- A path of a file in a message: whole (paths are what the message is about), in quotes.
std::string quotedPath(const std::string& path)
{
    return "\"" + quotedText(path, 4096) + "\"";
}

//- The file name after an #include: a quoted string, or a path written plainly up to the next
//  blank or ';' (a '/' ends a word, not a path).
std::string readIncludeName(Istream& is, const std::string& directive)
{
    is.skipSpace();
    const std::size_t begin = is.position();
    const std::string_view text = is.rest();
    const token first = is.read();
    if (first.isString())
    {
        return first.str_;
    }
    if (!first.isWord())
    {
        is.fatal("expected a file name after " + directive + ", found " + first.info());
    }
    std::size_t end = 0;
    while
    (
        end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])) && text[end] != ';'
    )
    {
        ++end;
    }
    while (is.position() < begin + end)
    {
        is.read();
    }
    return std::string(text.substr(0, end));
}

//- The file that an #include names: $VAR and ${VAR} stand for environment variables, a leading
//  <case>, <system> or <constant> for that directory of the case, and a relative path starts at
//  the including file's directory. What cannot be expanded is an error naming the whole path.
fileName includePath(const Istream& is, const std::string& raw)
{
    const auto cannotExpand = [&](const std::string& why)
    {
        is.fatal("cannot expand the #include path " + quotedPath(raw) + ": " + why);
    };

    static const std::pair<const char*, const char*> tags[] =
    {
        {"<case>", ""}, {"<system>", "system"}, {"<constant>", "constant"}
    };
    std::string path;
    std::size_t i = 0;
    for (const auto& [tag, subDir] : tags)
    {
        const std::size_t n = std::char_traits<char>::length(tag);
        if (raw.compare(0, n, tag) == 0)
        {
            if (is.caseDir().empty())
            {
                cannotExpand(std::string(tag) + " names a directory of a case, and the file is read outside one");
            }
            path = is.caseDir()/subDir;
            i = n;
            break;
        }
    }

    while (i < raw.size())
    {
        if (raw[i] != '$')
        {
            path += raw[i++];
            continue;
        }
        std::size_t nameBegin = i + 1;
        std::size_t nameEnd = nameBegin;
        if (nameBegin < raw.size() && raw[nameBegin] == '{')
        {
            nameEnd = raw.find('}', ++nameBegin);
            if (nameEnd == std::string::npos)
            {
                cannotExpand("${ is not closed by }");
            }
            i = nameEnd + 1;
        }
        else
        {
            while (nameEnd < raw.size() && isVariableChar(raw[nameEnd])) ++nameEnd;
            i = nameEnd;
        }
        const std::string name = raw.substr(nameBegin, nameEnd - nameBegin);
        if (name.empty())
        {
            cannotExpand("a $ without a variable name");
        }
        const char* value = std::getenv(name.c_str());
        if (!value)
        {
            cannotExpand("the environment variable " + quotedText(name) + " is not set");
        }
        path += value;
    }

    if (path.empty() || path[0] != '/')
    {
        path = is.name().path()/path;
    }
    return path;
}

//- Steps over the raw bytes of the binary lists among an entry's tokens: in a binary stream
//  "List<T> N (" is followed by N raw elements of T.
class binaryListSkip
{
public:
    //- Given each token of the entry as it is read: true when the token was a binary list's
    //  count, or its '(' (the list's bytes and ')' are then consumed too).
    bool consumed(Istream& is, const token& t)
    {
        if (!is.binary()) return false;
        if (count_ >= 0 && t.isPunct('('))
        {
            is.skipRaw(std::size_t(count_)*elementSize_);
            is.readPunct(')');
            elementSize_ = 0;
            count_ = -1;
            return true;
        }
        if (elementSize_ && count_ < 0 && t.isLabel())
        {
            if (t.label_ < 0 || std::uint64_t(t.label_) > is.remainingBytes()/elementSize_)
            {
                is.fatal("bad binary list size " + std::to_string(t.label_));
            }
            count_ = t.label_;
            return true;
        }
        elementSize_ = t.isWord() ? binaryElementSize(t.str_, is.format()) : 0;
        count_ = -1;
        return false;
    }

private:
    std::size_t elementSize_ = 0;   // after a List<T> word
    std::int64_t count_ = -1;       // after List<T> N
};

//- A $variable in an entry's text: the range of its token and the entry it stands for.
struct variableUse
{
    std::size_t begin, end;
    const entry* source;
};

} // namespace


//- Reads dictionary text into dictionaries. A scope is a dictionary being read together with
//  the scopes enclosing it, in which $variables are looked up.
class dictionaryReader
{
public:
    struct scope
    {
        const dictionary* dict;
        const scope* outer;
        int depth;      // of dict, in dictionaries and include files' headers around it
    };

    //- Reads entries into dict up to a '}' (consumed: returns true) or the end of the stream.
    static bool readEntries(Istream& is, dictionary& dict, const scope* outer, int includeDepth);

    //- Reads "{ entries }" within the scope outer.
    static dictionary readBraced(Istream& is, const scope* outer = nullptr, int includeDepth = 0);

private:
    static const entry* lookupVariable(const std::string& name, const scope& where);
    static void addEntry(dictionary& dict, entry&& e);
    static void readDirective(Istream& is, const std::string& directive, dictionary& dict,
                              const scope* outer, int includeDepth);
    static void readValue(Istream& is, entry& e, const scope& where);
    //- Gives e a text of its own, its variables replaced by the text of the entries they name.
    static void substitute(entry& e, const List<variableUse>& variables);
};


bool dictionaryReader::readEntries
(
    Istream& is,
    dictionary& dict,
    const scope* outer,
    int includeDepth
)
{
    const scope here{&dict, outer, outer ? outer->depth + 1 : 0};
    if (here.depth > maxNestingDepth)
    {
        is.fatal("dictionaries nested more than " + std::to_string(maxNestingDepth) + " deep");
    }
    for (;;)
    {
        const token key = is.read();
        if (key.type_ == token::END_OF_FILE) return false;
        if (key.isPunct('}')) return true;
        if (key.isPunct(';')) continue;

        if (key.isWord() && key.str_[0] == '#')
        {
            readDirective(is, key.str_, dict, outer, includeDepth);
            continue;
        }
        if (!key.isWord() && !key.isString())
        {
            is.fatal("expected a keyword, found " + key.info());
        }
        if (key.isWord() && key.str_.size() > 1 && key.str_[0] == '$')
        {
            // "$name;" in place of an entry: the entries of the dictionary name
            const entry* source = lookupVariable(key.str_.substr(1), here);
            if (source && source->isDict())
            {
                // Copied first: an entry added may replace the very one being copied.
                const List<entry> copies = source->dict().entries();
                for (const entry& e : copies) addEntry(dict, entry(e));
            }
            if (is.peekPunct(';')) is.readPunct(';');
            continue;
        }

        entry e;
        e.keyword_ = key.str_;
        e.isPattern_ = key.isString();
        e.fileName_ = is.name();
        e.format_ = is.format();
        if (is.peekPunct('{'))
        {
            is.readPunct('{');
            e.line_ = key.line_;
            auto sub = std::make_shared<dictionary>();
            sub->name_ = is.name();
            if (!readEntries(is, *sub, &here, includeDepth))
            {
                fatalIOError
                (
                    dictionaryFunction, is.name(), e.line_,
                    "dictionary " + e.keyword_ + " not closed by '}'"
                );
            }
            dict.includes_.insert
            (
                dict.includes_.end(), sub->includes_.begin(), sub->includes_.end()
            );
            e.dict_ = std::move(sub);
        }
        else
        {
            readValue(is, e, here);
        }
        addEntry(dict, std::move(e));
    }
}


const entry* dictionaryReader::lookupVariable(const std::string& name, const scope& where)
{
    for (const scope* s = &where; s; s = s->outer)
    {
        if (const entry* e = s->dict->findEntry(name)) return e;
    }
    return nullptr;
}


void dictionaryReader::addEntry(dictionary& dict, entry&& e)
{
    List<entry>& entries = dict.entries_;
    // A repeated keyword replaces the earlier entry. A pattern moves to the end, since later
    // patterns take precedence over earlier ones.
    if (!e.isPattern_)
    {
        const auto [at, added] = dict.plainEntries_.emplace(e.keyword_, entries.size());
        if (added)
        {
            entries.push_back(std::move(e));
        }
        else
        {
            entries[at->second] = std::move(e);
        }
        return;
    }

    // An invalid expression matches nothing: the entry stays, unused.
    e.regex_ = std::make_shared<const regExp>(e.keyword_);
    const auto repeated = std::find_if(entries.begin(), entries.end(), [&](const entry& other)
    {
        return other.isPattern_ && other.keyword_ == e.keyword_;
    });
    if (repeated != entries.end())
    {
        entries.erase(repeated);
        entries.push_back(std::move(e));
        dict.reindex();
        return;
    }
    entries.push_back(std::move(e));
    ++dict.nPatterns_;
}


void dictionaryReader::readDirective
(
    Istream& is,
    const std::string& directive,
    dictionary& dict,
    const scope* outer,
    int includeDepth
)
{
    const bool ifPresent = directive == "#includeIfPresent" || directive == "#sinclude";
    if (directive != "#include" && !ifPresent)
    {
        is.skipLine();
        return;
    }
    const std::string name = readIncludeName(is, directive);
    const label line = is.lineNumber();

    // An include that cannot be read costs its own entries only: the dictionary is read on as
    // if it were not there, and whatever needed its entries reports that itself.
    const List<entry> before = dict.entries_;
    try
    {
        const fileName file = includePath(is, name);
        dict.includes_.push_back(file);
        if (!isFile(file))
        {
            if (ifPresent) return;
            is.fatal("cannot find file " + file + " of #include");
        }
        if (includeDepth >= maxIncludeDepth)
        {
            is.fatal("#include of " + file + " nested too deeply");
        }

        Istream included(file);
        included.setCaseDir(is.caseDir());
        if (included.peek().isWord("VeskFile"))
        {
            // an included file's own header says nothing about the including dictionary
            included.read();
            readBraced(included, outer, includeDepth + 1);
        }
        if (readEntries(included, dict, outer, includeDepth + 1))
        {
            included.fatal("unexpected '}'");
        }
    }
    catch (const error& err)
    {
        dict.entries_ = before;
        dict.reindex();
        caseWarning
        (
            dictionaryFunction,
            directive + " " + quotedPath(name) + " at line " + std::to_string(line)
          + " of " + is.name() + " is skipped: " + err.what()
        );
    }
}


void dictionaryReader::readValue(Istream& is, entry& e, const scope& where)
{
    is.skipSpace();
    e.buffer_ = is.buffer();
    e.begin_ = is.position();
    e.line_ = is.lineNumber();

    List<variableUse> variables;
    std::string open;                   // the brackets still open, innermost last
    int nTokens = 0;
    const entry* dictVariable = nullptr;  // "keyword $name;" with name a dictionary
    binaryListSkip binaryLists;

    for (;;)
    {
        is.skipSpace();
        const std::size_t tokenBegin = is.position();
        const token t = is.read();
        ++nTokens;

        if (t.type_ == token::END_OF_FILE)
        {
            fatalIOError
            (
                dictionaryFunction, is.name(), e.line_,
                "entry " + e.keyword_ + " not closed by ';'"
            );
        }
        if (binaryLists.consumed(is, t))
        {
            continue;
        }

        if (t.type_ == token::PUNCTUATION)
        {
            const char c = t.punct_;
            if (c == ';' && open.empty())
            {
                e.end_ = tokenBegin;
                break;
            }
            if (c == '(' || c == '[' || c == '{')
            {
                if (!(c == '(' && is.skipNumericGroup())) open += c;
            }
            else if (c == ')' || c == ']' || c == '}')
            {
                if (open.empty() || open.back() != openingOf(c))
                {
                    is.fatal(std::string("unbalanced '") + c + "' in entry " + e.keyword_);
                }
                open.pop_back();
            }
        }
        else if (t.isWord() && t.str_.size() > 1 && t.str_[0] == '$')
        {
            const entry* source = lookupVariable(t.str_.substr(1), where);
            // Unknown names stay as they are: an entry nobody reads is no error.
            if (source && !source->isDict())
            {
                variables.push_back({tokenBegin, is.position(), source});
            }
            else if (source && nTokens == 1)
            {
                dictVariable = source;
            }
        }
    }

    // The whole value names a dictionary: the entry is a copy of it.
    if (dictVariable && nTokens == 2)
    {
        e.dict_ = std::make_shared<dictionary>(dictVariable->dict());
        return;
    }

    if (!variables.empty())
    {
        substitute(e, variables);
    }
}


void dictionaryReader::substitute(entry& e, const List<variableUse>& variables)
{
    const std::string_view text = e.buffer_->text(e.begin_, e.end_);
    std::string substituted;
    std::size_t at = 0;
    for (const variableUse& v : variables)
    {
        substituted.append(text, at, v.begin - e.begin_ - at);
        substituted.append(v.source->buffer_->text(v.source->begin_, v.source->end_));
        at = v.end - e.begin_;
    }
    substituted.append(text, at);

    e.buffer_ = std::make_shared<const byteBuffer>(substituted);
    e.begin_ = 0;
    e.end_ = e.buffer_->size();
}


// * * * * * * * * * * * * * * * * * entry * * * * * * * * * * * * * * * * //

const dictionary& entry::dict() const
{
    if (!dict_)
    {
        fatalIOError(dictionaryFunction, fileName_, line_, "entry " + keyword_ + " is not a dictionary");
    }
    return *dict_;
}

Istream entry::stream() const
{
    return Istream(buffer_, begin_, end_, fileName_, line_, format_);
}


// * * * * * * * * * * * * * * * * dictionary  * * * * * * * * * * * * * * //

dictionary::dictionary(Istream& is, const dictionary* parent)
:
    name_(is.name())
{
    const dictionaryReader::scope outer{parent, nullptr, 0};
    if (dictionaryReader::readEntries(is, *this, parent ? &outer : nullptr, 0))
    {
        // what follows would otherwise be dropped without a word
        is.fatal("unexpected '}'");
    }
}

void dictionary::reindex()
{
    plainEntries_.clear();
    nPatterns_ = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i)
    {
        if (entries_[i].isPattern_)
        {
            ++nPatterns_;
        }
        else
        {
            plainEntries_.emplace(entries_[i].keyword_, i);
        }
    }
}

const entry* dictionary::findEntry(const word& key, bool patternMatch) const
{
    const auto plain = plainEntries_.find(key);
    if (plain != plainEntries_.end()) return &entries_[plain->second];
    if (!patternMatch || nPatterns_ == 0) return nullptr;
    for (auto iter = entries_.rbegin(); iter != entries_.rend(); ++iter)
    {
        if (iter->isPattern_ && iter->regex_ && iter->regex_->match(key)) return &*iter;
    }
    return nullptr;
}

Istream dictionary::lookup(const word& key) const
{
    const entry* e = findEntry(key);
    if (!e)
    {
        fatalIOError(dictionaryFunction, name_, 0, "keyword " + key + " is undefined");
    }
    if (e->isDict())
    {
        fatalIOError(dictionaryFunction, name_, e->line_, "keyword " + key + " is a dictionary, not a value");
    }
    return e->stream();
}

const dictionary* dictionary::subDictPtr(const word& key) const
{
    const entry* e = findEntry(key);
    return e && e->isDict() ? &e->dict() : nullptr;
}

const dictionary& dictionary::subDict(const word& key) const
{
    const dictionary* d = subDictPtr(key);
    if (!d)
    {
        fatalIOError(dictionaryFunction, name_, 0, "keyword " + key + " is not a sub-dictionary");
    }
    return *d;
}

wordList dictionary::toc() const
{
    wordList keys;
    keys.reserve(entries_.size());
    for (const entry& e : entries_) keys.push_back(e.keyword_);
    return keys;
}


dictionary readBracedDictionary(Istream& is)
{
    return dictionaryReader::readBraced(is);
}

dictionary dictionaryReader::readBraced(Istream& is, const scope* outer, int includeDepth)
{
    is.readPunct('{');
    const label line = is.lineNumber();
    dictionary dict;
    dict.name_ = is.name();
    if (!readEntries(is, dict, outer, includeDepth))
    {
        fatalIOError(dictionaryFunction, is.name(), line, "dictionary not closed by '}'");
    }
    return dict;
}


List<entry> readEntryList(Istream& is)
{
    const token first = is.read();
    std::size_t n = std::numeric_limits<std::size_t>::max();    // uncounted
    if (first.isLabel())
    {
        if (first.label_ < 0 || std::uint64_t(first.label_) > is.remainingBytes())
        {
            is.fatal("bad list size " + std::to_string(first.label_));
        }
        n = std::size_t(first.label_);
        // an empty list written as its count alone
        if (n == 0 && !is.peekPunct('(')) return List<entry>();
        is.readPunct('(');
    }
    else if (!first.isPunct('('))
    {
        is.fatal("expected a list of dictionaries, found " + first.info());
    }

    List<entry> entries;
    while (entries.size() < n && !(n == std::numeric_limits<std::size_t>::max() && is.peekPunct(')')))
    {
        const token name = is.read();
        if (!name.isWord() && !name.isString())
        {
            is.fatal("expected a name, found " + name.info());
        }
        entry e;
        e.keyword_ = name.str_;
        e.fileName_ = is.name();
        e.format_ = is.format();
        e.line_ = is.lineNumber();
        e.dict_ = std::make_shared<dictionary>(readBracedDictionary(is));
        entries.push_back(std::move(e));
    }
    is.readPunct(')');
    return entries;
}

} // namespace Vesk
