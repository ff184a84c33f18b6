#pragma once

// Zeroed arrays taken from calloc: the system hands out a large block as zero
// pages and fills a page only where it is first written, so a large array
// written in part (an image of a truncated file, a sparse matrix) costs what
// is written, not its whole size.

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>

namespace Vilo {

template <class T>
struct FreeArray {
    void operator()(T* array) const { std::free(array); }
};

template <class T>
using ZeroedArray = std::unique_ptr<T[], FreeArray<T>>;

// count zeroed elements (T must be a type for which all-zero bytes are zero).
template <class T>
ZeroedArray<T> MakeZeroedArray(size_t count) {
    ZeroedArray<T> array(static_cast<T*>(std::calloc(count, sizeof(T))));
    if (!array && count > 0) throw std::bad_alloc();
    return array;
}

} // namespace Vilo
