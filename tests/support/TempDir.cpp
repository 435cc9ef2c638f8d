#include "support/TempDir.h"

#include <boost/filesystem.hpp>
#include <fstream>
#include <sstream>
#include <stdexcept>

CTempDir::CTempDir()
{
    const boost::filesystem::path path =
        boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("krelvane-test-%%%%-%%%%-%%%%");
    boost::filesystem::create_directories(path);
    m_path = path.string();
}

CTempDir::~CTempDir()
{
    boost::system::error_code ignored;
    boost::filesystem::remove_all(m_path, ignored);
}

std::string CTempDir::Write(const std::string& name, const std::string& content) const
{
    const std::string path = File(name);
    std::ofstream out(path, std::ios::binary);
    out << content;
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
