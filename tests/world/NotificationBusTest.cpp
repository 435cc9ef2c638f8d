/*
 * Exercises CNotificationCenter through subscribers that write what they hear into one log, so
 * that comparing the log with a vector of strings checks who was reached and in which order. The
 * fixture owns the centre and the log, and both outlive the subscribers a test makes on its stack
 * or, where one has to die early, in a unique_ptr. A subscriber can run an action inside its
 * delivery, which is how the bus gets changed in the middle of a post. The last test uses the bus
 * that a headless world owns.
 */
#include "engine/Vect2f.h"
#include "support/HeadlessWorld.h"
#include "world/core/EntityWorld.h"
#include "world/core/NotificationCenter.h"
#include "world/core/NotificationSubscriber.h"
#include "world/core/WorldCounters.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Writes "<name>:<type>" into a shared log and runs an optional action first.
class CLoggingSubscriber : public CNotificationSubscriber
{
public:
    CLoggingSubscriber(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log)
    {
    }
    void OnNotification(NotificationType type, const std::string& text, const vect2f* position,
                        const std::string& text2) override
    {
        // The entry goes in before the action runs, so whatever a nested post logs comes after it.
        // The type is written as its number, which ties the expected strings to the enum's values:
        // "A:15" fails if NT_POINT_LOST is renumbered.
        m_log.push_back(m_name + ":" + std::to_string(type));
        lastText = text;
        lastText2 = text2;
        // Null means a notification without a place. The flag follows the latest delivery, while
        // lastPosition keeps its older value, so read the flag first.
        lastHadPosition = position != nullptr;
        if (position)
            lastPosition = *position;
        // An empty std::function must not be called; it would throw std::bad_function_call.
        if (action)
            action();
    }
    std::function<void()> action;
    std::string lastText;
    std::string lastText2;
    bool lastHadPosition = false;
    vect2f lastPosition;

private:
    std::string m_name;
    // Held by reference, so the log has to outlive the subscriber.
    std::vector<std::string>& m_log;
};

class NotificationBusTest : public ::testing::Test
{
protected:
    CNotificationCenter m_center;
    std::vector<std::string> m_log;
};
} // namespace

TEST_F(NotificationBusTest, DeliversInSubscriptionOrderAndSkipsTheDestroyed)
{
    CLoggingSubscriber a("A", m_log);
    auto b = std::make_unique<CLoggingSubscriber>("B", m_log);
    CLoggingSubscriber c("C", m_log);
    a.Subscribe(&m_center, NT_POINT_LOST);
    b->Subscribe(&m_center, NT_POINT_LOST);
    c.Subscribe(&m_center, NT_POINT_LOST);
    // Another type's subscribers hear nothing of this one.
    CLoggingSubscriber other("X", m_log);
    other.Subscribe(&m_center, NT_POINT_CAPTURED);

    m_center.PostNotification(NT_POINT_LOST, "p1", nullptr, "");
    EXPECT_EQ(m_log, (std::vector<std::string>{"A:15", "B:15", "C:15"}));

    // B dies while still subscribed and without unsubscribing; the next post must reach A and C
    // and leave the dead object alone.
    b.reset();
    m_log.clear();
    m_center.PostNotification(NT_POINT_LOST, "p1", nullptr, "");
    EXPECT_EQ(m_log, (std::vector<std::string>{"A:15", "C:15"}));
}

TEST_F(NotificationBusTest, PayloadArrivesAsPosted)
{
    CLoggingSubscriber a("A", m_log);
    a.Subscribe(&m_center, NT_ENTITY_DESTROYED);
    const vect2f where(3.0f, -4.5f);
    m_center.PostNotification(NT_ENTITY_DESTROYED, "hive", &where, "DNT_HIVE");
    EXPECT_EQ(a.lastText, "hive");
    EXPECT_EQ(a.lastText2, "DNT_HIVE");
    ASSERT_TRUE(a.lastHadPosition);
    EXPECT_FLOAT_EQ(a.lastPosition.x, 3.0f);
    EXPECT_FLOAT_EQ(a.lastPosition.y, -4.5f);

    // The second post checks that a position left from the first one is not reported again.
    m_center.PostNotification(NT_ENTITY_DESTROYED, "", nullptr, "");
    EXPECT_FALSE(a.lastHadPosition);
}

TEST_F(NotificationBusTest, TwoTypesThenUnsubscribeAllAndDuplicateEntries)
{
    CLoggingSubscriber a("A", m_log);
    a.Subscribe(&m_center, NT_MAP_SCROLL);
    a.Subscribe(&m_center, NT_MAP_ZOOM);
    a.Subscribe(&m_center, NT_MAP_ZOOM); // a second entry: two deliveries
    m_center.PostNotification(NT_MAP_SCROLL, "left", nullptr, "");
    m_center.PostNotification(NT_MAP_ZOOM, "in", nullptr, "");
    EXPECT_EQ(m_log, (std::vector<std::string>{"A:3", "A:4", "A:4"}));

    // One call takes out the entries of both types, the doubled one included, and lets go of the
    // centre.
    a.UnsubscribeAll();
    EXPECT_EQ(a.GetNotificationCenter(), nullptr);
    m_log.clear();
    m_center.PostNotification(NT_MAP_SCROLL, "left", nullptr, "");
    m_center.PostNotification(NT_MAP_ZOOM, "in", nullptr, "");
    EXPECT_TRUE(m_log.empty());
    EXPECT_EQ(m_center.GetSubscriberCount(NT_MAP_ZOOM), 0);
}

TEST_F(NotificationBusTest, HandlersMayChangeTheBusWhileAPostRuns)
{
    // A leaves, removes C, adds D and posts a nested event; B destroys E.
    CLoggingSubscriber a("A", m_log);
    CLoggingSubscriber b("B", m_log);
    CLoggingSubscriber c("C", m_log);
    CLoggingSubscriber d("D", m_log);
    // Held by pointer because B's action destroys it while the post is still running.
    auto e = std::make_unique<CLoggingSubscriber>("E", m_log);
    CLoggingSubscriber nested("N", m_log);
    for (CLoggingSubscriber* s : {&a, &b, &c})
        s->Subscribe(&m_center, NT_GAME_OVER);
    e->Subscribe(&m_center, NT_GAME_OVER);
    nested.Subscribe(&m_center, NT_BEGIN_GAME);
    // Runs inside A's delivery, so the list of NT_GAME_OVER subscribers changes while the centre
    // is going through it.
    a.action = [&]
    {
        a.UnsubscribeAll();
        c.UnsubscribeAll();
        d.Subscribe(&m_center, NT_GAME_OVER);
        m_center.PostNotification(NT_BEGIN_GAME, "", nullptr, "");
    };
    b.action = [&] { e.reset(); };

    m_center.PostNotification(NT_GAME_OVER, "", nullptr, "");
    // The nested post is delivered before B; C and E left before their turn;
    // D joined during the post and hears the next one only.
    EXPECT_EQ(m_log, (std::vector<std::string>{"A:2", "N:1", "B:2"}));

    // Without their actions the second post shows the membership the first one left: A and C
    // unsubscribed, E is gone, B stayed and D joined.
    a.action = nullptr;
    b.action = nullptr;
    m_log.clear();
    m_center.PostNotification(NT_GAME_OVER, "", nullptr, "");
    EXPECT_EQ(m_log, (std::vector<std::string>{"B:2", "D:2"}));
}

TEST_F(NotificationBusTest, ClearAndDestructionDetachEverySubscriber)
{
    CLoggingSubscriber a("A", m_log);
    a.Subscribe(&m_center, NT_CHEM_STRIKE);
    m_center.Clear();
    EXPECT_EQ(a.GetNotificationCenter(), nullptr);
    m_center.PostNotification(NT_CHEM_STRIKE, "", nullptr, "");
    EXPECT_TRUE(m_log.empty());

    // A subscriber that outlives its centre must not reach it when it dies
    // (under ASan a dangling pointer here is a use after free).
    auto gone = std::make_unique<CNotificationCenter>();
    auto survivor = std::make_unique<CLoggingSubscriber>("S", m_log);
    survivor->Subscribe(gone.get(), NT_CHEM_STRIKE);
    // The centre goes first here, so its destructor has to clear the pointer that the survivor's
    // own destructor would otherwise use.
    gone.reset();
    EXPECT_EQ(survivor->GetNotificationCenter(), nullptr);
    survivor.reset();

    // Never subscribed: destruction touches nothing.
    auto idle = std::make_unique<CLoggingSubscriber>("I", m_log);
    idle.reset();
}

TEST_F(NotificationBusTest, SubscribingElsewhereLeavesTheOldCentre)
{
    CNotificationCenter second;
    CLoggingSubscriber a("A", m_log);
    a.Subscribe(&m_center, NT_DEPLOY_HWA);
    // A subscriber belongs to one centre at a time: subscribing to the second drops the entry in
    // the first, so two posts give one "A:28".
    a.Subscribe(&second, NT_DEPLOY_HWA);
    m_center.PostNotification(NT_DEPLOY_HWA, "", nullptr, "");
    second.PostNotification(NT_DEPLOY_HWA, "", nullptr, "");
    EXPECT_EQ(m_log, (std::vector<std::string>{"A:28"}));
    EXPECT_EQ(m_center.GetSubscriberCount(NT_DEPLOY_HWA), 0);
}

TEST(WorldNotificationBus, TheWorldOwnsABusAndHearsTheBerserkSignalOnIt)
{
    auto world = MakeHeadlessWorld();
    IEntityWorld& entities = EntitiesOf(*world);
    CNotificationCenter* bus = entities.GetNotificationCenter();
    ASSERT_NE(bus, nullptr);
    std::vector<std::string> log;
    CLoggingSubscriber listener("L", log);
    listener.Subscribe(bus, NT_ENTITY_AGGRO);
    entities.PostNotification(NT_ENTITY_AGGRO, "a", nullptr, "");
    EXPECT_EQ(log, (std::vector<std::string>{"L:13"}));

    CountersOf(*world).ChangeBuildPoints(-2);
    // Read after the change by -2, because the signal is expected to set the points in use to the
    // current figure.
    const int current = CountersOf(*world).GetBuildPoints();
    entities.PostNotification(NT_ALIEN_BESERK_SIGNAL, "", nullptr, "");
    EXPECT_EQ(CountersOf(*world).GetBuildPointsInUse(), current);

    // The bus dies with the world; the subscriber that outlives it is detached.
    world.reset();
    EXPECT_EQ(listener.GetNotificationCenter(), nullptr);
}
