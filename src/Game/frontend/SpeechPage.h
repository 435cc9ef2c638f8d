#pragma once

#include "frontend/SpeechLine.h"

#include <memory>
#include <string>
#include <vector>

class TiXmlElement;

// One page of a conversation: the lines shown together, drawn as a dark
// panel over the window with the speakers alternating between two
// indentations and "Press Any Key to Continue" at the bottom.
class SpeechPage
{
public:
    // Appends a line per "Speech" child, in document order.
    void Load(const TiXmlElement& element);
    void AddLine(std::unique_ptr<SpeechLine> line) { m_lines.push_back(std::move(line)); }

    // In window pixels, origin at the lower left, y up.
    void Draw(int width, int height) const;

    const std::vector<std::unique_ptr<SpeechLine>>& GetLines() const { return m_lines; }

    // The panel stands this far inside the window's edges.
    static constexpr int kMargin = 50;
    // The first line's origin: this far from the left edge and below the top.
    static constexpr int kFirstLineX = 130;
    static constexpr int kFirstLineDrop = 100;
    // Lines alternate by this much sideways and have this much between them.
    static constexpr int kIndent = 100;
    static constexpr int kLineGap = 100;
    // Text wraps this much short of the window's width.
    static constexpr int kWrapInset = 360;
    static constexpr int kPromptY = 70;
    static const char* const kPrompt;

private:
    std::vector<std::unique_ptr<SpeechLine>> m_lines;
};
