#pragma once

#include <cstddef>
#include <luabind/object_fwd.hpp>
#include <memory>
#include <string>

struct lua_State;
struct LuaStateHeap;
class CScriptBudgetShare;

// The owner of one Lua state: the base of the level script manager and the
// skin script manager. It makes luabind ready in the state, runs script files
// and script text in it and hands out its globals. It opens no standard
// library: what a state may use is its owner's choice.
//
// Scripts are data that players download and edit, so nothing here runs a
// precompiled chunk: only source text is accepted (bytecode can break the
// interpreter's memory safety).
//
// One thread at a time: the level-loading thread while a level is built, the
// main thread afterwards. Not copied. Every luabind object handed out refers
// to this state and must be released before the state is closed or reset.
class LuaObject
{
public:
    LuaObject();
    // Runs the file at once; a failure is logged and otherwise dropped.
    explicit LuaObject(const std::string& path);
    virtual ~LuaObject();
    LuaObject(const LuaObject&) = delete;
    LuaObject& operator=(const LuaObject&) = delete;

    // Closes the state and opens a fresh one: everything defined is gone.
    void ResetState();
    void CloseState();
    lua_State* GetState() const { return m_state; }

    // Compile the source and run it in protected mode. False, with one log
    // line carrying the script's message (file or text, and line), when it
    // fails to compile or raises; what it defined before the error stays.
    // The path is an aliased name ("ROOT:...", "DATA:..."), read fresh on
    // every call: skins and scripts are not cached or hash-checked here.
    bool LoadFile(const std::string& path);
    bool LoadBuffer(const char* text);
    // Text read from a data file: length-delimited, and named after the file
    // ("@" and its path) so that messages say which file and line failed.
    bool LoadBuffer(const char* text, size_t length, const std::string& chunkName);

    // The state's globals table; a nil object when the globals are not a
    // table.
    luabind::object GetGlobals() const;

    // Makes the state a member of a budget it shares with others (a level's
    // scripts), kept alive as long as the state. False when the state has
    // no budget or already shares one.
    bool JoinBudgetShare(std::shared_ptr<CScriptBudgetShare> share);

protected:
    lua_State* m_state = nullptr;

private:
    // What the state's allocator keeps: its userdata alignment and byte count.
    // Outlives the state.
    std::unique_ptr<LuaStateHeap> m_heap;
    // Outlives the state, whose memory it counts.
    std::shared_ptr<CScriptBudgetShare> m_share;
};
