#include <algorithm>

#include "framework/render/BaseOpenGLRenderDevice.h"

namespace Vilo {

SimpleMemPool GLContext::msPool(sizeof(GLContext), 12);
SimpleMemPool GLContext::msChildrenPool(12 * sizeof(GLContext*), 12);

GLContext::GLContext(Image* image)
    : mImage(image),
      mInitialised(false),
      mParent(nullptr),
      mChildren(PooledAllocator<GLContext*, SimpleMemPool>(&msChildrenPool)) {}

GLContext::GLContext(GLContext* parent)
    : mImage(parent->mImage),
      mStateContext(parent->mStateContext),
      mInitialised(true),
      mParent(parent),
      mChildren(PooledAllocator<GLContext*, SimpleMemPool>(&msChildrenPool)) {
    parent->mChildren.push_back(this);
}

GLContext::~GLContext() {
    for (GLContext* child : mChildren) child->mParent = nullptr;
    mChildren.clear();
    if (mParent) {
        ChildList& siblings = mParent->mChildren;
        auto it = std::find(siblings.begin(), siblings.end(), this);
        if (it != siblings.end()) siblings.erase(it);
    }
}

// The pool answers a heap block of its item size once its twelve items are
// in use, so the size asked for must fit one item.
void* GLContext::operator new(std::size_t size) {
    if (size > msPool.GetItemSize()) throw std::bad_alloc();
    return msPool.GetMemory(static_cast<unsigned>(size));
}

void GLContext::operator delete(void* p) {
    if (p) msPool.ReturnMemory(static_cast<unsigned char*>(p));
}

} // namespace Vilo
