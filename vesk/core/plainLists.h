#pragma once
// Large ascii lists read on several threads. The list's text is cut at line ends into chunks, which
// are counted, then parsed straight into their places in the list, all on the toolkit's threads.
// Only a list written plainly is read this way: numbers, blanks, line ends and the brackets of its
// tuples or sublists. Any other list (a comment in it, a '+', a bad number, a wrong count) is left
// to the token-by-token reader, which reads it, or tells what is wrong with it and where, exactly
// as it does on one thread.

#include "Istream.h"

namespace Vesk
{

//- Shorter lists are not worth setting the threads up for.
inline constexpr std::size_t minPlainListSize = 1000;

//- Right after the '(' of an ascii list that holds n elements: appends them to list, moves past
//  the list's ')' and returns true. Returns false, with nothing read or appended, when the list is
//  not written plainly, or holds other than n elements. Defined for label, scalar, vector,
//  sphericalTensor, symmTensor and tensor.
template<class T>
bool readPlainList(Istream& is, std::size_t n, List<T>& list);

//- The same for a list of n label lists written "m(l0 l1 ...)" each, read into the compact form of
//  readCompactLists, which replaces offsets and labels.
bool readPlainLists(Istream& is, std::size_t n, labelList& offsets, labelList& labels);

//- Where a numeric group ends: just past its ')', and the line ends before that.
struct numericGroup
{
    std::size_t end = std::string_view::npos;
    label lines = 0;
};

//- The end of the group whose '(' comes right before text, when everything up to its matching ')'
//  is numbers, brackets and blanks; npos otherwise. A long group is scanned on several threads.
numericGroup numericGroupEnd(std::string_view text);

} // namespace Vesk
