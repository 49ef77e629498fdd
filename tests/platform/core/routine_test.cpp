#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/platform_core.hpp"
#include "recorder.hpp"

using platform::Engine;
using platform::Object;
using platform::Routine;
using Log = std::vector<std::string>;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Writes the frame's phases into the log so that a test can see where a routine resumed.
class PhaseMarks : public platform::Subsystem {
 public:
  explicit PhaseMarks(Log& log) : log_(log) {}
  void Input(Engine&) override { log_.push_back("input"); }
  void PhysicsStep(Engine&, float) override { log_.push_back("physics"); }
  void Ui(Engine&) override { log_.push_back("ui"); }
  void Render(Engine&) override { log_.push_back("render"); }

 private:
  Log& log_;
};

class UpdateMark : public platform::Component {
 public:
  explicit UpdateMark(Log& log) : log_(log) {}

 protected:
  void Update() override { log_.push_back("update"); }

 private:
  Log& log_;
};

class RoutineTest : public ::testing::Test {
 protected:
  RoutineTest() { host = &engine.CurrentScene().CreateObject("host").AddComponent<testing_support::Host>(); }
  Log log;
  Engine engine;
  testing_support::Host* host = nullptr;
};

Routine WaitOnce(Log& log, std::string label, int kind) {  // by value: a coroutine outlives its call
  log.push_back(label + " begins");
  switch (kind) {
    case 0:
      co_await platform::NextFrame();
      break;
    case 1:
      co_await platform::EndOfFrame();
      break;
    case 2:
      co_await platform::NextFixedStep();
      break;
  }
  log.push_back(label + " resumed");
}

TEST_F(RoutineTest, EachWaitResumesAtItsPointOfTheFrame) {
  PhaseMarks marks(log);
  engine.AddSubsystem(marks);
  engine.CurrentScene().CreateObject("u").AddComponent<UpdateMark>(log);
  host->StartRoutine(WaitOnce(log, "next-frame", 0));
  host->StartRoutine(WaitOnce(log, "end-of-frame", 1));
  host->StartRoutine(WaitOnce(log, "fixed-step", 2));
  engine.RunFrame(0.02f);  // exactly one fixed step
  engine.RunFrame(0.02f);
  engine.RemoveSubsystem(marks);
  const Log expected{"next-frame begins", "end-of-frame begins", "fixed-step begins",
                     // frame 1
                     "input", "physics", "fixed-step resumed", "update", "next-frame resumed", "ui", "render",
                     "end-of-frame resumed",
                     // frame 2
                     "input", "physics", "update", "ui", "render"};
  EXPECT_EQ(log, expected);
}

TEST_F(RoutineTest, NextFrameStartedDuringTheFramePassWaitsAFullFrame) {
  int resumes = 0;
  auto loop = [&]() -> Routine {
    for (;;) {
      co_await platform::NextFrame();
      ++resumes;
    }
  };
  host->StartRoutine(loop());
  for (int i = 0; i < 5; ++i)
    engine.RunFrame(kFrame);
  EXPECT_EQ(resumes, 5);  // once a frame, never twice in one pass
}

TEST_F(RoutineTest, EndOfFrameAwaitedAtTheEndOfFrameWaitsForTheNextOne) {
  std::vector<uint64_t> frames;
  auto loop = [&]() -> Routine {
    for (;;) {
      co_await platform::EndOfFrame();
      frames.push_back(engine.GetTime().frameCount);
    }
  };
  host->StartRoutine(loop());
  for (int i = 0; i < 3; ++i)
    engine.RunFrame(kFrame);
  EXPECT_EQ(frames, (std::vector<uint64_t>{1, 2, 3}));
}

TEST_F(RoutineTest, GameTimeWaitsStandStillWhilePaused) {
  bool done = false;
  auto wait = [&]() -> Routine {
    co_await platform::Seconds(1.0f);
    done = true;
  };
  host->StartRoutine(wait());
  for (int i = 0; i < 30; ++i)
    engine.RunFrame(kFrame);  // half a second
  engine.SetTimeScale(0.0f);
  for (int i = 0; i < 600; ++i)
    engine.RunFrame(kFrame);  // ten paused seconds
  EXPECT_FALSE(done);
  engine.SetTimeScale(1.0f);
  for (int i = 0; i < 29; ++i)
    engine.RunFrame(kFrame);
  EXPECT_FALSE(done);
  for (int i = 0; i < 2; ++i)
    engine.RunFrame(kFrame);
  EXPECT_TRUE(done);
}

TEST_F(RoutineTest, FixedStepWaitsStandStillWhilePaused) {
  int steps = 0;
  auto loop = [&]() -> Routine {
    for (;;) {
      co_await platform::NextFixedStep();
      ++steps;
    }
  };
  host->StartRoutine(loop());
  engine.SetTimeScale(0.0f);
  for (int i = 0; i < 10; ++i)
    engine.RunFrame(0.02f);
  EXPECT_EQ(steps, 0);
  engine.SetTimeScale(1.0f);
  for (int i = 0; i < 10; ++i)
    engine.RunFrame(0.02f);
  EXPECT_EQ(steps, 10);
}

TEST_F(RoutineTest, ConditionIsTestedEveryFrameEvenWhenPaused) {
  bool ready = false;
  bool done = false;
  auto wait = [&]() -> Routine {
    co_await platform::Until([&] { return ready; });
    done = true;
  };
  host->StartRoutine(wait());
  engine.SetTimeScale(0.0f);
  engine.RunFrame(kFrame);
  EXPECT_FALSE(done);
  ready = true;
  engine.RunFrame(kFrame);
  EXPECT_TRUE(done);
}

TEST_F(RoutineTest, NestedRoutineRunsInsideItsCaller) {
  auto inner = [&]() -> Routine {
    log.push_back("inner begins");
    co_await platform::NextFrame();
    log.push_back("inner ends");
  };
  auto outer = [&]() -> Routine {
    log.push_back("outer begins");
    co_await inner();
    log.push_back("outer resumes");
    co_await platform::NextFrame();
    log.push_back("outer ends");
  };
  host->StartRoutine(outer());
  EXPECT_EQ(log, (Log{"outer begins", "inner begins"}));
  engine.RunFrame(kFrame);
  EXPECT_EQ(log, (Log{"outer begins", "inner begins", "inner ends", "outer resumes"}));
  engine.RunFrame(kFrame);
  EXPECT_EQ(log.back(), "outer ends");
  EXPECT_EQ(engine.Routines().RunningCount(), 0u);
}

Routine CountFrames(int& count) {
  for (;;) {
    co_await platform::NextFrame();
    ++count;
  }
}

// How a routine can end before it returns, and what must not end it.
struct EndingCase {
  const char* name;
  void (*end)(Engine& engine, Object& owner, testing_support::Host& host, platform::RoutineHandle handle);
  bool ends;
};

void PrintTo(const EndingCase& c, std::ostream* os) {
  *os << c.name;
}

const EndingCase kEndings[] = {
    {"StopByHandle",
     [](Engine&, Object&, testing_support::Host& h, platform::RoutineHandle r) { h.StopRoutine(r); }, true},
    {"StopAll",
     [](Engine&, Object&, testing_support::Host& h, platform::RoutineHandle) { h.StopAllRoutines(); }, true},
    {"DeactivateOwner",
     [](Engine&, Object& o, testing_support::Host&, platform::RoutineHandle) { o.SetActive(false); }, true},
    {"DeactivateParent",
     [](Engine&, Object& o, testing_support::Host&, platform::RoutineHandle) {
       o.Parent()->SetActive(false);
     },
     true},
    {"RemoveOwner",
     [](Engine& e, Object& o, testing_support::Host&, platform::RoutineHandle) {
       o.Remove();
       e.ApplyRemovals();
     },
     true},
    {"RemoveComponent",
     [](Engine& e, Object&, testing_support::Host& h, platform::RoutineHandle) {
       h.Remove();
       e.ApplyRemovals();
     },
     true},
    {"SceneReload",
     [](Engine& e, Object&, testing_support::Host&, platform::RoutineHandle) { e.LoadScene(0); }, true},
    {"DisableComponentOnly",
     [](Engine&, Object&, testing_support::Host& h, platform::RoutineHandle) { h.SetEnabled(false); }, false},
};

class RoutineEndingTest : public ::testing::TestWithParam<EndingCase> {};

TEST_P(RoutineEndingTest, EndsWhenItShould) {
  Engine engine;
  engine.AddScene({"empty", {}});
  Object& parent = engine.CurrentScene().CreateObject("parent");
  Object& owner = engine.CurrentScene().CreateObject("owner", &parent);
  auto& host = owner.AddComponent<testing_support::Host>();
  int count = 0;
  const platform::RoutineHandle handle = host.StartRoutine(CountFrames(count));
  engine.RunFrame(kFrame);
  ASSERT_EQ(count, 1);

  GetParam().end(engine, owner, host, handle);
  const int before = count;
  for (int i = 0; i < 3; ++i)
    engine.RunFrame(kFrame);
  if (GetParam().ends) {
    EXPECT_EQ(count, before);
    EXPECT_EQ(engine.Routines().RunningCount(), 0u);
  } else {
    EXPECT_EQ(count, before + 3);
  }
}

INSTANTIATE_TEST_SUITE_P(Endings, RoutineEndingTest, ::testing::ValuesIn(kEndings),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(RoutineTest, ARoutineMayStopItselfOrDeactivateItsOwnObject) {
  Object& owner = host->GetObject();
  platform::RoutineHandle self;
  int after = 0;
  auto selfStop = [&]() -> Routine {
    co_await platform::NextFrame();
    host->StopRoutine(self);
    co_await platform::NextFrame();  // it ends here instead of resuming
    ++after;
  };
  self = host->StartRoutine(selfStop());
  auto deactivate = [&]() -> Routine {
    co_await platform::NextFrame();
    owner.SetActive(false);
    co_await platform::NextFrame();
    ++after;
  };
  host->StartRoutine(deactivate());
  for (int i = 0; i < 3; ++i)
    engine.RunFrame(kFrame);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(engine.Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectRunsNothing) {
  host->GetObject().SetActive(false);
  int count = 0;
  const auto handle = host->StartRoutine(CountFrames(count));
  EXPECT_FALSE(handle);
  engine.RunFrame(kFrame);
  EXPECT_EQ(count, 0);
}

TEST_F(RoutineTest, InvokeCallsAfterTheDelayInGameTime) {
  int calls = 0;
  host->Invoke([&] { ++calls; }, 0.5f);
  for (int i = 0; i < 29; ++i)
    engine.RunFrame(kFrame);
  EXPECT_EQ(calls, 0);
  for (int i = 0; i < 2; ++i)
    engine.RunFrame(kFrame);
  EXPECT_EQ(calls, 1);
}

TEST_F(RoutineTest, HandlesOfEndedRoutinesReadAsEndedEvenWhenTheSlotIsReused) {
  int count = 0;
  const auto first = host->StartRoutine(CountFrames(count));
  host->StopRoutine(first);
  const auto second = host->StartRoutine(CountFrames(count));
  EXPECT_FALSE(host->IsRoutineRunning(first));
  EXPECT_TRUE(host->IsRoutineRunning(second));
  host->StopRoutine(first);  // a stale handle stops nothing
  EXPECT_TRUE(host->IsRoutineRunning(second));
}

}  // namespace
