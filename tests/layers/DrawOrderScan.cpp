#include "DrawOrderScan.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace
{
enum TokenKind
{
    TK_NAME,
    TK_NUMBER,
    TK_LITERAL, // a string or character literal
    TK_PUNCT,
};

struct Token
{
    TokenKind kind;
    std::string text;
    int line;
};

const std::set<std::string> kGeneratorMethods = {"GetRange",    "GetRangeInt",  "GetBool",
                                                 "GetCoinFlip", "GetRangeBell", "NextUInt32"};
const std::set<std::string> kGeneratorAccessors = {"GetInstance", "GetPresentationInstance"};
const char* const kGeneratorClass = "CRandomGenerator";
// Words after which a parenthesis holds a condition or a header, not arguments.
const std::set<std::string> kControlWords = {"if",     "while",    "for",     "switch",   "return", "catch",
                                             "sizeof", "decltype", "alignof", "noexcept", "throw",  "case"};
// Words after which a brace opens a body.
const std::set<std::string> kBodyWords = {"else",     "do",    "try",   "mutable", "noexcept",
                                          "override", "final", "const", "volatile"};
const std::set<std::string> kTypeWords = {"class", "struct", "union", "enum", "namespace"};

// --- reading tokens ------------------------------------------------------------------------

bool IsNameStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool IsNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

std::vector<Token> Tokenize(const std::string& text)
{
    static const char* const kPuncts[] = {"<<=", ">>=", "->*", "...", "::", "->", "&&", "||", "<<",
                                          ">>",  "<=",  ">=",  "==",  "!=", "+=", "-=", "*=", "/=",
                                          "%=",  "&=",  "|=",  "^=",  "++", "--", ".*"};
    std::vector<Token> tokens;
    const size_t n = text.size();
    size_t i = 0;
    int line = 1;
    bool lineStart = true;
    while (i < n)
    {
        const char c = text[i];
        if (c == '\n')
        {
            ++line;
            lineStart = true;
            ++i;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c)))
        {
            ++i;
            continue;
        }
        if (c == '#' && lineStart)
        {
            // A preprocessor line, with its continuations.
            while (i < n && text[i] != '\n')
            {
                if (text[i] == '\\' && i + 1 < n && text[i + 1] == '\n')
                {
                    ++line;
                    ++i;
                }
                ++i;
            }
            continue;
        }
        lineStart = false;
        if (c == '/' && i + 1 < n && text[i + 1] == '/')
        {
            while (i < n && text[i] != '\n')
                ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && text[i + 1] == '*')
        {
            i += 2;
            while (i + 1 < n && !(text[i] == '*' && text[i + 1] == '/'))
            {
                if (text[i] == '\n')
                    ++line;
                ++i;
            }
            i += 2;
            continue;
        }
        const int startLine = line;
        if (IsNameStart(c))
        {
            size_t j = i;
            while (j < n && IsNameChar(text[j]))
                ++j;
            const std::string word = text.substr(i, j - i);
            // A raw string: R"delimiter( ... )delimiter", with any prefix.
            if (j < n && text[j] == '"' && !word.empty() && word.back() == 'R')
            {
                const size_t open = text.find('(', j);
                const std::string delimiter = ")" + text.substr(j + 1, open - j - 1) + "\"";
                const size_t close = text.find(delimiter, open);
                const size_t end = close == std::string::npos ? n : close + delimiter.size();
                line += static_cast<int>(std::count(text.begin() + static_cast<long>(i),
                                                    text.begin() + static_cast<long>(end), '\n'));
                tokens.push_back({TK_LITERAL, "\"\"", startLine});
                i = end;
                continue;
            }
            if (j < n && (text[j] == '"' || text[j] == '\'') &&
                (word == "u8" || word == "u" || word == "U" || word == "L"))
            {
                i = j; // the literal follows
                continue;
            }
            tokens.push_back({TK_NAME, word, startLine});
            i = j;
            continue;
        }
        if (std::isdigit(static_cast<unsigned char>(c)) ||
            (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(text[i + 1]))))
        {
            size_t j = i + 1;
            while (j < n)
            {
                const char d = text[j];
                if ((d == '+' || d == '-') &&
                    (text[j - 1] == 'e' || text[j - 1] == 'E' || text[j - 1] == 'p' || text[j - 1] == 'P'))
                    ++j;
                else if (IsNameChar(d) || d == '.' || d == '\'')
                    ++j;
                else
                    break;
            }
            tokens.push_back({TK_NUMBER, text.substr(i, j - i), startLine});
            i = j;
            continue;
        }
        if (c == '"' || c == '\'')
        {
            size_t j = i + 1;
            while (j < n && text[j] != c)
            {
                if (text[j] == '\\')
                    ++j;
                else if (text[j] == '\n')
                    break;
                ++j;
            }
            tokens.push_back({TK_LITERAL, std::string(2, c), startLine});
            i = j + 1;
            continue;
        }
        std::string punct(1, c);
        for (const char* candidate : kPuncts)
        {
            const size_t length = std::char_traits<char>::length(candidate);
            if (text.compare(i, length, candidate) == 0)
            {
                punct = candidate;
                break;
            }
        }
        tokens.push_back({TK_PUNCT, punct, startLine});
        i += punct.size();
    }
    return tokens;
}

// --- the shape of a file ----------------------------------------------------------------------

enum BracketKind
{
    BK_CALL,   // the arguments of a call or a construction
    BK_GROUP,  // a parenthesised expression, a condition, a for header
    BK_SQUARE, // a subscript or a lambda's captures
    BK_LIST,   // a braced list
    BK_BLOCK,  // a body: of a function, a lambda, a statement, a class
};

bool IsOpen(const Token& t)
{
    return t.kind == TK_PUNCT && (t.text == "(" || t.text == "[" || t.text == "{");
}

bool IsClose(const Token& t)
{
    return t.kind == TK_PUNCT && (t.text == ")" || t.text == "]" || t.text == "}");
}

struct Shape
{
    std::vector<Token> tokens;
    std::vector<int> match;        // a bracket's partner; -1 for other tokens
    std::vector<int> parent;       // the innermost bracket around the token (its opener); -1 at the top
    std::vector<BracketKind> kind; // of each opening bracket
    std::vector<int> statement;    // the statement each token is part of, within its block
};

// Whether the brace at index i opens a body, by what stands before it.
bool OpensBlock(const Shape& s, int i)
{
    const std::vector<Token>& t = s.tokens;
    const int outer = s.parent[static_cast<size_t>(i)];
    if (i == 0)
        return true;
    const Token& before = t[static_cast<size_t>(i - 1)];
    if (before.kind == TK_LITERAL)
        return true; // extern "C" {
    if (before.kind == TK_PUNCT)
    {
        if (before.text == ")" || before.text == "]" || before.text == ";" || before.text == "}" ||
            before.text == ":")
            return true;
        if (before.text == "{" || before.text == ",")
            return outer < 0 || s.kind[static_cast<size_t>(outer)] == BK_BLOCK ? before.text == "{" : false;
        if (before.text != ">" && before.text != "::")
            return false; // = { ... }, ( { ... }, return-less operators
    }
    if (before.kind == TK_NAME && kBodyWords.count(before.text))
        return true;
    // A name or a closing angle: a braced list after a type, unless the
    // statement declares a class, or the name is a lambda's or function's
    // trailing return type.
    for (int j = i - 1; j >= 0; --j)
    {
        const Token& back = t[static_cast<size_t>(j)];
        if (s.parent[static_cast<size_t>(j)] != outer)
            continue;
        if (back.kind == TK_NAME && kTypeWords.count(back.text))
            return true;
        if (back.kind == TK_PUNCT && back.text == "->" && j > 0 && t[static_cast<size_t>(j - 1)].text == ")")
            return true;
        if (back.kind == TK_PUNCT &&
            (back.text == ";" || back.text == "{" || back.text == "}" || back.text == "(" ||
             back.text == "," || back.text == "=" || back.text == "return"))
            break;
        if (back.kind == TK_NAME && back.text == "return")
            break;
    }
    return false;
}

Shape ReadShape(const std::string& text)
{
    Shape s;
    s.tokens = Tokenize(text);
    const size_t n = s.tokens.size();
    s.match.assign(n, -1);
    s.parent.assign(n, -1);
    s.kind.assign(n, BK_GROUP);
    s.statement.assign(n, 0);
    std::vector<int> open;
    // The statement count of each open block, the top level's first.
    std::vector<int> counts{0};
    for (size_t i = 0; i < n; ++i)
    {
        const Token& t = s.tokens[i];
        if (IsClose(t))
        {
            if (!open.empty())
            {
                const int opener = open.back();
                open.pop_back();
                s.match[i] = opener;
                s.match[static_cast<size_t>(opener)] = static_cast<int>(i);
                if (s.kind[static_cast<size_t>(opener)] == BK_BLOCK && counts.size() > 1)
                    counts.pop_back();
            }
            s.parent[i] = open.empty() ? -1 : open.back();
            s.statement[i] = counts.back();
            continue;
        }
        s.parent[i] = open.empty() ? -1 : open.back();
        s.statement[i] = counts.back();
        if (t.kind == TK_PUNCT && t.text == ";")
            ++counts.back();
        if (!IsOpen(t))
            continue;
        BracketKind kind = BK_GROUP;
        if (t.text == "[")
        {
            kind = BK_SQUARE;
        }
        else if (t.text == "{")
        {
            kind = OpensBlock(s, static_cast<int>(i)) ? BK_BLOCK : BK_LIST;
        }
        else if (i > 0)
        {
            const Token& before = s.tokens[i - 1];
            if ((before.kind == TK_NAME && !kControlWords.count(before.text)) ||
                (before.kind == TK_PUNCT && (before.text == ">" || before.text == ")" || before.text == "]")))
                kind = BK_CALL;
        }
        s.kind[i] = kind;
        open.push_back(static_cast<int>(i));
        if (kind == BK_BLOCK)
            counts.push_back(0);
    }
    return s;
}

// The innermost block around the token; -1 for the top level.
int BlockOf(const Shape& s, int i)
{
    for (int p = s.parent[static_cast<size_t>(i)]; p >= 0; p = s.parent[static_cast<size_t>(p)])
        if (s.kind[static_cast<size_t>(p)] == BK_BLOCK)
            return p;
    return -1;
}

bool IsInside(const Shape& s, int i, int opener)
{
    for (int p = s.parent[static_cast<size_t>(i)]; p >= 0; p = s.parent[static_cast<size_t>(p)])
        if (p == opener)
            return true;
    return false;
}

// --- what draws --------------------------------------------------------------------------------

struct Source
{
    std::string path;
    Shape shape;
};

// The names declared as generators, or as functions that return one:
// "CRandomGenerator& random", "std::unique_ptr<CRandomGenerator> m_random",
// "CRandomGenerator& Random()", "auto& rng = CRandomGenerator::GetInstance()".
void CollectGeneratorNames(const Shape& s, std::set<std::string>& names)
{
    const std::vector<Token>& t = s.tokens;
    for (size_t i = 0; i < t.size(); ++i)
    {
        if (t[i].kind != TK_NAME || t[i].text != kGeneratorClass)
            continue;
        size_t j = i + 1;
        while (j < t.size() &&
               (t[j].text == "&" || t[j].text == "*" || t[j].text == "const" || t[j].text == ">"))
            ++j;
        if (j < t.size() && t[j].kind == TK_NAME)
            names.insert(t[j].text);
        // name = CRandomGenerator::GetInstance()
        if (i >= 2 && t[i - 1].text == "=" && t[i - 2].kind == TK_NAME && i + 2 < t.size() &&
            t[i + 1].text == "::" && kGeneratorAccessors.count(t[i + 2].text))
            names.insert(t[i - 2].text);
    }
}

// Whether the name at i is a generator method called on a generator.
bool IsGeneratorDraw(const Shape& s, int i, const std::set<std::string>& generators)
{
    const std::vector<Token>& t = s.tokens;
    const size_t at = static_cast<size_t>(i);
    if (!kGeneratorMethods.count(t[at].text) || at + 1 >= t.size() || t[at + 1].text != "(" || at < 2)
        return false;
    if (t[at - 1].text != "." && t[at - 1].text != "->")
        return false;
    const Token& object = t[at - 2];
    if (object.kind == TK_NAME)
        return generators.count(object.text) != 0;
    if (object.text == ")" && s.match[at - 2] > 0)
    {
        const Token& callee = t[static_cast<size_t>(s.match[at - 2] - 1)];
        return callee.kind == TK_NAME &&
               (kGeneratorAccessors.count(callee.text) || generators.count(callee.text));
    }
    return false;
}

// The bodies of the functions defined at the top level or in a class, by the
// name before their parameters (a constructor's initialisers included).
struct Body
{
    std::string owner; // the class it belongs to; empty for a free function
    std::string name;
    int begin; // the first token after the parameters
    int end;   // the closing brace
};

// The first token of the declaration that ends before index i, at the level
// of its parent.
int DeclarationStart(const Shape& s, int i)
{
    const int parent = s.parent[static_cast<size_t>(i)];
    for (int j = i - 1; j > parent; --j)
    {
        const size_t at = static_cast<size_t>(j);
        if (s.parent[at] != parent)
            continue;
        const Token& t = s.tokens[at];
        if (t.text == ";" && t.kind == TK_PUNCT)
            return j + 1;
        if (t.text == "}" && s.match[at] >= 0 && s.kind[static_cast<size_t>(s.match[at])] == BK_BLOCK)
            return j + 1;
    }
    return parent + 1;
}

std::vector<Body> FindBodies(const Shape& s)
{
    std::vector<Body> bodies;
    const std::vector<Token>& t = s.tokens;
    // The blocks that hold declarations (classes, namespaces and the top), by
    // the class whose members they declare.
    std::map<int, std::string> declarationBlocks{{-1, ""}};
    for (size_t i = 0; i < t.size(); ++i)
    {
        if (t[i].text != "{" || s.kind[i] != BK_BLOCK || s.match[i] < 0)
            continue;
        const auto outer = declarationBlocks.find(s.parent[i]);
        if (outer == declarationBlocks.end())
            continue;
        Body body{outer->second, "", -1, s.match[i]};
        std::string type;
        std::string typeName;
        for (int j = DeclarationStart(s, static_cast<int>(i)); j < static_cast<int>(i); ++j)
        {
            const size_t at = static_cast<size_t>(j);
            if (s.parent[at] != s.parent[i])
                continue;
            if (t[at].text == "template" && at + 1 < t.size() && t[at + 1].text == "<")
            {
                // Past the template's parameters.
                int depth = 0;
                for (++j; j < static_cast<int>(i); ++j)
                {
                    const std::string& text = t[static_cast<size_t>(j)].text;
                    depth += text == "<" ? 1 : text == ">" ? -1 : text == ">>" ? -2 : 0;
                    if (depth <= 0)
                        break;
                }
                continue;
            }
            if (t[at].kind == TK_NAME && kTypeWords.count(t[at].text))
            {
                type = t[at].text;
                if (at + 1 < t.size() && t[at + 1].kind == TK_NAME)
                    typeName = t[at + 1].text;
                break;
            }
            if (t[at].text == "operator")
            {
                // operator() takes its own parentheses before the parameters.
                size_t open = at + 1;
                if (open + 1 < t.size() && t[open].text == "(" && t[open + 1].text == ")")
                    open += 2;
                while (open < i && t[open].text != "(")
                    ++open;
                body.name = "operator";
                body.begin = s.match[open] + 1;
                break;
            }
            if (t[at].text == "(" && j > 0 && t[at - 1].kind == TK_NAME &&
                !kControlWords.count(t[at - 1].text))
            {
                body.name = t[at - 1].text;
                if (j > 1 && t[at - 2].text == "~")
                    body.name = "~" + body.name;
                // Out of its class: "Class::Name(".
                if (j > 2 && t[at - 2].text == "::" && t[at - 3].kind == TK_NAME)
                    body.owner = t[at - 3].text;
                else if (j > 3 && t[at - 2].text == "~" && t[at - 3].text == "::" &&
                         t[at - 4].kind == TK_NAME)
                    body.owner = t[at - 4].text;
                body.begin = s.match[at] + 1;
                break;
            }
        }
        if (!type.empty())
        {
            // A class names its members' owner; a namespace keeps the outer one.
            declarationBlocks[static_cast<int>(i)] =
                type == "namespace" || type == "enum" ? outer->second : typeName;
        }
        else if (!body.name.empty() && body.begin > 0)
        {
            bodies.push_back(body);
            i = static_cast<size_t>(s.match[i]);
        }
        else if (s.parent[i] < 0 || t[i - 1].kind == TK_LITERAL)
        {
            declarationBlocks[static_cast<int>(i)] = outer->second; // extern "C" { ...
        }
        else
        {
            i = static_cast<size_t>(s.match[i]); // something else: not a place of functions
        }
    }
    return bodies;
}

// What draws, by function: "Class::Name", or "::Name" for a free function
// (namespaces are not told apart).
struct Drawing
{
    std::set<std::string> keys;
    std::set<std::string> names;   // the names of keys
    std::set<std::string> defined; // the keys of every function with a body

    static std::string Key(const std::string& owner, const std::string& name) { return owner + "::" + name; }
    void Add(const std::string& key)
    {
        keys.insert(key);
        names.insert(key.substr(key.rfind("::") + 2));
    }
    // Whether the name called at i, in a body of the owner, may draw.
    bool Calls(const Shape& s, int i, const std::string& owner) const
    {
        const std::vector<Token>& t = s.tokens;
        const size_t at = static_cast<size_t>(i);
        const std::string& name = t[at].text;
        if (!names.count(name) && !keys.count(Key(name, name)))
            return false;
        const std::string before = at > 0 ? t[at - 1].text : std::string();
        // Through an object: whichever class's function of that name it is.
        if (before == "." || before == "->")
            return names.count(name) != 0;
        if (before == "::" && at > 1 && t[at - 2].kind == TK_NAME)
            return keys.count(Key(t[at - 2].text, name)) || keys.count(Key("", name)) ||
                   keys.count(Key(name, name));
        // A construction, or a call of the class's own, a free or an
        // inherited function.
        if (keys.count(Key(name, name)))
            return true;
        if (defined.count(Key(owner, name)))
            return keys.count(Key(owner, name)) != 0;
        if (defined.count(Key("", name)))
            return keys.count(Key("", name)) != 0;
        return names.count(name) != 0;
    }
};

// A draw in the code: the name called, its opening parenthesis.
struct Site
{
    int name;
    int open;
};

std::vector<Site> FindSites(const Shape& s, const Body& body, const std::set<std::string>& generators,
                            const Drawing& drawing)
{
    std::vector<Site> sites;
    const std::vector<Token>& t = s.tokens;
    for (int i = body.begin; i < body.end; ++i)
    {
        const Token& token = t[static_cast<size_t>(i)];
        if (token.kind != TK_NAME || static_cast<size_t>(i) + 1 >= t.size() ||
            (t[static_cast<size_t>(i) + 1].text != "(" && t[static_cast<size_t>(i) + 1].text != "{"))
            continue;
        if (IsGeneratorDraw(s, i, generators) ||
            (!kGeneratorMethods.count(token.text) && drawing.Calls(s, i, body.owner)))
            sites.push_back({i, i + 1});
    }
    return sites;
}

// --- whether two draws are ordered ------------------------------------------------------------

// Binary operators, loosest first; those that order their operands are
// marked. A lower number binds more loosely.
struct Operator
{
    int precedence;
    bool orders;
};

bool FindOperator(const std::string& text, Operator& op)
{
    static const std::map<std::string, Operator> kOperators = {
        {"=", {1, true}},   {"+=", {1, true}},  {"-=", {1, true}},  {"*=", {1, true}},  {"/=", {1, true}},
        {"%=", {1, true}},  {"&=", {1, true}},  {"|=", {1, true}},  {"^=", {1, true}},  {"<<=", {1, true}},
        {">>=", {1, true}}, {"?", {1, true}},   {":", {1, true}},   {"||", {2, true}},  {"&&", {3, true}},
        {"|", {4, false}},  {"^", {5, false}},  {"&", {6, false}},  {"==", {7, false}}, {"!=", {7, false}},
        {"<", {8, false}},  {">", {8, false}},  {"<=", {8, false}}, {">=", {8, false}}, {"<<", {9, true}},
        {">>", {9, true}},  {"+", {10, false}}, {"-", {10, false}}, {"*", {11, false}}, {"/", {11, false}},
        {"%", {11, false}},
    };
    const auto found = kOperators.find(text);
    if (found == kOperators.end())
        return false;
    op = found->second;
    return true;
}

// A token after which a binary operator may follow (the end of an operand).
bool EndsOperand(const Token& t)
{
    if (t.kind == TK_NAME)
        return t.text != "return" && t.text != "new" && t.text != "delete" && t.text != "case";
    return t.kind == TK_NUMBER || t.kind == TK_LITERAL || t.text == ")" || t.text == "]" || t.text == "}";
}

// The innermost bracket holding both tokens; -1 for their statement itself.
int CommonBracket(const Shape& s, int a, int b)
{
    for (int p = s.parent[static_cast<size_t>(a)]; p >= 0; p = s.parent[static_cast<size_t>(p)])
        if (IsInside(s, b, p))
            return p;
    return -1;
}

bool AreOrdered(const Shape& s, const Site& a, const Site& b)
{
    // Nested: a call's arguments come before the call.
    if (IsInside(s, b.name, a.open))
        return true;
    const int common = CommonBracket(s, a.name, b.name);
    // The tokens between the two at the common level: the operators that
    // join what holds the first draw to what holds the second.
    bool comma = false;
    bool found = false;
    Operator loosest{100, false};
    const Token* previous = nullptr;
    for (int i = a.name; i < b.name; ++i)
    {
        const size_t at = static_cast<size_t>(i);
        if (s.parent[at] != common)
            continue;
        const Token& t = s.tokens[at];
        if (t.kind == TK_PUNCT && t.text == ",")
        {
            comma = true;
        }
        else if (t.kind == TK_PUNCT && previous && EndsOperand(*previous))
        {
            Operator op;
            if (FindOperator(t.text, op))
            {
                found = true;
                if (op.precedence < loosest.precedence)
                    loosest = op;
            }
        }
        previous = &t;
    }
    // Arguments are not ordered; a braced list's items, a comma operator's
    // operands and a declaration's declarators are.
    if (comma)
        return common < 0 || s.kind[static_cast<size_t>(common)] != BK_CALL;
    // Nothing joins them: two statements (a condition and its statement).
    if (!found)
        return true;
    return loosest.orders;
}
} // namespace

std::vector<DrawOrderSource> ReadDrawOrderSources(const std::string& root)
{
    namespace fs = std::filesystem;
    std::vector<DrawOrderSource> sources;
    std::error_code error;
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error))
    {
        const fs::path& path = it->path();
        if (!it->is_regular_file() || (path.extension() != ".cpp" && path.extension() != ".h"))
            continue;
        std::ifstream file(path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        sources.push_back({fs::relative(path, root).generic_string(), text.str()});
    }
    std::sort(sources.begin(), sources.end(),
              [](const DrawOrderSource& a, const DrawOrderSource& b) { return a.path < b.path; });
    return sources;
}

std::vector<DrawOrderFault> FindUnorderedDraws(const std::vector<DrawOrderSource>& texts)
{
    std::vector<Source> sources;
    std::set<std::string> generators;
    for (const DrawOrderSource& text : texts)
    {
        sources.push_back({text.path, ReadShape(text.text)});
        CollectGeneratorNames(sources.back().shape, generators);
    }

    // Which functions draw: those whose bodies draw, until no more join.
    std::vector<std::vector<Body>> bodies;
    Drawing drawing;
    for (const Source& source : sources)
    {
        bodies.push_back(FindBodies(source.shape));
        for (const Body& body : bodies.back())
            drawing.defined.insert(Drawing::Key(body.owner, body.name));
    }
    for (bool grew = true; grew;)
    {
        grew = false;
        for (size_t f = 0; f < sources.size(); ++f)
        {
            for (const Body& body : bodies[f])
            {
                const std::string key = Drawing::Key(body.owner, body.name);
                if (drawing.keys.count(key) || body.owner == kGeneratorClass)
                    continue;
                if (!FindSites(sources[f].shape, body, generators, drawing).empty())
                {
                    drawing.Add(key);
                    grew = true;
                }
            }
        }
    }

    std::vector<DrawOrderFault> faults;
    for (size_t f = 0; f < sources.size(); ++f)
    {
        const Shape& s = sources[f].shape;
        for (const Body& body : bodies[f])
        {
            const std::vector<Site> sites = FindSites(s, body, generators, drawing);
            for (size_t i = 0; i < sites.size(); ++i)
            {
                const size_t a = static_cast<size_t>(sites[i].name);
                const int block = BlockOf(s, sites[i].name);
                for (size_t j = i + 1; j < sites.size(); ++j)
                {
                    const size_t b = static_cast<size_t>(sites[j].name);
                    if (BlockOf(s, sites[j].name) != block || s.statement[b] != s.statement[a])
                        continue;
                    if (AreOrdered(s, sites[i], sites[j]))
                        continue;
                    faults.push_back({sources[f].path, s.tokens[a].line, s.tokens[a].text, s.tokens[b].text});
                    break; // one report per draw
                }
            }
        }
    }
    return faults;
}

std::string DescribeDrawOrderFault(const DrawOrderFault& fault)
{
    return fault.path + ":" + std::to_string(fault.line) + ": " + fault.first + " and " + fault.second +
           " are drawn in an order the compiler chooses";
}
