#pragma once

#include "engine/Mutex.h"
#include "engine/Thread.h"
#include "online/HttpTransfer.h"

#include <atomic>
#include <deque>
#include <memory>
#include <string>

// The kinds of gameplay event the world reports.
enum EventReportType
{
    MET_START = 1, // a game is under way
    MET_END = 2,   // left before it was over
    MET_WON = 3,
    MET_LOST = 4,
};

// One gameplay event as the event-report server receives it; each field is
// one query key of the request (see BuildEventReportURL).
struct EventReport
{
    int eventType = 0;        // "event_type", an EventReportType
    std::string playerUUID;   // "player_uuid": the logged-in profile's id
    std::string levelName;    // "level_name"
    std::string levelSeed;    // "level_seed"
    std::string gameUUID;     // "game_uuid": this game's id
    int gameDurationMs = 0;   // "game_duration": game time
    float currentCaps = 0.0f; // "game_cur_caps": capture points held now
    float maximumCaps = 0.0f; // "game_max_caps": the most held so far
    std::string flags;        // "flags": "Campaign,Debug,Custom", each when it applies
    std::string mutations;    // "mutations": comma-separated mutation ids
};

// Where the world hands its gameplay events. The game's one is
// CEventReporter; tests attach a fake to the world's services instead.
class IEventReporter
{
public:
    virtual ~IEventReporter() = default;
    virtual void ReportEvent(const EventReport& report) = 0;
};

// The request for one report: base URL, "events/report", then the keys in a
// fixed order. Texts are percent-escaped over their whole length (a blank is
// "%20"); numbers stand as they are, the caps in the shortest stream form
// ("3" for 3.0, "2.5"). No key is left out when its value is empty.
std::string BuildEventReportURL(const EventReport& report, const std::string& baseURL,
                                const std::string& version, const std::string& platform);

// Sends gameplay reports to the event-report server, one GET per report, on a
// thread of its own ("SHARE") so that the game never waits for the network.
//
// Nothing is sent until Start: before it (and after Stop) every report is
// dropped at once. The game starts it only when the player's command line
// names a server (see the program entry), so by default nothing leaves the
// machine. The queue is shared with SHARE under the one mutex; the texts set
// by Start are written before the thread starts and only read by it.
class CEventReporter : public IEventReporter
{
public:
    static CEventReporter& GetInstance();
    CEventReporter() = default;
    // Stops a running thread (see Stop).
    ~CEventReporter() override;
    CEventReporter(const CEventReporter&) = delete;
    CEventReporter& operator=(const CEventReporter&) = delete;

    // Starts SHARE, sending to baseURL + "events/report". Does nothing while
    // already started. False (logged by the thread helper) when the thread
    // cannot be made; the reporter then stays stopped.
    bool Start(const std::string& baseURL, const std::string& version, const std::string& platform);
    // Main thread. Queues a copy while started, drops it otherwise.
    void ReportEvent(const EventReport& report) override;
    // Lets the report in flight finish (at most its time-out; a report
    // already queued when the thread looks is sent first) and ends SHARE.
    // Reports still queued stay, unsent. Back to not started; the texts are
    // kept. Does nothing when not started.
    void Stop();

    bool IsStarted() const { return m_thread.IsStarted(); }
    // Reports waiting to be sent (not the one in flight), or left behind by
    // Stop.
    size_t GetQueuedCount();
    // Tests: shorter limits than the production minute.
    void SetTimeouts(const HttpTimeouts& timeouts) { m_timeouts = timeouts; }

private:
    // The SHARE thread's loop.
    void SendEventReports();

    std::atomic<bool> m_stop{false};
    std::string m_baseURL;
    std::string m_version;
    std::string m_platform;
    HttpTimeouts m_timeouts;
    CThread m_thread;
    std::unique_ptr<CMutex> m_mutex;
    std::unique_ptr<CCondition> m_condition;
    std::deque<EventReport> m_queue;
};
