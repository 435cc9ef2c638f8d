#pragma once

#include <string>

// A fresh folder under the system's temporary folder, removed with everything
// in it when the object goes away.
class CTempDir
{
public:
    CTempDir();
    ~CTempDir();
    CTempDir(const CTempDir&) = delete;
    CTempDir& operator=(const CTempDir&) = delete;

    const std::string& Path() const { return m_path; }
    // Path of a file inside the folder.
    std::string File(const std::string& name) const { return m_path + "/" + name; }
    // The aliased name of a file inside the folder, the way the game names the
    // files it reads; the folder's own alias lives as long as the object.
    std::string Aliased(const std::string& name) const;
    // Writes bytes to a file inside the folder and returns its path.
    std::string Write(const std::string& name, const std::string& content) const;
    // Whole content of a file, or "" when it cannot be read.
    static std::string Read(const std::string& path);

private:
    std::string m_path;
    // Set on the first Aliased call.
    mutable std::string m_alias;
};
