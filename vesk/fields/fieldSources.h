#pragma once
// The files a field was read from, looked at before they were read: a later pass tells from them
// whether reading the field again would give what it gave.

#include "fileCache.h"

namespace Vesk
{

struct sourceFile
{
    //- The name read (name.gz is read when only that exists).
    fileName name;
    fileIdentity id;
};

//- The file name (or name.gz) as it is now; no file is a source too, one that may appear.
sourceFile sourceFileOf(const fileName& name);

//- Whether every file is as it was when it was looked at, and had settled by then.
bool unchanged(const List<sourceFile>& files);

} // namespace Vesk
