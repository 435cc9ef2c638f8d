/*
 * Gives a test its own folder on disk and, on request, an alias for it in the shared alias table,
 * and undoes both on destruction.
 */
#include "support/TempDir.h"

#include "engine/PathAliases.h"

#include <boost/filesystem.hpp>
#include <fstream>
#include <sstream>
#include <stdexcept>

CTempDir::CTempDir()
{
    const boost::filesystem::path path = boost::filesystem::temp_directory_path() /
                                         boost::filesystem::unique_path("krelvane-test-%%%%-%%%%-%%%%");
    // Throws on failure, so a constructed object has had its folder made.
    boost::filesystem::create_directories(path);
    m_path = path.string();
}

CTempDir::~CTempDir()
{
    if (!m_alias.empty())
        CPathAliases::GetInstance().RemoveAlias(m_alias);
    // The overload taking an error code reports a failed removal there instead of throwing, which
    // would end the program from a destructor.
    boost::system::error_code ignored;
    boost::filesystem::remove_all(m_path, ignored);
}

std::string CTempDir::Aliased(const std::string& name) const
{
    if (m_alias.empty())
    {
        // Unique per folder, so folders of nested or parallel scopes never
        // share one.
        static int s_count = 0;
        m_alias = "TEMPDIR" + std::to_string(++s_count);
        CPathAliases::GetInstance().SetAlias(m_alias, m_path);
    }
    return m_alias + ":" + name;
}

std::string CTempDir::Write(const std::string& name, const std::string& content) const
{
    const std::string path = File(name);
    // Binary mode keeps line endings as given, so the file holds exactly the bytes of content.
    std::ofstream out(path, std::ios::binary);
    out << content;
    // A failed open also shows here, since writing to a failed stream leaves it failed.
    if (!out)
        throw std::runtime_error("cannot write test file " + path);
    return path;
}

std::string CTempDir::Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}
