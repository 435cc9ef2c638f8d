/*
 * Turns the text of mutation_ai.csv into a weight matrix and scores mutations with it. Parse cuts
 * the text into lines and SplitMutationAILine cuts those into fields; the first line that splits
 * goes to ReadHeader, which numbers the inputs and sizes the arrays, and later ones go to
 * ReadDataLine, which fills them. The order of lines matters, since scales are multiplied into the
 * weights while reading. Score then needs just the weights and the two column maps.
 */
#include "mission/MutationAITable.h"

#include "engine/Log.h"
#include "world/core/StatNames.h"

#include <boost/tokenizer.hpp>

#include <algorithm>
#include <cstdlib>

namespace
{
const char kKeyColumnName[] = "Mutation";
const char kBiasColumnName[] = "Bias";
const char kScalingKey[] = "Stat Scaling";
constexpr int kBiasInput = 0;
constexpr int kNoInput = -1;

// Like atof: leading blanks, a sign, digits, a point and an exponent; 0 for
// a field without a number.
float ReadNumber(const std::string& field)
{
    return static_cast<float>(std::atof(field.c_str()));
}
} // namespace

// Quotes keep a comma inside a field: ZU_RUST,"1,5",2 gives three fields, the second being 1,5.
bool SplitMutationAILine(const std::string& line, std::vector<std::string>& fields)
{
    fields.clear();
    using Separator = boost::escaped_list_separator<char>;
    // Both building the tokenizer and stepping through it parse text and can throw, so both stand
    // inside the try.
    try
    {
        boost::tokenizer<Separator> tokens(line, Separator('\\', ',', '"'));
        for (const std::string& token : tokens)
            fields.push_back(token);
    }
    catch (const boost::escaped_list_error& error)
    {
        // Drops the fields read before the bad escape, so a failed line leaves nothing behind.
        fields.clear();
        CLog::GetInstance().Printf("mutation_ai.csv: %s", error.what());
        return false;
    }
    return true;
}

bool CMutationAITable::Parse(const std::string& text)
{
    *this = CMutationAITable();

    bool header = true;
    int lineNumber = 0;
    std::vector<std::string> fields;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        // For a last line without a line feed this goes one past the size, which ends the loop; a
        // text that ends in a line feed yields no extra empty line.
        start = end + 1;
        ++lineNumber;
        // Lines end at the line feed alone: a carriage return before it
        // stays in the last field, so a CR LF header loses its last column
        // (the shipped table has plain line feeds).

        if (!SplitMutationAILine(line, fields))
        {
            CLog::GetInstance().Printf("mutation_ai.csv: line %d skipped", lineNumber);
            // The header flag is still set if no line has split yet, so the next line that does
            // split is taken as the header.
            continue;
        }
        if (header)
        {
            ReadHeader(fields);
            header = false;
        }
        else
            ReadDataLine(fields, lineNumber);
    }
    return !header;
}

void CMutationAITable::ReadHeader(const std::vector<std::string>& fields)
{
    // Inputs are numbered in column order after the bias. The header
    // Mutation,Bias,ST_MU_SNIPER,ZU_RUST gives m_columnInputs -1, 0, 1, 2 and an input count of 3.
    int nextInput = kBiasInput + 1;
    m_columnInputs.assign(fields.size(), kNoInput);
    for (size_t column = 0; column < fields.size(); ++column)
    {
        const std::string& name = fields[column];
        if (name == kKeyColumnName)
        {
            m_keyColumn = static_cast<int>(column);
            continue;
        }
        if (name == kBiasColumnName)
        {
            m_columnInputs[column] = kBiasInput;
            continue;
        }
        // Statistic names are tried first: no name is both, but a file
        // author's typo should land in the more common kind.
        const int statistic = GetStatId(name);
        if (statistic < kStatCount)
        {
            m_columnInputs[column] = nextInput;
            m_aiStatColumns[statistic] = nextInput++;
            continue;
        }
        const int mutation = GetMutationId(name);
        if (mutation != ZU_NONE)
        {
            m_columnInputs[column] = nextInput;
            m_aiMutationColumns[mutation] = nextInput++;
        }
    }
    // Input 0 is counted even without a "Bias" column, so a model with a header has at least one
    // input and is not empty.
    m_inputCount = nextInput;
    // A scale of 1 holds until a scaling line changes it, and a mutation without a line of its own
    // keeps zero weights and scores 0.
    m_scales.assign(m_inputCount, 1.0f);
    m_aiWeights.assign(static_cast<size_t>(m_inputCount) * kMutationCount, 0.0f);
}

void CMutationAITable::ReadDataLine(const std::vector<std::string>& fields, int lineNumber)
{
    if (m_keyColumn >= static_cast<int>(fields.size()))
    {
        // Blank lines (often the file's last) are no news; a short data line is.
        if (!(fields.size() == 1 && fields[0].empty()))
            CLog::GetInstance().Printf("mutation_ai.csv: line %d has no \"%s\" field, skipped", lineNumber,
                                       kKeyColumnName);
        return;
    }
    const std::string& key = fields[m_keyColumn];
    // Surplus fields have no header column and are ignored; a short line leaves the remaining
    // values as they were.
    const size_t columns = std::min(fields.size(), m_columnInputs.size());
    if (key == kScalingKey)
    {
        // Affects the lines below this one alone, as earlier weights are already multiplied. A
        // blank field reads as 0 and so silences its input.
        for (size_t column = 0; column < columns; ++column)
            if (m_columnInputs[column] != kNoInput)
                m_scales[m_columnInputs[column]] = ReadNumber(fields[column]);
        return;
    }
    const int mutation = GetMutationId(key);
    if (mutation == ZU_NONE)
        return;
    for (size_t column = 0; column < columns; ++column)
    {
        const int input = m_columnInputs[column];
        // Row is the input, column the mutation: with 35 mutations, input 2 and mutation 5 land at
        // 2 * 35 + 5 = 75. A scale of 0.5 and a field of 4 store 2.
        if (input != kNoInput)
            m_aiWeights[static_cast<size_t>(input) * kMutationCount + mutation] =
                m_scales[input] * ReadNumber(fields[column]);
    }
}

float CMutationAITable::GetWeight(int input, int mutation) const
{
    if (input < 0 || input >= m_inputCount || mutation < 0 || mutation >= kMutationCount)
        return 0.0f;
    return m_aiWeights[static_cast<size_t>(input) * kMutationCount + mutation];
}

// Bias 0.5, a statistic of 3 weighted 0.2 and an active mutation weighted -1 add up to 0.5 + 0.6 -
// 1 = 0.1. Both callbacks are called once per mapped column, before the summing starts.
std::vector<float> CMutationAITable::Score(const std::function<float(int)>& statValue,
                                           const std::function<bool(int)>& isActive) const
{
    if (IsEmpty())
        return {};
    std::vector<float> inputs(m_inputCount, 0.0f);
    inputs[kBiasInput] = 1.0f;
    for (const auto& column : m_aiStatColumns)
        inputs[column.second] = statValue(column.first);
    for (const auto& column : m_aiMutationColumns)
        inputs[column.second] = isActive(column.first) ? 1.0f : 0.0f;

    std::vector<float> scores(kMutationCount, 0.0f);
    for (int mutation = 0; mutation < kMutationCount; ++mutation)
        for (int input = 0; input < m_inputCount; ++input)
            scores[mutation] +=
                inputs[input] * m_aiWeights[static_cast<size_t>(input) * kMutationCount + mutation];
    return scores;
}
