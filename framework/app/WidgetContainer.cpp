/*
 * Keeps the tree consistent: children stay sorted by z-order, dirty marks climb to the root, and
 * the update, draw and hit-test passes run down from it. The child list goes from back to front,
 * so drawing walks it forwards and hit testing backwards. A pass carries flags that a node's
 * mFlagsMod changes for its own subtree. Updating walks the live list through an iterator stored
 * in the node, which removal moves along; drawing walks a copy instead.
 */
#include "framework/app/WidgetContainer.h"

#include <algorithm>

#include "framework/app/Widget.h"
#include "framework/app/WidgetManager.h"
#include "framework/graphics/Graphics.h"

namespace Vilo {

TRect<int> WidgetContainer::GetRect() { return TRect<int>(mX, mY, mWidth, mHeight); }

bool WidgetContainer::Intersects(WidgetContainer* other) {
    const TRect<int> a = GetRect();
    const TRect<int> b = other->GetRect();
    return a.x < b.x + b.width && a.y < b.y + b.height && b.x < a.x + a.width && b.y < a.y + a.height;
}

// The start position decides the place among equals. With z-orders 0, 1, 5 and a new widget of 1,
// a search from begin() stops at the 1 and goes before it; one from end() walks back past the 5
// and goes after the 1.
void WidgetContainer::InsertWidgetHelper(WidgetList::iterator position, Widget* widget) {
    auto it = position;
    while (it != mChildren.end() && (*it)->mZOrder < widget->mZOrder) ++it;
    if (it != mChildren.end() && (it == mChildren.begin() || (*it)->mZOrder == widget->mZOrder)) {
        mChildren.insert(it, widget);
        return;
    }
    // Walk back to the first child of equal or lower z-order and go after it.
    while (it != mChildren.begin()) {
        --it;
        if ((*it)->mZOrder <= widget->mZOrder) {
            mChildren.insert(std::next(it), widget);
            return;
        }
    }
    mChildren.push_front(widget);
}

void WidgetContainer::AddWidget(Widget* widget) {
    if (HasWidget(widget)) return;
    InsertWidgetHelper(mChildren.end(), widget);
    widget->mManager = mManager;
    widget->mParent = this;
    if (mManager != nullptr) {
        widget->AddedToManager(mManager);
        widget->MarkDirtyFull();
        // The new widget may lie under the pointer, so the hover state is worked out again.
        mManager->RehupMouse();
    }
    MarkDirty();
}

void WidgetContainer::TakeOut(WidgetList::iterator position) {
    // Erasing a list node invalidates the iterators to that node, so the walk's iterator must step
    // off first. If A of A, B, C removes itself in its Update, the iterator goes to B and the flag
    // keeps WalkChildren from skipping B.
    if (position == mUpdateIterator) {
        ++mUpdateIterator;
        mUpdateIteratorMoved = true;
    }
    mChildren.erase(position);
}

void WidgetContainer::RemoveWidget(Widget* widget) {
    auto it = std::find(mChildren.begin(), mChildren.end(), widget);
    if (it == mChildren.end()) return;
    widget->WidgetRemovedHelper();
    widget->mParent = nullptr;
    // The helper may have changed the list; find the widget again.
    it = std::find(mChildren.begin(), mChildren.end(), widget);
    if (it != mChildren.end()) TakeOut(it);
}

bool WidgetContainer::HasWidget(Widget* widget) {
    return std::find(mChildren.begin(), mChildren.end(), widget) != mChildren.end();
}

void WidgetContainer::RemoveAllWidgets(bool doDelete, bool recursive) {
    while (!mChildren.empty()) {
        Widget* child = mChildren.front();
        RemoveWidget(child);
        // The loop ends only when the list is empty, so a child that is still in front must go
        // here.
        if (!mChildren.empty() && mChildren.front() == child) mChildren.pop_front(); // an override kept it
        if (recursive) child->RemoveAllWidgets(doDelete, recursive);
        if (doDelete) delete child;
    }
}

// Walks depth first in drawing order; whichever of the two comes up first is the lower one, so a
// parent counts as below its descendants. The found flag tells a real false (b came first) from
// neither being in this subtree.
bool WidgetContainer::IsBelowHelper(Widget* a, Widget* b, bool* found) {
    for (Widget* child : mChildren) {
        if (child == a || child == b) {
            *found = true;
            return child == a;
        }
        const bool below = child->IsBelowHelper(a, b, found);
        if (*found) return below;
    }
    return false;
}

bool WidgetContainer::IsBelow(Widget* a, Widget* b) {
    bool found = false;
    return IsBelowHelper(a, b, &found);
}

void WidgetContainer::MarkAllDirty() {
    MarkDirty();
    for (Widget* child : mChildren) {
        // With the flag already set, the child's own MarkDirty returns at its parent at once
        // instead of climbing to the root.
        child->mDirty = true;
        child->MarkAllDirty();
    }
}

template <class Where>
void WidgetContainer::Reinsert(Widget* widget, Where where) {
    auto it = std::find(mChildren.begin(), mChildren.end(), widget);
    if (it == mChildren.end()) return;
    TakeOut(it);
    // where() runs after the removal: an iterator taken earlier could point at the erased node, as
    // begin() would for the first child.
    InsertWidgetHelper(where(), widget);
    widget->OrderInManagerChanged();
}

// The z-order still rules: the widget becomes the last of its equals, not the top of all children.
void WidgetContainer::BringToFront(Widget* widget) {
    Reinsert(widget, [this] { return mChildren.end(); });
}

void WidgetContainer::BringToBack(Widget* widget) {
    Reinsert(widget, [this] { return mChildren.begin(); });
}

// A missing or foreign reference puts the widget at the top of its group.
void WidgetContainer::PutBehind(Widget* widget, Widget* ref) {
    // Taking over the z-order of ref makes the insertion stop right at ref.
    if (ref != nullptr) widget->mZOrder = ref->mZOrder;
    Reinsert(widget, [this, ref] { return std::find(mChildren.begin(), mChildren.end(), ref); });
}

void WidgetContainer::PutInfront(Widget* widget, Widget* ref) {
    if (ref != nullptr) widget->mZOrder = ref->mZOrder;
    Reinsert(widget, [this, ref] {
        auto at = std::find(mChildren.begin(), mChildren.end(), ref);
        return at == mChildren.end() ? at : std::next(at);
    });
}

TPoint<int> WidgetContainer::GetAbsPos() {
    TPoint<int> pos(mX, mY);
    if (mParent != nullptr) pos = pos + mParent->GetAbsPos();
    return pos;
}

void WidgetContainer::MarkDirty() {
    if (mParent != nullptr)
        mParent->MarkDirty(this);
    else
        mDirty = true;
}

void WidgetContainer::MarkDirtyFull() {
    if (mParent != nullptr)
        mParent->MarkDirtyFull(this);
    else
        mDirty = true;
}

void WidgetContainer::MarkDirty(WidgetContainer* child) {
    // Also ends the recursion below: each sibling is flagged before its own overlaps are looked
    // at.
    if (child->mDirty) return;
    MarkDirty();
    child->mDirty = true;
    if (mParent != nullptr) return;
    // Only the root gets this far. What lies under a child with alpha shows through, so siblings
    // below need redrawing too; otherwise the overlapping ones above are enough.
    if (child->mHasAlpha) {
        MarkDirtyFull(child);
        return;
    }
    auto it = std::find(mChildren.begin(), mChildren.end(), child);
    if (it == mChildren.end()) return;
    for (++it; it != mChildren.end(); ++it)
        if ((*it)->mVisible && (*it)->Intersects(child)) MarkDirty(*it);
}

void WidgetContainer::MarkDirtyFull(WidgetContainer* child) {
    MarkDirtyFull();
    child->mDirty = true;
    if (mParent != nullptr) return;
    auto it = std::find(mChildren.begin(), mChildren.end(), child);
    if (it == mChildren.end()) return;
    const TRect<int> area = child->GetRect().Intersection(TRect<int>(0, 0, mWidth, mHeight));
    for (auto below = it; below != mChildren.begin();) {
        Widget* sibling = *--below;
        if (!sibling->mVisible) continue;
        // An opaque sibling that holds the first and last pixel of the area hides what is further
        // back, so the walk down ends there.
        if (!sibling->mHasTransparencies && !sibling->mHasAlpha && sibling->Contains(area.x, area.y)
            && sibling->Contains(area.x + area.width - 1, area.y + area.height - 1)) {
            sibling->MarkDirty();
            break;
        }
        if (sibling->Intersects(child)) MarkDirty(sibling);
    }
    for (auto above = std::next(it); above != mChildren.end(); ++above)
        if ((*above)->mVisible && (*above)->Intersects(child)) MarkDirty(*above);
}

void WidgetContainer::AddedToManager(WidgetManager* manager) {
    for (Widget* child : mChildren) {
        child->mManager = manager;
        child->AddedToManager(manager);
        MarkDirty();
    }
}

void WidgetContainer::RemovedFromManager(WidgetManager* manager) {
    for (Widget* child : mChildren) {
        // The child's roles go while its mManager is still set; the pointer is cleared last, after
        // its descendants are done.
        manager->DisableWidget(child);
        child->RemovedFromManager(manager);
        child->mManager = nullptr;
    }
}

// The iterator lives in the node so that TakeOut can move it during visit. mIsOver is switched on
// at the base modal widget and stays on for the rest of the pass.
template <class Visit>
void WidgetContainer::WalkChildren(ModalFlags* flags, Visit visit) {
    mUpdateIterator = mChildren.begin();
    while (mUpdateIterator != mChildren.end()) {
        mUpdateIteratorMoved = false;
        Widget* child = *mUpdateIterator;
        if (mManager != nullptr && child == mManager->mBaseModalWidget) flags->mIsOver = true;
        visit(child);
        if (!mUpdateIteratorMoved) ++mUpdateIterator;
    }
    // If visit walks this same node again, that inner walk leaves the iterator at end(); the flag
    // then stops the outer one from stepping past it.
    mUpdateIteratorMoved = true;
}

void WidgetContainer::UpdateAll(ModalFlags* flags) {
    AutoModalFlags scope(flags, mFlagsMod);
    if (flags->GetFlags() & WIDGET_FLAG_MARK_DIRTY) MarkDirty();
    if (mManager == nullptr) return;
    // A widget that brings itself to the front in its Update can be met again later in the walk;
    // the stored count keeps it to one Update per frame.
    if ((flags->GetFlags() & WIDGET_FLAG_UPDATE) && mLastManagerUpdateCount != mManager->mUpdateCount) {
        mLastManagerUpdateCount = mManager->mUpdateCount;
        Update();
    }
    WalkChildren(flags, [flags](Widget* child) { child->UpdateAll(flags); });
}

void WidgetContainer::UpdateFAll(ModalFlags* flags, float frac) {
    AutoModalFlags scope(flags, mFlagsMod);
    if (mManager == nullptr) return;
    if (flags->GetFlags() & WIDGET_FLAG_UPDATE) UpdateF(frac);
    WalkChildren(flags, [flags, frac](Widget* child) { child->UpdateFAll(flags, frac); });
}

void WidgetContainer::DrawAll(ModalFlags* flags, Graphics* g) {
    // With an overlay pending at 2, a node of priority 3 first has those up to 3 drawn, so they
    // end up beneath it.
    if (mManager != nullptr && mPriority > mManager->mMinDeferredPriority)
        mManager->FlushDeferredOverlayWidgets(mPriority);
    AutoModalFlags scope(flags, mFlagsMod);
    // Set outside the PushState below, so the clip holds for the children as well; the caller's
    // PopState ends it.
    if (mClip && (flags->GetFlags() & WIDGET_FLAG_CLIP)) g->ClipRect(0, 0, mWidth, mHeight);
    if (mChildren.empty()) {
        if (flags->GetFlags() & WIDGET_FLAG_DRAW) Draw(g);
        return;
    }
    if (flags->GetFlags() & WIDGET_FLAG_DRAW) {
        g->PushState();
        Draw(g);
        g->PopState();
    }
    // A copy: drawing may not change the list, but a widget's Draw could.
    const WidgetList children = mChildren;
    for (Widget* child : children) {
        if (!child->mVisible) continue;
        if (mManager != nullptr && child == mManager->mBaseModalWidget) flags->mIsOver = true;
        g->PushState();
        g->Translate(child->mX, child->mY);
        child->DrawAll(flags, g);
        child->mDirty = false;
        g->PopState();
    }
}

void WidgetContainer::SysColorChangedAll() {
    SysColorChanged();
    for (Widget* child : mChildren) child->SysColorChangedAll();
}

Widget* WidgetContainer::GetWidgetAtHelper(int x, int y, int flags, bool* found, int* outX, int* outY) {
    ModFlags(flags, mFlagsMod);
    bool belowModal = false;
    for (auto it = mChildren.rbegin(); it != mChildren.rend(); ++it) {
        Widget* child = *it;
        int childFlags = GetModFlags(flags, child->mFlagsMod);
        // Walking from the front, belowModal turns true only after the modal widget, which itself
        // keeps its flags.
        if (belowModal && mManager != nullptr) ModFlags(childFlags, mManager->mBelowModalFlagsMod);
        if ((childFlags & WIDGET_FLAG_MOUSE) && child->mVisible) {
            // Descendants are asked before the child's own rectangle is tested, so one that sticks
            // out of its parent can still be hit.
            Widget* inner = child->GetWidgetAtHelper(x - child->mX, y - child->mY, childFlags, found, outX, outY);
            if (inner != nullptr || *found) return inner;
            // The inset rectangle is tested in this node's coordinates, but IsPointVisible takes
            // the child's: with x 50 and a child at 30 it gets 20.
            if (child->mHitTestable && child->GetInsetRect().Contains(x, y)
                && child->IsPointVisible(x - child->mX, y - child->mY)) {
                if (outX) *outX = x - child->mX;
                if (outY) *outY = y - child->mY;
                *found = true;
                return child;
            }
        }
        if (mManager != nullptr && child == mManager->mBaseModalWidget) belowModal = true;
    }
    *found = false;
    return nullptr;
}

} // namespace Vilo
