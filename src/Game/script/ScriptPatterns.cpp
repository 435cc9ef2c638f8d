/*
 * Replaces find, match, gmatch and gsub of a Lua state's string table with versions that count
 * their work, and wraps rep so that its repetitions are paid for. Each search sets up a MatchState
 * and calls Match at one start position after another; Match walks the pattern and recurses
 * through the capture and repetition helpers. Steps collect in the MatchState and go to the script
 * budget in lots. Once the budget refuses a lot, the exhausted flag makes the helpers return null
 * until the search function reaches Settle, which raises the error. Search functions therefore
 * test that flag before they take a null for a mismatch, and call Settle before they push their
 * results.
 */
#include "script/ScriptPatterns.h"

#include "engine/ScriptBudget.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>

extern "C"
{
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

// The matcher below gives every pattern, capture, error and result the meaning
// Lua 5.2's string library gives it; what differs is that it counts its steps
// and charges them to the script budget, and gives up once the budget is
// spent. Nothing here may own a resource across a call that can raise a Lua
// error (luaL_error, lua_call): Lua unwinds with longjmp.
namespace
{
// As Lua's string library is built: 32 captures, at most 200 levels of
// recursion ("pattern too complex").
constexpr int kMaxCaptures = 32;
constexpr int kMaxMatchDepth = 200;
constexpr char kEscape = '%';
// Without any of these in the pattern, find searches for it as plain bytes (NoSpecials,
// FindPlain).
constexpr const char* kSpecials = "^$*+?.([%-";
// Both markers are negative, so they can't be mistaken for a byte count in MatchState's capture
// lengths.
constexpr ptrdiff_t kCaptureUnfinished = -1;
constexpr ptrdiff_t kCapturePosition = -2;
// Steps are charged in lots, so that the budget is looked up rarely.
constexpr long long kChargeLot = 4096;
// Comparing or copying this many bytes counts as one step.
constexpr size_t kBytesPerStep = 16;
// string.rep's loop costs a step per this many repetitions besides its bytes.
constexpr long long kRepetitionsPerStep = 4;

// The state of one search, kept across all its start positions. Only level goes back to 0 for each
// new start; steps and exhausted carry on, so that many short failed attempts add up.
struct MatchState
{
    const char* sourceStart;
    const char* sourceEnd;
    // One past the pattern's last byte. The ends are pointers because both strings may hold NUL
    // bytes.
    const char* patternEnd;
    lua_State* L;
    int matchDepth;
    // Captures opened so far, finished or not. Entries of the array from this index on hold
    // nothing meaningful.
    int level;
    struct
    {
        const char* init;
        // Bytes captured, or one of the two negative markers.
        ptrdiff_t length;
    } capture[kMaxCaptures];
    // Work counted but not yet charged to the budget.
    long long steps;
    // Once set it stays set, and every later Charge fails at once.
    bool exhausted;
};

void StartMatchState(MatchState& ms, lua_State* L, const char* source, size_t sourceLength,
                     const char* pattern, size_t patternLength)
{
    ms.L = L;
    ms.matchDepth = kMaxMatchDepth;
    ms.sourceStart = source;
    ms.sourceEnd = source + sourceLength;
    ms.patternEnd = pattern + patternLength;
    ms.level = 0;
    ms.steps = 0;
    ms.exhausted = false;
}

// Counts work; false once the budget is spent.
bool Charge(MatchState* ms, long long steps = 1)
{
    if (ms->exhausted)
        return false;
    ms->steps += steps;
    // Below a full lot the work is only noted: 4095 steps stay here, and one more sends 4096 to
    // the budget.
    if (ms->steps >= kChargeLot)
    {
        ms->exhausted = !CScriptBudget::Charge(ms->L, ms->steps);
        ms->steps = 0;
    }
    return !ms->exhausted;
}

// Charges what is left; raises the budget's error when it is spent.
void Settle(MatchState* ms)
{
    // The remainder of less than a lot; without this, a script could run any number of short
    // searches for nothing.
    if (!ms->exhausted && ms->steps > 0)
        ms->exhausted = !CScriptBudget::Charge(ms->L, ms->steps);
    ms->steps = 0;
    if (ms->exhausted)
        CScriptBudget::RaiseExceeded(ms->L);
}

// Plain char may be signed. The character class functions need 0 to 255, and ranges in sets
// compare in that order too.
unsigned char Byte(const char* p)
{
    return static_cast<unsigned char>(*p);
}

// Turns the digit of a back reference into an index: '1' gives 0. '0' gives -1 and is refused, as
// is a capture not yet opened or still open.
int CheckCapture(MatchState* ms, int l)
{
    l -= '1';
    if (l < 0 || l >= ms->level || ms->capture[l].length == kCaptureUnfinished)
        return luaL_error(ms->L, "invalid capture index %%%d", l + 1);
    return l;
}

// The innermost open capture, searched from the newest down. In "((a)b)" the first ')' closes
// index 1; the second finds that one finished and closes index 0.
int CaptureToClose(MatchState* ms)
{
    int level = ms->level;
    for (level--; level >= 0; level--)
    {
        if (ms->capture[level].length == kCaptureUnfinished)
            return level;
    }
    return luaL_error(ms->L, "invalid pattern capture");
}

// Returns the position just after the single-character item at p (a plain character, a %x escape
// or a whole set), where a repetition suffix would stand. It also reports malformed items, so
// Match calls it before SingleMatch reads them.
const char* ClassEnd(MatchState* ms, const char* p)
{
    switch (*p++)
    {
    case kEscape:
        if (p == ms->patternEnd)
            luaL_error(ms->L, "malformed pattern (ends with '%%')");
        return p + 1;
    case '[':
        if (*p == '^')
            p++;
        // The first character is consumed before the test for ']', so a ']' directly after '[' or
        // "[^" belongs to the set: "[]]" is a set holding one ']'.
        do
        {
            // Look for the ']'.
            if (p == ms->patternEnd)
                luaL_error(ms->L, "malformed pattern (missing ']')");
            if (*(p++) == kEscape && p < ms->patternEnd)
                p++; // skips escapes such as "%]"
        } while (*p != ']');
        return p + 1;
    default:
        return p;
    }
}

// cl is the letter after '%'. Any character that names no class stands for itself, so "%." matches
// only a dot.
bool MatchClass(int c, int cl)
{
    int result;
    switch (tolower(cl))
    {
    case 'a':
        result = isalpha(c);
        break;
    case 'c':
        result = iscntrl(c);
        break;
    case 'd':
        result = isdigit(c);
        break;
    case 'g':
        result = isgraph(c);
        break;
    case 'l':
        result = islower(c);
        break;
    case 'p':
        result = ispunct(c);
        break;
    case 's':
        result = isspace(c);
        break;
    case 'u':
        result = isupper(c);
        break;
    case 'w':
        result = isalnum(c);
        break;
    case 'x':
        result = isxdigit(c);
        break;
    case 'z': // Lua 5.1's class of the zero byte, still understood
        result = c == 0;
        break;
    default:
        return cl == c;
    }
    // An upper case letter negates its class: for "%D" and '7', isdigit is nonzero and the result
    // is false.
    return islower(cl) ? result != 0 : result == 0;
}

// p is the '[' of the set, setEnd its ']'.
bool MatchBracketClass(int c, const char* p, const char* setEnd)
{
    // What a hit returns: true for a plain set, false for one that begins with '^'. Running
    // through the set without a hit returns the opposite.
    bool matchValue = true;
    if (*(p + 1) == '^')
    {
        matchValue = false;
        p++;
    }
    while (++p < setEnd)
    {
        if (*p == kEscape)
        {
            p++;
            if (MatchClass(c, Byte(p)))
                return matchValue;
        }
        else if (*(p + 1) == '-' && p + 2 < setEnd)
        {
            // A range needs a character after the '-' that is still inside the set. In "[a-]" the
            // '-' is followed by the closing bracket, so both 'a' and '-' are taken literally.
            p += 2;
            if (Byte(p - 2) <= c && c <= Byte(p))
                return matchValue;
        }
        else if (Byte(p) == c)
            return matchValue;
    }
    return !matchValue;
}

// Tests one source character against the item from p to ep, without its suffix. It fails at the
// end of the source, which is what stops the repetition loops there.
bool SingleMatch(MatchState* ms, const char* s, const char* p, const char* ep)
{
    if (s >= ms->sourceEnd)
        return false;
    const int c = Byte(s);
    switch (*p)
    {
    case '.':
        return true;
    case kEscape:
        return MatchClass(c, Byte(p + 1));
    case '[':
        // ep is one past the ']', and the set's end is the ']' itself.
        return MatchBracketClass(c, p, ep - 1);
    default:
        return Byte(p) == c;
    }
}

// Matches "%bxy", with p at the x. For "%b()" on "(a(b)c)d" the depth goes 1, 2, 1, 0 and the
// result points at the 'd'. Null when the source ends before the depth is back to 0.
const char* MatchBalance(MatchState* ms, const char* s, const char* p)
{
    if (p >= ms->patternEnd - 1)
        luaL_error(ms->L, "malformed pattern (missing arguments to '%%b')");
    if (*s != *p)
        return nullptr;
    const int open = *p;
    const int close = *(p + 1);
    int depth = 1;
    while (++s < ms->sourceEnd)
    {
        if (!Charge(ms))
            return nullptr;
        // The closing character is tested first, so when both delimiters are the same the next one
        // closes.
        if (*s == close)
        {
            if (--depth == 0)
                return s + 1;
        }
        else if (*s == open)
            depth++;
    }
    return nullptr;
}

const char* Match(MatchState* ms, const char* s, const char* p);

// Greedy repetition for '*' and '+': counts how often the item matches, then tries the rest of the
// pattern after ep from the longest run down. "a*ab" on "aaab" counts 3, fails on the rest, and
// succeeds with 2. For '+' the caller has already consumed the first one, so a count of 0 is
// enough.
const char* MaxExpand(MatchState* ms, const char* s, const char* p, const char* ep)
{
    ptrdiff_t i = 0;
    while (SingleMatch(ms, s + i, p, ep))
    {
        if (!Charge(ms))
            return nullptr;
        i++;
    }
    // The most repetitions first, one fewer at a time.
    while (i >= 0)
    {
        const char* result = Match(ms, s + i, ep + 1);
        if (result)
            return result;
        // A null from a spent budget is no mismatch; going on would retry every shorter run for
        // nothing.
        if (ms->exhausted)
            return nullptr;
        i--;
    }
    return nullptr;
}

// Shortest repetition for '-': tries the rest of the pattern first and takes one more character
// only when that fails. Each round is charged by the Match it calls.
const char* MinExpand(MatchState* ms, const char* s, const char* p, const char* ep)
{
    for (;;)
    {
        const char* result = Match(ms, s, ep + 1);
        if (result)
            return result;
        if (ms->exhausted)
            return nullptr;
        if (SingleMatch(ms, s, p, ep))
            s++; // one more repetition
        else
            return nullptr;
    }
}

// Opens a capture, then matches the whole rest of the pattern in the recursive call, so that the
// capture can be taken back if that rest fails. For a position capture, what is already the final
// marker and no ')' closes it.
const char* StartCapture(MatchState* ms, const char* s, const char* p, ptrdiff_t what)
{
    const int level = ms->level;
    if (level >= kMaxCaptures)
        luaL_error(ms->L, "too many captures");
    ms->capture[level].init = s;
    ms->capture[level].length = what;
    ms->level = level + 1;
    const char* result = Match(ms, s, p);
    if (!result)
        ms->level--; // undoes the capture
    return result;
}

const char* EndCapture(MatchState* ms, const char* s, const char* p)
{
    const int l = CaptureToClose(ms);
    ms->capture[l].length = s - ms->capture[l].init;
    const char* result = Match(ms, s, p);
    // Open again, so that a caller that backtracks can close it at another place.
    if (!result)
        ms->capture[l].length = kCaptureUnfinished;
    return result;
}

const char* MatchCapture(MatchState* ms, const char* s, int l)
{
    l = CheckCapture(ms, l);
    // A position capture's length reads as huge here, as in Lua: it never
    // matches.
    const size_t length = static_cast<size_t>(ms->capture[l].length);
    if (static_cast<size_t>(ms->sourceEnd - s) < length)
        return nullptr;
    // Charged before the comparison: a capture of 40 bytes costs 1 + 40 / 16 = 3 steps.
    if (!Charge(ms, 1 + static_cast<long long>(length / kBytesPerStep)))
        return nullptr;
    return memcmp(ms->capture[l].init, s, length) == 0 ? s + length : nullptr;
}

// Matches the pattern from p at s and returns the end of the match in the source, or null. Items
// that need no backtracking continue the loop instead of recursing, so a long plain pattern uses
// one level. Captures and repetitions hand the rest of the pattern to a recursive call, and its
// result is final for this level, except after '?', which still has a second choice.
const char* Match(MatchState* ms, const char* s, const char* p)
{
    if (ms->matchDepth-- == 0)
        luaL_error(ms->L, "pattern too complex");
    for (;;)
    {
        if (!Charge(ms))
        {
            s = nullptr;
            break;
        }
        if (p == ms->patternEnd)
            break;
        bool isDefault = false;
        switch (*p)
        {
        case '(':
            if (*(p + 1) == ')')
                s = StartCapture(ms, s, p + 2, kCapturePosition);
            else
                s = StartCapture(ms, s, p + 1, kCaptureUnfinished);
            break;
        case ')':
            s = EndCapture(ms, s, p + 1);
            break;
        case '$':
            // '$' is an anchor only as the pattern's last character; elsewhere it is an ordinary
            // one.
            if (p + 1 != ms->patternEnd)
            {
                isDefault = true;
                break;
            }
            s = s == ms->sourceEnd ? s : nullptr;
            break;
        case kEscape:
            // A '%' that ends the pattern reads Lua's terminating NUL here, falls to the default,
            // and ClassEnd raises the error.
            switch (*(p + 1))
            {
            case 'b':
                s = MatchBalance(ms, s, p + 2);
                if (s)
                {
                    // Past "%b" and its two delimiters.
                    p += 4;
                    continue;
                }
                break;
            case 'f':
            {
                p += 2;
                if (*p != '[')
                    luaL_error(ms->L, "missing '[' after '%%f' in pattern");
                const char* ep = ClassEnd(ms, p);
                // The frontier "%f[set]" consumes nothing: it holds where the previous character
                // is outside the set and the current one inside. Both edges of the source count as
                // '\0'; at the end, Byte(s) reads the string's terminating NUL.
                const char previous = s == ms->sourceStart ? '\0' : *(s - 1);
                if (!MatchBracketClass(static_cast<unsigned char>(previous), p, ep - 1) &&
                    MatchBracketClass(Byte(s), p, ep - 1))
                {
                    p = ep;
                    continue;
                }
                s = nullptr;
                break;
            }
            case '0':
            case '1':
            case '2':
            case '3':
            case '4':
            case '5':
            case '6':
            case '7':
            case '8':
            case '9':
                s = MatchCapture(ms, s, Byte(p + 1));
                if (s)
                {
                    p += 2;
                    continue;
                }
                break;
            default:
                isDefault = true;
                break;
            }
            break;
        default:
            isDefault = true;
            break;
        }
        // The cases above either continued the loop or left the final result in s.
        if (!isDefault)
            break;
        // A single character class with its optional suffix.
        const char* ep = ClassEnd(ms, p);
        if (!SingleMatch(ms, s, p, ep))
        {
            if (*ep == '*' || *ep == '?' || *ep == '-')
            {
                // Accepts none.
                p = ep + 1;
                continue;
            }
            s = nullptr; // '+' or no suffix
            break;
        }
        if (*ep == '?')
        {
            // First with the character taken; if the rest fails, the loop goes on without it.
            const char* result = Match(ms, s + 1, ep + 1);
            if (result)
            {
                s = result;
                break;
            }
            p = ep + 1;
            continue;
        }
        if (*ep == '+')
        {
            s = MaxExpand(ms, s + 1, p, ep);
            break;
        }
        if (*ep == '*')
        {
            s = MaxExpand(ms, s, p, ep);
            break;
        }
        if (*ep == '-')
        {
            s = MinExpand(ms, s, p, ep);
            break;
        }
        s++;
        p = ep;
    }
    // Gives the level back, since one MatchState serves many calls. Every way out that raises no
    // error must pass here.
    ms->matchDepth++;
    return s;
}

// Pushes capture i, or the whole match from s to e when i is 0 and the pattern has no captures. A
// position capture gives a number counted from 1.
void PushOneCapture(MatchState* ms, int i, const char* s, const char* e)
{
    if (i >= ms->level)
    {
        if (i == 0) // no captures: the whole match
            lua_pushlstring(ms->L, s, e - s);
        else
            luaL_error(ms->L, "invalid capture index");
        return;
    }
    const ptrdiff_t length = ms->capture[i].length;
    if (length == kCaptureUnfinished)
        luaL_error(ms->L, "unfinished capture");
    if (length == kCapturePosition)
        lua_pushinteger(ms->L, ms->capture[i].init - ms->sourceStart + 1);
    else
        lua_pushlstring(ms->L, ms->capture[i].init, length);
}

// A null s asks for the real captures only: find passes it because it has already pushed the
// match's two positions.
int PushCaptures(MatchState* ms, const char* s, const char* e)
{
    const int levels = (ms->level == 0 && s) ? 1 : ms->level;
    // Up to 32 values, more than the 20 free slots Lua guarantees a C function.
    luaL_checkstack(ms->L, levels, "too many captures");
    for (int i = 0; i < levels; i++)
        PushOneCapture(ms, i, s, e);
    return levels;
}

// Whether the pattern has no special character (it may hold NUL bytes).
bool NoSpecials(const char* p, size_t length)
{
    size_t upto = 0;
    do
    {
        if (strpbrk(p + upto, kSpecials))
            return false;
        // strpbrk stops at a NUL, so the search resumes after each one: in "a\0." the first round
        // sees "a" and the second, from offset 2, finds the dot.
        upto += strlen(p + upto) + 1;
    } while (upto <= length);
    return true;
}

// Finds the l2 bytes at s2 within the l1 bytes at s1. An empty text is found at once, at the
// start.
const char* FindPlain(MatchState* ms, const char* s1, size_t l1, const char* s2, size_t l2)
{
    if (l2 == 0)
        return s1;
    if (l2 > l1)
        return nullptr;
    l2--; // the first byte is found by memchr
    // Now the number of places where the first byte can stand: 10 bytes searched for 3 leave 8.
    // This keeps the memcmp below inside the source.
    l1 = l1 - l2;
    const char* init;
    while (l1 > 0 && (init = static_cast<const char*>(memchr(s1, *s2, l1))) != nullptr)
    {
        if (!Charge(ms, 1 + static_cast<long long>((init - s1 + l2) / kBytesPerStep)))
            return nullptr;
        init++;
        if (memcmp(init, s2 + 1, l2) == 0)
            return init - 1;
        l1 -= init - s1;
        s1 = init;
    }
    if (!Charge(ms, 1 + static_cast<long long>(l1 / kBytesPerStep)))
        return nullptr;
    return nullptr;
}

// A position of the string's own counting (negative from the end) as an
// offset from its start.
size_t RelativePosition(lua_Integer position, size_t length)
{
    if (position >= 0)
        return static_cast<size_t>(position);
    // With length 5, -1 gives 5, -5 gives 1 and -6 gives 0. Negating as unsigned avoids overflow
    // for the smallest integer.
    if (0u - static_cast<size_t>(position) > length)
        return 0;
    return length - static_cast<size_t>(-position) + 1;
}

// The body of both find and match; they differ in the plain search, which only find has, and in
// what is pushed for a match.
int FindOrMatch(lua_State* L, bool find)
{
    size_t sourceLength;
    size_t patternLength;
    const char* s = luaL_checklstring(L, 1, &sourceLength);
    const char* p = luaL_checklstring(L, 2, &patternLength);
    size_t init = RelativePosition(luaL_optinteger(L, 3, 1), sourceLength);
    // Positions before the string start at 1. One past its end is still allowed, since an empty
    // match can be found there.
    if (init < 1)
        init = 1;
    else if (init > sourceLength + 1)
    {
        lua_pushnil(L);
        return 1;
    }
    MatchState ms;
    StartMatchState(ms, L, s, sourceLength, p, patternLength);
    if (find && (lua_toboolean(L, 4) || NoSpecials(p, patternLength)))
    {
        const char* found = FindPlain(&ms, s + init - 1, sourceLength - init + 1, p, patternLength);
        Settle(&ms);
        if (found)
        {
            lua_pushinteger(L, found - s + 1);
            lua_pushinteger(L, found - s + patternLength);
            return 2;
        }
    }
    else
    {
        const char* s1 = s + init - 1;
        // '^' is handled here and not in Match: it is skipped, and only the first start position
        // is tried.
        const bool anchor = *p == '^';
        if (anchor)
        {
            p++;
            patternLength--;
        }
        ms.patternEnd = p + patternLength;
        do
        {
            ms.level = 0;
            const char* result = Match(&ms, s1, p);
            if (ms.exhausted)
                break;
            if (result)
            {
                Settle(&ms);
                if (find)
                {
                    // From 1, with the last byte included: "ll" in "hello" has s1 at offset 2 and
                    // result at offset 4, giving 3 and 4.
                    lua_pushinteger(L, s1 - s + 1);
                    lua_pushinteger(L, result - s);
                    return PushCaptures(&ms, nullptr, nullptr) + 2;
                }
                return PushCaptures(&ms, s1, result);
            }
        } while (s1++ < ms.sourceEnd && !anchor);
        Settle(&ms);
    }
    lua_pushnil(L);
    return 1;
}

int Find(lua_State* L)
{
    return FindOrMatch(L, true);
}

int MatchFunction(lua_State* L)
{
    return FindOrMatch(L, false);
}

// One step of a gmatch loop. The upvalues are the source, the pattern and the offset where the
// next search starts; only the offset changes. A '^' is not skipped here, so it matches a literal
// '^'.
int GmatchNext(lua_State* L)
{
    size_t sourceLength;
    size_t patternLength;
    const char* s = lua_tolstring(L, lua_upvalueindex(1), &sourceLength);
    const char* p = lua_tolstring(L, lua_upvalueindex(2), &patternLength);
    MatchState ms;
    StartMatchState(ms, L, s, sourceLength, p, patternLength);
    for (const char* source = s + static_cast<size_t>(lua_tointeger(L, lua_upvalueindex(3)));
         source <= ms.sourceEnd; source++)
    {
        ms.level = 0;
        const char* e = Match(&ms, source, p);
        if (ms.exhausted)
            break;
        if (e)
        {
            Settle(&ms);
            lua_Integer next = e - s;
            // For "%a*" on "ab" the first match ends at offset 2, the next is empty there and
            // stores 3, and the third call starts beyond the end and finishes the loop.
            if (e == source)
                next++; // an empty match moves on by one at least
            lua_pushinteger(L, next);
            lua_replace(L, lua_upvalueindex(3));
            return PushCaptures(&ms, source, e);
        }
    }
    Settle(&ms);
    // No result reads as nil, which ends the for loop.
    return 0;
}

int Gmatch(lua_State* L)
{
    // These also turn a number argument into a string in place, so the iterator finds strings in
    // its upvalues.
    luaL_checkstring(L, 1);
    luaL_checkstring(L, 2);
    lua_settop(L, 2);
    lua_pushinteger(L, 0);
    lua_pushcclosure(L, GmatchNext, 3);
    return 1;
}

// Appends the replacement string, with %0 standing for the whole match, %1 to %9 for captures and
// %% for a percent sign. With captures "a" and "b", "%2=%1" appends "b=a". In a pattern without
// captures %1 is the whole match too.
void AddReplacementText(MatchState* ms, luaL_Buffer* b, const char* s, const char* e)
{
    size_t length;
    const char* text = lua_tolstring(ms->L, 3, &length);
    // The result can be ignored: a refusal stays in the exhausted flag, and the next Match or
    // Settle in Gsub acts on it.
    Charge(ms, 1 + static_cast<long long>(length / kBytesPerStep));
    for (size_t i = 0; i < length; i++)
    {
        if (text[i] != kEscape)
        {
            luaL_addchar(b, text[i]);
            continue;
        }
        i++; // the escape
        if (!isdigit(static_cast<unsigned char>(text[i])))
        {
            if (text[i] != kEscape)
                luaL_error(ms->L, "invalid use of '%c' in replacement string", kEscape);
            luaL_addchar(b, text[i]);
        }
        else if (text[i] == '0')
            luaL_addlstring(b, s, e - s);
        else
        {
            PushOneCapture(ms, text[i] - '1', s, e);
            luaL_addvalue(b);
        }
    }
}

// Appends what replaces the match from s to e. A function gets all captures as arguments, a table
// is indexed with the first one, and in a pattern without captures the whole match takes their
// place.
void AddReplacement(MatchState* ms, luaL_Buffer* b, const char* s, const char* e, int replacementType)
{
    lua_State* L = ms->L;
    switch (replacementType)
    {
    case LUA_TFUNCTION:
    {
        lua_pushvalue(L, 3);
        const int n = PushCaptures(ms, s, e);
        lua_call(L, n, 1);
        break;
    }
    case LUA_TTABLE:
        PushOneCapture(ms, 0, s, e);
        lua_gettable(L, 3);
        break;
    default: // a number or a string
        AddReplacementText(ms, b, s, e);
        return;
    }
    if (!lua_toboolean(L, -1))
    {
        // nil or false keeps the original text
        lua_pop(L, 1);
        lua_pushlstring(L, s, e - s);
    }
    else if (!lua_isstring(L, -1))
        luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
    // Takes the value from the top of the stack, where each path above must leave exactly one.
    luaL_addvalue(b);
}

int Gsub(lua_State* L)
{
    size_t sourceLength;
    size_t patternLength;
    const char* source = luaL_checklstring(L, 1, &sourceLength);
    const char* p = luaL_checklstring(L, 2, &patternLength);
    const int replacementType = lua_type(L, 3);
    // By default one more than the source's bytes, since an empty pattern matches before each byte
    // and at the end: replacing "" by "-" in "abc" makes 4 replacements, "-a-b-c-".
    const size_t maxReplacements = static_cast<size_t>(luaL_optinteger(L, 4, sourceLength + 1));
    const bool anchor = *p == '^';
    size_t n = 0;
    luaL_argcheck(L,
                  replacementType == LUA_TNUMBER || replacementType == LUA_TSTRING ||
                      replacementType == LUA_TFUNCTION || replacementType == LUA_TTABLE,
                  3, "string/function/table expected");
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    if (anchor)
    {
        p++;
        patternLength--;
    }
    MatchState ms;
    StartMatchState(ms, L, source, sourceLength, p, patternLength);
    while (n < maxReplacements)
    {
        ms.level = 0;
        const char* e = Match(&ms, source, p);
        if (ms.exhausted)
            break;
        if (e)
        {
            n++;
            AddReplacement(&ms, &b, source, e, replacementType);
        }
        // After an empty match, or none, one source byte is copied and skipped; without that the
        // loop would stay at the same place.
        if (e && e > source) // a non-empty match is skipped
            source = e;
        else if (source < ms.sourceEnd)
            luaL_addchar(&b, *source++);
        else
            break;
        if (anchor)
            break;
    }
    Settle(&ms);
    // What was not searched, because of the anchor or the replacement limit, is kept as it is.
    luaL_addlstring(&b, source, ms.sourceEnd - source);
    luaL_pushresult(&b);
    lua_pushinteger(L, static_cast<lua_Integer>(n));
    return 2;
}

// string.rep loops once per repetition in C, out of the count hook's reach:
// string.rep('', 2^31 - 1) makes an empty string in seconds with no memory to
// stop it, and a loop of large ones spends its time copying. Lua's own (the
// closure's upvalue) does the work. An empty piece pays for its repetitions
// first; any other pays for them and its bytes once made, since the memory
// budget already bounds it and must be what refuses a string too large.
int Rep(lua_State* L)
{
    size_t length = 0;
    size_t separatorLength = 0;
    luaL_checklstring(L, 1, &length);
    // Lua 5.2 takes the count as an int.
    const long long count = std::max(static_cast<int>(luaL_checkinteger(L, 2)), 0);
    luaL_optlstring(L, 3, "", &separatorLength);
    const long long bytes = count * static_cast<long long>(length + separatorLength);
    // rep("ab", 1000) costs 1000 / 4 + 2000 / 16 = 375 steps; an empty piece repeated as often
    // costs 250.
    const long long steps = count / kRepetitionsPerStep + bytes / static_cast<long long>(kBytesPerStep);
    if (bytes == 0 && !CScriptBudget::Charge(L, steps))
        return CScriptBudget::RaiseExceeded(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    if (bytes > 0 && !CScriptBudget::Charge(L, steps))
        return CScriptBudget::RaiseExceeded(L);
    return lua_gettop(L);
}
} // namespace

// Changes the string table in place, so that method calls such as s:find(p), which look the name
// up in that table, get these functions too. The string library must be open before; without its
// table nothing happens. Call it once per state, since a second call would wrap Rep in itself and
// charge twice.
void InstallBudgetedStringFunctions(lua_State* L)
{
    static const luaL_Reg kFunctions[] = {
        {"find", Find}, {"match", MatchFunction}, {"gmatch", Gmatch}, {"gsub", Gsub}, {nullptr, nullptr}};
    lua_getglobal(L, LUA_STRLIBNAME);
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 1);
        return;
    }
    luaL_setfuncs(L, kFunctions, 0);
    lua_getfield(L, -1, "rep");
    if (lua_isfunction(L, -1))
    {
        // Takes the original off the stack and keeps it as upvalue 1, where Rep looks for it.
        lua_pushcclosure(L, Rep, 1);
        lua_setfield(L, -2, "rep");
    }
    else
        lua_pop(L, 1);
    lua_pop(L, 1);
}
