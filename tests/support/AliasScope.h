#pragma once

#include <boost/filesystem/path.hpp>
#include <string>

// Points one path alias at a folder for the object's life and puts back what
// was there before (or removes it), so that a test's aliases never leak into
// the next test of the same process, whatever order they run in.
class CAliasScope
{
public:
    CAliasScope(const std::string& alias, const boost::filesystem::path& folder);
    ~CAliasScope();
    CAliasScope(const CAliasScope&) = delete;
    CAliasScope& operator=(const CAliasScope&) = delete;

private:
    std::string m_alias;
    bool m_had = false;
    boost::filesystem::path m_previous;
};
