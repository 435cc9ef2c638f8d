#pragma once

#include "engine/FileHashChecker.h"
#include "support/AliasScope.h"
#include "support/TempDir.h"

#include <string>

// The game's shipped data under its real aliases and an empty save folder as
// "USER:", for as long as the object lives. The file hash cache is emptied on
// both ends: a hash another test cached for a path would otherwise stand for
// a file it never read.
class CShippedData
{
public:
    CShippedData()
        : m_data("DATA", std::string(KRELVANE_GAME_DIR) + "/Data"), m_root("ROOT", KRELVANE_GAME_DIR),
          m_user("USER", m_userDir.Path())
    {
        FileHashChecker::GetInstance().ClearCache();
    }
    ~CShippedData() { FileHashChecker::GetInstance().ClearCache(); }
    CShippedData(const CShippedData&) = delete;
    CShippedData& operator=(const CShippedData&) = delete;

private:
    CTempDir m_userDir;
    CAliasScope m_data;
    CAliasScope m_root;
    CAliasScope m_user;
};
