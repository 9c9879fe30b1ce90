/*
 * Checks how a Notification treats subscribers that come, go, throw or raise again while a raise
 * is running, then how event channels and FloatVariable announce values. The fixture subscribes
 * "a", "b" and "c"; a call appends the name and the raised value to calls, then runs the action
 * stored under that name, if there is one. Tests script a handler by filling actions and read the
 * outcome with RaiseAndTake. Logged errors are collected in errors, which shows what became of
 * thrown exceptions.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "engine/core/EventChannel.h"
#include "engine/core/Log.h"
#include "engine/core/Notification.h"

using engine::Notification;
using engine::Subscription;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

// Three subscribers "a", "b", "c" that record their calls; actions may run inside a raise.
class Notifications : public ::testing::Test {
protected:
    Notifications()
    {
        // Printing is a static setting of Log and would stay off for later tests if the destructor
        // did not turn it on again.
        engine::Log::SetPrinting(false);
        m_LogSub = engine::Log::OnMessage().Subscribe([this](engine::LogLevel level, const std::string& text) {
            if (level == engine::LogLevel::Error) {
                errors.push_back(text);
            }
        });
        for (const char* name : { "a", "b", "c" }) {
            subs.push_back(Listen(name));
        }
    }
    ~Notifications() override { engine::Log::SetPrinting(true); }

    // The action is looked up at the time of the call, so a test can set one after the constructor
    // has subscribed. The call is recorded first and therefore counts even if the action throws.
    // The caller must keep the result, since dropping it unsubscribes.
    Subscription Listen(std::string name)
    {
        return n.Subscribe([this, name](int v) {
            calls.push_back(name + std::to_string(v));
            if (auto it = actions.find(name); it != actions.end()) {
                it->second();
            }
        });
    }
    // Gives the calls of this raise, including those of raises nested in it, and leaves calls
    // empty for the next.
    std::vector<std::string> RaiseAndTake(int v)
    {
        n.Raise(v);
        return std::exchange(calls, {});
    }

    Notification<int> n;
    std::vector<Subscription> subs;
    std::map<std::string, std::function<void()>> actions;
    std::vector<std::string> calls;
    std::vector<std::string> errors;

private:
    // Declared last and so destroyed first: log messages stop arriving before the errors vector
    // they are written to is gone.
    Subscription m_LogSub;
};

TEST_F(Notifications, RaiseCallsSubscribersInSubscriptionOrder)
{
    EXPECT_THAT(RaiseAndTake(1), ElementsAre("a1", "b1", "c1"));
    subs[1].Dispose();
    subs.push_back(Listen("b")); // back in, now last
    EXPECT_THAT(RaiseAndTake(2), ElementsAre("a2", "c2", "b2"));
    EXPECT_EQ(n.SubscriberCount(), 3u);
}

// One case: the handler of raiser disposes subs[victim]. first holds the calls expected from the
// raise in which that happens, second those from the raise after it.
struct Removal {
    const char* name;
    const char* raiser; // whose handler disposes
    std::size_t victim; // index into subs
    std::vector<std::string> first, second;
};

class RemovalInsideRaise : public Notifications, public ::testing::WithParamInterface<Removal> { };

TEST_P(RemovalInsideRaise, TakesEffectAtOnceAndTheRaiseGoesOn)
{
    const Removal& r = GetParam();
    // The action stays set, so a raiser that is still subscribed disposes the same subscription
    // again in the second raise, which must change nothing.
    actions[r.raiser] = [this, v = r.victim] { subs[v].Dispose(); };
    EXPECT_THAT(RaiseAndTake(1), ElementsAreArray(r.first));
    EXPECT_THAT(RaiseAndTake(2), ElementsAreArray(r.second));
}

// In ALaterOne a removes b before its turn, so b1 is missing. In AnEarlierOne a1 is already
// recorded when c removes a, so only the second raise goes without it.
INSTANTIATE_TEST_SUITE_P(Cases, RemovalInsideRaise,
    ::testing::Values(Removal { "Itself", "b", 1, { "a1", "b1", "c1" }, { "a2", "c2" } },
        Removal { "ALaterOne", "a", 1, { "a1", "c1" }, { "a2", "c2" } },
        Removal { "AnEarlierOne", "c", 0, { "a1", "b1", "c1" }, { "b2", "c2" } },
        Removal { "TheLastOne", "a", 2, { "a1", "b1" }, { "a2", "b2" } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Notifications, ClearInsideARaiseStopsTheRestAndNewcomersWaitForTheNextRaise)
{
    bool cleared = false;
    actions["b"] = [&] {
        if (!std::exchange(cleared, true)) {
            // c has not had its turn yet and loses it. d, e and f then take the place of the three
            // cleared subscribers, but the raise in progress must not reach them.
            n.Clear();
            for (const char* name : { "d", "e", "f" }) {
                subs.push_back(Listen(name));
            }
        }
    };
    EXPECT_THAT(RaiseAndTake(1), ElementsAre("a1", "b1"));
    EXPECT_THAT(RaiseAndTake(2), ElementsAre("d2", "e2", "f2"));
    subs.clear(); // disposing cleared subscriptions does nothing
    EXPECT_FALSE(n.HasSubscribers());
}

TEST_F(Notifications, ASubscriberAddedInsideARaiseIsFirstCalledByTheNextOne)
{
    bool added = false;
    actions["b"] = [&] {
        if (!std::exchange(added, true)) {
            subs.push_back(Listen("d"));
        }
    };
    EXPECT_THAT(RaiseAndTake(1), ElementsAre("a1", "b1", "c1"));
    EXPECT_THAT(RaiseAndTake(2), ElementsAre("a2", "b2", "c2", "d2"));
}

TEST_F(Notifications, NestedRaisesSeeRemovalsAndCompactOnlyAtTheEnd)
{
    bool nested = false;
    actions["a"] = [&] {
        // The flag is set before the nested raise, so a's handler does not raise again when
        // Raise(9) reaches it. Only after that raise does a dispose itself.
        if (!std::exchange(nested, true)) {
            n.Raise(9);
            subs[0].Dispose();
        }
    };
    actions["b"] = [&] {
        // At b9 three calls are recorded, so c is removed before either raise gets to it. At b1
        // there are four and nothing more happens, which leaves b alone for the second raise.
        if (nested && calls.size() == 3) { // a1 a9 b9: inside the nested raise
            subs[2].Dispose();
        }
    };
    EXPECT_THAT(RaiseAndTake(1), ElementsAre("a1", "a9", "b9", "b1"));
    EXPECT_THAT(RaiseAndTake(2), ElementsAre("b2"));
}

TEST_F(Notifications, AThrowingHandlerIsLoggedAndTheOthersStillRun)
{
    actions["a"] = [] { throw std::runtime_error("handler broke"); };
    // An int is no std::exception and carries no message, but it must be caught and logged as
    // well, hence two errors.
    actions["b"] = [] { throw 42; };
    EXPECT_THAT(RaiseAndTake(1), ElementsAre("a1", "b1", "c1"));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("handler broke"), std::string::npos) << errors[0];
}

TEST_F(Notifications, SubscriptionsMayOutliveTheirNotification)
{
    auto owned = std::make_unique<Notification<>>();
    Subscription kept = owned->Subscribe([] {});
    Subscription moved = owned->Subscribe([] {});
    Subscription target = std::move(moved);
    // Moving hands the subscription to target: the source turns inactive, while both subscribers
    // are still counted.
    EXPECT_FALSE(moved.Active());
    EXPECT_EQ(owned->SubscriberCount(), 2u);
    owned.reset();
    kept.Dispose();
    EXPECT_FALSE(kept.Active());
    // target is disposed by its destructor, after the notification is gone
}

TEST_F(Notifications, TheNotificationMayDieInsideItsOwnRaise)
{
    auto owned = std::make_unique<Notification<>>();
    int later = 0;
    // Destroys the notification from inside its own Raise. The raise under way still has to reach
    // b, so later ends at 1.
    Subscription a = owned->Subscribe([&] { owned.reset(); });
    Subscription b = owned->Subscribe([&] { ++later; });
    owned->Raise();
    EXPECT_EQ(owned, nullptr);
    EXPECT_EQ(later, 1);
}

TEST_F(Notifications, AddAndRemoveById)
{
    int count = 0;
    engine::SubscriberId id = n.Add([&](int) { ++count; });
    n.Raise(1);
    n.Remove(id);
    // Removing an id a second time must do nothing; the fixture's own three subscribers stay.
    n.Remove(id);
    n.Raise(2);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(n.SubscriberCount(), 3u);
}

TEST(EventChannels, CarryTheirPayloadToEverySubscriber)
{
    engine::IntEventChannel ints("score");
    engine::FloatEventChannel floats;
    engine::VoidEventChannel voids;
    std::vector<int> got;
    float last = 0;
    int pings = 0;
    Subscription s1 = ints.Subscribe([&](int v) { got.push_back(v); });
    // Stores the negated value, so got shows that both were called and in which order: 3, then -3.
    Subscription s2 = ints.Subscribe([&](int v) { got.push_back(-v); });
    Subscription s3 = floats.Subscribe([&](float v) { last = v; });
    Subscription s4 = voids.Subscribe([&] { ++pings; });
    ints.Raise(3);
    floats.Raise(0.5f);
    voids.Raise();
    EXPECT_THAT(got, ElementsAre(3, -3));
    EXPECT_EQ(last, 0.5f);
    EXPECT_EQ(pings, 1);
    EXPECT_EQ(ints.Name(), "score");
    s1.Dispose();
    EXPECT_EQ(ints.SubscriberCount(), 1u);
}

TEST(FloatVariables, AnnounceChangesOnly)
{
    struct Case {
        std::vector<float> writes;
        std::vector<float> announced;
    };
    // A write is compared with the current value only: of 1, 1, 2, 2, 1 the repeats stay silent,
    // but the last 1 is announced again because it replaces a 2.
    const Case cases[] = {
        { { 1, 1, 2, 2, 1 }, { 1, 2, 1 } }, { { 0, 0 }, {} }, // the initial value is no change
        { { -0.0f, 0.25f }, { 0.25f } }, // -0 equals 0
    };
    for (const Case& c : cases) {
        engine::FloatVariable v("zoom", 0.0f);
        std::vector<float> heard;
        std::vector<float> valueSeen;
        Subscription s = v.Subscribe([&](float x) {
            heard.push_back(x);
            valueSeen.push_back(v.Value());
        });
        for (float w : c.writes) {
            v.SetValue(w);
        }
        EXPECT_EQ(heard, c.announced);
        EXPECT_EQ(valueSeen, c.announced) << "the new value is stored before the announcement";
        EXPECT_EQ(v.Value(), c.writes.back());
    }
}

} // namespace
