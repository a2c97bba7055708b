// What the fuzz targets share: a scratch case directory of the process, the writing of inputs
// into it as case files, and the splitting of one input into several files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fuzz
{

//- The process's own case directory (under TMPDIR), made on first use with a control
//  dictionary; removed when the process ends.
const std::string& caseDir();

//- Writes the bytes as the case file rel (under caseDir), as rel.gz instead when they start like
//  gzip data; whichever of the two is not written is removed, so that each input stands alone.
void writeCaseFile(const std::string& rel, std::string_view bytes);

//- Removes the case file rel and rel.gz.
void removeCaseFile(const std::string& rel);

//- An input of several files: each starts with a line "@@ name" at the start of the input or
//  of a line; the bytes up to the next such line are its contents.
std::vector<std::pair<std::string, std::string_view>> splitFiles(std::string_view input);

//- The inverse of splitFiles, for the seed writer.
std::string joinFiles(const std::vector<std::pair<std::string, std::string>>& files);

} // namespace fuzz
