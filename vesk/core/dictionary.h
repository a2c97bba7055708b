#pragma once
// Dictionaries: keyword entries holding values (kept as text ranges of the file and read on demand)
// or sub-dictionaries. #include, $variables and pattern keywords are handled while reading.

#include <memory>
#include <unordered_map>

#include "Istream.h"
#include "regExp.h"

namespace Vesk
{

class dictionary;

class entry
{
public:
    const word& keyword() const { return keyword_; }
    //- The keyword was a quoted regular expression.
    bool isPattern() const { return isPattern_; }
    bool isDict() const { return bool(dict_); }
    const dictionary& dict() const;
    //- A fresh stream over the value's tokens (up to, not including, its ';').
    Istream stream() const;

    // Filled by the dictionary reader
    word keyword_;
    bool isPattern_ = false;
    std::shared_ptr<dictionary> dict_;
    //- The compiled pattern of a pattern keyword (one that is no valid expression matches nothing).
    std::shared_ptr<const regExp> regex_;
    std::shared_ptr<const byteBuffer> buffer_;
    std::size_t begin_ = 0, end_ = 0;
    label line_ = 0;
    fileName fileName_;
    streamFormat format_;
};

class dictionary
{
public:
    dictionary() = default;

    //- Reads entries up to the end of the stream (a '}' that closes nothing is an error);
    //  $variables are looked up here first, then in parent and its enclosing dictionaries.
    explicit dictionary(Istream& is, const dictionary* parent = nullptr);

    const fileName& name() const { return name_; }

    //- Exact keywords first; otherwise (unless patternMatch is false) the last pattern that
    //  matches the whole key.
    const entry* findEntry(const word& key, bool patternMatch = true) const;
    bool found(const word& key) const { return findEntry(key) != nullptr; }

    //- A stream over the value of key; missing key is an error naming the dictionary's file.
    Istream lookup(const word& key) const;
    template<class T> T get(const word& key) const
    {
        Istream is = lookup(key);
        return readValue<T>(is);
    }

    const dictionary* subDictPtr(const word& key) const;
    //- Missing or non-dictionary entry is an error.
    const dictionary& subDict(const word& key) const;

    const List<entry>& entries() const { return entries_; }
    wordList toc() const;

    //- The files its #include directives named, found or not, those of its sub-dictionaries and
    //  of included files among them: what was read from them changes with them.
    const List<fileName>& includes() const { return includes_; }

private:
    friend class dictionaryReader;

    //- Indexes the plain keywords anew and counts the patterns: after entries were taken out.
    void reindex();

    fileName name_;
    List<entry> entries_;
    //- The position of each plain keyword's entry: the boundary field of a case of thousands of
    //  patches is a dictionary of thousands of entries, looked up once per patch.
    std::unordered_map<std::string, std::size_t> plainEntries_;
    std::size_t nPatterns_ = 0;
    List<fileName> includes_;
};

//- Reads "{ entries }": a missing brace is an error.
dictionary readBracedDictionary(Istream& is);

//- Reads a list of keyword-dictionary pairs "N ( name { ... } name { ... } )" (the boundary and
//  zone files) in file order.
List<entry> readEntryList(Istream& is);

} // namespace Vesk
