#pragma once

#include "world/contracts/MutationManager.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

// The smart mutation choice's linear model, read from "mutation_ai.csv": a
// mutation's score is a bias plus weighted statistics of the player's play
// plus weighted indicators of the mutations already in force, one weight per
// input and mutation.
//
// The file is comma-separated with backslash escapes and double quotes. Its
// first line names the columns: "Mutation" (the key column of the data
// lines; the first column without it), "Bias" (input 0), statistic names
// ("ST_MU_SNIPER") and mutation ids ("ZU_RUST") each make the next input;
// anything else is ignored. Each later line is either "Stat Scaling", whose
// numbers scale the inputs of the mutation lines after it, or a mutation id
// with that mutation's weights; other lines are ignored.
//
// Bad lines never stop the level from loading: a line whose escapes cannot
// be split, or too short to have a key, is logged and skipped; a trailing
// carriage return (a file saved with CR LF line ends) is dropped from every
// line so the last column keeps its name.
//
// A value type, filled on the level-loading thread and read-only after that.
class CMutationAITable
{
public:
    // Replaces the model with the text's. False (the model left empty) when
    // the text has no header line.
    bool Parse(const std::string& text);
    bool IsEmpty() const { return m_inputCount == 0; }

    // The number of inputs, the bias included; 0 when nothing was read.
    int GetInputCount() const { return m_inputCount; }
    // Statistic index -> input, and mutation index -> input, of the header.
    const std::map<int, int>& GetStatColumns() const { return m_aiStatColumns; }
    const std::map<int, int>& GetMutationColumns() const { return m_aiMutationColumns; }
    // 0 for an input or mutation outside the model.
    float GetWeight(int input, int mutation) const;

    // The score of every mutation 0 to 34 (in index order) for the present
    // statistics and mutations in force; empty when the model is.
    std::vector<float> Score(const std::function<float(int)>& statValue,
                             const std::function<bool(int)>& isActive) const;

private:
    void ReadHeader(const std::vector<std::string>& fields);
    void ReadDataLine(const std::vector<std::string>& fields, int lineNumber);

    int m_inputCount = 0;
    int m_keyColumn = 0;
    // Per header column: its input, or -1 for a column that feeds none.
    std::vector<int> m_columnInputs;
    std::vector<float> m_scales;
    std::map<int, int> m_aiStatColumns;
    std::map<int, int> m_aiMutationColumns;
    // m_inputCount rows of kMutationCount weights, row-major.
    std::vector<float> m_aiWeights;
};

// Splits one line of the table into its fields (backslash escapes, comma
// separators, double quotes). False when the escapes are malformed.
bool SplitMutationAILine(const std::string& line, std::vector<std::string>& fields);
