#pragma once

#include "engine/WindowSize.h"

#include <map>
#include <string>
#include <vector>

class TiXmlElement;

// The player's machine-level settings, kept in "pref.xml" in the save folder:
// window, sound, detail levels, simulation threads, cursor, logging, named
// on/off toggles and the last profile used. Created with the defaults on first
// use, read once at start-up, written back by the options and profile screens,
// the window set-up and at program end.
//
// The file is hand-editable. Values are kept as read, so that a restart writes
// back what the player wrote; the code that divides by or scales with one of
// them (detail shares, world detail, thread count) brings it into range where
// it uses it.
//
// Main thread only; loader threads may read while nothing writes.
class Preferences
{
public:
    static constexpr int kDefaultWidth = 1024;
    static constexpr int kDefaultHeight = 768;
    static constexpr int kMinWorldDetail = 1;
    static constexpr int kMaxWorldDetail = 4;
    // The defaults a fresh file starts with; a detail share that is not a
    // number is used as the default.
    static constexpr float kDefaultMusicVolume = 0.3f;
    static constexpr float kDefaultEffectsVolume = 1.0f;
    static constexpr float kDefaultDetailShare = 1.0f;
    static constexpr int kMinThreadCount = 1;
    static constexpr int kMaxThreadCount = 4;
    // A longer file is not read, as a profile is not.
    static constexpr size_t kMaxFileBytes = size_t(1) << 20;

    static Preferences& GetInstance();
    Preferences();

    // --- the file ------------------------------------------------------------
    // LoadFile of GetFileName(); always true.
    bool Load();
    // Reads the file under USER; a missing or malformed file, one longer than
    // kMaxFileBytes, or another root element, changes nothing.
    void LoadFile(const std::string& fileName);
    // Reads every element present, without any range check; an absent element
    // or one without text (a toggle too) keeps its field.
    void Parse(const TiXmlElement* root);
    // Writes the whole file under USER through a temporary file; false (and a
    // log line) when it cannot be written, the old file then stays whole.
    bool Save() const;
    // The file's text as Save writes it.
    std::string ToXml() const;

    static const char* GetFileName() { return "pref.xml"; }
    static const char* GetRootName() { return "Preferences"; }

    // Lines about a file the last load could not use. The log file is opened
    // only after the preferences are read (they say whether to log at all),
    // so the application writes these once it has a log.
    const std::vector<std::string>& GetLoadWarnings() const { return m_loadWarnings; }
    void LogLoadWarnings() const;

    // --- toggles -------------------------------------------------------------
    // True only when stored as exactly "true"; unknown names are false.
    bool GetToggle(const std::string& name) const;
    void SetToggle(const std::string& name, bool on);
    const std::map<std::string, std::string>& GetToggles() const { return m_toggles; }

    // --- fields --------------------------------------------------------------
    int GetWidth() const { return m_width; }
    void SetWidth(int width) { m_width = width; }
    int GetHeight() const { return m_height; }
    void SetHeight(int height) { m_height = height; }
    // Screens drawn for a large window are scaled down in a small one.
    bool IsLowResolution() const { return IsSmallWindow(m_width, m_height); }
    bool GetFullscreen() const { return m_fullscreen; }
    void SetFullscreen(bool fullscreen) { m_fullscreen = fullscreen; }
    // Volumes and the two detail factors run from 0 to 1.
    float GetMusicVolume() const { return m_musicVolume; }
    void SetMusicVolume(float volume) { m_musicVolume = volume; }
    float GetEffectsVolume() const { return m_effectsVolume; }
    void SetEffectsVolume(float volume) { m_effectsVolume = volume; }
    bool GetSound() const { return m_sound; }
    void SetSound(bool sound) { m_sound = sound; }
    bool GetLogging() const { return m_logging; }
    // 1 (full) to 4 is meaningful; the file may hold anything, so the texture
    // divisor and the camera zoom read it through ClampWorldDetail.
    int GetWorldDetail() const { return m_worldDetail; }
    static int ClampWorldDetail(int detail);
    void SetWorldDetail(int detail) { m_worldDetail = detail; }
    // The detail shares, meaningful from 0 to 1 and stored as given. Their
    // users read them through ClampDetail: a value outside would make effects
    // emit endlessly or divide by zero, and NaN gives the default.
    static float ClampDetail(float detail);
    float GetParticlesDetail() const { return m_particlesDetail; }
    void SetParticlesDetail(float detail) { m_particlesDetail = detail; }
    float GetSplatterDetail() const { return m_splatterDetail; }
    void SetSplatterDetail(float detail) { m_splatterDetail = detail; }
    // Simulation threads, 1 to 4 meaningful; the worker pool clamps it.
    int GetThreadCount() const { return m_threadCount; }
    void SetThreadCount(int count) { m_threadCount = count; }
    // True: the system cursor instead of the game's own.
    bool GetCursor() const { return m_cursor; }
    void SetCursor(bool cursor) { m_cursor = cursor; }
    const std::string& GetLastProfile() const { return m_lastProfile; }
    void SetLastProfile(const std::string& name) { m_lastProfile = name; }

    // Hardware threads minus one, kept within 1..4 (1 when unknown).
    static int DefaultThreadCount(unsigned hardwareThreads);

private:
    void Warn(const std::string& line);

    int m_width = kDefaultWidth;
    int m_height = kDefaultHeight;
    bool m_fullscreen = false;
    float m_musicVolume = kDefaultMusicVolume;
    float m_effectsVolume = kDefaultEffectsVolume;
    bool m_sound = true;
    bool m_logging = true;
    int m_worldDetail = 2;
    float m_particlesDetail = kDefaultDetailShare;
    float m_splatterDetail = kDefaultDetailShare;
    int m_threadCount = 1;
    bool m_cursor = false;
    std::map<std::string, std::string> m_toggles;
    std::string m_lastProfile;

    std::vector<std::string> m_loadWarnings;
};
