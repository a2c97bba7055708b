/*
 * Splits and joins names at '/' as plain text, and asks the file system about entries and the
 * working directory. Splitting and joining never touch the disk. The type checks and both listings
 * fall back on one stat-based test, which follows links, so a link to a directory counts as a
 * directory. Failures raise nothing: a failed stat reads as false, an unopened directory as an
 * empty list.
 */
#include "fileName.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vesk
{

fileName fileName::path() const
{
    const size_type slash = rfind('/');
    if (slash == npos) return ".";
    if (slash == 0) return "/";
    // A trailing '/' counts as the last one: "a/b/" gives "a/b", not "a".
    return substr(0, slash);
}

word fileName::name() const
{
    const size_type slash = rfind('/');
    return slash == npos ? word(*this) : word(substr(slash + 1));
}

fileName operator/(const std::string& a, const std::string& b)
{
    if (a.empty()) return b;
    if (b.empty()) return a;
    const bool aSlash = a.back() == '/';
    const bool bSlash = b.front() == '/';
    if (aSlash && bSlash) return a + b.substr(1);
    if (aSlash || bSlash) return a + b;
    return a + '/' + b;
}

namespace
{

bool statMode(const std::string& name, mode_t type)
{
    struct stat st;
    return ::stat(name.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == type;
}

// Entries of the directory whose stat type is the given one, ascending in byte order.
wordList readEntries(const fileName& directory, mode_t type)
{
    wordList names;
    DIR* dirp = ::opendir(directory.c_str());
    if (!dirp) return names;
    while (const dirent* ent = ::readdir(dirp))
    {
        const std::string name(ent->d_name);
        if (name == "." || name == "..") continue;
        // The entry's own type, where the file system gives it, spares a stat per entry; a
        // link is followed, as stat does.
        const bool known = ent->d_type != DT_UNKNOWN && ent->d_type != DT_LNK;
        // DTTOIF turns the entry's type into the S_IF bits that type is given in. The directory is
        // joined on for stat, which would otherwise look in the working directory.
        const bool ofType = known
            ? mode_t(DTTOIF(ent->d_type)) == type : statMode(directory/name, type);
        if (ofType) names.push_back(name);
    }
    ::closedir(dirp);
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

bool dir(const fileName& name)
{
    return statMode(name, S_IFDIR);
}

bool isFile(const fileName& name, bool checkGzip)
{
    return statMode(name, S_IFREG) || (checkGzip && statMode(name + ".gz", S_IFREG));
}

fileName cwd()
{
    std::string buf(256, '\0');
    while (!::getcwd(buf.data(), buf.size()))
    {
        // ERANGE means the buffer is too small, so it doubles from 256 to 512 and on; any other
        // error ends the loop.
        if (errno != ERANGE) return ".";
        buf.resize(buf.size()*2);
    }
    // Cuts off the padding after the terminator, which would otherwise stay part of the name.
    buf.resize(buf.find('\0'));
    return buf;
}

wordList readDir(const fileName& directory)
{
    return readEntries(directory, S_IFDIR);
}

wordList readFiles(const fileName& directory)
{
    return readEntries(directory, S_IFREG);
}

} // namespace Vesk
