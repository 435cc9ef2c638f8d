/*
 * Points the shared SteamRemoteStorage() and the USER and DATA aliases into one temporary
 * directory while a test runs. The constructor makes the folders and redirects the storage, and
 * the destructor points it back. ProfileText builds the profile XML that PutLocal and PutInCloud
 * can place on either side, and CloudText reads back what reached the cloud folder.
 */
#pragma once

#include "platform/SteamRemoteStorage.h"
#include "support/AliasScope.h"
#include "support/TempDir.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

namespace profiletest
{
// A cloud, a user folder and a data folder with default key bindings, all
// temporary, in place of the player's for one test.
class CloudFixture : public ::testing::Test
{
protected:
    CloudFixture()
        : m_user(m_dir.Path() + "/user"), m_data(m_dir.Path() + "/data"), m_userAlias("USER", m_user),
          m_dataAlias("DATA", m_data)
    {
        boost::filesystem::create_directories(m_user);
        boost::filesystem::create_directories(m_data);
        m_dir.Write("data/def_keybinds.xml", "<KeyBindings><InEvent key=\"SDLK_m\"/></KeyBindings>\n");
        // Read before SetFolder, or the destructor would restore this test's own folder.
        m_previousFolder = SteamRemoteStorage().GetFolder();
        SteamRemoteStorage().SetFolder(Cloud());
    }
    ~CloudFixture() override
    {
        // The storage outlives the fixture, so an injected failure left on would reach the next
        // test.
        SteamRemoteStorage().InjectWriteFailure(false);
        SteamRemoteStorage().SetFolder(m_previousFolder);
    }

    std::string Cloud() const { return m_dir.Path() + "/cloud"; }
    void PutInCloud(const std::string& name, const std::string& text)
    {
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_TRUE(SteamRemoteStorage().FileWrite(name, text.data(), static_cast<int32_t>(text.size())));
    }
    std::string CloudText(const std::string& name) const { return CTempDir::Read(Cloud() + "/" + name); }
    void PutLocal(const std::string& name, const std::string& text) { m_dir.Write("user/" + name, text); }

    CTempDir m_dir;
    std::string m_user;
    std::string m_data;
    CAliasScope m_userAlias;
    CAliasScope m_dataAlias;
    std::string m_previousFolder;
};

inline std::string ProfileText(const std::string& name, const std::string& version)
{
    // An empty version leaves the version element out altogether, rather than writing an empty
    // one.
    return "<?xml version=\"1.0\" ?>\n<Profile><Name>" + name +
           "</Name><UUID>0f0f0f0f-0000-4000-8000-000000000001</UUID>" +
           (version.empty() ? std::string() : "<version>" + version + "</version>") +
           "<KeyBindings/></Profile>\n";
}
} // namespace profiletest
