// Values and lists read from a token stream, ascii and binary.

#include "Istream.h"
#include "plainLists.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <type_traits>

// Binary lists are copied straight into our arrays: their bytes are little-endian ("LSB").
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "binary lists assume a little-endian host");

namespace Vesk
{

// * * * * * * * * * * * * * * * * Values  * * * * * * * * * * * * * * * * //

namespace
{

template<class T> struct valueReader;

template<> struct valueReader<label>
{
    static label read(Istream& is) { return is.readLabel(); }
};

template<> struct valueReader<scalar>
{
    static scalar read(Istream& is) { return is.readScalar(); }
};

template<> struct valueReader<word>
{
    static word read(Istream& is) { return is.readWord(); }
};

template<> struct valueReader<bool>
{
    static bool read(Istream& is)
    {
        const token t = is.read();
        if (t.isLabel() && (t.label_ == 0 || t.label_ == 1)) return t.label_ == 1;
        if (t.isWord())
        {
            static const char* const yes[] = {"true", "on", "yes"};
            static const char* const no[] = {"false", "off", "no"};
            for (const char* w : yes) if (t.str_ == w) return true;
            for (const char* w : no) if (t.str_ == w) return false;
        }
        is.fatal("expected a bool, found " + t.info());
    }
};

//- Vectors and tensors: a parenthesised tuple of the components.
template<class Form, int N>
struct tupleReader
{
    static Form read(Istream& is)
    {
        Form v;
        is.readPunct('(');
        for (int i = 0; i < N; ++i) v[i] = is.readScalar();
        is.readPunct(')');
        return v;
    }
};

template<> struct valueReader<vector> : tupleReader<vector, 3> {};
template<> struct valueReader<sphericalTensor> : tupleReader<sphericalTensor, 1> {};
template<> struct valueReader<symmTensor> : tupleReader<symmTensor, 6> {};
template<> struct valueReader<tensor> : tupleReader<tensor, 9> {};

template<> struct valueReader<labelList>
{
    static labelList read(Istream& is) { return readList<label>(is); }
};

//- A particle: "(x y z) cell".
template<> struct valueReader<std::pair<vector, label>>
{
    static std::pair<vector, label> read(Istream& is)
    {
        const vector position = valueReader<vector>::read(is);
        return {position, is.readLabel()};
    }
};


// * * * * * * * * * * * * * * * Binary lists  * * * * * * * * * * * * * * //

//- How a list's elements are stored in a binary stream; readable = false when such a list
//  stays ascii. read fills the n elements of the list from index first on with the stream's next
//  raw bytes.
template<class T> struct binaryElement
{
    static constexpr bool readable = false;
};

//- The table's layout of the named type; a type without one is no constant expression (the
//  search runs past the table's end), so such a list cannot be declared readable.
constexpr binaryElementLayout layoutOf(std::string_view typeName)
{
    std::size_t i = 0;
    while (binaryElementLayouts[i].typeName != typeName) ++i;
    return binaryElementLayouts[i];
}

//- Raw bytes that are the elements as they are: copied straight to them.
template<class T>
void readStored(Istream& is, T* elements, std::size_t n)
{
    is.readRaw(reinterpret_cast<char*>(elements), n*sizeof(T));
}

//- Raw bytes of n elements, elementBytes each, that are not the elements as they are: read a piece
//  at a time and decoded with decode(p, i, m), which makes elements i up to before i + m (counted
//  from the list's first) of the raw bytes p.
template<class Decode>
void readConverted(Istream& is, std::size_t n, std::size_t elementBytes, Decode decode)
{
    const std::size_t pieceBytes = std::size_t(1) << 20;
    const std::size_t perPiece = std::max(std::size_t(1), pieceBytes/elementBytes);
    std::unique_ptr<char[]> piece(new char[std::min(n, perPiece)*elementBytes]);
    for (std::size_t i = 0; i < n; i += perPiece)
    {
        const std::size_t m = std::min(perPiece, n - i);
        is.readRaw(piece.get(), m*elementBytes);
        decode(piece.get(), i, m);
    }
}

template<> struct binaryElement<label>
{
    static constexpr bool readable = true;
    static constexpr binaryElementLayout layout = layoutOf("label");

    static void read(Istream& is, List<label>& list, std::size_t first)
    {
        const std::size_t n = list.size() - first;
        if (is.format().labelBytes == 4)
        {
            readStored(is, list.data() + first, n);
            return;
        }
        readConverted(is, n, 8, [&](const char* p, std::size_t i0, std::size_t m)
        {
            for (std::size_t i = i0; i < i0 + m; ++i)
            {
                std::int64_t value = 0;
                std::memcpy(&value, p + 8*(i - i0), 8);
                if (value < std::numeric_limits<label>::min() || value > std::numeric_limits<label>::max())
                {
                    is.fatal
                    (
                        "label " + std::to_string(value) + " at list index " + std::to_string(i)
                      + " is out of the 32-bit range"
                    );
                }
                list[first + i] = label(value);
            }
        });
    }
};

template<> struct binaryElement<bool>
{
    static constexpr bool readable = true;
    static constexpr binaryElementLayout layout = layoutOf("bool");

    static void read(Istream& is, List<bool>& list, std::size_t first)
    {
        readConverted(is, list.size() - first, 1, [&](const char* p, std::size_t i0, std::size_t m)
        {
            for (std::size_t i = 0; i < m; ++i) list[first + i0 + i] = p[i] != 0;
        });
    }
};

//- Scalars and the vector-space types: the layout's number of scalars of scalarBytes each.
template<class T>
struct scalarElements
{
    static constexpr bool readable = true;
    static constexpr binaryElementLayout layout = layoutOf(pTraits<T>::typeName());
    static constexpr std::size_t nComponents = std::size_t(layout.scalars);
    static_assert(sizeof(T) == nComponents*sizeof(scalar), "components must be stored contiguously");

    static void read(Istream& is, List<T>& list, std::size_t first)
    {
        const std::size_t n = list.size() - first;
        if (is.format().scalarBytes == 8)
        {
            readStored(is, list.data() + first, n);
            return;
        }
        scalar* const out = reinterpret_cast<scalar*>(list.data() + first);
        readConverted(is, n, 4*nComponents, [&](const char* p, std::size_t i0, std::size_t m)
        {
            for (std::size_t i = 0; i < nComponents*m; ++i)
            {
                float value = 0;
                std::memcpy(&value, p + 4*i, 4);
                out[nComponents*i0 + i] = value;
            }
        });
    }
};

template<> struct binaryElement<scalar> : scalarElements<scalar> {};
template<> struct binaryElement<vector> : scalarElements<vector> {};
template<> struct binaryElement<sphericalTensor> : scalarElements<sphericalTensor> {};
template<> struct binaryElement<symmTensor> : scalarElements<symmTensor> {};
template<> struct binaryElement<tensor> : scalarElements<tensor> {};


// * * * * * * * * * * * * * * * * * Lists * * * * * * * * * * * * * * * * //

//- The start of a list, read up to and including its opening bracket: "N (", "N {" or "(".
struct listHead
{
    bool counted = false;
    bool uniform = false;   // "N{e}"
    bool bare = false;      // "0" alone: an empty list without brackets
    std::size_t n = 0;
};

//- The error of a list of n elements where at most maxSize are expected.
[[noreturn]] void tooLong(Istream& is, std::size_t n, std::size_t maxSize, const std::string& elements)
{
    is.fatal
    (
        "list of " + std::to_string(n) + " "
      + (elements.empty() ? "elements where at most " + std::to_string(maxSize) + " are expected" : elements)
    );
}

//- Reads the head of a list whose count may be at most maxSize; a larger one is an error.
listHead readListHead(Istream& is, std::size_t maxSize, const std::string& elements = "")
{
    listHead head;
    if (is.peekPunct('('))
    {
        is.readPunct('(');
        return head;
    }
    std::int64_t count = 0;
    if (!is.readIntegerIfPresent(count))
    {
        is.fatal("expected a list, found " + is.peek().info());
    }
    if (count < 0)
    {
        is.fatal("negative list size " + std::to_string(count));
    }
    if (count > std::numeric_limits<label>::max())
    {
        is.fatal("list size " + std::to_string(count) + " is too large");
    }
    if (std::size_t(count) > maxSize)
    {
        tooLong(is, std::size_t(count), maxSize, elements);
    }
    head.counted = true;
    head.n = std::size_t(count);
    // Writers store an empty list as its count alone, in binary files too.
    if (count == 0 && !is.peekPunct('(') && !is.peekPunct('{'))
    {
        head.bare = true;
        return head;
    }
    head.uniform = is.peekPunct('{');
    is.readPunct(head.uniform ? '{' : '(');
    return head;
}

//- Every ascii element takes at least one byte: a larger count is an error before anything is
//  sized by it.
void checkAsciiCount(Istream& is, std::size_t n)
{
    if (n > is.remainingBytes())
    {
        is.fatal("list size " + std::to_string(n) + " is larger than the rest of the file");
    }
}

//- Calls readElement for each element of an ascii list, after its '(' and up to and past its ')'.
template<class ReadElement>
void readElements(Istream& is, const listHead& head, ReadElement readElement)
{
    if (head.bare) return;
    if (!head.counted)
    {
        while (!is.peekPunct(')'))
        {
            if (is.remainingBytes() == 0)
            {
                is.fatal("list not closed by ')'");
            }
            readElement();
        }
        is.readPunct(')');
        return;
    }
    for (std::size_t i = 0; i < head.n; ++i)
    {
        readElement();
    }
    if (!is.peekPunct(')'))
    {
        is.fatal
        (
            "list of " + std::to_string(head.n) + " elements not closed by ')': found "
          + is.peek().info()
        );
    }
    is.readPunct(')');
}

//- Appends the elements of the list whose head was read, and reads its closing bracket. A
//  uniform list of a stream whose reader expects no size may not have more elements than the
//  stream has bytes (uniformLimit).
template<class T>
void appendElements(Istream& is, const listHead& head, List<T>& list, std::size_t uniformLimit)
{
    if (head.bare) return;
    if (head.uniform)
    {
        if (head.n > uniformLimit)
        {
            is.fatal
            (
                "uniform list of " + std::to_string(head.n) + " elements in a file of "
              + std::to_string(uniformLimit) + " bytes"
            );
        }
        const T value = valueReader<T>::read(is);
        is.readPunct('}');
        list.insert(list.end(), head.n, value);
        return;
    }
    const std::size_t first = list.size();
    if constexpr (binaryElement<T>::readable)
    {
        if (head.counted && is.binary())
        {
            // The size is checked before anything is allocated.
            is.requireRaw(head.n*binaryElement<T>::layout.size(is.format()));
            list.resizeForOverwrite(first + head.n);
            // An empty list has no storage to copy into.
            if (head.n > 0) binaryElement<T>::read(is, list, first);
            is.readPunct(')');
            return;
        }
    }
    checkAsciiCount(is, head.n);
    if constexpr (binaryElement<T>::readable && !std::is_same_v<T, bool>)
    {
        if (head.counted && head.n >= minPlainListSize && readPlainList(is, head.n, list)) return;
    }
    // Room for all n at once, growing geometrically as push_back would when appending.
    if (list.capacity() < first + head.n)
    {
        list.reserve(std::max(first + head.n, 2*list.capacity()));
    }
    listHead rest = head;
    if constexpr (std::is_same_v<T, label>)
    {
        const std::size_t upTo = head.counted ? head.n : std::numeric_limits<std::size_t>::max();
        const std::size_t plain = is.appendPlainLabels(list, upTo);
        if (head.counted) rest.n -= plain;
    }
    readElements(is, rest, [&] { list.push_back(valueReader<T>::read(is)); });
}

} // namespace


template<class T>
T readValue(Istream& is)
{
    return valueReader<T>::read(is);
}

template<class T>
List<T> readList(Istream& is, std::size_t maxSize, const std::string& elements)
{
    return readingFrom(is, [&]
    {
        const std::size_t uniformLimit = maxSize == anySize ? is.remainingBytes() : maxSize;
        const listHead head = readListHead(is, maxSize, elements);
        List<T> list;
        appendElements(is, head, list, uniformLimit);
        if (list.size() > maxSize)
        {
            tooLong(is, list.size(), maxSize, elements);
        }
        return list;
    });
}

void readCompactLists(Istream& is, labelList& offsets, labelList& labels)
{
    readingFrom(is, [&]
    {
        // Uniform lists aside, every label takes at least two bytes, a digit and what ends it:
        // a reservation by that bound keeps the labels in one place, and its untouched part
        // costs nothing. Uniform lists get the bytes of the stream as their bound in all.
        const std::size_t maxLabels =
            std::min(std::size_t(std::numeric_limits<label>::max()), is.remainingBytes());
        offsets.assign(1, 0);
        labels.clear();

        const auto tooMany = [&]
        {
            is.fatal("more than " + std::to_string(maxLabels) + " labels in a list of lists");
        };
        const auto readElement = [&]
        {
            if (!is.appendPlainLabelList(labels))
            {
                const std::size_t room = maxLabels - labels.size();
                appendElements(is, readListHead(is, room), labels, room);
            }
            if (labels.size() > maxLabels) tooMany();
            offsets.push_back(label(labels.size()));
        };

        const listHead head = readListHead(is, anySize);
        if (!head.uniform)
        {
            checkAsciiCount(is, head.n);
            if (head.counted && head.n >= minPlainListSize && readPlainLists(is, head.n, offsets, labels))
            {
                return;
            }
            labels.reserve(is.remainingBytes()/2);
            offsets.reserve(head.n + 1);
            readElements(is, head, readElement);
            return;
        }

        // N copies of one list
        if (head.n > maxLabels)
        {
            is.fatal
            (
                "uniform list of " + std::to_string(head.n) + " elements in a file of "
              + std::to_string(maxLabels) + " bytes"
            );
        }
        readElement();
        is.readPunct('}');
        const std::size_t size = labels.size();
        if (size != 0 && head.n > maxLabels/size) tooMany();
        labels.resizeForOverwrite(head.n*size);
        offsets.resizeForOverwrite(head.n + 1);
        for (std::size_t i = 1; i < head.n; ++i)
        {
            std::copy_n(labels.begin(), size, labels.begin() + i*size);
            offsets[i + 1] = label((i + 1)*size);
        }
    });
}

#define VESK_INSTANTIATE_VALUE(T) \
    template T readValue<T>(Istream&); \
    template List<T> readList<T>(Istream&, std::size_t, const std::string&);

VESK_INSTANTIATE_VALUE(label)
VESK_INSTANTIATE_VALUE(scalar)
VESK_INSTANTIATE_VALUE(bool)
VESK_INSTANTIATE_VALUE(word)
VESK_INSTANTIATE_VALUE(vector)
VESK_INSTANTIATE_VALUE(sphericalTensor)
VESK_INSTANTIATE_VALUE(symmTensor)
VESK_INSTANTIATE_VALUE(tensor)
VESK_INSTANTIATE_VALUE(labelList)
VESK_INSTANTIATE_VALUE(positionAndCell)

#undef VESK_INSTANTIATE_VALUE

} // namespace Vesk
