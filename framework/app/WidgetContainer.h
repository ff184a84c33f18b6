#pragma once

#include <cstdint>
#include <list>

#include "framework/foundation/Point.h"
#include "framework/foundation/Rect.h"

namespace Vilo {

class Graphics;
class Widget;
class WidgetManager;

// Bits of the widget flag word.
enum WidgetFlags {
    WIDGET_FLAG_UPDATE = 1,
    WIDGET_FLAG_MARK_DIRTY = 2,
    WIDGET_FLAG_DRAW = 4,
    WIDGET_FLAG_CLIP = 8,
    WIDGET_FLAG_MOUSE = 0x10,
    WIDGET_FLAG_FOCUS = 0x20,
};

// Flags to add and flags to remove, applied to a node and its subtree.
struct FlagsMod {
    int mAddFlags = 0;
    int mRemoveFlags = 0;
};

inline int GetModFlags(int flags, const FlagsMod& mod) { return (flags | mod.mAddFlags) & ~mod.mRemoveFlags; }
inline void ModFlags(int& flags, const FlagsMod& mod) { flags = GetModFlags(flags, mod); }

// The flags one pass carries down the tree: those below the base modal
// widget and those at or above it.
struct ModalFlags {
    int mOverFlags = 0;
    int mUnderFlags = 0;
    bool mIsOver = false;
    int GetFlags() const { return mIsOver ? mOverFlags : mUnderFlags; }
};

// Applies a FlagsMod to both words of a record for the life of the scope.
class AutoModalFlags {
public:
    AutoModalFlags(ModalFlags* flags, const FlagsMod& mod)
        : mFlags(flags), mOldOver(flags->mOverFlags), mOldUnder(flags->mUnderFlags) {
        ModFlags(flags->mOverFlags, mod);
        ModFlags(flags->mUnderFlags, mod);
    }
    ~AutoModalFlags() {
        mFlags->mOverFlags = mOldOver;
        mFlags->mUnderFlags = mOldUnder;
    }
    AutoModalFlags(const AutoModalFlags&) = delete;
    AutoModalFlags& operator=(const AutoModalFlags&) = delete;

private:
    ModalFlags* mFlags;
    int mOldOver;
    int mOldUnder;
};

// A node of the widget tree: its children in z-order, its rectangle in the
// parent's coordinates, dirty marking and the update, draw and hit-test
// walks. Children may add, remove or reorder widgets from their own Update.
// Containers do not own their children.
class WidgetContainer {
public:
    using WidgetList = std::list<Widget*>;

    WidgetContainer() = default;
    virtual ~WidgetContainer() = default;
    WidgetContainer(const WidgetContainer&) = delete;
    WidgetContainer& operator=(const WidgetContainer&) = delete;

    virtual TRect<int> GetRect();
    virtual bool Intersects(WidgetContainer* other);
    virtual void AddWidget(Widget* widget);
    virtual void RemoveWidget(Widget* widget);
    virtual bool HasWidget(Widget* widget);
    virtual void DisableWidget(Widget*) {}
    virtual void RemoveAllWidgets(bool doDelete, bool recursive);
    virtual void SetFocus(Widget*) {}
    virtual bool IsBelow(Widget* a, Widget* b);
    virtual void MarkAllDirty();
    virtual void BringToFront(Widget* widget);
    virtual void BringToBack(Widget* widget);
    virtual void PutBehind(Widget* widget, Widget* ref);
    virtual void PutInfront(Widget* widget, Widget* ref);
    virtual TPoint<int> GetAbsPos();
    virtual void MarkDirty();
    virtual void MarkDirtyFull();
    virtual void MarkDirtyFull(WidgetContainer* child);
    virtual void MarkDirty(WidgetContainer* child);
    virtual void AddedToManager(WidgetManager* manager);
    virtual void RemovedFromManager(WidgetManager* manager);
    virtual void Update() { ++mUpdateCount; }
    virtual void UpdateAll(ModalFlags* flags);
    virtual void UpdateF(float) {}
    virtual void UpdateFAll(ModalFlags* flags, float frac);
    virtual void Draw(Graphics*) {}
    virtual void DrawAll(ModalFlags* flags, Graphics* g);
    virtual void SysColorChangedAll();
    virtual void SysColorChanged() {}

    // Inserts the widget by z-order, searching from the given position.
    void InsertWidgetHelper(WidgetList::iterator position, Widget* widget);
    // The topmost child (or descendant) under (x, y) that takes touches.
    Widget* GetWidgetAtHelper(int x, int y, int flags, bool* found, int* outX, int* outY);
    bool IsBelowHelper(Widget* a, Widget* b, bool* found);

    WidgetList mChildren;
    WidgetManager* mManager = nullptr;
    WidgetContainer* mParent = nullptr;
    bool mUpdateIteratorMoved = false;
    WidgetList::iterator mUpdateIterator = mChildren.end();
    int64_t mLastManagerUpdateCount = 0;
    int mUpdateCount = 0;
    bool mDirty = false;
    int mX = 0, mY = 0, mWidth = 0, mHeight = 0;
    bool mHasAlpha = false;
    bool mClip = true;
    FlagsMod mFlagsMod;
    int mPriority = 0;
    int mZOrder = 0;

private:
    // Takes the widget out of the list, first moving the update iterator
    // past it when it stands on it.
    void TakeOut(WidgetList::iterator position);
    // Takes the widget out and inserts it again from the position where() gives.
    template <class Where>
    void Reinsert(Widget* widget, Where where);
    template <class Visit>
    void WalkChildren(ModalFlags* flags, Visit visit);
};

} // namespace Vilo
