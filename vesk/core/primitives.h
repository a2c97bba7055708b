#pragma once
// Basic value types of the toolkit layer: label, scalar, word, List and the vector-space types.

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <new>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Vesk
{

using label = std::int32_t;
using scalar = double;
using string = std::string;

//- A string that holds only characters the toolkit accepts in a keyword or name.
class word : public std::string
{
public:
    //- When true, blanks are valid word characters (off in the toolkit's default set-up).
    static bool allowSpace_;

    word() = default;
    word(const char* s) : std::string(s) {}
    word(const std::string& s) : std::string(s) {}
    word(std::string&& s) : std::string(std::move(s)) {}

    static bool valid(char c);
    //- Removes every character that is not valid in a word.
    static void stripInvalid(std::string& s);
};

//- Storage of the given size from malloc's heap, to be given back with std::free. Of a large block,
//  the kernel is advised to back the huge pages that lie wholly within it with huge pages: a block
//  written through in one go is then faulted in with hundreds of times fewer faults.
void* allocateBlock(std::size_t bytes);

//- Bytes in a block of allocateBlock's, owned.
struct freeBlock
{
    void operator()(char* p) const noexcept { std::free(p); }
};
using byteBlock = std::unique_ptr<char[], freeBlock>;

inline byteBlock newByteBlock(std::size_t bytes)
{
    return byteBlock(static_cast<char*>(allocateBlock(bytes)));
}

//- The allocator of lists: allocateBlock's storage, with one construction more, which leaves the
//  element unwritten (List::resizeForOverwrite).
template<class T>
class listAllocator
{
public:
    using value_type = T;

    //- What an element to be overwritten is constructed from. (Assigned, for the vector's code
    //  paths that assign instead, it is a value-initialised element.)
    struct unwritten
    {
        operator T() const { return T(); }
    };

    listAllocator() = default;
    template<class U> listAllocator(const listAllocator<U>&) noexcept {}

    T* allocate(std::size_t n)
    {
        static_assert(alignof(T) <= alignof(std::max_align_t));
        if (n > std::size_t(-1)/sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(allocateBlock(n*sizeof(T)));
    }
    void deallocate(T* p, std::size_t) noexcept { std::free(p); }

    template<class U> void construct(U*, unwritten) noexcept {}
    template<class U, class... Args> void construct(U* p, Args&&... args)
    {
        ::new(static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

template<class T, class U>
bool operator==(const listAllocator<T>&, const listAllocator<U>&) { return true; }
template<class T, class U>
bool operator!=(const listAllocator<T>&, const listAllocator<U>&) { return false; }

namespace parallelDetail
{
//- Calls fill(begin, end) for consecutive ranges of [0, n) of grain indices each on the toolkit's
//  threads (parallelForRanges).
void forRanges
(
    std::size_t n, std::size_t grain, const std::function<void(std::size_t, std::size_t)>& fill
);
}

template<class T>
class List : public std::vector<T, listAllocator<T>>
{
    using base = std::vector<T, listAllocator<T>>;

    //- Counts out elements to be left unwritten, for the vector's range insert at its end,
    //  which constructs each from an unwritten: a loop that does nothing, and goes.
    struct unwrittenElements
    {
        using iterator_category = std::random_access_iterator_tag;
        using value_type = typename listAllocator<T>::unwritten;
        using difference_type = std::ptrdiff_t;
        using pointer = const value_type*;
        using reference = value_type;

        std::size_t i;

        value_type operator*() const { return {}; }
        unwrittenElements& operator++() { ++i; return *this; }
        unwrittenElements operator++(int) { return {i++}; }
        unwrittenElements& operator--() { --i; return *this; }
        unwrittenElements& operator+=(difference_type d) { i += std::size_t(d); return *this; }
        difference_type operator-(const unwrittenElements& b) const { return difference_type(i - b.i); }
        bool operator==(const unwrittenElements& b) const { return i == b.i; }
        bool operator!=(const unwrittenElements& b) const { return i != b.i; }
    };

    static constexpr bool fillable = std::is_trivially_copyable_v<T> && !std::is_same_v<T, bool>;

public:
    using base::base;
    using base::assign;
    List() = default;
    List(const std::vector<T>& v) : base(v.begin(), v.end()) {}

    //- n elements of T().
    explicit List(std::size_t n)
    {
        if constexpr (fillable) assign(n, T());
        else this->resize(n);
    }
    //- n elements of value.
    List(std::size_t n, const T& value) { assign(n, value); }

    //- n elements of value, those of a long list written on the toolkit's threads: the first
    //  touch of a page costs the kernel more than filling it, and threads share that too.
    void assign(std::size_t n, const T& value)
    {
        constexpr std::size_t longBytes = std::size_t(1) << 20;
        if constexpr (fillable)
        {
            if (n*sizeof(T) >= longBytes)
            {
                const T v = value;
                this->clear();
                resizeForOverwrite(n);
                T* const data = this->data();
                const std::size_t grain = longBytes/4/sizeof(T);
                parallelDetail::forRanges(n, grain, [&](std::size_t begin, std::size_t end)
                {
                    std::fill(data + begin, data + end, v);
                });
                return;
            }
        }
        base::assign(n, value);
    }

    void setSize(std::size_t n) { this->resize(n); }

    //- Resizes to n elements, leaving those it adds unwritten (their memory untouched), for a
    //  reader that writes each of them before anything reads it.
    void resizeForOverwrite(std::size_t n)
    {
        static_assert(std::is_trivially_copyable_v<T>, "unwritten elements must need no construction");
        if constexpr (std::is_same_v<T, bool>)
        {
            // Bits have no storage of their own to leave unwritten.
            this->resize(n);
        }
        else if (n <= this->size())
        {
            this->resize(n);
        }
        else
        {
            this->reserve(n);
            this->insert(this->end(), unwrittenElements{this->size()}, unwrittenElements{n});
        }
    }
};

using labelList = List<label>;
using labelListList = List<labelList>;
using wordList = List<word>;
using stringList = List<string>;
using boolList = List<bool>;
using scalarList = List<scalar>;

template<class T> using Field = List<T>;
using scalarField = Field<scalar>;

//- Owning pointer with the toolkit's query names.
template<class T>
class autoPtr : public std::unique_ptr<T>
{
public:
    using std::unique_ptr<T>::unique_ptr;
    autoPtr() = default;
    autoPtr(std::unique_ptr<T>&& p) : std::unique_ptr<T>(std::move(p)) {}
    bool valid() const { return bool(*this); }
    bool empty() const { return !valid(); }
};


// * * * * * * * * * * * * * * * Vector space types * * * * * * * * * * * * * //

//- Fixed-size component storage shared by the vector and tensor types.
template<class Form, int N>
class VectorSpace
{
public:
    static constexpr int nComponents = N;
    std::array<scalar, N> v_{};

    scalar& operator[](int i) { return v_[i]; }
    const scalar& operator[](int i) const { return v_[i]; }
    scalar component(int i) const { return v_[i]; }

    Form& operator+=(const Form& b)
    {
        for (int i = 0; i < N; ++i) v_[i] += b.v_[i];
        return static_cast<Form&>(*this);
    }
    Form& operator-=(const Form& b)
    {
        for (int i = 0; i < N; ++i) v_[i] -= b.v_[i];
        return static_cast<Form&>(*this);
    }
    Form& operator*=(scalar s)
    {
        for (auto& c : v_) c *= s;
        return static_cast<Form&>(*this);
    }
    Form& operator/=(scalar s)
    {
        for (auto& c : v_) c /= s;
        return static_cast<Form&>(*this);
    }

    friend Form operator+(Form a, const Form& b) { return a += b; }
    friend Form operator-(Form a, const Form& b) { return a -= b; }
    friend Form operator*(scalar s, Form a) { return a *= s; }
    friend Form operator*(Form a, scalar s) { return a *= s; }
    friend Form operator/(Form a, scalar s) { return a /= s; }
    friend bool operator==(const Form& a, const Form& b) { return a.v_ == b.v_; }
    friend bool operator!=(const Form& a, const Form& b) { return a.v_ != b.v_; }
};

template<class Cmpt>
class Vector : public VectorSpace<Vector<Cmpt>, 3>
{
public:
    Vector() = default;
    Vector(Cmpt x, Cmpt y, Cmpt z) { this->v_ = {x, y, z}; }
    Cmpt x() const { return this->v_[0]; }
    Cmpt y() const { return this->v_[1]; }
    Cmpt z() const { return this->v_[2]; }
};

template<class Cmpt>
class SphericalTensor : public VectorSpace<SphericalTensor<Cmpt>, 1>
{
public:
    SphericalTensor() = default;
    explicit SphericalTensor(Cmpt ii) { this->v_ = {ii}; }
    Cmpt ii() const { return this->v_[0]; }
};

//- Components xx xy xz yy yz zz.
template<class Cmpt>
class SymmTensor : public VectorSpace<SymmTensor<Cmpt>, 6>
{
public:
    SymmTensor() = default;
};

//- Components row by row: xx xy xz yx yy yz zx zy zz.
template<class Cmpt>
class Tensor : public VectorSpace<Tensor<Cmpt>, 9>
{
public:
    Tensor() = default;
};

using vector = Vector<scalar>;
using point = vector;
using sphericalTensor = SphericalTensor<scalar>;
using symmTensor = SymmTensor<scalar>;
using tensor = Tensor<scalar>;

using vectorField = Field<vector>;
using pointField = Field<point>;

inline scalar operator&(const vector& a, const vector& b)
{
    return a.x()*b.x() + a.y()*b.y() + a.z()*b.z();
}

inline vector operator^(const vector& a, const vector& b)
{
    return vector
    (
        a.y()*b.z() - a.z()*b.y(),
        a.z()*b.x() - a.x()*b.z(),
        a.x()*b.y() - a.y()*b.x()
    );
}

inline scalar magSqr(const vector& v) { return v & v; }
inline scalar mag(const vector& v) { return std::sqrt(magSqr(v)); }

template<class Form, int N>
std::ostream& operator<<(std::ostream& os, const VectorSpace<Form, N>& v)
{
    os << '(';
    for (int i = 0; i < N; ++i) os << (i ? " " : "") << v.v_[i];
    return os << ')';
}


// * * * * * * * * * * * * * * * * * Traits * * * * * * * * * * * * * * * * //

//- Per value type: the toolkit's type name stem, component count and component access.
template<class T> struct pTraits;

template<> struct pTraits<label>
{
    static constexpr int nComponents = 1;
    static constexpr const char* typeName() { return "label"; }
    static scalar component(label v, int) { return scalar(v); }
};

template<> struct pTraits<scalar>
{
    static constexpr int nComponents = 1;
    static constexpr const char* typeName() { return "scalar"; }
    static scalar component(scalar v, int) { return v; }
};

template<class Form, const char* Name>
struct vectorSpaceTraits
{
    static constexpr int nComponents = Form::nComponents;
    static constexpr const char* typeName() { return Name; }
    static scalar component(const Form& v, int i) { return v[i]; }
};

namespace typeNames
{
    inline constexpr char vector[] = "vector";
    inline constexpr char sphericalTensor[] = "sphericalTensor";
    inline constexpr char symmTensor[] = "symmTensor";
    inline constexpr char tensor[] = "tensor";
}

template<> struct pTraits<vector> : vectorSpaceTraits<vector, typeNames::vector> {};
template<> struct pTraits<sphericalTensor>
    : vectorSpaceTraits<sphericalTensor, typeNames::sphericalTensor> {};
template<> struct pTraits<symmTensor> : vectorSpaceTraits<symmTensor, typeNames::symmTensor> {};
template<> struct pTraits<tensor> : vectorSpaceTraits<tensor, typeNames::tensor> {};

//- The type name with its first letter capitalised ("Scalar", "Vector"), as used in field class names.
std::string capitalisedTypeName(const char* typeName);

} // namespace Vesk

namespace Vesk
{

//- A list of owned, polymorphic objects; element access yields the object itself.
template<class T>
class PtrList
{
public:
    PtrList() = default;
    PtrList(PtrList&&) = default;
    PtrList& operator=(PtrList&&) = default;

    label size() const { return label(ptrs_.size()); }
    bool empty() const { return ptrs_.empty(); }
    void append(std::unique_ptr<T> p) { ptrs_.push_back(std::move(p)); }
    void reserve(std::size_t n) { ptrs_.reserve(n); }
    T& operator[](label i) { return *ptrs_[i]; }
    const T& operator[](label i) const { return *ptrs_[i]; }

private:
    std::vector<std::unique_ptr<T>> ptrs_;
};

} // namespace Vesk
