#include <gtest/gtest.h>

#include <memory>

#include "framework/graphics/RenderStateManager.h"

namespace Vilo {
namespace {

using StateValue = RenderStateManager::StateValue;
using State = RenderStateManager::State;
using Context = RenderStateManager::Context;

// A manager with three states whose commit function logs what it sends; the
// state with group 1 has no commit function, the one with index 9 fails.
class TestManager : public RenderStateManager {
public:
    State mA{this, 0, 0, 0, 0};
    State mB{this, 0, 1, 0, 0};
    State mNoCommit{this, 1, 0, 0, 0};
    std::vector<std::string> mSent;
    int mFlushes = 0;

    TestManager() { Init(); }
    static bool Commit(State* state) {
        auto* manager = static_cast<TestManager*>(state->mManager);
        manager->mSent.push_back(state->mName + "=" + std::to_string(state->GetDword()));
        state->ClearDirty(true);
        return state->mIndex != 9;
    }
    CommitFunc GetCommitFunc(State* state) override { return state->mGroup == 1 ? nullptr : &Commit; }
    void Init() override {
        mA.Init(StateValue(1ul), "A", "first");
        mB.Init(StateValue(2ul), StateValue(20ul), "B", "second");
        mNoCommit.Init(StateValue(3ul), StateValue(30ul), "N", "third");
    }
    void Reset() override {}
    void Flush() override { ++mFlushes; }
    size_t JournalSize() { return GetContext()->mJournal.size(); }
};

TEST(RenderStateValue, ComparesByTheLeftOperandsType) {
    EXPECT_TRUE(StateValue(static_cast<void*>(nullptr)) == StateValue(0ul));
    EXPECT_TRUE(StateValue(1.5f) == StateValue(1.5f, 7.0f, 8.0f, 9.0f));
    EXPECT_FALSE(StateValue(1.5f, 7.0f, 8.0f, 9.0f) == StateValue(1.5f));
    EXPECT_FALSE(StateValue(1ul) == StateValue(2ul));
    float a, b, c, d;
    StateValue(1, 2, 3, 4).GetVector(a, b, c, d);
    EXPECT_EQ(d, 4);
    int object;
    EXPECT_EQ(StateValue(static_cast<void*>(&object)).GetPtr(), &object);
}

TEST(RenderStateManagerTest, SettingMarksDirtyAndCommitSendsNewestFirst) {
    TestManager m;
    EXPECT_TRUE(m.CommitState()); // nothing dirty
    EXPECT_FALSE(m.WouldCommitState());

    m.mA.SetValue(1ul); // unchanged: no journal, not dirty
    EXPECT_FALSE(m.mA.IsDirty());
    EXPECT_EQ(m.JournalSize(), 0u);
    EXPECT_EQ(m.mFlushes, 0);

    m.mA.SetValue(5ul);
    m.mB.SetValue(6ul);
    m.mNoCommit.SetValue(7ul);
    EXPECT_EQ(m.JournalSize(), 3u);
    EXPECT_EQ(m.mFlushes, 3);
    EXPECT_TRUE(m.WouldCommitState());
    EXPECT_TRUE(m.CommitState());
    EXPECT_EQ(m.mSent, (std::vector<std::string>{"B=6", "A=5"}));
    EXPECT_FALSE(m.mA.IsDirty() || m.mB.IsDirty() || m.mNoCommit.IsDirty());
    EXPECT_EQ(m.mNoCommit.mLastCommittedValue.GetDword(), 7ul);
}

TEST(RenderStateManagerTest, ChangedAndChangedBackIsDroppedWithoutCommit) {
    TestManager m;
    m.mA.SetValue(5ul);
    m.mA.SetValue(1ul);
    EXPECT_TRUE(m.mA.IsDirty());
    EXPECT_FALSE(m.WouldCommitState());
    // A change of a state that is already dirty still changes the answer.
    m.mA.SetValue(8ul);
    EXPECT_TRUE(m.WouldCommitState());
    m.mA.SetValue(1ul);
    EXPECT_FALSE(m.WouldCommitState());
    EXPECT_TRUE(m.CommitState());
    EXPECT_TRUE(m.mSent.empty());
    EXPECT_FALSE(m.mA.IsDirty());
}

TEST(RenderStateManagerTest, FailingCommitIsReportedAndTheStateStillLeaves) {
    TestManager m;
    State failing(&m, 0, 9, 0, 0);
    failing.Init(StateValue(0ul), "F", "");
    failing.SetValue(4ul);
    m.mA.SetValue(5ul);
    EXPECT_FALSE(m.CommitState());
    EXPECT_EQ(m.mSent, (std::vector<std::string>{"A=5", "F=4"}));
    EXPECT_TRUE(m.CommitState());
}

TEST(RenderStateManagerTest, PushSetPopRestoresValuesAndJournalFloor) {
    TestManager m;
    m.mA.SetValue(10ul);
    m.CommitState();
    m.PushState();
    m.mA.SetValue(11ul);
    m.mB.SetValue(12ul);
    m.mNoCommit.SetValue(13ul);
    m.PopState();
    EXPECT_EQ(m.mA.GetDword(), 10ul);
    EXPECT_EQ(m.mB.GetDword(), 2ul);
    EXPECT_EQ(m.mNoCommit.GetDword(), 3ul);
    EXPECT_TRUE(m.mA.IsDirty() && m.mB.IsDirty() && m.mNoCommit.IsDirty());
    EXPECT_EQ(m.JournalSize(), 1u);
    m.PopState(); // unmatched: reverts to the floor only
    EXPECT_EQ(m.mA.GetDword(), 1ul);
    EXPECT_EQ(m.JournalSize(), 0u);
}

TEST(RenderStateManagerTest, ContextDefaultsApplyToTheirStatesOnly) {
    TestManager m;
    m.ApplyContextDefaults();
    EXPECT_EQ(m.mB.GetDword(), 20ul);
    EXPECT_EQ(m.mNoCommit.GetDword(), 30ul);
    EXPECT_EQ(m.mA.GetDword(), 1ul);
    EXPECT_FALSE(m.mA.IsDirty());
    EXPECT_EQ(m.JournalSize(), 0u);
    EXPECT_EQ(m.mFlushes, 0);
    m.mB.Reset();
    EXPECT_EQ(m.mB.mLastCommittedValue.GetDword(), 2ul);
}

TEST(RenderStateManagerTest, SwitchingContextsUndoesAndReplaysJournals) {
    TestManager m;
    Context* root = m.GetContext();
    m.mA.SetValue(100ul);
    auto child = std::make_unique<Context>(*root);
    m.SetContext(child.get()); // child of the current: replays only the child (empty)
    m.mB.SetValue(200ul);
    m.SetContext(nullptr); // to the parent: undoes only the child's entries
    EXPECT_EQ(m.mA.GetDword(), 100ul);
    EXPECT_EQ(m.mB.GetDword(), 2ul);

    auto other = std::make_unique<Context>(*root);
    m.SetContext(other.get());
    m.mA.SetValue(300ul);
    m.SetContext(child.get()); // unrelated: undo to the root, replay root then child
    EXPECT_EQ(m.mA.GetDword(), 100ul);
    EXPECT_EQ(m.mB.GetDword(), 200ul);
    m.Cleanup(); // back to the values before any context changed them
    EXPECT_EQ(m.mA.GetDword(), 1ul);
    EXPECT_EQ(m.mB.GetDword(), 2ul);
}

TEST(RenderStateManagerTest, ChangingAParentSplitsOffItsChildrenFirst) {
    TestManager m;
    auto a = std::make_unique<Context>(*m.GetContext());
    m.SetContext(a.get());
    m.mA.SetValue(5ul);
    auto b = std::make_unique<Context>(*a);
    m.SetContext(b.get());
    m.mB.SetValue(6ul);
    b->PushState();
    m.SetContext(a.get());

    m.mA.SetValue(7ul); // a splits: b gets a copy of a's old entries and moves under the root
    EXPECT_EQ(b->mParentContext, a->mParentContext);
    EXPECT_TRUE(a->mChildContexts.empty());
    ASSERT_EQ(b->mJournal.size(), 2u);
    EXPECT_EQ(b->mJournal[0].mNewValue.GetDword(), 5ul);
    EXPECT_EQ(b->mJournalFloor, 2ul);
    EXPECT_EQ(b->mJournalFloorStack, (std::vector<unsigned long, PooledAllocator<unsigned long>>(
                                         {1ul}, PooledAllocator<unsigned long>(nullptr))));

    m.SetContext(b.get()); // replays a's old change, not the new one
    EXPECT_EQ(m.mA.GetDword(), 5ul);
    EXPECT_EQ(m.mB.GetDword(), 6ul);

    m.SetContext(nullptr);
    b.reset(); // destroying a context leaves the others valid
    EXPECT_EQ(a->mParentContext, m.GetContext());
    a.reset();
    EXPECT_TRUE(m.GetContext()->mChildContexts.empty());
}

// A state changed over and over keeps one entry in its context's journal per
// push level, with its first old value and its last new one: undoing and
// replaying the context give what they gave with an entry per change, the
// floor's part of the journal still reverts alone, and a state changed and
// changed back keeps its entry.
TEST(RenderStateManagerTest, RepeatedChangesOfAStateShareOneEntryPerPushLevel) {
    TestManager m;
    Context context(*m.GetContext());
    m.SetContext(&context);
    for (unsigned long i = 0; i < 100; ++i) {
        m.mA.SetValue(i + 10);
        m.mB.SetValue(i % 2 ? 2ul : 7ul);
    }
    ASSERT_EQ(m.JournalSize(), 2u);
    EXPECT_EQ(context.mJournal[0].mOldValue.GetDword(), 1ul);
    EXPECT_EQ(context.mJournal[0].mNewValue.GetDword(), 109ul);
    EXPECT_EQ(context.mJournal[1].mNewValue.GetDword(), 2ul); // changed back, still recorded
    m.PushState();
    m.mA.SetValue(500ul);
    m.mA.SetValue(600ul);
    EXPECT_EQ(m.JournalSize(), 3u);
    m.PopState();
    EXPECT_EQ(m.mA.GetDword(), 109ul);

    Context other(*m.GetContext()->mParentContext);
    m.SetContext(&other);
    EXPECT_EQ(m.mA.GetDword(), 1ul);
    EXPECT_EQ(m.mB.GetDword(), 2ul);
    m.mB.SetValue(40ul);
    m.mA.SetValue(50ul); // A's entry here stands where B's does in the first context
    m.SetContext(&context);
    EXPECT_EQ(m.mA.GetDword(), 109ul);
    EXPECT_EQ(m.mB.GetDword(), 2ul);
    m.mA.SetValue(1ul);
    EXPECT_EQ(m.JournalSize(), 2u);
    m.SetContext(nullptr);
}

// A push level per change keeps every change apart, past what one pool block holds.
TEST(RenderStateManagerTest, LongJournalsOutgrowThePools) {
    TestManager m;
    std::vector<std::unique_ptr<Context>> contexts;
    for (int i = 0; i < 20; ++i) contexts.push_back(std::make_unique<Context>(*m.GetContext()));
    m.SetContext(contexts.back().get());
    for (unsigned long i = 0; i < 5000; ++i) {
        m.PushState();
        m.mA.SetValue(i + 10);
    }
    EXPECT_EQ(m.JournalSize(), 5000u);
    for (int i = 0; i < 5000; ++i) m.PopState();
    EXPECT_EQ(m.mA.GetDword(), 1ul);
    EXPECT_EQ(m.JournalSize(), 0u);
}

} // namespace
} // namespace Vilo
