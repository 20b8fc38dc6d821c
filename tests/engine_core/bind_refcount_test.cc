// Ownership rules of ref counting, BindOnce and closure tasks.
#include <memory>
#include <string>

#include "gtest/gtest.h"
#include "include/base/cef_bind.h"
#include "include/base/cef_callback.h"
#include "include/base/cef_ref_counted.h"
#include "include/cef_base.h"
#include "include/test/cef_test_probe.h"
#include "include/wrapper/cef_closure_task.h"

namespace {

// Reports its own destruction through a flag that belongs to the test, so the flag must outlive
// the object. The destructor only sets it to true; a test that uses one flag for two objects has
// to clear it in between.
class Tracked : public CefBaseRefCounted {
 public:
  explicit Tracked(bool* destroyed) : destroyed_(destroyed) {}
  ~Tracked() override { *destroyed_ = true; }

  void Add(int value) { sum_ += value; }
  int Sum() const { return sum_; }
  void Take(std::unique_ptr<int> value) { taken_ = std::move(value); }
  int* taken() const { return taken_.get(); }

 private:
  bool* destroyed_;
  int sum_ = 0;
  std::unique_ptr<int> taken_;

  IMPLEMENT_REFCOUNTING(Tracked);
};

class ThreadSafeTracked : public base::RefCountedThreadSafe<ThreadSafeTracked> {
 public:
  explicit ThreadSafeTracked(bool* destroyed) : destroyed_(destroyed) {}
  void Touch() { ++touched_; }
  int touched() const { return touched_; }

 private:
  friend class base::RefCountedThreadSafe<ThreadSafeTracked>;
  // Private, with the base as friend, so only the last Release can delete the object. It can
  // neither live on the stack nor be deleted by hand.
  ~ThreadSafeTracked() { *destroyed_ = true; }

  bool* destroyed_;
  int touched_ = 0;
};

// Sets a flag when the int it owns is freed.
struct FlagDeleter {
  // The pointer travels with the deleter when the unique_ptr is moved, so the same flag is set
  // whoever owns the int at the end.
  bool* freed;
  void operator()(int* p) const {
    *freed = true;
    delete p;
  }
};

int Twice(int value) {
  return value * 2;
}

// A null pointer gives -1, so an argument lost on its way into the call cannot pass for the bound
// value.
int Consume(std::unique_ptr<int> value) {
  return value ? *value : -1;
}

TEST(RefCount, ReleaseDeletesAtZeroAndReportsIt) {
  bool destroyed = false;
  Tracked* raw = new Tracked(&destroyed);
  // A new object starts with no references, so the two AddRef calls bring it to 2. The first
  // Release leaves 1 and returns false, the second reaches 0, deletes the object and returns true.
  // After that only the flag may be read, not raw.
  raw->AddRef();
  raw->AddRef();
  EXPECT_FALSE(raw->HasOneRef());
  EXPECT_FALSE(raw->Release());
  EXPECT_TRUE(raw->HasOneRef());
  EXPECT_TRUE(raw->HasAtLeastOneRef());
  EXPECT_TRUE(raw->Release());
  EXPECT_TRUE(destroyed);
}

TEST(RefCount, LiveObjectsCountsBothKindsOfObjects) {
  // The test compares differences from this count, so objects that already exist do not matter.
  int before = cef_probe::LiveObjects();
  bool destroyed = false;
  bool safe_destroyed = false;
  {
    CefRefPtr<Tracked> tracked = new Tracked(&destroyed);
    CefRefPtr<ThreadSafeTracked> safe = new ThreadSafeTracked(&safe_destroyed);
    EXPECT_EQ(before + 2, cef_probe::LiveObjects());
  }
  EXPECT_TRUE(destroyed);
  EXPECT_TRUE(safe_destroyed);
  EXPECT_EQ(before, cef_probe::LiveObjects());
}

TEST(RefPtr, CopyMoveResetAndCompare) {
  bool destroyed = false;
  CefRefPtr<Tracked> a = new Tracked(&destroyed);
  CefRefPtr<Tracked> b = a;
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a->HasOneRef());
  // Moving hands the reference on without changing the count. It stays at 2, held by a and c, so
  // after a.reset() only c's is left.
  CefRefPtr<Tracked> c = std::move(b);
  EXPECT_FALSE(b);
  EXPECT_TRUE(c == a.get());
  a.reset();
  EXPECT_TRUE(c->HasOneRef());
  EXPECT_FALSE(destroyed);
  c = nullptr;
  EXPECT_TRUE(destroyed);
  CefRefPtr<CefBaseRefCounted> none(nullptr);
  EXPECT_TRUE(none == nullptr);
}

TEST(BindOnce, RawPointerToRefCountedReceiverIsRetainedUntilRunEnds) {
  bool destroyed = false;
  CefRefPtr<Tracked> tracked = new Tracked(&destroyed);
  // Binding the bare pointer takes a reference of its own: the count is 2 here and 1 once tracked
  // is cleared.
  base::OnceClosure closure = base::BindOnce(&Tracked::Add, tracked.get(), 5);
  // Usable only while the callback's reference keeps the object alive, so it is not touched after
  // Run.
  Tracked* raw = tracked.get();
  tracked = nullptr;
  EXPECT_FALSE(destroyed) << "the callback holds a reference";
  EXPECT_TRUE(raw->HasOneRef());
  std::move(closure).Run();
  EXPECT_TRUE(destroyed) << "running released the bound state";
  EXPECT_TRUE(closure.is_null());
}

TEST(BindOnce, RefPtrReceiverIsHeldAndUnretainedIsNot) {
  bool destroyed = false;
  CefRefPtr<Tracked> tracked = new Tracked(&destroyed);
  {
    base::OnceCallback<int()> held = base::BindOnce(&Tracked::Sum, tracked);
    EXPECT_FALSE(tracked->HasOneRef());
    // Unretained adds nothing to the count. The bare pointer stays valid here because tracked
    // outlives this block.
    base::OnceCallback<int()> unretained =
        base::BindOnce(&Tracked::Sum, base::Unretained(tracked.get()));
    base::OnceClosure add =
        base::BindOnce(&Tracked::Add, base::Unretained(tracked.get()), 3);
    std::move(add).Run();
    EXPECT_EQ(3, std::move(unretained).Run());
  }
  // held was never run; its reference went when the callback was destroyed at the end of the
  // block.
  EXPECT_TRUE(tracked->HasOneRef());
  EXPECT_FALSE(destroyed);
}

TEST(BindOnce, ThreadSafeReceiverIsRetained) {
  bool destroyed = false;
  ThreadSafeTracked* raw = new ThreadSafeTracked(&destroyed);
  CefRefPtr<ThreadSafeTracked> owner(raw);
  base::OnceClosure closure = base::BindOnce(&ThreadSafeTracked::Touch, raw);
  owner = nullptr;
  EXPECT_FALSE(destroyed);
  std::move(closure).Run();
  EXPECT_TRUE(destroyed);
}

TEST(BindOnce, FreeFunctionsLambdasAndUnboundArguments) {
  EXPECT_EQ(14, base::BindOnce(&Twice, 7).Run());
  base::OnceCallback<int(int)> later = base::BindOnce(&Twice);
  EXPECT_EQ(8, std::move(later).Run(4));
  // Bound values fill the leading parameters and Run supplies the rest: "pre-" becomes prefix,
  // "fix" becomes text.
  base::OnceCallback<std::string(const std::string&)> joined = base::BindOnce(
      [](const char* prefix, const std::string& text) {
        return std::string(prefix) + text;
      },
      "pre-");
  EXPECT_EQ("pre-fix", std::move(joined).Run("fix"));
}

TEST(BindOnce, MoveOnlyArgumentsMoveInAndOutIntoTheCall) {
  // A unique_ptr cannot be copied, so this works only if the stored value is moved out into
  // Consume's parameter.
  base::OnceCallback<int()> consume =
      base::BindOnce(&Consume, std::make_unique<int>(42));
  EXPECT_EQ(42, std::move(consume).Run());

  bool destroyed = false;
  CefRefPtr<Tracked> tracked = new Tracked(&destroyed);
  // Here the receiver is bound and the move-only value is left open, so it passes through Run
  // instead of the bound state.
  base::OnceCallback<void(std::unique_ptr<int>)> take =
      base::BindOnce(&Tracked::Take, tracked);
  std::move(take).Run(std::make_unique<int>(9));
  ASSERT_NE(nullptr, tracked->taken());
  EXPECT_EQ(9, *tracked->taken());
}

TEST(BindOnce, UnrunCallbackFreesWhatItBound) {
  bool freed = false;
  {
    // Declared inside the block while freed is outside it, because the deleter writes to the flag
    // as the block ends.
    std::unique_ptr<int, FlagDeleter> value(new int(1), FlagDeleter{&freed});
    base::OnceClosure closure = base::BindOnce(
        [](std::unique_ptr<int, FlagDeleter>) {}, std::move(value));
    // The int now belongs to the callback; the emptied value has nothing left to delete.
    EXPECT_FALSE(freed);
  }
  EXPECT_TRUE(freed);
}

TEST(ClosureTask, RefusedPostFreesTheBoundReceiverAtOnce) {
  // The engine is not started in this program: every post is refused.
  bool destroyed = false;
  CefRefPtr<Tracked> tracked = new Tracked(&destroyed);
  base::OnceClosure closure = base::BindOnce(&Tracked::Add, tracked.get(), 1);
  tracked = nullptr;
  // The closure carries the only reference. Since the post is refused, it must be destroyed before
  // the call returns, or the next check would find the object alive.
  EXPECT_FALSE(CefPostTask(TID_UI, std::move(closure)));
  EXPECT_TRUE(destroyed);

  destroyed = false;
  tracked = new Tracked(&destroyed);
  EXPECT_FALSE(CefPostDelayedTask(
      TID_UI, base::BindOnce(&Tracked::Add, tracked.get(), 1), 10));
  // This time the test kept its own reference, so a count of one shows that the refused task has
  // dropped its share.
  EXPECT_TRUE(tracked->HasOneRef());
}

TEST(ClosureTask, ExecuteRunsTheClosureOnce) {
  bool destroyed = false;
  CefRefPtr<Tracked> tracked = new Tracked(&destroyed);
  CefRefPtr<CefTask> task =
      CefCreateClosureTask(base::BindOnce(&Tracked::Add, tracked.get(), 2));
  task->Execute();
  // The first call used up the closure, so this one adds nothing: the sum is 2 and not 4.
  task->Execute();
  EXPECT_EQ(2, tracked->Sum());
  EXPECT_TRUE(tracked->HasOneRef()) << "the closure went when it ran";
}

}  // namespace
