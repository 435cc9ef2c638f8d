#pragma once

#include "world/contracts/TriggerManager.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class CTrigger;
class IMissionHost;
class TiXmlElement;

// The triggers of the running level, in load order, evaluated at most once
// every 300 ms of game time. A trigger file's root holds "Trigger" elements
// and "include" elements whose text names another trigger file relative to
// the data root ("ROOT:"); an included file's triggers take the include's
// place in the order. Main thread; the world owns it as a service.
class CTriggerManager : public ITriggerManager
{
public:
    static constexpr int kEvaluationPeriodMs = 300;
    // Includes nest at most this deep; deeper ones are refused (logged).
    static constexpr int kMaxIncludeDepth = 16;
    // One load (a file and all it includes) reads at most this many files:
    // files that each include the next several times are no cycle, yet
    // would read a number of files that grows with the power of the depth.
    static constexpr int kMaxFilesPerLoad = 256;
    // Our trigger files are a few kilobytes; the parse tree of a file costs
    // many times its bytes, so a larger one is refused unread.
    static constexpr size_t kMaxFileBytes = size_t(1) << 20;

    // The host outlives the manager.
    explicit CTriggerManager(IMissionHost& host);
    ~CTriggerManager() override;

    // Deletes every trigger; the next Update evaluates at once.
    void Clear() override;
    // A trigger file by aliased name ("ROOT:levels/x/triggers.xml"), its
    // triggers appended; false (logged) when it cannot be read or parsed, is
    // longer than kMaxFileBytes, or its name climbs out of its folder ("..").
    // An include of a file already being read, under any spelling, is
    // skipped (logged), as are includes past the depth or file limits.
    bool LoadFile(const std::string& aliased) override;
    // Clear, then the triggers of a document's root.
    void Load(const TiXmlElement* root);
    // Appends the triggers of the element's children, following includes.
    void LoadTriggers(const TiXmlElement* element);

    void Update(int ms) override;

    // The first trigger with exactly that id, or null.
    CTrigger* FindTrigger(const std::string& id) const;
    int GetTriggerCount() const { return static_cast<int>(m_triggers.size()); }
    CTrigger* GetTrigger(int index) const { return m_triggers[static_cast<std::size_t>(index)].get(); }

private:
    IMissionHost& m_host;
    std::vector<std::unique_ptr<CTrigger>> m_triggers;
    int m_elapsed = kEvaluationPeriodMs;
    // The files being read (their path keys), outermost first: an include of
    // one of them would read itself without end.
    std::vector<std::string> m_openFiles;
    // Files read by the current outermost load.
    int m_filesThisLoad = 0;
};
